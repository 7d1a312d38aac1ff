// Shared table openers: the Retry/Cancel box, flags and recordsets after success and failure,
// closers, and the next movement number.
#include "common/DbFixture.h"
#include "common/Seams.h"
#include "dao/Database.h"
#include "dao/Recordset.h"
#include "data/SubRecord.h"
#include "shell/Global.h"

#include <functional>

namespace {

using SubRecordTest = DbTest;

// One row per opener: how to call it, the recordset global it fills, how to read its outcome, its
// table, the first line of its error box, and the index it must select (empty for tables opened
// without one).
struct Opener {
    const char *nome;
    std::function<void()> apri;
    RecordsetPtr *rs;
    std::function<bool()> aperto;  // the outcome as the opener reports it
    QString tabella;
    QString primaRiga;
    QString indice;
};

std::vector<Opener> openers()
{
    // flag returns a lambda that reads the global by reference when called, so it sees the value
    // after the opener ran. The two Distinte openers report only through glEsito, so their outcome
    // is glEsito == 0.
    auto flag = [](bool &f) { return [&f] { return f; }; };
    auto esito = [] { return glEsito == 0; };
    // ApriClienti and ApriArchivio take arguments, so they are wrapped in lambdas to fit
    // std::function<void()>.
    return {
        {"ApriClienti", [] { ApriClienti("Clienti"); }, &glRsClienti, flag(glApertoClienti), "Clienti",
         "ERRORE IN APERTURA ARCHIVIO 'CLIENTI'", "primaria"},
        {"ApriCointestatari", ApriCointestatari, &glRsCointestatari, flag(glApertoCointestatari),
         "Cointestatari", "ERRORE IN APERTURA ARCHIVIO 'COINTESTATARI'", ""},
        {"ApriClientiCollegati", ApriClientiCollegati, &glRsCliCollegati, flag(glApertoCliCollegati),
         "CliCollegati", "ERRORE IN APERTURA ARCHIVIO 'CLIENTI COLLEGATI'", "primaria"},
        {"ApriColori", ApriColori, &glRsColori, flag(glApertoColori), "Colori",
         "ERRORE IN APERTURA TABELLA 'COLORI'", "primaria"},
        {"ApriColoriGruppi", ApriColoriGruppi, &glRsColoriGrp, flag(glApertoColoriGrp), "ColoriGrp",
         "ERRORE IN APERTURA TABELLA 'COLORIGRP'", "primaria"},
        {"ApriDistinte", ApriDistinte, &glRsDistinte, esito, "Distinte",
         "ERRORE IN APERTURA ARCHIVIO 'DISTINTE'", "primaria"},
        {"ApriDistinte04", ApriDistinte04, &glRsDistinte04, esito, "Distinte04",
         "ERRORE IN APERTURA ARCHIVIO 'DISTINTE04'", "primaria"},
        {"ApriMandati", ApriMandati, &glRsMandati, flag(glApertoMandati), "Mandati",
         "ERRORE IN APERTURA ARCHIVIO 'MANDATI'", "primaria"},
        {"ApriMovimenti", ApriMovimenti, &glRsMovimenti, flag(glApertoMovimenti), "Movimenti",
         "ERRORE IN APERTURA ARCHIVIO 'MOVIMENTI'", ""},
        {"ApriSquadre", ApriSquadre, &glRsSquadre, flag(glApertoSquadre), "Squadre",
         "ERRORE IN APERTURA TABELLA 'SQUADRE'", "primaria"},
        {"ApriArchivio", [] { ApriArchivio("TabCambi", "CAMBI"); }, &gmRsArchivio, flag(gmApertoArchivio),
         "TabCambi", "ERRORE IN APERTURA ARCHIVIO CAMBI", ""},
    };
}

} // namespace

