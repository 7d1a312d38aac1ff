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
#include <unordered_map>
#include <vector>

class ElencoPerChiavi : public QAbstractTableModel {
    Q_OBJECT
public:
    // Campi: the field read into each column, by result-column name (case-insensitive).
    explicit ElencoPerChiavi(std::vector<QString> Campi, QObject *parent = nullptr);

    // Runs Estrazione (first column the key; "?" bound to Parametri) on Db. Pagina is the query
    // that reads the fields of given keys: " WHERE " + ColonnaChiave + " IN (…)" is appended to
    // it. Throws dao::Error; the list is then empty.
    void Estrai(const DatabasePtr &Db, const QString &Estrazione, const QVariantList &Parametri,
                const QString &Pagina, const QString &ColonnaChiave);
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

protected:
    // A value written by the window, kept in place of the one read.
    void ImpostaValore(int riga, int colonna, const QVariant &valore);

private:
    using Riga = std::vector<QVariant>;
    const Riga *riga(int r) const;
    void leggiPagina(int primo) const;

    std::vector<QString> campi_;
    DatabasePtr db_;
    QString estrazione_, pagina_, colonnaChiave_;
    QVariantList parametri_;
    std::vector<qint64> chiavi_;
    mutable std::unordered_map<int, Riga> righe_;
};
