#pragma once
// Column widths of the grids kept from one run to the next in table LayOutCol: one row per grid
// key, field "Col" + three-digit number per column, widths in twips. Any QTableView can use them.
// A window with a split grid keeps one view per split and passes the split's own view.
#include <QString>
#include <QtGlobal>

class QTableView;

// 1 after a restore that found no saved row (the window applies its defaults), 0 otherwise.
inline qint32 gmLayoutTrovato = 0;

// Flex-grid pair. MappaColonne holds a 3-digit field number per grid column ("" = the identity
// map, built and handed back). A restore never sets a width below 80; a save skips hidden columns
// and stores at least 80. NumColonne: last grid column to restore (0 or less = all); a restore
// with a map sets it to the map's last entry.
void CaricaLayoutGriglia(QTableView *Griglia, const QString &Chiave, QString &MappaColonne, int &NumColonne);
void SalvaLayoutGriglia(QTableView *Griglia, const QString &Chiave, QString &MappaColonne, int &NumColonne);

// Grid-kit pair, by column position: a restore sets only the columns the user may resize (an
// Interactive header section) and never a width of 0; a save stores every column as it is.
void CaricaLayoutTDBGrid(QTableView *Griglia, const QString &NomeGriglia);
void SalvaLayoutTDBGrid(QTableView *Griglia, const QString &NomeGriglia);
