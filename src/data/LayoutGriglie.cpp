/*
 * Restores and saves grid column widths in the LayOutCol table of the operative database, with one
 * row per grid key. Each public function opens the table through ApriLayout on its "primaria"
 * index, seeks the key, and then reads or writes the ColNNN fields. Widths are stored in twips and
 * converted to the view's pixels through the view's horizontal logical DPI. The flex-grid pair
 * goes through a map of three-digit field numbers, so grid column i may use any field; the
 * grid-kit pair uses field i for column i. Database errors are swallowed and the recordset is
 * closed at the end.
 */
#include "data/LayoutGriglie.h"

#include "dao/DaoError.h"
#include "dao/Database.h"
#include "dao/Recordset.h"
#include "shell/Global.h"

#include <QHeaderView>
#include <QTableView>
#include <cmath>

namespace {

// Floor in twips: a restore raises a smaller stored width to this before converting it, and a save
// stores at least this.
constexpr int kLarghezzaMinima = 80;

// Gives null when there is no operative database or when the table or its index fails to open, and
// every caller then returns at once.
RecordsetPtr ApriLayout()
{
    try {
        if (!glDbOperativo)
            return nullptr;
        RecordsetPtr rs = glDbOperativo->OpenRecordset(QStringLiteral("LayOutCol"), dao::dbOpenTable);
        rs->SetIndex(QStringLiteral("primaria"));
        return rs;
    } catch (const dao::Error &) {
        return nullptr;
    }
}

// Close errors are ignored, since by then the save has been written or abandoned.
void ChiudiLayout(const RecordsetPtr &rs)
{
    try {
        rs->Close();
    } catch (const dao::Error &) {
    }
}

// Zero-padded to three digits, so column 7 reads field "Col007".
QString Campo(int numero) { return QStringLiteral("Col%1").arg(numero, 3, 10, QLatin1Char('0')); }

// Number of the highest column field: every field but the key.
int UltimoCampo(dao::Recordset &rs) { return rs.FieldCount() - 2; }

// At 96 DPI this is 15 twips per pixel, so a 100-pixel column is stored as 1500 twips.
double TwipsPerPixel(const QTableView *g) { return 1440.0 / g->logicalDpiX(); }
int Twips(const QTableView *g, int pixel) { return int(std::lround(pixel * TwipsPerPixel(g))); }
int Pixel(const QTableView *g, double twips) { return int(std::lround(twips / TwipsPerPixel(g))); }

// The width the grid shows for the column, 0 when hidden.
int Larghezza(const QTableView *g, int colonna)
{
    return g->isColumnHidden(colonna) ? 0 : Twips(g, g->columnWidth(colonna));
}

// Field i for column i: with ultimoCampo 2 the map is "000001002".
QString MappaIdentita(int ultimoCampo)
{
    QString mappa;
    for (int i = 0; i <= ultimoCampo; ++i)
        mappa += QStringLiteral("%1").arg(i, 3, 10, QLatin1Char('0'));
    return mappa;
}

// Field number of map entry i; -1 when it is not a number (the map ends there).
int VoceMappa(const QString &mappa, int i)
{
    // An entry past the string's end, or one made only of spaces, trims to empty and gives -1; "
    // 5" gives 5.
    const QString voce = mappa.mid(3 * i, 3);
    bool ok = false;
    const int n = voce.trimmed().toInt(&ok);
    return ok && !voce.trimmed().isEmpty() ? n : -1;
}

int UltimaColonna(const QTableView *g, int NumColonne, int ultimoCampo)
{
    // A positive NumColonne bounds the walk. Otherwise the model's last column bounds it, or -1
    // when there is no model, so no column is touched. The result never passes the last field.
    const int ultima = NumColonne > 0 ? NumColonne : g->model() ? g->model()->columnCount() - 1 : -1;
    return std::min(ultima, ultimoCampo);
}

int ColonneGriglia(const QTableView *g) { return g->model() ? g->model()->columnCount() : 0; }

// Positions rs on the key's row for a save: the row found is edited, a new one added otherwise.
void PreparaRiga(dao::Recordset &rs, const QString &chiave)
{
    // The key field Griglia is written only for a new row, since an edited row already carries it.
    rs.Seek(QStringLiteral("="), chiave);
    if (rs.NoMatch()) {
        rs.AddNew();
        rs.Fields(QStringLiteral("Griglia")) = chiave;
    } else {
        rs.Edit();
    }
}

} // namespace

