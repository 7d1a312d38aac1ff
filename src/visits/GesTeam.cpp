/*
 * Keeps client teams in Squadre, with each member's team number mirrored into Clienti, as the
 * hooks of GruppiClienti's group window. CalcolaNumeroGruppo picks the team being edited,
 * ConfermaAggiunta and AggiungiCliente move a client into it, and RimuoviCliente takes one out.
 * The Dopo hooks and ListaVuota keep glCliente's in-memory mirror in step. SquadraDi leaves
 * glRsSquadre on the client's row, and the Edit or Delete that follows acts on that row, so no
 * other seek may come in between.
 */
#include "visits/GesTeam.h"

#include "dao/Database.h"
#include "dao/DaoError.h"
#include "dao/DaoTypes.h"
#include "dao/Field.h"
#include "dao/Recordset.h"
#include "data/SubRecord.h"
#include "platform/Modal.h"
#include "platform/MsgBox.h"
#include "shell/Global.h"
#include "shell/SubRoutines.h"

namespace {

// The team of a client from glRsSquadre, 0 when it has none; the row stays current when found.
qint32 SquadraDi(qint32 Cliente)
{
    dao::Recordset &rs = *glRsSquadre;
    rs.SetIndex(kPrimaria);
    rs.Seek(QStringLiteral("="), Cliente);
    return rs.NoMatch() ? 0 : GruppiClienti::Intero(rs, "Squadra");
}

} // namespace

GesTeam::GesTeam(QWidget *parent)
    : GruppiClienti({QStringLiteral("GESTIONE DI GRUPPI"), QStringLiteral("&ASSOCIA"),
                     QStringLiteral("CLIENTI ASSOCIATI AL GRUPPO"), 3420, false, true},
                    parent)
{
    setObjectName(QStringLiteral("GesTeam"));
}

// The tables close while this window's own closing steps still exist.
GesTeam::~GesTeam() { Form_Unload(); }

void GesTeam::Esegui(QWidget *owner) { EseguiGruppi<GesTeam>(owner); }

bool GesTeam::ApriTabella()
{
    ApriSquadre();
    return glApertoSquadre;
}

void GesTeam::ChiudiTabella() { ChiudiSquadre(); }

qint32 GesTeam::CalcolaNumeroGruppo()
{
    qint32 numero = 0;
    try {
        glSql = QStringLiteral("SELECT Max(Squadra) AS Ultima FROM Squadre");
        glRsAppoggio = glDbOperativo->OpenRecordset(glSql, dao::dbOpenSnapshot);
        if (!glRsAppoggio->Eof())
            numero = GruppiClienti::Intero(*glRsAppoggio, "Ultima");
        ChiudiRecordset(glRsAppoggio);
    } catch (const dao::Error &) {
        ChiudiRecordset(glRsAppoggio);
    }
    // A new team is the highest number plus one: with teams up to 7 it is 8. A failed query leaves
    // 0, which gives 1.
    ++numero;
    // A current client already in a team edits that team instead; a failed lookup keeps the new
    // number.
    try {
        if (const qint32 squadra = SquadraDi(CodiceCorrente); !glRsSquadre->NoMatch())
            numero = squadra;
    } catch (const dao::Error &) {
    }
    return numero;
}

QString GesTeam::SqlClienti() const
{
    return QStringLiteral("SELECT CliCodice, CliRagsoc, CliIndirizzo, CliLocalita FROM Clienti ORDER BY CliRagsoc");
}

std::vector<GruppiClienti::Membro> GesTeam::LeggiMembri()
{
    std::vector<Membro> membri;
    glSql = QStringLiteral("SELECT * FROM Squadre WHERE Squadra = ?");
    glRsAppoggio = glDbOperativo->OpenRecordset(glSql, dao::dbOpenSnapshot, {NumeroGruppo});
    for (; !glRsAppoggio->Eof(); glRsAppoggio->MoveNext())
        membri.push_back({GruppiClienti::Intero(*glRsAppoggio, "Cliente"), GruppiClienti::Intero(*glRsAppoggio, "Squadra")});
    ChiudiRecordset(glRsAppoggio);
    return membri;
}

