#pragma once
// A pick-list of product groups on the frame of the generic pick-list, fixed to the group table
// named by glNomeTabella, without public members. A chosen line goes into the search box and
// searches again; only the buttons close the window, handing back the code box text.
#include "products/GesTabX.h"

class GesGruppi : public GesTabX {
    Q_OBJECT
public:
    explicit GesGruppi(QWidget *parent = nullptr);
    ~GesGruppi() override;

    // Load: the shared lookup recordset on glNomeTabella; glStatoTabellaComune is 99 when it failed.
    void Carica() override;

    // The description of a group of TabGruppi, "******" when there is none.
    static QString DescrizioneGruppo(const QString &codice);

protected:
    Sorgente sorgente() const override;
    QString testoRicerca(const QLineEdit *casella) const override;
    void PrendiRiga() override;
    void RisultatoPulsante(int indice) override;
    void done(int result) override;
};
