/*
 * The bank grid: TabellaDistinte gets the window name, title, query, error text and one column
 * (BANCA over CodBanca, width 30). Carica builds the window, registers it as a child and loads it.
 */
#include "remittances/GesBanca.h"

#include "shell/Forms.h"

GesBanca::GesBanca(QWidget *parent)
    : TabellaDistinte(QStringLiteral("GesBanca"), QStringLiteral("GESTIONE BANCHE PER LE DISTINTE"),
                      QStringLiteral("SELECT * FROM DistBanche ORDER BY CodBanca"),
                      QStringLiteral("ERRORE IN APERTURA TABELLA 'BANCHE'"), {{"BANCA", "CodBanca", 30}}, parent)
{
}

GesBanca *GesBanca::Carica()
{
    auto *w = new GesBanca();
    FormFiglio(w);
    w->Form_Load();
    return w;
}
