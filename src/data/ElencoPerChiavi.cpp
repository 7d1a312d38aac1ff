#include "data/ElencoPerChiavi.h"

#include "dao/Database.h"
#include "dao/DaoTypes.h"
#include "dao/Sqlite.h"
#include "dao/Workspace.h"

#include <algorithm>

namespace {

// Rows read whole by an extraction, and by each later read: more than a screen holds.
constexpr int kPaginaElenco = 128;

QVariant leggiColonnaElenco(sqlite3_stmt *s, int i)
{
    switch (sqlite3_column_type(s, i)) {
    case SQLITE_NULL: return {};
    case SQLITE_INTEGER: return qlonglong(sqlite3_column_int64(s, i));
    case SQLITE_FLOAT: return sqlite3_column_double(s, i);
    default:
        return QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(s, i)), sqlite3_column_bytes(s, i));
    }
}

// The statement column of each field (-1 when the statement does not return it); the key, the
// first column, is not a field.
std::vector<int> posizioniCampi(sqlite3_stmt *s, const std::vector<QString> &campi)
{
    std::vector<int> pos(campi.size(), -1);
    const int n = sqlite3_column_count(s);
    for (size_t c = 0; c < campi.size(); ++c)
        for (int i = 1; i < n; ++i)
            if (QString::fromUtf8(sqlite3_column_name(s, i)).compare(campi[c], Qt::CaseInsensitive) == 0) {
                pos[c] = i;
                break;
            }
    return pos;
}

} // namespace

ElencoPerChiavi::ElencoPerChiavi(std::vector<QString> Campi, QObject *parent)
    : QAbstractTableModel(parent), campi_(std::move(Campi))
{
}

ElencoPerChiavi::ElencoPerChiavi(std::vector<QString> Campi, std::vector<QString> Titoli, int RuoloCampo, QObject *parent)
    : QAbstractTableModel(parent), campi_(std::move(Campi)), titoli_(std::move(Titoli)), ruoloCampo_(RuoloCampo)
{
}

int ElencoPerChiavi::colonna(const QString &campo) const
{
    for (size_t c = 0; c < campi_.size(); ++c)
        if (campi_[c].compare(campo, Qt::CaseInsensitive) == 0)
            return int(c);
    return -1;
}

void ElencoPerChiavi::Estrai(const DatabasePtr &Db, const QString &Estrazione, const QVariantList &Parametri,
                             const QString &Pagina, const QString &ColonnaChiave)
{
    beginResetModel();
    chiavi_.clear();
    righe_.clear();
    db_ = Db;
    estrazione_ = Estrazione;
    parametri_ = Parametri;
    pagina_ = Pagina;
    colonnaChiave_ = ColonnaChiave;
    try {
        sqlite3 *h = Db->workspace()->handle();
        dao::StmtPtr s = dao::prepare(h, Db->qualify(Estrazione));
        for (int i = 0; i < Parametri.size(); ++i)
            dao::bindValue(s.get(), i + 1, Parametri[i]);
        const std::vector<int> pos = posizioniCampi(s.get(), campi_);
        const bool conCampi = std::any_of(pos.begin(), pos.end(), [](int p) { return p >= 0; });
        dao::ResetGuard guardia{s.get()};
        while (dao::step(h, s.get())) {
            if (conCampi && chiavi_.size() < size_t(kPaginaElenco)) {
                Riga r(campi_.size());
                for (size_t c = 0; c < campi_.size(); ++c)
                    if (pos[c] >= 0)
                        r[c] = leggiColonnaElenco(s.get(), pos[c]);
                righe_.emplace(int(chiavi_.size()), std::move(r));
            }
            chiavi_.push_back(sqlite3_column_int64(s.get(), 0));
        }
    } catch (...) {
        chiavi_.clear();
        righe_.clear();
        endResetModel();
        throw;
    }
    endResetModel();
}

void ElencoPerChiavi::EstraiSelezione(const DatabasePtr &Db, const QString &Chiave, const QString &Selezione,
                                      const QString &Condizioni, const QVariantList &Parametri, const QString &Ordine)
{
    const qsizetype da = Selezione.indexOf(QLatin1String(" FROM "), 0, Qt::CaseInsensitive);
    Estrai(Db, QStringLiteral("SELECT ") + Chiave + Selezione.mid(da) + Condizioni + Ordine, Parametri,
           QStringLiteral("SELECT ") + Chiave + QStringLiteral(" AS ChiaveElenco, ") + Selezione.mid(7), Chiave);
}

