#pragma once
// The list of the remittance management window: a read-only table model over the list query.
// An extraction runs the query once to its end, keeping for each row only its key (the rowid of
// the Distinte record) and reading whole only the first rows; the others are read by key, a page
// at a time, when the grid first shows them. No statement stays open between calls, so the list
// holds no lock while the window writes.
#include "dao/DaoFwd.h"

#include <QAbstractTableModel>
#include <QString>
#include <QVariant>
#include <QVariantList>
#include <unordered_map>
#include <vector>

class ElencoDistinte : public QAbstractTableModel {
    Q_OBJECT
public:
    enum Colonna : int {
        ColPrg = 0, ColTipo, ColData, ColNominativo, ColCod0, ColCod4 = ColCod0 + 4, ColCausale, ColMoneta,
        ColImporto, ColAssegno, ColBanca, ColChiusa, ColSpese, NumColonne
    };

    explicit ElencoDistinte(QObject *parent = nullptr);

    // Runs `selezione` (a "SELECT <list> FROM <joins>" over Distinte) with `condizioni` (" WHERE …",
    // "?" bound to `parametri`) and `ordine` on `db`. Throws dao::Error; the list is then empty.
    void Estrai(const DatabasePtr &db, const QString &selezione, const QString &condizioni,
                const QVariantList &parametri, const QString &ordine);
    // Runs the last extraction again (the order included).
    void Aggiorna();
    // Forgets what was read of each row: the rows read afresh when shown, in the same places.
    void Ridisegna();
    void Svuota();

    // The field value of a cell (Null past the end).
    QVariant valore(int riga, int colonna) const;
    // Every field of the list, by column.
    static const char *campo(int colonna);

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

private:
    using Riga = std::vector<QVariant>;
    const Riga *riga(int r) const;
    void leggiPagina(int primo) const;

    DatabasePtr db_;
    QString selezione_, condizioni_, ordine_;
    QVariantList parametri_;
    std::vector<qint64> chiavi_;
    mutable std::unordered_map<int, Riga> righe_;
};