void CaricaLayoutGriglia(QTableView *Griglia, const QString &Chiave, QString &MappaColonne, int &NumColonne)
{
    // Set before opening, so a restore that cannot open the table also reports that no saved row
    // was found.
    gmLayoutTrovato = 1;
    const RecordsetPtr rs = ApriLayout();
    if (!rs)
        return;
    try {
        // An empty map becomes the identity over every field and is handed back. A given map sets
        // NumColonne to the index of its last entry: "000003001" has 3 entries, so NumColonne
        // becomes 2.
        if (MappaColonne.trimmed().isEmpty())
            MappaColonne = MappaIdentita(UltimoCampo(*rs));
        else
            NumColonne = int(std::nearbyint(MappaColonne.trimmed().size() / 3.0)) - 1;
        rs->Seek(QStringLiteral("="), Chiave);
        if (!rs->NoMatch()) {
            gmLayoutTrovato = 0;
            const int ultima = UltimaColonna(Griglia, NumColonne, UltimoCampo(*rs));
            for (int i = 0; i <= ultima; ++i) {
                const int campo = VoceMappa(MappaColonne, i);
                if (campo < 0)
                    break;
                // A map entry naming a field the table lacks leaves that column's width as it is.
                if (campo > UltimoCampo(*rs))
                    continue;
                const QVariant w = rs->Fields(Campo(campo)).Value();
                // A null field keeps the current width; otherwise the value is rounded, raised to
                // 80 twips, and converted to pixels.
                if (!w.isNull())
                    Griglia->setColumnWidth(i, Pixel(Griglia, std::max<double>(std::lround(w.toDouble()), kLarghezzaMinima)));
            }
        }
    } catch (const dao::Error &) {
    }
    ChiudiLayout(rs);
}

void SalvaLayoutGriglia(QTableView *Griglia, const QString &Chiave, QString &MappaColonne, int &NumColonne)
{
    const RecordsetPtr rs = ApriLayout();
    if (!rs)
        return;
    try {
        if (MappaColonne.trimmed().isEmpty())
            MappaColonne = MappaIdentita(UltimoCampo(*rs));
        PreparaRiga(*rs, Chiave);
        const int ultima = UltimaColonna(Griglia, NumColonne, UltimoCampo(*rs));
        // The map may hold more entries than the grid has columns, so the grid's column count
        // bounds i too.
        for (int i = 0; i <= ultima && i < ColonneGriglia(Griglia); ++i) {
            const int campo = VoceMappa(MappaColonne, i);
            if (campo < 0)
                break;
            const int w = Larghezza(Griglia, i);
            // Hidden columns, which give width 0, and fields beyond the table keep their stored
            // value.
            if (w > 0 && campo <= UltimoCampo(*rs))
                rs->Fields(Campo(campo)) = std::max(w, kLarghezzaMinima);
        }
        rs->Update();
    } catch (const dao::Error &) {
    }
    ChiudiLayout(rs);
}

void CaricaLayoutTDBGrid(QTableView *Griglia, const QString &NomeGriglia)
{
    gmLayoutTrovato = 1;
    const RecordsetPtr rs = ApriLayout();
    if (!rs)
        return;
    try {
        rs->Seek(QStringLiteral("="), NomeGriglia);
        if (!rs->NoMatch()) {
            gmLayoutTrovato = 0;
            // Field i goes to column i, up to whichever runs out first: the grid's columns or the
            // table's fields.
            const int ultima = std::min(ColonneGriglia(Griglia) - 1, UltimoCampo(*rs));
            for (int i = 0; i <= ultima; ++i) {
                const QVariant v = rs->Fields(Campo(i)).Value();
                const long w = v.isNull() ? 0 : std::lround(v.toDouble());
                // A stored 0 or null leaves the width unchanged, and so does a section that is not
                // Interactive.
                if (w > 0 && Griglia->horizontalHeader()->sectionResizeMode(i) == QHeaderView::Interactive)
                    Griglia->setColumnWidth(i, Pixel(Griglia, double(w)));
            }
        }
    } catch (const dao::Error &) {
    }
    ChiudiLayout(rs);
}

void SalvaLayoutTDBGrid(QTableView *Griglia, const QString &NomeGriglia)
{
    const RecordsetPtr rs = ApriLayout();
    if (!rs)
        return;
    // A failure abandons the whole save: the stored row stays as it was.
    try {
        PreparaRiga(*rs, NomeGriglia);
        const int ultima = std::min(ColonneGriglia(Griglia) - 1, UltimoCampo(*rs));
        for (int i = 0; i <= ultima; ++i)
            rs->Fields(Campo(i)) = Larghezza(Griglia, i);
        rs->Update();
    } catch (const dao::Error &) {
        try {
            // CancelUpdate runs only when an edit or add is pending, and any error it raises is
            // ignored as well.
            if (rs->EditMode() != dao::dbEditNone)
                rs->CancelUpdate();
        } catch (const dao::Error &) {
        }
    }
    ChiudiLayout(rs);
}
