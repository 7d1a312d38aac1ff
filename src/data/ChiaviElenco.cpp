/*
 * Runs a list's extraction once to gather its keys, then reads the rows' fields later, 128 rows at
 * a time, by key with a separate page query. Leggi steps the query to the end and keeps the key
 * from column 0 and any further keys from the columns after it. Adotta installs those keys,
 * empties the row cache and records the connection's change count, which DatiCambiati compares
 * against later. valori serves a row from the cache. On a miss it reads the whole page that holds
 * the row, after emptying the cache if the page limit has been reached. Texts kept by TieniTesti
 * live in the same cache entry as the fields, so they go whenever the fields go.
 */
#include "data/ChiaviElenco.h"

#include "dao/DaoError.h"
#include "dao/Database.h"
#include "dao/DaoTypes.h"
#include "dao/Sqlite.h"
#include "dao/Workspace.h"

#include <algorithm>

namespace {

// Rows read whole by each read of a list: more than a screen holds.
constexpr int kPaginaElenco = 128;

// Converts by the column's SQLite storage class: Null, 64-bit integer or real. Any other type is
// read as UTF-8 text, using the column's byte length.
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
    // Only columns from 1 on are compared, and the first match wins. A field the page statement
    // lacks keeps -1, so its value stays Null.
    for (size_t c = 0; c < campi.size(); ++c)
        for (int i = 1; i < n; ++i)
            if (QString::fromUtf8(sqlite3_column_name(s, i)).compare(campi[c], Qt::CaseInsensitive) == 0) {
                pos[c] = i;
                break;
            }
    return pos;
}

// sqlite3_total_changes64 counts rows changed on the connection since it opened, so any write made
// after Adotta alters it. A null database counts 0.
qint64 modificheFatte(const DatabasePtr &db) { return db ? sqlite3_total_changes64(db->workspace()->handle()) : 0; }

} // namespace

QVariant RigaEstratta::valore(int colonna) const { return leggiColonnaElenco(s_, colonna); }

// Parameters bind by position from 1, SQLite's first placeholder. The callback sees a row before
// its keys are kept, and returning false stops the read and leaves that row out.
ChiaviElenco::Trovate ChiaviElenco::Leggi(const Estrazione &e, const PerRiga &Riga)
{
    if (!e.db)
        dao::raise(dao::errObjectInvalid);
    Trovate t;
    t.inPiu.resize(size_t(e.chiaviInPiu));
    sqlite3 *h = e.db->workspace()->handle();
    dao::StmtPtr s = dao::prepare(h, e.db->qualify(e.query));
    for (int i = 0; i < e.parametri.size(); ++i)
        dao::bindValue(s.get(), i + 1, e.parametri[i]);
    dao::ResetGuard guardia{s.get()};
    while (dao::step(h, s.get())) {
        if (Riga && !Riga(RigaEstratta(s.get())))
            break;
        t.chiavi.push_back(sqlite3_column_int64(s.get(), 0));
        // Each inPiu list grows in step with chiavi, so index i in any of them refers to row i.
        // leggiPagina relies on this when it matches rows.
        for (int k = 0; k < e.chiaviInPiu; ++k)
            t.inPiu[size_t(k)].push_back(sqlite3_column_int(s.get(), k + 1));
    }
    return t;
}

void ChiaviElenco::Adotta(Estrazione e, Trovate Chiavi)
{
    estrazione_ = std::move(e);
    trovate_ = std::move(Chiavi);
    righe_.clear();
    modifiche_ = modificheFatte(estrazione_.db);
}

void ChiaviElenco::ImpostaChiavi(const DatabasePtr &Db, const std::vector<qint64> &Chiavi, const QString &Pagina,
                                 const QString &ColonnaChiave)
{
    Trovate t;
    for (qint64 k : Chiavi)
        t.chiavi.push_back(k);
    // Handed-over keys carry no query and no further keys, so ElencoPerChiavi::Aggiorna leaves
    // them alone.
    Adotta({Db, QString(), {}, Pagina, ColonnaChiave, 0}, std::move(t));
}

void ChiaviElenco::Svuota()
{
    estrazione_ = {};
    trovate_ = {};
    righe_.clear();
    modifiche_ = 0;
}

bool ChiaviElenco::DatiCambiati() const
{
    // A list with no database never reports a change.
    return estrazione_.db && modificheFatte(estrazione_.db) != modifiche_;
}

int ChiaviElenco::righe() const { return int(trovate_.chiavi.size()); }

qint64 ChiaviElenco::chiave(int r) const
{
    return r >= 0 && r < righe() ? trovate_.chiavi[size_t(r)] : 0;
}

