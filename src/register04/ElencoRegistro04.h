#pragma once
// The list of the register-04 window: the list query read on demand (the rows of Distinte04,
// keyed by their rowid) with the display of its columns. A row flagged as a transfer is drawn on
// its own colour, the causal column (where a double click flips the flag) on another.
#include "data/ElencoPerChiavi.h"

#include <QVariant>

class ElencoRegistro04 : public ElencoPerChiavi {
    Q_OBJECT
public:
    enum Colonna : int { ColPrg = 0, ColData, ColNominativo, ColOperazione, ColCausale, ColMoneta, ColImporto,
                         ColTrasfer, NumColonne };

    explicit ElencoRegistro04(QObject *parent = nullptr);

    QVariant data(const QModelIndex &index, int role) const override;
};
