#pragma once
// Qt's own texts (the standard buttons of the message boxes, the print and file dialogs) in the
// user's language, from the translations the system carries (Debian: qt6-translations-l10n).
// Formats follow the locale on their own; these are only the words.
class QLocale;

// Installs Qt's translations for `locale` in place of any installed before; false when the system
// has none for it (Qt then speaks English).
bool InstallaTraduzioniQt(const QLocale &locale);
