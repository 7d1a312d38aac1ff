#pragma once
// A list model over the keys of a list (ChiaviElenco): it reads whole only the rows it shows. A
// window that keeps such a list re-reads it with Aggiorna when the rows under it changed: the keys
// are extracted again, what was read of the rows (fields and texts) is forgotten, and what the list
// shows about itself (a counter, totals: its summary) is made again from the rows.
#include "data/ChiaviElenco.h"

#include <QAbstractTableModel>
#include <QString>
#include <QVariant>
#include <QVariantList>
#include <functional>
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

    // What the list shows about itself, made again by every extraction, the first and each
    // refresh: Inizia before the first row (Aggiornamento: the extraction repeats the last one),
    // Riga for each row as it is read (false ends the extraction without that row), Mostra once
    // the list holds its rows. A failed extraction leaves the summary of an empty list.
    struct Riepilogo {
        std::function<void(bool Aggiornamento)> Inizia;
        std::function<bool(const RigaEstratta &Riga)> Riga;
        std::function<void()> Mostra;
    };
    void ImpostaRiepilogo(Riepilogo R) { riepilogo_ = std::move(R); }

    // Runs Estrazione (first column the key, then ChiaviInPiu further key columns; "?" bound to
    // Parametri) on Db. Pagina is the query that reads the fields of given keys (first column the
    // key, then the further key columns): " WHERE " + ColonnaChiave + " IN (…)" is appended to
    // it. Until the extraction ends the list shows the rows it had. Throws dao::Error; the list
    // is then empty.
    void Estrai(const DatabasePtr &Db, const QString &Estrazione, const QVariantList &Parametri,
                const QString &Pagina, const QString &ColonnaChiave, int ChiaviInPiu = 0);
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
    void TieniPagine(int Pagine) { elenco_.TieniPagine(Pagine); }
    // The refresh: runs the last extraction again, its summary with it. Throws dao::Error.
    void Aggiorna();
    // True when the program wrote to the list's database since the extraction.
    bool DatiCambiati() const { return elenco_.DatiCambiati(); }
    // Forgets what was read of each row: the rows are read afresh when shown, in the same places.
    void Ridisegna();
    // No rows and no extraction; the summary that of an empty list.
    void Svuota();

    // The field value of a cell (Null past the end or for a row gone since the extraction).
    QVariant valore(int riga, int colonna) const;
    // The key of a row, 0 past the end.
    qint64 chiave(int riga) const { return elenco_.chiave(riga); }
    const QString &campo(int colonna) const { return elenco_.campi()[size_t(colonna)]; }
    int colonna(const QString &campo) const;
    // The rows of the list (the keys it holds).
    int righe() const { return elenco_.righe(); }

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

protected:
    // A value written by the window, kept in place of the one read.
    void ImpostaValore(int riga, int colonna, const QVariant &valore);
    const ChiaviElenco &elenco() const { return elenco_; }

private:
    void estrai(ChiaviElenco::Estrazione Estrazione, bool Aggiornamento);

    ChiaviElenco elenco_;
    std::vector<QString> titoli_;
    int ruoloCampo_ = -1;
    Riepilogo riepilogo_;
};