TEST_F(SubRecordTest, EachOpenerOpensItsTableWithItsIndex)
{
    for (const Opener &o : openers()) {
        SCOPED_TRACE(o.nome);
        ScriptedMsgBox box;
        // Setting glEsito to 9 first means the Distinte openers pass only if a successful open
        // sets it to 0.
        glEsito = 9;
        o.apri();
        EXPECT_TRUE(box.calls.empty());
        EXPECT_TRUE(o.aperto());
        ASSERT_TRUE(*o.rs);
        EXPECT_EQ((*o.rs)->Index(), o.indice);
    }
}

TEST_F(SubRecordTest, MissingTableShowsItsNameAndTheEngineErrorUntilCancel)
{
    // All tables are deleted before any opener runs, so each one fails at its own table.
    for (const Opener &o : openers())
        glDbOperativo->DeleteTableDef(o.tabella);
    for (const Opener &o : openers()) {
        SCOPED_TRACE(o.nome);
        // The global is cleared because a failed open keeps a recordset already held. Without the
        // reset, a recordset left from an earlier test would defeat the final check.
        o.rs->reset();
        ScriptedMsgBox box;
        // Retry makes the opener try again and fail again; Cancel ends it. Both tries show the
        // same box.
        box.answer(vb::Retry).answer(vb::Cancel);
        o.apri();
        ASSERT_EQ(box.calls.size(), 2u);
        for (const MsgBoxCall &c : box.calls) {
            const QStringList righe = c.text.split('\n');
            ASSERT_EQ(righe.size(), 2);
            EXPECT_EQ(righe[0], o.primaRiga);
            EXPECT_TRUE(righe[1].startsWith("3078: ")) << righe[1].toStdString();
            EXPECT_TRUE(righe[1].contains(o.tabella)) << righe[1].toStdString();
            EXPECT_EQ(c.title, "ERRORE APERTURA TABELLA");
            EXPECT_EQ(c.style, vb::RetryCancel | vb::Exclamation);
        }
        EXPECT_EQ(glRisposta, vb::Cancel);
        EXPECT_FALSE(o.aperto());
        EXPECT_FALSE(*o.rs);
    }
    // Failed opens leave glEsito at 9, which is why the Distinte outcome reads false.
    EXPECT_EQ(glEsito, 9);
}

// A second holder shares the open table, even one that could no longer be opened; the table
// closes with its last holder, and opening it again then fails with the box.
TEST_F(SubRecordTest, FailedOpenKeepsTheRecordsetItHeld)
{
    ApriMandati();
    RecordsetPtr prima = glRsMandati;
    glDbOperativo->DeleteTableDef("Mandati");
    ScriptedMsgBox box(vb::Cancel);
    // The table is still held, so a second open shows no box and returns the same recordset, even
    // though the table is gone. It now takes two closes to clear the flag.
    ApriMandati();
    EXPECT_TRUE(box.calls.empty());
    EXPECT_EQ(glRsMandati, prima);
    ChiudiMandati();
    EXPECT_TRUE(glApertoMandati);
    ChiudiMandati();
    EXPECT_FALSE(glApertoMandati);
    ApriMandati();
    EXPECT_EQ(box.calls.size(), 1u);
    EXPECT_FALSE(glApertoMandati);
}

TEST_F(SubRecordTest, ClientiRetryOpensClientiWhateverTheCallerNamed)
{
    ScriptedMsgBox box(vb::Retry);
    // Retry reopens Clienti itself, whatever name was asked for; the box's first line is the
    // Clienti one.
    ApriClienti("ClientiAssenti");
    ASSERT_EQ(box.calls.size(), 1u);
    EXPECT_TRUE(box.calls[0].text.startsWith("ERRORE IN APERTURA ARCHIVIO 'CLIENTI'\n3078: "));
    EXPECT_TRUE(glApertoClienti);
    ASSERT_TRUE(glRsClienti);
    EXPECT_EQ(glRsClienti->Name().toLower(), "clienti");
}

