#pragma once
// The keys of a list and what was read of its rows, with no display of its own. An extraction
// runs its query once to the end, keeping for each row its key (the first column, a rowid) and
// any further key columns (32-bit codes, such as the holder of a movement line); its other columns
// are handed to the caller row by row, and nothing else of them is kept. Each row's fields are
// read by key, a page at a time, when the row is first asked for, and kept with the texts made of
// them in one cache, until the list is read again or, past the pages it keeps, forgotten. No
// statement stays open between calls, so the list holds no lock while its window writes.
#include "dao/DaoFwd.h"

#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantList>
#include <QtGlobal>
#include <functional>
#include <memory>
#include <unordered_map>
#include <vector>

struct sqlite3_stmt;

// The row an extraction is reading: its columns by position.
class RigaEstratta {
public:
    explicit RigaEstratta(sqlite3_stmt *s) : s_(s) {}
    // Null, a whole number, a real or a text, as the column holds it.
    QVariant valore(int colonna) const;

private:
    sqlite3_stmt *s_;
};

class ChiaviElenco {
public:
    // Campi: the field read into each column, by result-column name (case-insensitive).
    explicit ChiaviElenco(std::vector<QString> Campi) : campi_(std::move(Campi)) {}

    struct Estrazione {
        DatabasePtr db;
        // Its first column the key, then ChiaviInPiu further key columns; "?" bound to parametri.
        QString query;
        QVariantList parametri;
        // Reads the fields of given keys: " WHERE " + colonnaChiave + " IN (…)" is appended. Its
        // first column the key, then the further key columns, which place a row among those that
        // share a key.
        QString pagina;
        QString colonnaChiave;
        int chiaviInPiu = 0;
    };
    // Each row of an extraction as it is read, before its keys are kept; false ends the
    // extraction without it.
    using PerRiga = std::function<bool(const RigaEstratta &)>;

    // The keys of an extraction, gathered aside so that the list keeps its rows until they replace
    // them (Adotta). Throws dao::Error.
    class Trovate;
    static Trovate Leggi(const Estrazione &Estrazione, const PerRiga &Riga);
    // The keys found replace the list's; what was read of its rows is forgotten.
    void Adotta(Estrazione Estrazione, Trovate Chiavi);
    // Keys gathered by the caller, listed in their order, their rows read by Pagina.
    void ImpostaChiavi(const DatabasePtr &Db, const std::vector<qint64> &Chiavi, const QString &Pagina,
                       const QString &ColonnaChiave);
    // No keys and no extraction.
    void Svuota();
    // Forgets what was read of each row (fields and texts): rows are read afresh when asked for.
    void Dimentica() const { righe_.clear(); }
    // At most Pagine pages of rows kept read (0: every page read stays).
    void TieniPagine(int Pagine) { pagineTenute_ = Pagine; }

    // The last extraction (no query when there is none, or when the keys were handed over).
    const Estrazione &estrazione() const { return estrazione_; }
    // True when the program wrote to the list's database since the keys were read: rows under
    // the list may have changed.
    bool DatiCambiati() const;

    int righe() const;
    // The key of a row, 0 past the end.
    qint64 chiave(int riga) const;
    const std::vector<QString> &campi() const { return campi_; }

    // The fields of a row, read with its page when first asked for; null past the end. A row gone
    // since the extraction has only Null fields.
    const std::vector<QVariant> *valori(int riga) const;
    // A value written by the window in place of the one read (kept while its row is).
    void ImpostaValore(int riga, int colonna, const QVariant &valore);
    // The texts made of a row's fields, null until they are kept; they go when its fields go.
    const QStringList *testi(int riga) const;
    void TieniTesti(int riga, QStringList testi) const;

private:
    // Blocks of values that never move, so that an extraction of any length grows without
    // copying what it holds and touches its memory once.
    template <class T> class Blocchi {
    public:
        void push_back(T v)
        {
            if ((n_ & kMaschera) == 0)
                blocchi_.push_back(std::make_unique_for_overwrite<T[]>(kBlocco));
            blocchi_.back()[n_ & kMaschera] = v;
            ++n_;
        }
        size_t size() const { return n_; }
        T operator[](size_t i) const { return blocchi_[i >> kBit][i & kMaschera]; }

    private:
        static constexpr size_t kBit = 16, kBlocco = size_t(1) << kBit, kMaschera = kBlocco - 1;
        std::vector<std::unique_ptr<T[]>> blocchi_;
        size_t n_ = 0;
    };

public:
    class Trovate {
        friend class ChiaviElenco;
        Blocchi<qint64> chiavi;
        std::vector<Blocchi<qint32>> inPiu;
    };

private:
    struct Riga {
        std::vector<QVariant> valori;
        QStringList testi;
        bool conTesti = false;
    };
    void leggiPagina(int primo) const;

    std::vector<QString> campi_;
    Estrazione estrazione_;
    Trovate trovate_;
    qint64 modifiche_ = 0;
    int pagineTenute_ = 0;
    mutable std::unordered_map<int, Riga> righe_;
};
