#pragma once
// The periodic visits of the current client (glCliente) for one month of the year (glEsito at
// load): the interventions planned for the month, kept in Appuntamenti under the month's first
// day in 1900. "&CONFERMA" marks the month's plan deleted, whatever year its rows carry, and
// revives or adds exactly the listed codes.
#include "visits/ElencoInterventi.h"

class QLabel;

class InsAssis : public ElencoInterventi {
    Q_OBJECT
public:
    explicit InsAssis(QWidget *parent = nullptr);
    ~InsAssis() override;

    // Loads the window for glCliente and the month in glEsito, and runs it modally.
    static void Esegui(QWidget *owner);

    void Form_Load();

    QLabel *LbMotivo = nullptr;
    QLabel *LbMese = nullptr;

    // The day number of the first day of month Mese in 1900 (2 for January ... 336 for December).
    static qint32 GiornoMese(int Mese);

    int meseScelto() const { return MeseScelto; }
    // Heights of the two grids, twips, as the last count set them.
    qint32 altezzaLista() const { return m_altezzaLista; }
    qint32 altezzaCatalogo() const { return m_altezzaCatalogo; }

    // Removes the list's current row (the list grid's own deletion).
    void EliminaRigaLista();

protected:
    void RiempiLavoro() override;
    void ScriviElenco() override;
    void ElencoCambiato() override;
    void DopoConteggio() override;
    QString MessaggioCatalogoVuoto() const override;
    QString SuggerimentoCatalogo() const override;
    void KeyDown(int &keyCode, int shift) override;

private:
    quint8 MeseScelto = 1;
    qint32 m_altezzaLista = 0;
    qint32 m_altezzaCatalogo = 0;
};
