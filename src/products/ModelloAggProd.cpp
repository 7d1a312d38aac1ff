/*
 * Backs the bulk product editor's grid. Seleziona gives ElencoPerChiavi a key query and a field
 * query. data and headerData serve the fixed thirty-column table kColonneAggProd, and setData
 * sends an edited text through converti and then Scrivi. Until ImpostaTipi has been given the
 * field types, every column has type -1, so testo shows it plainly and converti takes it as text.
 * Scrivi updates one field of TabProdotti by rowid, then stores the value in the cached row, and
 * emits cellaScritta only when the shown text changed. Each refusal is reported through
 * AvvisoCellaAggProd, after the grid's commit has returned.
 */
#include "products/ModelloAggProd.h"

#include "dao/Database.h"
#include "dao/DaoError.h"
#include "dao/DaoTypes.h"
#include "output/EsportaCsv.h"
#include "platform/Modal.h"
#include "platform/MsgBox.h"
#include "data/SubRecord.h"
#include "shell/Global.h"
#include "shell/SubRoutines.h"

namespace {

// A cell refused while the grid commits it: the message shows once the commit has returned.
void AvvisoCellaAggProd(const ModelloAggProd *modello, const QString &testo, int stile, const char *titolo)
{
    // The lambda captures copies of the text and style, and the title pointer; every caller here
    // passes a string literal as titolo, so that pointer is still valid when the deferred message
    // runs.
    DopoIlCommit(modello, [testo, stile, titolo] {
        MsgBox(testo, stile, kNomeEseguibile + QString::fromLatin1(titolo));
    });
}

// The grid's columns: the product fields in the table's order, each with its back colour
// (0 for the grid's own).
struct ColonnaAggProd {
    // Name of the TabProdotti field shown in this column; Scrivi also puts it into its UPDATE
    // statement.
    const char *campo;
    // All three at zero means no colour of its own: data then returns an empty value and the view
    // paints its own background.
    int r, g, b;
};
// The position in this table is the grid column, the index into m_tipi and the index into the
// field list handed to ElencoPerChiavi, so these orders must stay the same; column 0 (Codice) is
// the one flags keeps read-only.
const ColonnaAggProd kColonneAggProd[ModelloAggProd::kColonne] = {
    {"Codice", 224, 224, 224},    {"Descrizione", 238, 238, 238}, {"Categoria", 238, 244, 233},
    {"DescrDitta", 0, 0, 0},      {"Gruppo", 238, 244, 233},      {"Gruppo2", 238, 244, 233},
    {"Moneta", 238, 244, 233},    {"BuoniCattivi", 0, 0, 0},      {"Periodo", 0, 0, 0},
    {"TipoPeriodo", 0, 0, 0},     {"Perc1", 0, 0, 0},             {"Perc2", 0, 0, 0},
    {"Perc3", 0, 0, 0},           {"Perc4", 0, 0, 0},             {"PercSpese", 0, 0, 0},
    {"ISIN", 0, 0, 0},            {"EmissioneDat", 0, 0, 0},      {"EmissioneImp", 0, 0, 0},
    {"AcquistoDat", 0, 0, 0},     {"AcquistoImp", 0, 0, 0},       {"ScadenzaDat", 0, 0, 0},
    {"ScadenzaImp", 0, 0, 0},     {"Tasso", 0, 0, 0},             {"Tassazione", 0, 0, 0},
    {"AcqInvEff", 0, 0, 0},       {"NoIndici", 0, 0, 0},          {"Finanziaria", 0, 0, 0},
    {"CategMacro", 238, 244, 233}, {"CategAssoGest", 0, 0, 0},    {"CodiceWKD", 0, 0, 0},
};

// The field names in the table's order, so the base class reads exactly these fields for each row.
std::vector<QString> campiAggProd()
{
    std::vector<QString> campi;
    for (const ColonnaAggProd &c : kColonneAggProd)
        campi.push_back(QString::fromLatin1(c.campo));
    return campi;
}

// Columns taken as text with no conversion: text and memo fields, and any column whose type is
// unknown (negative), which is every column before ImpostaTipi and every column past the end of
// its list.
bool testuale(int tipo) { return tipo == dao::dbText || tipo == dao::dbMemo || tipo < 0; }

} // namespace

