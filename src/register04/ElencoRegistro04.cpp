/*
 * Gives the keyed-list base the register-04 column fields and titles, then formats each cell for
 * the grid. The row number and the transfer flag are shown as plain text, the date is rebuilt from
 * its day number, and the amount has two decimals and is aligned right. A row whose transfer value
 * reads above "0" is drawn on one background, and the causal column on another.
 */
#include "register04/ElencoRegistro04.h"

#include "dao/DaoTypes.h"
#include "output/EsportaCsv.h"
#include "shell/SubRoutines.h"

#include <QBrush>
#include <QColor>

namespace {

// Both tables follow the Colonna enum, so one column index picks its field and its header. The
// transfer column keeps its field but has an empty title.
const char *const kCampiRegistro[ElencoRegistro04::NumColonne] = {
    "dstCodice", "dstData", "CliRagsoc", "dstCodP", "Descrizione", "dstMoneta", "dstImporto", "dstTrasfer"};
// The titles are the grid's headers. GesDist4 builds its own ORDER BY keys for a header click, so
// these titles never reach SQL.
const char *const kTitoliRegistro[ElencoRegistro04::NumColonne] = {
    "PRG", "DATA", "NOMINATIVO", "OPERAZIONE", "CAUSALE", "MON", "IMPORTO", ""};

} // namespace

ElencoRegistro04::ElencoRegistro04(QObject *parent)
    : ElencoPerChiavi(Nomi(kCampiRegistro), Nomi(kTitoliRegistro), kRuoloCampoColonna, parent)
{
}

QVariant ElencoRegistro04::data(const QModelIndex &index, int role) const
{
    if (!index.isValid())
        return {};
    const int c = index.column();
    switch (role) {
    case Qt::DisplayRole: {
        const QVariant v = valore(index.row(), c);
        switch (c) {
        case ColPrg:
        case ColTrasfer:
            return TestoDiValore(v);
        case ColData:
            return v.isNull() ? QString() : FormattaData(dao::dateFromDayNumber(v.toDouble()));
        case ColImporto:
            return v.isNull() ? QString() : FormattaNumero(v.toDouble(), 2);
        default:
            return ValoreTesto(v);
        }
    }
    case Qt::TextAlignmentRole:
        return c == ColImporto ? QVariant(int(Qt::AlignRight | Qt::AlignVCenter)) : QVariant();
    case Qt::BackgroundRole:
        // The transfer test comes before the causal one, so a transfer row is coloured across all
        // its cells, the causal cell included. The test compares text: a flag of 1 gives the
        // colour, while 0 or an empty value does not.
        if (TestoDiValore(valore(index.row(), ColTrasfer)) > QLatin1String("0"))
            return QBrush(QColor(255, 224, 192));
        if (c == ColCausale)
            return QBrush(QColor(249, 240, 240));
        return {};
    default:
        return {};
    }
}
