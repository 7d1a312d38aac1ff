#pragma once
// The nations and their currencies (TabNazioni) one row at a time: name, ISO and ISTAT codes,
// euro-area flag and whether the exchange-rate window lists the currency (GesCmb: 0 not listed,
// its place otherwise, 999 when just switched on).
#include "products/AggRecord.h"

class AggNazioni : public AggRecord {
    Q_OBJECT
public:
    explicit AggNazioni(QWidget *parent = nullptr);
    ~AggNazioni() override;

    // Loads a window, runs it modally and gives it up.
    static void Esegui(QWidget *owner = nullptr);

protected:
    QString NomeTabella() const override { return QStringLiteral("TabNazioni"); }
    int ErroreApertura(const dao::Error &e) override;
    QString DidascaliaCodice() const override { return QStringLiteral("GESTIONE DELLE NAZIONI"); }
    QString DidascaliaInserimento() const override { return QStringLiteral("INSERIMENTO NAZIONI"); }
    QString DidascaliaVariazione() const override { return QStringLiteral("VARIAZIONE NAZIONI"); }
    QString MessaggioCodiceVuoto() const override { return QStringLiteral("INDICARE UNA NAZIONE"); }
    QString DomandaNuovoCodice() const override { return QStringLiteral("NAZIONE INESISTENTE: INSERISCI"); }
    QString DomandaCancellazione() const override { return QStringLiteral("CONFERMI LA CANCELLAZIONE DELLA NAZIONE"); }
    void MostraCampi(dao::Recordset &rs) override;
    void ScriviCampi(dao::Recordset &rs) override;
    void ControllaCampo(int Indice) override;
    void MostraErrore() override;
    void Ricerca() override;
    void DopoRicerca() override;
    void InizioInserimento() override { m_gesCmb = 0; }
    bool InvioSuUltimoPassaOltre() const override { return true; }

private:
    int m_gesCmb = 0;
};
