#pragma once
// The causals of the remittances (DistCausali) with their signs, kept in an editable grid. Also
// opened without waiting from the causal fields of the register and statement windows.
#include "remittances/TabellaDistinte.h"

class GesCauDs : public TabellaDistinte {
    Q_OBJECT
public:
    explicit GesCauDs(QWidget *parent = nullptr);
    static GesCauDs *Carica();

protected:
    // A blank sign counts as "+" and shows so.
    QString TestoCella(int colonna, const QString &valore) const override;
    // Only "+" and "-" (or no sign) count in the totals.
    QString ControllaCella(int colonna, const QString &valore) const override;
};
