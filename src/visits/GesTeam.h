#pragma once
// Client teams: clients that the statements treat as one share a team of Squadre, mirrored as
// the team's digits in each member's Clienti.CliRagsocEstesa (" " for no team). A team left with
// one member by a departure through this window is dissolved.
#include "visits/GruppiClienti.h"

class GesTeam : public GruppiClienti {
    Q_OBJECT
public:
    explicit GesTeam(QWidget *parent = nullptr);
    ~GesTeam() override;

    // Loads the window for glCliente and runs it modally.
    static void Esegui(QWidget *owner = nullptr);

    // Writes the mirror of one client: the team's digits, " " for team 0.
    static void ScriviSquadraCliente(qint32 Cliente, qint32 Squadra);
    // Dissolves the team when one member is left: that member leaves too, its mirror blanked.
    static void EliminaSquadraVuota(qint32 Squadra);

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
    void ListaVuota() override;
};
