/*
 * Answers the steps of the GruppiClienti pairing window against the AbbVisite table, which
 * ApriTabella opens as a table recordset in RsAbbVisite for the seeks and writes here.
 * CalcolaNumeroGruppo numbers a group and LeggiMembri lists it through the abbinati index.
 * AggiungiCliente writes the added client and then the current one, each with the group number
 * copied into its Clienti row through glRsClienti. Removing a client deletes its row and sets its
 * copy back to 0, while DopoAggiunta and DopoRimozione keep glCliente in step.
 */
#include "visits/Abbinamenti.h"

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

// The highest group number in use; the table may hold one value above it that is never reused.
constexpr qint32 kUltimoAbbinamento = 999999998;

} // namespace

Abbinamenti::Abbinamenti(QWidget *parent)
    : GruppiClienti({QStringLiteral("ABBINAMENTI PER LE VISITE"), QStringLiteral("&ABBINA"),
                     QStringLiteral("CLIENTI ABBINATI "), 3800, true, false},
                    parent)
{
    setObjectName(QStringLiteral("Abbinamenti"));
}

// The tables close while this window's own closing steps still exist.
Abbinamenti::~Abbinamenti() { Form_Unload(); }

void Abbinamenti::Esegui(QWidget *owner) { EseguiGruppi<Abbinamenti>(owner); }

bool Abbinamenti::ApriTabella()
{
    // Each failure shows the error number and description and asks again; any answer but Retry
    // gives false.
    for (;;) {
        try {
            RsAbbVisite = glDbOperativo->OpenRecordset(QStringLiteral("AbbVisite"), dao::dbOpenTable);
            return true;
        } catch (const dao::Error &e) {
            glMessaggio = QStringLiteral("ERRORE IN APERTURA TABELLA ABBINAMENTI VISITE");
            glRisposta = MsgBox(QString::number(e.Number()) + QStringLiteral(": ") + e.Description(),
                                vb::RetryCancel + vb::Exclamation, glMessaggio);
            if (glRisposta != vb::Retry)
                return false;
        }
    }
}

void Abbinamenti::ChiudiTabella() { ChiudiRecordset(RsAbbVisite); }

// The new number is the highest group up to kUltimoAbbinamento plus one, unless the current client
// already has a row, whose group wins. With a highest group of 41, an unpaired client gets 42 and
// a client in group 7 gets 7. A failed seek counts as no match, so an empty table gives 1.
qint32 Abbinamenti::CalcolaNumeroGruppo()
{
    qint32 numero = 0;
    try {
        RsAbbVisite->SetIndex(QStringLiteral("abbinati"));
        RsAbbVisite->Seek(QStringLiteral("<="), kUltimoAbbinamento);
        if (!RsAbbVisite->NoMatch())
            numero = Intero(*RsAbbVisite, "Abbinamento");
    } catch (const dao::Error &) {
    }
    ++numero;
    try {
        RsAbbVisite->SetIndex(kPrimaria);
        RsAbbVisite->Seek(QStringLiteral("="), CodiceCorrente);
        if (!RsAbbVisite->NoMatch())
            numero = Intero(*RsAbbVisite, "Abbinamento");
    } catch (const dao::Error &) {
    }
    return numero;
}

QString Abbinamenti::SqlClienti() const
{
    return QStringLiteral("SELECT CliCodice, CliLocalita, CliIndirizzo, CliRagsoc FROM Clienti"
                          " ORDER BY CliRagsoc, CliLocalita, CliIndirizzo");
}

// Seek stops on the group's first row in the abbinati index, so the loop reads the following rows
// until the number changes or the table ends; a group with no rows gives an empty list.
std::vector<GruppiClienti::Membro> Abbinamenti::LeggiMembri()
{
    std::vector<Membro> membri;
    dao::Recordset &rs = *RsAbbVisite;
    rs.SetIndex(QStringLiteral("abbinati"));
    rs.Seek(QStringLiteral("="), NumeroGruppo);
    if (rs.NoMatch())
        return membri;
    for (; !rs.Eof() && Intero(rs, "Abbinamento") == NumeroGruppo; rs.MoveNext())
        membri.push_back({Intero(rs, "AbbCliente"), Intero(rs, "Abbinamento")});
    return membri;
}