// m_tipi starts as thirty {-1, 0} pairs, so each column counts as text until ImpostaTipi is
// called.
ModelloAggProd::ModelloAggProd(QObject *parent)
    : ElencoPerChiavi(campiAggProd(), parent), m_tipi(kColonne, {-1, 0})
{
}

// filtro begins at " FROM …" and may add joins. DISTINCT on rowid keeps one key per product, so
// with filtro " FROM TabProdotti WHERE Gruppo = ?" the key query is "SELECT DISTINCT
// TabProdotti.rowid FROM TabProdotti WHERE Gruppo = ?" followed by ordine.
void ModelloAggProd::Seleziona(const QString &filtro, const QVariantList &parametri, const QString &ordine)
{
    // Only the keys are read to the end (one per product, however many rows the joins give it);
    // the fields of a row are read when it is shown.
    Estrai(glDbOperativo, QStringLiteral("SELECT DISTINCT TabProdotti.rowid") + filtro + ordine, parametri,
           QStringLiteral("SELECT TabProdotti.rowid, TabProdotti.* FROM TabProdotti"), QStringLiteral("TabProdotti.rowid"));
}

void ModelloAggProd::ImpostaTipi(const std::vector<std::pair<int, int>> &tipiDimensioni)
{
    m_tipi = tipiDimensioni;
    // Pads a short list with {-1, 0} (text) or cuts a long one, so tipo() and dimensione() never
    // index past column 29.
    m_tipi.resize(kColonne, {-1, 0});
}

int ModelloAggProd::columnCount(const QModelIndex &parent) const { return parent.isValid() ? 0 : kColonne; }

QString ModelloAggProd::testo(int riga, int colonna) const
{
    const QVariant v = valore(riga, colonna);
    if (v.isNull())
        return QString();
    // A date is stored as a day number, and 0 means no date: a cell holding 0.0 shows empty
    // instead of the base date of the numbering.
    if (tipo(colonna) == dao::dbDate) {
        const double giorno = v.toDouble();
        return giorno == 0 ? QString() : FormattaData(dao::dateFromDayNumber(giorno));
    }
    return TestoDiValore(v);
}

Qt::ItemFlags ModelloAggProd::flags(const QModelIndex &index) const
{
    // Every column except 0 becomes editable.
    Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    // The code is the key that mandates, movements and splits refer to: it is not retyped here.
    if (index.isValid() && index.column() > 0)
        f |= Qt::ItemIsEditable;
    return f;
}

QVariant ModelloAggProd::data(const QModelIndex &index, int role) const
{
    if (!index.isValid())
        return {};
    switch (role) {
    case Qt::DisplayRole:
    case Qt::EditRole:
        // The edit role gets the same text as the display role, so the editor opens on what the
        // cell shows and setData can compare against it.
        return testo(index.row(), index.column());
    case Qt::BackgroundRole: {
        const ColonnaAggProd &c = kColonneAggProd[index.column()];
        if (c.r == 0 && c.g == 0 && c.b == 0)
            return {};
        return QColor(c.r, c.g, c.b);
    }
    default:
        return {};
    }
}

QVariant ModelloAggProd::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || section < 0 || section >= kColonne)
        return ElencoPerChiavi::headerData(section, orientation, role);
    // The caption and kRuoloCampoColonna both give the raw field name, for example "PercSpese" for
    // column 14.
    if (role == Qt::DisplayRole || role == kRuoloCampoColonna)
        return QString::fromLatin1(kColonneAggProd[section].campo);
    return ElencoPerChiavi::headerData(section, orientation, role);
}

