#pragma once
// The list of the remittance management window: a read-only list over the list query that reads
// whole only the rows it shows (the key of each row is the rowid of its Distinte record).
#include "data/ElencoPerChiavi.h"

#include <QString>
#include <QVariant>
#include <QVariantList>

class ElencoDistinte : public ElencoPerChiavi {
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

    // The order clause of the rows as listed.
    const QString &ordine() const { return ordine_; }

    // Every field of the list, by column.
    static const char *campo(int colonna);

    QVariant data(const QModelIndex &index, int role) const override;

private:
    QString ordine_;
};