// The current client, a client without a row and one with group 0 or less join without a question.
// Otherwise the box names the old group, for instance 12, and defaults to No; any answer but No
// confirms.
bool Abbinamenti::ConfermaAggiunta(qint32 Cliente)
{
    if (Cliente == CodiceCorrente)
        return true;
    dao::Recordset &rs = *RsAbbVisite;
    rs.SetIndex(kPrimaria);
    rs.Seek(QStringLiteral("="), Cliente);
    if (rs.NoMatch())
        return true;
    const qint32 gruppo = Intero(rs, "Abbinamento");
    if (gruppo <= 0)
        return true;
    glMessaggio = QStringLiteral("CLIENTE GIA' ABBINATO (") + QString::number(gruppo) + QStringLiteral(")\n") +
                  QStringLiteral("CONFERMI IL NUOVO ABBINAMENTO?");
    glRisposta = MsgBox(glMessaggio, vb::YesNo + vb::Question + vb::DefaultButton2, QStringLiteral("ABBINAMENTI VISITE"));
    return glRisposta != vb::No;
}

// The primary-key seek chooses between editing the client's row and adding one, and both fields
// are written either way, so a client moved from another group loses its old number. The Clienti
// copy is skipped when glRsClienti is null or the client is not found.
void Abbinamenti::ScriviAbbinamento(qint32 Cliente, bool CopiaVisite)
{
    dao::Recordset &rs = *RsAbbVisite;
    rs.SetIndex(kPrimaria);
    rs.Seek(QStringLiteral("="), Cliente);
    if (rs.NoMatch())
        rs.AddNew();
    else
        rs.Edit();
    rs.Fields("Abbinamento") = NumeroGruppo;
    rs.Fields("AbbCliente") = Cliente;
    rs.Update();

    if (!glRsClienti)
        return;
    dao::Recordset &cli = *glRsClienti;
    cli.SetIndex(kPrimaria);
    cli.Seek(QStringLiteral("="), Cliente);
    if (cli.NoMatch())
        return;
    cli.Edit();
    cli.Fields("CliAbbinamento") = NumeroGruppo;
    if (CopiaVisite) {
        cli.Fields("CliOraVisita") = glCliente.CliOraVisita.testo();
        cli.Fields("CliVisite") = glCliente.CliVisite.testo();
    }
    cli.Update();
}

void Abbinamenti::AggiungiCliente(qint32 Cliente)
{
    // Skipping the current client here avoids writing its row twice; writing it afterwards every
    // time keeps it in the group, which is the row CalcolaNumeroGruppo reads back.
    if (Cliente != CodiceCorrente)
        ScriviAbbinamento(Cliente, true);
    // The current client's own time and months are the card's, which saves them itself.
    ScriviAbbinamento(CodiceCorrente, false);
}

void Abbinamenti::DopoAggiunta() { glCliente.CliAbbinamento = NumeroGruppo; }

// Returns false with nothing changed when the client has no row; the AbbVisite row is deleted even
// when the Clienti copy cannot be reached.
bool Abbinamenti::RimuoviCliente(qint32 Cliente)
{
    dao::Recordset &rs = *RsAbbVisite;
    rs.SetIndex(kPrimaria);
    rs.Seek(QStringLiteral("="), Cliente);
    if (rs.NoMatch())
        return false;
    rs.Delete();
    if (!glRsClienti)
        return true;
    dao::Recordset &cli = *glRsClienti;
    cli.SetIndex(kPrimaria);
    cli.Seek(QStringLiteral("="), Cliente);
    if (!cli.NoMatch()) {
        cli.Edit();
        cli.Fields("CliAbbinamento") = 0;
        cli.Update();
    }
    return true;
}

void Abbinamenti::DopoRimozione(qint32 Cliente)
{
    if (Cliente == CodiceCorrente)
        glCliente.CliAbbinamento = 0;
}
