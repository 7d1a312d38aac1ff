/*
 * A table model that keeps each found line as one text with TAB between cells, plus per-column
 * header titles and alignments. imposta replaces all lines in one model reset, and cella cuts a
 * cell out of its line on request. While no line is loaded the view still gets one row, whose
 * cells are empty.
 */
#include "movements/ElencoMovimentiTrovati.h"

ElencoMovimentiTrovati::ElencoMovimentiTrovati(int colonne, QObject *parent)
    : QAbstractTableModel(parent), colonne_(colonne), titoli_(size_t(colonne)),
      allineamenti_(size_t(colonne), Qt::AlignLeft | Qt::AlignVCenter)
{
}

void ElencoMovimentiTrovati::imposta(std::vector<QString> linee)
{
    beginResetModel();
    linee_ = std::move(linee);
    endResetModel();
}

void ElencoMovimentiTrovati::impostaIntestazione(int colonna, const QString &titolo, Qt::Alignment allineamento)
{
    titoli_[size_t(colonna)] = titolo;
    allineamenti_[size_t(colonna)] = allineamento;
    emit headerDataChanged(Qt::Horizontal, colonna, colonna);
}

QString ElencoMovimentiTrovati::cella(int riga, int colonna) const
{
    if (riga < 0 || riga >= int(linee_.size()) || colonna < 0 || colonna >= colonne_)
        return {};
    // The cell is the colonna-th TAB-separated section, so a line with fewer TABs gives empty text
    // for the missing cells.
    return linee_[size_t(riga)].section(QLatin1Char('\t'), colonna, colonna);
}

int ElencoMovimentiTrovati::rowCount(const QModelIndex &parent) const
{
    // Never fewer than one row; with no lines, cella's range check makes that row blank.
    return parent.isValid() ? 0 : qMax(1, int(linee_.size()));
}

int ElencoMovimentiTrovati::columnCount(const QModelIndex &parent) const { return parent.isValid() ? 0 : colonne_; }

QVariant ElencoMovimentiTrovati::data(const QModelIndex &index, int role) const
{
    if (!index.isValid())
        return {};
    if (role == Qt::DisplayRole)
        return cella(index.row(), index.column());
    if (role == Qt::TextAlignmentRole)
        return QVariant::fromValue(allineamenti_[size_t(index.column())]);
    return {};
}

QVariant ElencoMovimentiTrovati::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || section < 0 || section >= colonne_)
        return {};
    if (role == Qt::DisplayRole)
        return titoli_[size_t(section)];
    return {};
}
