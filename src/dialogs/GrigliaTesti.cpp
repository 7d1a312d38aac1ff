#include "dialogs/GrigliaTesti.h"

namespace {
// Texts made for shown rows that are kept: a few screens' worth.
constexpr size_t kRigheFatte = 2048;
} // namespace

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
    elenco_ = nullptr;
    testi_ = nullptr;
    fatte_.clear();
    endResetModel();
}

void GrigliaTesti::Imposta(const ElencoPerChiavi *Elenco, TestiRiga Testi)
{
    beginResetModel();
    righe_.clear();
    righe_.shrink_to_fit();
    elenco_ = Elenco;
    testi_ = std::move(Testi);
    fatte_.clear();
    endResetModel();
}

int GrigliaTesti::righeTrovate() const { return elenco_ ? elenco_->rowCount() : int(righe_.size()); }

const QStringList *GrigliaTesti::rigaElenco(int Riga) const
{
    auto fatta = fatte_.find(Riga);
    if (fatta == fatte_.end()) {
        if (fatte_.size() >= kRigheFatte)
            fatte_.clear();
        fatta = fatte_.emplace(Riga, testi_(*elenco_, Riga)).first;
    }
    return &fatta->second;
}

QString GrigliaTesti::cella(int Riga, int Colonna) const
{
    if (Riga < 0 || Riga >= rowCount() || Colonna < 0 || Colonna >= colonne_)
        return {};
    if (righeTrovate() == 0)
        return Colonna == 0 ? vuota_ : QString();
    if (elenco_)
        return rigaElenco(Riga)->value(Colonna);
    return righe_[size_t(Riga)].value(Colonna);
}

int GrigliaTesti::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : qMax(1, righeTrovate());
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