void ElencoPerChiavi::ImpostaChiavi(const DatabasePtr &Db, std::vector<qint64> Chiavi, const QString &Pagina,
                                    const QString &ColonnaChiave)
{
    beginResetModel();
    chiavi_.assegna(std::move(Chiavi));
    righe_.clear();
    db_ = Db;
    estrazione_.clear();
    parametri_.clear();
    pagina_ = Pagina;
    colonnaChiave_ = ColonnaChiave;
    endResetModel();
}

void ElencoPerChiavi::Aggiorna()
{
    if (db_ && !estrazione_.isEmpty())
        Estrai(db_, estrazione_, parametri_, pagina_, colonnaChiave_);
}

void ElencoPerChiavi::Ridisegna()
{
    righe_.clear();
    if (!chiavi_.empty())
        emit dataChanged(index(0, 0), index(rowCount() - 1, columnCount() - 1));
}

void ElencoPerChiavi::Svuota()
{
    beginResetModel();
    chiavi_.clear();
    righe_.clear();
    db_.reset();
    endResetModel();
}

void ElencoPerChiavi::leggiPagina(int primo) const
{
    const int ultimo = std::min<int>(int(chiavi_.size()), primo + kPaginaElenco);
    QString segnaposti;
    for (int i = primo; i < ultimo; ++i)
        segnaposti += i == primo ? QStringLiteral("?") : QStringLiteral(",?");
    // Rows gone since the extraction stay blank.
    for (int i = primo; i < ultimo; ++i)
        righe_[i] = Riga(campi_.size());
    try {
        sqlite3 *h = db_->workspace()->handle();
        dao::StmtPtr s = dao::prepare(
            h, db_->qualify(pagina_ + QStringLiteral(" WHERE ") + colonnaChiave_ + QStringLiteral(" IN (") + segnaposti +
                            QStringLiteral(")")));
        // A key listed twice (a join repeating a row) fills each of its places.
        std::unordered_multimap<qint64, int> dove;
        for (int i = primo; i < ultimo; ++i) {
            sqlite3_bind_int64(s.get(), i - primo + 1, chiavi_[size_t(i)]);
            dove.emplace(chiavi_[size_t(i)], i);
        }
        const std::vector<int> pos = posizioniCampi(s.get(), campi_);
        dao::ResetGuard guardia{s.get()};
        while (dao::step(h, s.get())) {
            const auto [da, a] = dove.equal_range(sqlite3_column_int64(s.get(), 0));
            for (auto it = da; it != a; ++it) {
                Riga &r = righe_[it->second];
                for (size_t c = 0; c < campi_.size(); ++c)
                    if (pos[c] >= 0)
                        r[c] = leggiColonnaElenco(s.get(), pos[c]);
            }
        }
    } catch (...) {
        // A list that cannot be read again shows blank rows until the next extraction.
    }
}

const ElencoPerChiavi::Riga *ElencoPerChiavi::riga(int r) const
{
    if (r < 0 || size_t(r) >= chiavi_.size())
        return nullptr;
    auto trovata = righe_.find(r);
    if (trovata == righe_.end()) {
        if (pagineTenute_ > 0 && righe_.size() >= size_t(pagineTenute_) * kPaginaElenco)
            righe_.clear();
        leggiPagina(r - r % kPaginaElenco);
        trovata = righe_.find(r);
    }
    return trovata == righe_.end() ? nullptr : &trovata->second;
}

QVariant ElencoPerChiavi::valore(int r, int colonna) const
{
    const Riga *dati = riga(r);
    return dati && colonna >= 0 && colonna < int(campi_.size()) ? (*dati)[size_t(colonna)] : QVariant();
}

qint64 ElencoPerChiavi::chiave(int r) const
{
    return r >= 0 && size_t(r) < chiavi_.size() ? chiavi_[size_t(r)] : 0;
}

void ElencoPerChiavi::ImpostaValore(int r, int colonna, const QVariant &v)
{
    if (!riga(r) || colonna < 0 || colonna >= int(campi_.size()))
        return;
    righe_[r][size_t(colonna)] = v;
    emit dataChanged(index(r, colonna), index(r, colonna));
}

int ElencoPerChiavi::rowCount(const QModelIndex &parent) const { return parent.isValid() ? 0 : int(chiavi_.size()); }

int ElencoPerChiavi::columnCount(const QModelIndex &parent) const { return parent.isValid() ? 0 : int(campi_.size()); }

QVariant ElencoPerChiavi::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Horizontal && section >= 0 && size_t(section) < titoli_.size()) {
        if (role == Qt::DisplayRole)
            return titoli_[size_t(section)];
        if (role == ruoloCampo_)
            return campi_[size_t(section)];
    }
    return QAbstractTableModel::headerData(section, orientation, role);
}
