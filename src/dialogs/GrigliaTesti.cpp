#include "dialogs/GrigliaTesti.h"

namespace {
// Pages of rows kept read with their texts: a few screens' worth (2,048 rows).
constexpr int kPagineTesti = 16;
} // namespace

GrigliaTesti::GrigliaTesti(std::vector<QString> Campi, int Colonne, TestiRiga Testi, QObject *parent, const QString &Vuota)
    : ElencoPerChiavi(std::move(Campi), parent), colonne_(Colonne), testi_(std::move(Testi)), vuota_(Vuota),
      titoli_(size_t(Colonne)), allineamenti_(size_t(Colonne), Qt::AlignLeft | Qt::AlignVCenter)
{
    TieniPagine(kPagineTesti);
}

void GrigliaTesti::Intestazione(int Colonna, const QString &Titolo, Qt::Alignment Allineamento)
{
    titoli_[size_t(Colonna)] = Titolo;
    allineamenti_[size_t(Colonna)] = Allineamento;
    emit headerDataChanged(Qt::Horizontal, Colonna, Colonna);
}

QStringList GrigliaTesti::testiRiga(int Riga) const
{
    if (const QStringList *fatti = elenco().testi(Riga))
        return *fatti;
    // Made before they are kept: making them may read other rows (the one before it), and a
    // page read past the pages kept forgets every row, this one included.
    QStringList fatti = testi_(*this, Riga);
    elenco().TieniTesti(Riga, fatti);
    return fatti;
}

QString GrigliaTesti::cella(int Riga, int Colonna) const
{
    if (Riga < 0 || Riga >= rowCount() || Colonna < 0 || Colonna >= colonne_)
        return {};
    if (!conRighe())
        return Colonna == 0 ? vuota_ : QString();
    return testiRiga(Riga).value(Colonna);
}

int GrigliaTesti::rowCount(const QModelIndex &parent) const { return parent.isValid() ? 0 : qMax(1, righe()); }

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