void ChiaviElenco::leggiPagina(int primo) const
{
    // The page runs from primo for at most 128 rows, clamped to the end. With 300 rows, the page
    // at 256 covers rows 256 to 299 and binds 44 placeholders.
    const int ultimo = std::min(righe(), primo + kPaginaElenco);
    const int inPiu = int(trovate_.inPiu.size());
    QString segnaposti;
    for (int i = primo; i < ultimo; ++i)
        segnaposti += i == primo ? QStringLiteral("?") : QStringLiteral(",?");
    // Rows gone since the extraction stay blank.
    for (int i = primo; i < ultimo; ++i)
        righe_[i] = Riga{std::vector<QVariant>(campi_.size()), {}, false};
    try {
        const DatabasePtr &db = estrazione_.db;
        sqlite3 *h = db->workspace()->handle();
        dao::StmtPtr s = dao::prepare(h, db->qualify(estrazione_.pagina + QStringLiteral(" WHERE ") +
                                                     estrazione_.colonnaChiave + QStringLiteral(" IN (") + segnaposti +
                                                     QStringLiteral(")")));
        // A key listed more than once (a join repeating a row) fills each of its places whose
        // further keys match.
        std::unordered_multimap<qint64, int> dove;
        // Placeholder i - primo + 1 takes row i's key. dove maps each key to every list position
        // that holds it.
        for (int i = primo; i < ultimo; ++i) {
            sqlite3_bind_int64(s.get(), i - primo + 1, trovate_.chiavi[size_t(i)]);
            dove.emplace(trovate_.chiavi[size_t(i)], i);
        }
        const std::vector<int> pos = posizioniCampi(s.get(), campi_);
        dao::ResetGuard guardia{s.get()};
        while (dao::step(h, s.get())) {
            // When chiaviInPiu is 0 the inner check always passes, so every position with the key
            // takes the row's fields.
            const auto [da, a] = dove.equal_range(sqlite3_column_int64(s.get(), 0));
            for (auto it = da; it != a; ++it) {
                bool suo = true;
                for (int k = 0; k < inPiu && suo; ++k)
                    suo = trovate_.inPiu[size_t(k)][size_t(it->second)] == sqlite3_column_int(s.get(), k + 1);
                if (!suo)
                    continue;
                std::vector<QVariant> &r = righe_[it->second].valori;
                for (size_t c = 0; c < campi_.size(); ++c)
                    if (pos[c] >= 0)
                        r[c] = leggiColonnaElenco(s.get(), pos[c]);
            }
        }
    } catch (...) {
        // A list that cannot be read again shows blank rows until the next extraction.
    }
}

const std::vector<QVariant> *ChiaviElenco::valori(int r) const
{
    if (r < 0 || r >= righe())
        return nullptr;
    auto trovata = righe_.find(r);
    if (trovata == righe_.end()) {
        // The whole cache is emptied, texts included, once it holds as many rows as the kept pages
        // allow. With 2 pages that is 256 rows.
        if (pagineTenute_ > 0 && righe_.size() >= size_t(pagineTenute_) * kPaginaElenco)
            righe_.clear();
        // Aligns to the start of the page: row 300 reads the page from 256.
        leggiPagina(r - r % kPaginaElenco);
        // leggiPagina creates an entry for every row of its page before querying, so the row is
        // found here even when the read failed.
        trovata = righe_.find(r);
    }
    return trovata == righe_.end() ? nullptr : &trovata->second.valori;
}

void ChiaviElenco::ImpostaValore(int r, int colonna, const QVariant &v)
{
    // Going through valori first means the row is in the cache, so the value written here is not
    // replaced by a later page read while the row stays cached.
    if (!valori(r) || colonna < 0 || colonna >= int(campi_.size()))
        return;
    Riga &riga = righe_[r];
    riga.valori[size_t(colonna)] = v;
    // Clearing conTesti makes testi return null, so the texts are rebuilt from the new value.
    riga.conTesti = false;
}

const QStringList *ChiaviElenco::testi(int r) const
{
    const auto trovata = righe_.find(r);
    return trovata != righe_.end() && trovata->second.conTesti ? &trovata->second.testi : nullptr;
}

void ChiaviElenco::TieniTesti(int r, QStringList testi) const
{
    const auto trovata = righe_.find(r);
    // Texts are kept only for a row whose fields are cached; for any other row they are dropped.
    if (trovata == righe_.end())
        return;
    trovata->second.testi = std::move(testi);
    trovata->second.conTesti = true;
}
