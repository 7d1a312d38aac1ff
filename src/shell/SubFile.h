#pragma once
// Files on disk: existence tests, waiting for a file, patient deletion, path splitting, checked
// opening, and the Italian messages of file errors with the caller's choice of retry, skip or
// give up. The error numbers are the classic run-time ones (52, 53, 55, 57, 61, 70, 75, 76 ...);
// the operating system's errors are mapped onto them in one table.
#include <QDateTime>
#include <QString>

class QFile;

// Default time-out unit of the wait and delete loops: a unit n gives up after (n + 1) * 5 s.
inline int gmAttesaFile = 0;
// When the running wait or delete loop began.
inline QDateTime gmInizioAttesa;

// Attribute filter of EsistePercorso: plain files, and folders too with vbDirectory.
namespace vbAttr {
enum : int { Normal = 0, Directory = 16 };
}

// Result codes of ErroriFile.
namespace esitoFile {
enum : int { Riprova = 0, Ignora = 1, Rinuncia = 2, Altro = 3, InUso = 9 };
}

// Open modes of VerificaNomeArchivio.
namespace modoFile {
enum : int { Output = 1, Input = 2, Append = 3, Random = 4, Binary = 5 };
}

// True when a file or folder matches the path ("*" and "?" allowed in its last part).
bool EsisteFile(const QString &Percorso);
// True when something matches under the filter; one pair of enclosing double quotes is removed
// from the caller's path. A path ending with "/" names its folder. File errors are shown through
// ErroriFile when MostraErrori is set (Retry looks again).
bool EsistePercorso(QString &Percorso, int Attributi = vbAttr::Normal, bool MostraErrori = true);

// The error number for an operating-system error (errno) met while using the path.
int NumeroErroreFile(int codiceSistema, const QString &percorso);
// Shows the message of a file error and returns the caller's choice (esitoFile).
int ErroriFile(int NumeroErrore, const QString &PercorsoFile);
// The text of that message alone; empty for an error that has none.
QString TestoErroreFile(int NumeroErrore, const QString &PercorsoFile);
// What a file that could not be written says: "IMPOSSIBILE SCRIVERE IL FILE " + path, a line feed
// and the reason of the system's error (errno): the file-error text for a full disk and its like,
// else the system's own.
QString TestoFileNonScritto(const QString &PercorsoFile, int CodiceSistema);

// Checks the name, asks when Chiedi is set, opens File in the given mode. 1 when the file is open,
// -1 when another program holds it, 0 otherwise (nothing open). LunghezzaRecord is the record
// length of random access; the caller reads and writes the records.
int VerificaNomeArchivio(const QString &PercorsoFile, QFile &File, int Modo, int LunghezzaRecord = 1,
                         int Chiedi = 0);
// Opens an export file, offering a new time-stamped name when the file is in use; the caller's
// path takes the name opened. False when no file is open.
bool PreparaFileEsportazione(QString &PercorsoFile, QFile &File, int Modo = modoFile::Output);
// True when another program holds the file: an office suite's lock file beside it, or a write
// lock taken on it.
bool FileInUso(const QString &percorso);

// Deletes the file, retrying until it is gone or the time-out passes. A negative Attesa takes
// gmAttesaFile.
void CancellaFile(const QString &PercorsoFile, int &Attesa);
void CancellaFile(const QString &PercorsoFile, const int &Attesa = -1);
// True once the file exists and is longer than 100 bytes; false when the time-out passes first.
bool AttendiFile(const QString &PercorsoFile, double &Attesa);
bool AttendiFile(const QString &PercorsoFile, const double &Attesa = -1);

QString EstensioneFile(const QString &Testo, const QString &Separatore = QStringLiteral("."));
QString NomeFile(const QString &Percorso, const QString &Separatore = QStringLiteral("/"), bool SenzaEstensione = false);
QString CartellaFile(const QString &Percorso, const QString &Separatore = QStringLiteral("/"));
QString SeparatoreFinale(QString &Percorso, bool Aggiungi, const QString &Separatore = QStringLiteral("/"));
