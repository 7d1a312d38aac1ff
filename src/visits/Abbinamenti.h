#pragma once
// Visit pairing: clients visited together share a group of AbbVisite, mirrored in each member's
// Clienti.CliAbbinamento; a client added to the group receives the current client's visit time
// and months as the card holds them (glCliente.CliOraVisita, CliVisite).
#include "visits/GruppiClienti.h"

#include "dao/DaoFwd.h"

class Abbinamenti : public GruppiClienti {
    Q_OBJECT
public:
    explicit Abbinamenti(QWidget *parent = nullptr);
    ~Abbinamenti() override;

    // Loads the window for glCliente and runs it modally.
    static void Esegui(QWidget *owner = nullptr);

protected:
    bool ApriTabella() override;
    void ChiudiTabella() override;
    qint32 CalcolaNumeroGruppo() override;
    QString SqlClienti() const override;
    std::vector<Membro> LeggiMembri() override;
    bool ConfermaAggiunta(qint32 Cliente) override;
    void AggiungiCliente(qint32 Cliente) override;
    bool RimuoviCliente(qint32 Cliente) override;
    void DopoAggiunta() override;
    void DopoRimozione(qint32 Cliente) override;

private:
    // Writes the client's AbbVisite row (a new one when it has none) and its mirror.
    void ScriviAbbinamento(qint32 Cliente, bool CopiaVisite);

    RecordsetPtr RsAbbVisite;
};