// An open table is shared, with the opener's index selected again; each holder closes only its
// own opening (two client cards: closing one leaves the other's table open).
TEST_F(SubRecordTest, CointestatariOpensOnceMandatiEveryTime)
{
    ApriCointestatari();
    RecordsetPtr primo = glRsCointestatari;
    // A second open returns the recordset already held.
    ApriCointestatari();
    EXPECT_EQ(glRsCointestatari, primo);

    ApriMandati();
    RecordsetPtr mandati = glRsMandati;
    ApriMandati();
    EXPECT_EQ(glRsMandati, mandati);
    // A shared table has the opener's index selected again.
    EXPECT_EQ(glRsMandati->Index(), "primaria");
    EXPECT_TRUE(glApertoMandati);

    ApriClienti("Clienti");
    ApriClienti("Clienti");
    // After two openings, the first close leaves the table open. The last close clears both the
    // flag and the global.
    ChiudiClienti();
    ASSERT_TRUE(glApertoClienti);
    EXPECT_TRUE(glRsClienti->IsOpen());
    ChiudiClienti();
    EXPECT_FALSE(glApertoClienti);
    EXPECT_FALSE(glRsClienti);
}

TEST_F(SubRecordTest, ClosersCloseWhatIsOpenAndAlwaysClearTheFlag)
{
    struct Caso {
        std::function<void()> apri, chiudi;
        RecordsetPtr *rs;
        bool *flag;
    };
    const std::vector<Caso> casi = {
        {[] { ApriClienti("Clienti"); }, ChiudiClienti, &glRsClienti, &glApertoClienti},
        {ApriCointestatari, ChiudiCointestatari, &glRsCointestatari, &glApertoCointestatari},
        {ApriClientiCollegati, ChiudiClientiCollegati, &glRsCliCollegati, &glApertoCliCollegati},
        {ApriMandati, ChiudiMandati, &glRsMandati, &glApertoMandati},
        {ApriMovimenti, ChiudiMovimenti, &glRsMovimenti, &glApertoMovimenti},
        {ApriSquadre, ChiudiSquadre, &glRsSquadre, &glApertoSquadre},
    };
    for (const Caso &c : casi) {
        c.chiudi();  // not open: nothing happens
        EXPECT_FALSE(*c.flag);
        c.apri();
        // A copy is kept so the recordset can be checked as closed after the closer has cleared
        // the global.
        RecordsetPtr rs = *c.rs;
        ASSERT_TRUE(rs);
        c.chiudi();
        EXPECT_FALSE(*c.flag);
        EXPECT_FALSE(rs->IsOpen());
        EXPECT_FALSE(*c.rs);
    }
}

TEST_F(SubRecordTest, NewMovementNumberFollowsTheHighestInUse)
{
    ScriptedMsgBox box;
    // An empty table gives 1; with 7, 1 and 2 stored it gives 8, one above the highest.
    EXPECT_EQ(NuovoCodiceMovimento(), 1);
    for (int n : {7, 1, 2})
        glDbOperativo->Execute("INSERT INTO Movimenti (MovCodice) VALUES (?)", {n});
    EXPECT_EQ(NuovoCodiceMovimento(), 8);
    // The second company's table is its own.
    glTabellaMovimenti = "Movimenti_OR";
    // Movimenti_OR gives 1 with no box, as an empty table does.
    EXPECT_EQ(NuovoCodiceMovimento(), 1);
    EXPECT_TRUE(box.calls.empty());
}

TEST_F(SubRecordTest, NewMovementNumberOnAnUnreadableTableIsRefusedAndShown)
{
    // With the table gone, the number is 0 and one critical OK-only box is shown. Its first line
    // is the read error; its second is the engine message.
    glDbOperativo->DeleteTableDef("Movimenti");
    ScriptedMsgBox box;
    EXPECT_EQ(NuovoCodiceMovimento(), 0);
    ASSERT_EQ(box.calls.size(), 1u);
    EXPECT_EQ(box.calls[0].text.section('\n', 0, 0), "ERRORE IN LETTURA ARCHIVIO 'MOVIMENTI'");
    EXPECT_TRUE(box.calls[0].text.section('\n', 1).startsWith("3078: "));
    EXPECT_EQ(box.calls[0].title, "QUORVAN -ERRORE");
    EXPECT_EQ(box.calls[0].style, vb::OKOnly | vb::Critical);
}