// Returns the value to store, or nullopt after the message. A date needs exactly two slashes
// before ValoreNumerico reads it: "5/3/2020" is read, while "5-3-2020" or a parse error both end
// at the DATA ERRATA message.
std::optional<QVariant> ModelloAggProd::converti(int colonna, const QString &t) const
{
    const int tipoCampo = tipo(colonna);
    if (testuale(tipoCampo))
        return QVariant(t);
    const QString pulito = t.trimmed();
    const QString nome = campo(colonna);
    if (tipoCampo == dao::dbDate) {
        // An emptied date box stores 0, which testo shows as empty again.
        if (pulito.isEmpty())
            return QVariant(0.0);
        try {
            if (pulito.count(QLatin1Char('/')) == 2)
                return ValoreNumerico(pulito);
        } catch (const ErroreRuntime &) {
        }
        glMessaggio = nome + QStringLiteral(": DATA ERRATA (gg/mm/aaaa)");
        AvvisoCellaAggProd(this, glMessaggio, vb::OKOnly + vb::Exclamation, " -DATI ERRATI");
        return std::nullopt;
    }
    // An empty box gives 0; any other text has to read as a number, otherwise it falls through to
    // the numeric error below.
    std::optional<double> numero = pulito.isEmpty() ? std::optional<double>(0.0) : NumeroDaTesto(pulito);
    if (numero) {
        try {
            dao::ColumnInfo info;
            info.name = nome;
            info.type = tipoCampo;
            info.size = dimensione(colonna);
            // toStorage fits the number to the field's type and defined size; a dao::Error here
            // means the value does not fit, and the cell is refused with the same message as bad
            // text.
            return dao::toStorage(info, *numero);
        } catch (const dao::Error &) {
        }
    }
    glMessaggio = nome + QStringLiteral(": VALORE NUMERICO ERRATO");
    AvvisoCellaAggProd(this, glMessaggio, vb::OKOnly + vb::Exclamation, " -DATI ERRATI");
    return std::nullopt;
}

bool ModelloAggProd::Scrivi(int riga, int colonna, const QString &t)
{
    // Out-of-range coordinates are rejected before converti, which would otherwise index m_tipi
    // past its end.
    if (riga < 0 || riga >= rowCount() || colonna < 0 || colonna >= kColonne)
        return false;
    const std::optional<QVariant> nuovo = converti(colonna, t);
    if (!nuovo)
        return false;
    // The shown text before the write, so that a rewrite that looks the same (for example "1.50"
    // over 1.5) sends no cellaScritta.
    const QString prima = testo(riga, colonna);
    try {
        // The field name comes from the fixed column list, never from the user.
        glDbOperativo->Execute(QStringLiteral("UPDATE TabProdotti SET %1 = ? WHERE rowid = ?").arg(campo(colonna)),
                               {*nuovo, chiave(riga)});
    } catch (const dao::Error &e) {
        AvvisoCellaAggProd(this, e.Description() + QStringLiteral("\nErrore in scrittura: operazione impossibile"),
                           vb::Critical, " -ERRORE");
        return false;
    }
    // The cache changes only after the UPDATE has succeeded, so a refused write leaves the cell
    // showing its old value.
    ImpostaValore(riga, colonna, *nuovo);
    if (testo(riga, colonna) != prima)
        emit cellaScritta(riga, colonna);
    return true;
}

bool ModelloAggProd::setData(const QModelIndex &index, const QVariant &value, int role)
{
    // Column 0 fails here through flags, so the code cannot be changed even through a direct
    // setData call.
    if (!index.isValid() || role != Qt::EditRole || !(flags(index) & Qt::ItemIsEditable))
        return false;
    const QString t = value.toString();
    // An edit that leaves the text as it was writes nothing, so a longer stored value stays whole.
    if (t == testo(index.row(), index.column()))
        return true;
    return Scrivi(index.row(), index.column(), t);
}
