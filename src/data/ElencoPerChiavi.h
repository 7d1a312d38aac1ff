#pragma once
// A list model that reads whole only the rows it shows. An extraction runs its query once to the
// end, keeping for each row only its key (the first column, a rowid); columns named like the
// list's fields that the query also returns are kept for the first rows. Every other row is read
// by key, a page at a time, when it is first asked for. No statement stays open between calls,
// so the list holds no lock while its window writes.
#include "dao/DaoFwd.h"

#include <QAbstractTableModel>
#include <QString>
#include <QVariant>
#include <QVariantList>
#include <memory>
#include <unordered_map>
#include <vector>

class ElencoPerChiavi : public QAbstractTableModel {
    Q_OBJECT
public:
    // Campi: the field read into each column, by result-column name (case-insensitive).
    explicit ElencoPerChiavi(std::vector<QString> Campi, QObject *parent = nullptr);
    // Also the caption of each column, which the header gives, and the header role under which
    // it gives a column's field.
    ElencoPerChiavi(std::vector<QString> Campi, std::vector<QString> Titoli, int RuoloCampo, QObject *parent = nullptr);

    // The names of a fixed table of columns.
    template <size_t N> static std::vector<QString> Nomi(const char *const (&nomi)[N])
    {
        std::vector<QString> v;
        for (const char *n : nomi)
            v.push_back(QString::fromLatin1(n));
        return v;
    }

    // Runs Estrazione (first column the key; "?" bound to Parametri) on Db. Pagina is the query
    // that reads the fields of given keys: " WHERE " + ColonnaChiave + " IN (…)" is appended to
    // it. Throws dao::Error; the list is then empty.
    void Estrai(const DatabasePtr &Db, const QString &Estrazione, const QVariantList &Parametri,
                const QString &Pagina, const QString &ColonnaChiave);
    // The same over a list query: `Selezione` ("SELECT <list> FROM <joins>") with `Condizioni`
    // (" WHERE …") and `Ordine`, which names columns of the joined tables; Chiave is the key of a
    // listed row in the query's terms ("Distinte.rowid"). The extraction sorts the keys alone,
    // however wide the select list.
    void EstraiSelezione(const DatabasePtr &Db, const QString &Chiave, const QString &Selezione,
                         const QString &Condizioni, const QVariantList &Parametri, const QString &Ordine);
    // Keys gathered by the caller's own extraction, in the order listed; their rows are read by
    // Pagina as Estrai reads them. Aggiorna does nothing after it.
    void ImpostaChiavi(const DatabasePtr &Db, std::vector<qint64> Chiavi, const QString &Pagina,
                       const QString &ColonnaChiave);
    // At most Pagine pages of rows kept read (0: every page read stays); a list walked whole then
    // costs its keys and a few pages. Values written by the window are not kept past that.
    void TieniPagine(int Pagine) { pagineTenute_ = Pagine; }
    // Runs the last extraction again.
    void Aggiorna();
    // Forgets what was read of each row: the rows are read afresh when shown, in the same places.
    void Ridisegna();
    void Svuota();

    // The field value of a cell (Null past the end or for a row gone since the extraction).
    QVariant valore(int riga, int colonna) const;
    // The key of a row, 0 past the end.
    qint64 chiave(int riga) const;
    const QString &campo(int colonna) const { return campi_[size_t(colonna)]; }
    int colonna(const QString &campo) const;

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

protected:
    // A value written by the window, kept in place of the one read.
    void ImpostaValore(int riga, int colonna, const QVariant &valore);

private:
    // The keys in blocks that never move, so that an extraction of any length grows without
    // copying what it holds and touches its memory once; or the list a caller handed over whole.
    class Chiavi {
    public:
        void clear()
        {
            blocchi_.clear();
            consegnate_.clear();
            n_ = 0;
        }
        void assegna(std::vector<qint64> chiavi)
        {
            clear();
            consegnate_ = std::move(chiavi);
            n_ = consegnate_.size();
        }
        void push_back(qint64 chiave)
        {
            if ((n_ & kMaschera) == 0)
                blocchi_.push_back(std::make_unique_for_overwrite<qint64[]>(kBlocco));
            blocchi_.back()[n_ & kMaschera] = chiave;
            ++n_;
        }
        size_t size() const { return n_; }
        bool empty() const { return n_ == 0; }
        qint64 operator[](size_t i) const { return consegnate_.empty() ? blocchi_[i >> kBit][i & kMaschera] : consegnate_[i]; }

    private:
        static constexpr size_t kBit = 16, kBlocco = size_t(1) << kBit, kMaschera = kBlocco - 1;
        std::vector<std::unique_ptr<qint64[]>> blocchi_;
        std::vector<qint64> consegnate_;
        size_t n_ = 0;
    };

    using Riga = std::vector<QVariant>;
    const Riga *riga(int r) const;
    void leggiPagina(int primo) const;

    std::vector<QString> campi_;
    std::vector<QString> titoli_;
    int ruoloCampo_ = -1;
    DatabasePtr db_;
    QString estrazione_, pagina_, colonnaChiave_;
    QVariantList parametri_;
    Chiavi chiavi_;
    int pagineTenute_ = 0;
    mutable std::unordered_map<int, Riga> righe_;
};