bool GesTeam::ConfermaAggiunta(qint32 Cliente)
{
    // Only a client already in a team, even this one, is asked, with No as the default button.
    if (Cliente == CodiceCorrente)
        return true;
    const qint32 vecchia = SquadraDi(Cliente);
    if (vecchia <= 0)
        return true;
    glMessaggio = QStringLiteral("CLIENTE GIA' CON LA SQUADRA (") + QString::number(vecchia) + QStringLiteral(")\n") +
                  QStringLiteral("CONFERMI LA NUOVA ASSOCIAZIONE?");
    glRisposta = MsgBox(glMessaggio, vb::YesNo + vb::Question + vb::DefaultButton2, QStringLiteral("ASSOCIAZIONE SQUADRE"));
    return glRisposta != vb::No;
}

void GesTeam::AggiungiCliente(qint32 Cliente)
{
    dao::Recordset &rs = *glRsSquadre;
    // Edits the client's row when found and adds one otherwise, mirrors the number, and returns
    // the team the client had, 0 for none.
    const auto scrivi = [&](qint32 cliente) {
        const qint32 vecchia = SquadraDi(cliente);
        if (rs.NoMatch())
            rs.AddNew();
        else
            rs.Edit();
        rs.Fields("Squadra") = NumeroGruppo;
        rs.Fields("Cliente") = cliente;
        rs.Update();
        ScriviSquadraCliente(cliente, NumeroGruppo);
        return vecchia;
    };
    // The other client's old team may now be down to one member, so it is dissolved; the current
    // client is written as well, so a new team holds both.
    if (Cliente != CodiceCorrente)
        EliminaSquadraVuota(scrivi(Cliente));
    scrivi(CodiceCorrente);
}

void GesTeam::DopoAggiunta() { glCliente.CliRagsocEstesa = QString::number(NumeroGruppo); }

bool GesTeam::RimuoviCliente(qint32 Cliente)
{
    // The row is deleted while the seek still holds it; the mirror is blanked even when no row was
    // found.
    const qint32 vecchia = SquadraDi(Cliente);
    const bool trovata = !glRsSquadre->NoMatch();
    if (trovata)
        glRsSquadre->Delete();
    ScriviSquadraCliente(Cliente, 0);
    if (trovata)
        EliminaSquadraVuota(vecchia);
    return true;
}

void GesTeam::DopoRimozione(qint32 Cliente)
{
    if (Cliente == CodiceCorrente)
        glCliente.CliRagsocEstesa.pulisci();
}

void GesTeam::ListaVuota() { glCliente.CliRagsocEstesa.pulisci(); }

void GesTeam::ScriviSquadraCliente(qint32 Cliente, qint32 Squadra)
{
    if (!glRsClienti)
        return;
    dao::Recordset &cli = *glRsClienti;
    cli.SetIndex(kPrimaria);
    cli.Seek(QStringLiteral("="), Cliente);
    if (cli.NoMatch())
        return;
    cli.Edit();
    // Team 12 is stored as "12", and no team as a single blank.
    cli.Fields("CliRagsocEstesa") = Squadra == 0 ? QStringLiteral(" ") : QString::number(Squadra);
    cli.Update();
}

void GesTeam::EliminaSquadraVuota(qint32 Squadra)
{
    if (Squadra == 0)
        return;
    RecordsetPtr rs = glDbOperativo->OpenRecordset(QStringLiteral("SELECT * FROM Squadre WHERE Squadra = ?"),
                                                   dao::dbOpenSnapshot, {Squadra});
    qint64 rimasti = 0;
    qint32 ultimo = 0;
    if (!rs->Eof()) {
        // MoveLast makes RecordCount cover every row; with one row, its client is the last member.
        rs->MoveLast();
        rimasti = rs->RecordCount();
        ultimo = GruppiClienti::Intero(*rs, "Cliente");
    }
    rs->Close();
    // With clients 10 and 12 in team 5, when 12 leaves, 10 is blanked and team 5 is deleted; an
    // empty or larger team stays.
    if (rimasti != 1)
        return;
    ScriviSquadraCliente(ultimo, 0);
    glDbOperativo->Execute(QStringLiteral("DELETE FROM Squadre WHERE Squadra = ?"), {Squadra});
    // An association writes the current client's team back before it ends.
    glCliente.CliRagsocEstesa.pulisci();
}
