/*
 * The read-only remittance list model. The two name tables give, in Colonna order, the field read
 * for each column and its header. Estrai records the order clause and hands the query to
 * ElencoPerChiavi keyed by Distinte.rowid. data() then turns stored values into display text,
 * alignment and colours for each column.
 */
#include "remittances/ElencoDistinte.h"

#include "dao/DaoTypes.h"

#include "output/EsportaCsv.h"
#include "remittances/ControlliDistinta.h"
#include "shell/SubRoutines.h"

#include <QBrush>
#include <QColor>

namespace {

// Sixteen field names, one per Colonna value up to NumColonne. The position of each entry is the
// column index.
const char *const kColonneElenco[ElencoDistinte::NumColonne] = {
    "dstCodice", "dstPrg", "dstData", "CliRagsoc", "dstCodP0", "dstCodP1", "dstCodP2", "dstCodP3",
    "dstCodP4", "Descrizione", "dstMoneta", "dstImporto", "dstAssegno", "dstBanca", "dstChiusa", "dstSpeseUT"};
// Header titles, in the same order as the field names.
const char *const kTitoli[ElencoDistinte::NumColonne] = {
    "PRG", "T", "DATA", "NOMINATIVO", "COD.", "COD.", "COD.", "COD.", "COD.", "CAUSALE", "MON", "IMPORTO",
    "ASSEGNO", "BANCA", "Chiusa", "Spese UT"};

} // namespace

ElencoDistinte::ElencoDistinte(QObject *parent)
    : ElencoPerChiavi(Nomi(kColonneElenco), Nomi(kTitoli), kRuoloCampoColonna, parent)
{
}

// `colonna` must be a Colonna below NumColonne, since it indexes the table directly.
const char *ElencoDistinte::campo(int colonna) { return kColonneElenco[colonna]; }

void ElencoDistinte::Estrai(const DatabasePtr &db, const QString &selezione, const QString &condizioni,
                            const QVariantList &parametri, const QString &ordine)
{
    // The order is stored before the extraction runs.
    ordine_ = ordine;
    EstraiSelezione(db, QStringLiteral("Distinte.rowid"), selezione, condizioni, parametri, ordine);
}

QVariant ElencoDistinte::data(const QModelIndex &index, int role) const
{
    if (!index.isValid())
        return {};
    const int c = index.column();
    switch (role) {
    case Qt::DisplayRole: {
        const QVariant v = valore(index.row(), c);
        // Null values show as an empty cell, whatever the column.
        if (v.isNull())
            return QString();
        // Dates are stored as day numbers and shown as formatted dates. Amounts are shown with two
        // decimals.
        if (c == ColData)
            return FormattaData(dao::dateFromDayNumber(v.toDouble()));
        if (c == ColImporto)
            return FormattaNumero(v.toDouble(), 2);
        // Code cells drop the pending mark. The ForegroundRole branch then shows a marked code in
        // red instead.
        if (c >= ColCod0 && c <= ColCod4)
            return v.toString().remove(distinta::kMarcaSospeso).trimmed();
        return TestoDiValore(v);
    }
    case Qt::TextAlignmentRole:
        if (c == ColPrg || c == ColImporto || c == ColSpese)
            return int(Qt::AlignRight | Qt::AlignVCenter);
        return {};
    case Qt::ForegroundRole: {
        if (c >= ColCod0 && c <= ColCod4)
            return QBrush(valore(index.row(), c).toString().contains(distinta::kMarcaSospeso) ? QColor(255, 0, 0)
                                                                                             : QColor(0, 0, 0));
        switch (c) {
        case ColData: case ColNominativo: case ColCausale: case ColImporto: case ColAssegno: case ColBanca:
        case ColSpese: {
            // On the listed columns, a row whose type (T) is not "0" is drawn in white text.
            if (valore(index.row(), ColTipo).toString().trimmed() != QLatin1String("0"))
                return QBrush(Qt::white);
            const QString chiusa = valore(index.row(), ColChiusa).toString();
            // A row counts as closed when the first character of dstChiusa is above a blank (for
            // example "S") and is drawn in blue. An empty or blank flag gives black.
            return QBrush(!chiusa.isEmpty() && chiusa[0] > QLatin1Char(' ') ? QColor(0, 0, 255) : QColor(0, 0, 0));
        }
        default:
            return {};
        }
    }
    default:
        return {};
    }
}
