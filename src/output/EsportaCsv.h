#pragma once
// The ";"-separated exports that open in the spreadsheet program: what a grid or a recordset
// shows goes to glCartellaTemp + "EXP" + key + ".csv" (Windows-1252 text, CR LF line ends, every
// cell followed by ";"), then LanciaApplicativo("Excel", file, "") opens it. An empty source shows
// "NESSUN DATO DA ESPORTARE" and touches no file. A write or close that fails (a full disk) shows
// the file error, removes the partial file and opens nothing; Retry writes the export again.
//
// In every cell ";" becomes ":" and line breaks are removed, so a cell never breaks its line; a
// cell holding a double quote is quoted, with the quote doubled. Field values are written by
// their type: text trimmed, dates in the locale's short form (a time of day never moves the
// date to the next day), numbers in the locale's form without grouping (Null gives 0).
// Colonna is the position (from 0) of an exported column split in two at "-", -1 for none.
#include <QString>
#include <QVariant>
#include <vector>

class QTableView;

namespace dao {
class Recordset;
}

// Header role of a grid column's bound field name (horizontal header data of the grid's model);
// without one the column takes the recordset field at its own position.
inline constexpr int kRuoloCampoColonna = Qt::UserRole + 1;

// The visible columns of a grid bound to a recordset: their captions, then one line per record.
void EsportaGrigliaDati(QTableView *Griglia, dao::Recordset &Dati, const QString &Chiave, int Colonna = -1);

// A grid over an in-memory array: every column's caption, then the rows PrimaRiga..last of the
// array and in each the values from PrimaColonna on. Empty when the array has no row past
// PrimaRiga - 1 (its upper bound is 0 with the usual PrimaRiga of 1).
void EsportaGriglia(QTableView *Griglia, const std::vector<std::vector<QVariant>> &Matrice,
                    const QString &Chiave, int PrimaRiga = 1, int PrimaColonna = 1);

// A grid as it is shown: the caption row and every row, in each the columns not hidden.
void EsportaSituazione(QTableView *Griglia, const QString &Chiave);

// Every field of every record, without a caption line.
void EsportaRecordset(dao::Recordset &Dati, const QString &Chiave, int Colonna = -1);
