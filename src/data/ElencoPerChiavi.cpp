/*
 * Serves a ChiaviElenco to Qt views as a table model, with one row per key and one column per
 * field. Each cell's value is read from the list's cache when asked for. An extraction gathers
 * keys apart from the model, then swaps them in between beginResetModel and endResetModel so that
 * views drop their indexes. The riepilogo_ callbacks bracket each extraction: Inizia before it,
 * told whether this is a refresh, Riga for each row read, and Mostra after it. Aggiorna reruns the
 * last query, while Ridisegna drops the cached rows and marks every cell changed.
 */
#include "data/ElencoPerChiavi.h"

ElencoPerChiavi::ElencoPerChiavi(std::vector<QString> Campi, QObject *parent)
    : QAbstractTableModel(parent), elenco_(std::move(Campi))
{
}

ElencoPerChiavi::ElencoPerChiavi(std::vector<QString> Campi, std::vector<QString> Titoli, int RuoloCampo, QObject *parent)
    : QAbstractTableModel(parent), elenco_(std::move(Campi)), titoli_(std::move(Titoli)), ruoloCampo_(RuoloCampo)
{
}

// Matches without regard to case; -1 when no field has that name.
int ElencoPerChiavi::colonna(const QString &campo) const
{
    const std::vector<QString> &campi = elenco_.campi();
    for (size_t c = 0; c < campi.size(); ++c)
        if (campi[c].compare(campo, Qt::CaseInsensitive) == 0)
            return int(c);
    return -1;
}

void ElencoPerChiavi::Estrai(const DatabasePtr &Db, const QString &Estrazione, const QVariantList &Parametri,
                             const QString &Pagina, const QString &ColonnaChiave, int ChiaviInPiu)
{
    estrai({Db, Estrazione, Parametri, Pagina, ColonnaChiave, ChiaviInPiu}, false);
}

void ElencoPerChiavi::EstraiSelezione(const DatabasePtr &Db, const QString &Chiave, const QString &Selezione,
                                      const QString &Condizioni, const QVariantList &Parametri, const QString &Ordine)
{
    // Selezione is a whole "SELECT … FROM …" text. The key query keeps its FROM part onward after
    // the key. The page query puts the key first as ChiaveElenco and drops the leading 7
    // characters, "SELECT ". For example, "SELECT A, B FROM T" with key "T.Id" gives "SELECT T.Id
    // FROM T" plus Condizioni and Ordine, and the page "SELECT T.Id AS ChiaveElenco, A, B FROM T".
    const qsizetype da = Selezione.indexOf(QLatin1String(" FROM "), 0, Qt::CaseInsensitive);
    Estrai(Db, QStringLiteral("SELECT ") + Chiave + Selezione.mid(da) + Condizioni + Ordine, Parametri,
           QStringLiteral("SELECT ") + Chiave + QStringLiteral(" AS ChiaveElenco, ") + Selezione.mid(7), Chiave);
}

void ElencoPerChiavi::estrai(ChiaviElenco::Estrazione e, bool Aggiornamento)
{
    if (riepilogo_.Inizia)
        riepilogo_.Inizia(Aggiornamento);
    ChiaviElenco::Trovate trovate;
    // The keys are read into a local, so the model's rows stay in place while the query runs.
    try {
        trovate = ChiaviElenco::Leggi(e, riepilogo_.Riga);
    } catch (...) {
        // Kept, so that Aggiorna tries it again.
        beginResetModel();
        elenco_.Adotta(std::move(e), {});
        endResetModel();
        if (riepilogo_.Inizia)
            riepilogo_.Inizia(Aggiornamento);
        if (riepilogo_.Mostra)
            riepilogo_.Mostra();
        throw;
    }
    beginResetModel();
    elenco_.Adotta(std::move(e), std::move(trovate));
    endResetModel();
    if (riepilogo_.Mostra)
        riepilogo_.Mostra();
}

void ElencoPerChiavi::ImpostaChiavi(const DatabasePtr &Db, std::vector<qint64> Chiavi, const QString &Pagina,
                                    const QString &ColonnaChiave)
{
    beginResetModel();
    elenco_.ImpostaChiavi(Db, Chiavi, Pagina, ColonnaChiave);
    endResetModel();
}

void ElencoPerChiavi::Aggiorna()
{
    // Only an extraction with a query can be rerun. Handed-over keys and an emptied list are left
    // as they are.
    if (!elenco_.estrazione().query.isEmpty())
        estrai(elenco_.estrazione(), true);
}

void ElencoPerChiavi::Ridisegna()
{
    elenco_.Dimentica();
    // Signalling every cell makes views ask again, and those requests read the pages afresh.
    if (rowCount() > 0 && columnCount() > 0)
        emit dataChanged(index(0, 0), index(rowCount() - 1, columnCount() - 1));
}

void ElencoPerChiavi::Svuota()
{
    beginResetModel();
    elenco_.Svuota();
    endResetModel();
    if (riepilogo_.Inizia)
        riepilogo_.Inizia(false);
    if (riepilogo_.Mostra)
        riepilogo_.Mostra();
}

QVariant ElencoPerChiavi::valore(int r, int colonna) const
{
    const std::vector<QVariant> *dati = elenco_.valori(r);
    // A row past the end or a column out of range gives an invalid QVariant.
    return dati && colonna >= 0 && colonna < int(dati->size()) ? (*dati)[size_t(colonna)] : QVariant();
}

void ElencoPerChiavi::ImpostaValore(int r, int colonna, const QVariant &v)
{
    // The same check as ChiaviElenco::ImpostaValore is made here, so dataChanged is emitted only
    // when the value was actually stored.
    if (!elenco_.valori(r) || colonna < 0 || colonna >= int(elenco_.campi().size()))
        return;
    elenco_.ImpostaValore(r, colonna, v);
    emit dataChanged(index(r, colonna), index(r, colonna));
}

int ElencoPerChiavi::rowCount(const QModelIndex &parent) const { return parent.isValid() ? 0 : elenco_.righe(); }

int ElencoPerChiavi::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(elenco_.campi().size());
}

QVariant ElencoPerChiavi::headerData(int section, Qt::Orientation orientation, int role) const
{
    // Only sections covered by titoli_ have titles. ruoloCampo_ returns the field name, and any
    // other role or section goes to the base class.
    if (orientation == Qt::Horizontal && section >= 0 && size_t(section) < titoli_.size()) {
        if (role == Qt::DisplayRole)
            return titoli_[size_t(section)];
        if (role == ruoloCampo_)
            return elenco_.campi()[size_t(section)];
    }
    return QAbstractTableModel::headerData(section, orientation, role);
}
