#pragma once
// The companies of the remittances (Societa), kept in an editable grid.
#include "remittances/TabellaDistinte.h"

class GesSoc : public TabellaDistinte {
    Q_OBJECT
public:
    explicit GesSoc(QWidget *parent = nullptr);
    static GesSoc *Carica();
};
