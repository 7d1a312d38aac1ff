#pragma once
// Settings files and the folders and parameters read from them at start-up.
#include <QString>
#include <QtGlobal>

// Reading kinds of LeggiIni: what a missing or empty key gives.
namespace TipoIni {
enum : quint8 { Testo = 0, Numero = 1, NumeroZero = 2, NumeroVuoto = 3 };
}

// One value of a settings file, cut at a NUL, a TAB or a " ;" comment, trimmed, freed of a pair of
// enclosing quotes (double or single, the same at both ends), then cut to 149 characters.
// Kind 0 gives the text ("~" when missing or empty); other kinds give its numeric value as text
// ("-999", "0" or "" when missing or empty). Never fails.
QString LeggiIni(const QString &NomeFile, const QString &Sezione, const QString &Chiave, quint8 Tipo);

// Writes the key, creating the file and the section when missing. A write that fails leaves the
// file as it was and is said (SegnalaScritturaImpostazioni). No file name, no write.
void ScriviIni(const QString &NomeFile, const QString &Sezione, const QString &Chiave, const QString &Valore);

// The outcome of a write into a settings file: 0, or the system's error (errno). A failure is said
// with the file's path and the reason, once: the same failure of the same file is not said again
// until a write into that file has succeeded (saving a window's layout writes many keys in a row).
void SegnalaScritturaImpostazioni(const QString &File, int Errore);

// Section in use, base folders, operator, active company and shared settings file.
// glEsito is 0 when a base folder was found, negative when none was (after one message).
void LeggiPercorsiBase();

// The number 0..9 of the first [PATH<n>] whose FILE is an existing folder, or -1.
int CercaPercorsoBase();

// Database paths, work folders and every other start-up parameter. After LeggiPercorsiBase.
void LeggiParametri();

// Cuts the folder at a "%" (then adds the operator's sub-folder), adds "/" and creates what is
// missing. Returns the folder, also left in Cartella; "" after a failure, which it reports.
QString PreparaCartella(const QString &NomeChiave, QString &Cartella);
