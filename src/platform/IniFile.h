#pragma once
// Settings files with the private-profile semantics the program's settings were written for:
// sections and keys match without regard to case, the first of two equal keys wins, a value is
// cut to what the caller's buffer holds, and a write changes only the line of its key (creating
// the file and the section when missing) so comments and layout survive. Files are read as
// UTF-8 when they are valid UTF-8, else as Windows-1252, and written back the way they were read.
#include <QByteArray>
#include <QString>
#include <optional>

// Text in the Windows ANSI code page (1252) and back; a character it lacks is written as "?".
QString DaCp1252(const QByteArray &byte);
QByteArray ACp1252(const QString &testo);

namespace ini {

// The buffer of the program's reads: 150 characters with the terminator, so 149 of text.
constexpr int LunghezzaValore = 149;

// The value of Chiave in Sezione: the text after "=" as it stands, blanks included (a value of
// blanks or of a comment alone is not an empty value); std::nullopt when the file, the section or
// the key is missing. A positive lunghezzaMassima cuts the value to that many characters.
std::optional<QString> Leggi(const QString &nomeFile, const QString &sezione, const QString &chiave,
                             int lunghezzaMassima = LunghezzaValore);

// Writes Chiave=Valore in Sezione. The file is replaced by a whole new one or left as it was: false
// when it could not be written, with the system's reason (errno) in `errore` when one is given.
bool Scrivi(const QString &nomeFile, const QString &sezione, const QString &chiave, const QString &valore,
            int *errore = nullptr);

} // namespace ini

// The values the program kept in the Windows registry live in registry.ini of the user's
// configuration folder: the key path is the section, the value name the key. Values are not cut
// and not trimmed.
QString RegistryLeggi(const QString &percorso, const QString &nome, const QString &predefinito = QString());
bool RegistryScrivi(const QString &percorso, const QString &nome, const QString &valore, int *errore = nullptr);
// The file behind them.
QString RegistryFile();
