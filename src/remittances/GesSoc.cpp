/*
 * Opens the Societa table in an editable grid ordered by company name, giving TabellaDistinte the
 * window name, title, query, error text and five columns, each as caption, field and width; Carica
 * creates it, attaches it to the main window and loads it.
 */
#include "remittances/GesSoc.h"

#include "shell/Forms.h"

GesSoc::GesSoc(QWidget *parent)
    : TabellaDistinte(QStringLiteral("GesSoc"), QStringLiteral("GESTIONE DITTE PER LE DISTINTE"),
                      QStringLiteral("SELECT * FROM Societa ORDER BY SocNome"),
                      QStringLiteral("ERRORE IN APERTURA TABELLA 'SOCIETA'"),
                      {{"Ragione Sociale", "SocNome", 35},
                       {"Indirizzo / IBAN", "SocIndirizzo", 35},
                       {"CAP", "SocCap", 5},
                       {"Localita'", "SocLocalita", 35},
                       {"Pv", "SocProvincia", 2}},
                      parent)
{
}

GesSoc *GesSoc::Carica()
{
    auto *w = new GesSoc();
    FormFiglio(w);
    w->Form_Load();
    return w;
}
