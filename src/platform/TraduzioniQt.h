#pragma once
// The program's language and locale. The program is Italian whatever the desktop's language: its
// formats come from its own locale (LocaleProgramma), and Qt's own texts (the standard buttons of
// the message boxes, the print and file dialogs, the calendar) are Italian from the translations
// the system carries (Debian: qt6-translations-l10n).
class QLocale;

// Italian, Italy.
QLocale LocaleProgramma();

// At start-up: the program's locale becomes the default one (Qt's own widgets format with it)
// and Qt's Italian translations are installed. False when the system has no translations.
bool ImpostaLinguaProgramma();

// Installs Qt's translations for `locale` in place of any installed before; false when the system
// has none for it (Qt then speaks English).
bool InstallaTraduzioniQt(const QLocale &locale);
