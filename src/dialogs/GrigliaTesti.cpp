#include "dialogs/GrigliaTesti.h"

GrigliaTesti::GrigliaTesti(int Colonne, QObject *parent, const QString &Vuota)
    : QAbstractTableModel(parent), colonne_(Colonne), vuota_(Vuota), titoli_(size_t(Colonne)),
      allineamenti_(size_t(Colonne), Qt::AlignLeft | Qt::AlignVCenter)
{
}

void GrigliaTesti::Intestazione(int Colonna, const QString &Titolo, Qt::Alignment Allineamento)
{
    titoli_[size_t(Colonna)] = Titolo;
    allineamenti_[size_t(Colonna)] = Allineamento;
    emit headerDataChanged(Qt::Horizontal, Colonna, Colonna);
}

void GrigliaTesti::Imposta(std::vector<QStringList> Righe)
{
    beginResetModel();
    righe_ = std::move(Righe);
    endResetModel();
}

QString GrigliaTesti::cella(int Riga, int Colonna) const
{
    if (Riga < 0 || Riga >= rowCount() || Colonna < 0 || Colonna >= colonne_)
        return {};
    if (righe_.empty())
        return Colonna == 0 ? vuota_ : QString();
    return righe_[size_t(Riga)].value(Colonna);
}

int GrigliaTesti::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : qMax(1, int(righe_.size()));
}

int GrigliaTesti::columnCount(const QModelIndex &parent) const { return parent.isValid() ? 0 : colonne_; }

QVariant GrigliaTesti::data(const QModelIndex &index, int role) const
{
    if (!index.isValid())
        return {};
    if (role == Qt::DisplayRole || role == Qt::EditRole)
        return cella(index.row(), index.column());
    if (role == Qt::TextAlignmentRole)
        return QVariant::fromValue(allineamenti_[size_t(index.column())]);
    return {};
}

QVariant GrigliaTesti::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole || section < 0 || section >= colonne_)
        return {};
    return titoli_[size_t(section)];
}
