#pragma once
// The banks of the remittances (DistBanche), kept in an editable grid.
#include "remittances/TabellaDistinte.h"

class GesBanca : public TabellaDistinte {
    Q_OBJECT
public:
    explicit GesBanca(QWidget *parent = nullptr);
    static GesBanca *Carica();
};
