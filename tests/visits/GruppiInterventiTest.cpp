// Visit pairing and client teams (group numbers, additions, removals, failures), the
// interventions of a client, the periodic visits of a month and the intervention catalogue.
#include "visits/VisiteDiProva.h"

#include "common/KeyInput.h"
#include "dao/DaoError.h"
#include "visits/Abbinamenti.h"
#include "visits/AggAzion.h"
#include "visits/GesTeam.h"
#include "visits/InsAssis.h"
#include "visits/InsAzion.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <QStandardItemModel>
#include <QTableView>

namespace {

using namespace visite_prova;
using namespace tastiera;

// Sets the global client before the window is built, so its constructor and Form_Load both see
// this code and name. Form_Load must succeed, and events are pumped after show so show-time
// handlers have run before the test acts.
template <class Finestra>
std::unique_ptr<Finestra> apriGruppi(qint32 codice)
{
    glCliente.CliCodice = codice;
    glCliente.CliRagsoc = QStringLiteral("ROSSI MARIO");
    auto w = std::make_unique<Finestra>();
    EXPECT_TRUE(w->Form_Load());
    w->show();
    pump();
    return w;
}

// Finds a combo row by the client code in Qt::UserRole, not by its shown text. It returns -1 when
// no row has that code, and setCurrentIndex(-1) then leaves the combo with nothing selected.
int rigaCombo(QComboBox *c, qint32 codice)
{
    for (int i = 0; i < c->count(); ++i)
        if (c->itemData(i, Qt::UserRole).toInt() == codice)
            return i;
    return -1;
}

using GruppiTest = VisiteTest;

TEST_F(GruppiTest, NewGroupNumbersFollowTheHighest)
{
    cliente(1, QStringLiteral("ROSSI MARIO"));
    // Groups 3 and 12 each get one client, so 12 is the highest real group number.
    for (qint32 g : {3, 12})
        abbina(g, 100 + g);
    abbina(999999999, 50);  // beyond the sought maximum: not a group number
    // With 12 the highest group, the next pairing number is 12 + 1 = 13.
    EXPECT_EQ(apriGruppi<Abbinamenti>(1)->numeroGruppo(), 13);

    // The team window takes its numbers from Squadre instead: the highest team is 41, so the next
    // is 42, whatever AbbVisite holds.
    glDbOperativo->Execute(QStringLiteral("INSERT INTO Squadre (Squadra, Cliente) VALUES (41, 200), (7, 201)"));
    EXPECT_EQ(apriGruppi<GesTeam>(1)->numeroGruppo(), 42);
}

TEST_F(GruppiTest, PairingAClientWritesBothAndCopiesTheVisitMonths)
{
    cliente(1, QStringLiteral("ROSSI MARIO"));
    cliente(1234567, QStringLiteral("BIANCHI LUCA"));  // seven digits: read from the item, not the text
    auto w = apriGruppi<Abbinamenti>(1);
    // The visit months and time are set on the global record after Form_Load, so the pairing must
    // copy the values current at that moment.
    glCliente.CliVisite = QStringLiteral("S S         S");
    glCliente.CliOraVisita = QStringLiteral("10:30");
    w->Combo1->setFocus();
    pump();
    // The default button follows focus: with the combo focused it pairs, and with the list focused
    // it unpairs.
    EXPECT_EQ(w->CmdI[1]->text(), QStringLiteral("&ABBINA"));
    w->Combo1->setCurrentIndex(rigaCombo(w->Combo1, 1234567));
    // With no group yet, the pair gets group 1 and one AbbVisite row per client, hence the count
    // of 2.
    tasto(Qt::Key_Return);
    EXPECT_EQ(conta(glDbOperativo, QStringLiteral("SELECT COUNT(*) FROM AbbVisite WHERE Abbinamento = 1")), 2);
    EXPECT_EQ(valore(glDbOperativo, QStringLiteral("SELECT CliVisite FROM Clienti WHERE CliCodice = 1234567")).toString(),
              QStringLiteral("S S         S"));
    EXPECT_EQ(valore(glDbOperativo, QStringLiteral("SELECT CliAbbinamento FROM Clienti WHERE CliCodice = 1")).toInt(), 1);
    // The in-memory client is updated as well as its row.
    EXPECT_EQ(glCliente.CliAbbinamento, 1);
    ASSERT_EQ(w->List1->count(), 2);
    // Removing asks first; No is the default and keeps the pair.
    w->List1->setFocus();
    // Picks the partner's row by its code, so the current client is not the one removed.
    for (int i = 0; i < w->List1->count(); ++i)
        if (w->List1->item(i)->data(Qt::UserRole).toInt() == 1234567)
            w->List1->setCurrentRow(i);
    pump();
    EXPECT_EQ(w->CmdI[1]->text(), QStringLiteral("&DISABBINA"));
    const qint32 scelto = 1234567;
    // The first Delete is answered No, and both rows must stay listed.
    box.answer(vb::No);
    tasto(Qt::Key_Delete);
    EXPECT_EQ(w->List1->count(), 2);
    EXPECT_EQ(box.calls.back().style & vb::DefaultButton2, vb::DefaultButton2);
    box.answer(vb::Yes);
    tasto(Qt::Key_Delete);
    EXPECT_EQ(w->List1->count(), 1);
    // After Yes, only the partner's group number goes back to 0, and the list keeps just the
    // current client.
    EXPECT_EQ(valore(glDbOperativo, QStringLiteral("SELECT CliAbbinamento FROM Clienti WHERE CliCodice = ?"), {scelto}).toInt(), 0);
}

TEST_F(GruppiTest, AFailedPairingLeavesBothTablesAsTheyWere)
{
    cliente(1, QStringLiteral("ROSSI MARIO"));
    cliente(2, QStringLiteral("BIANCHI LUCA"));
    auto w = apriGruppi<Abbinamenti>(1);
    // The trigger is created after the window has loaded, so loading works and only the update of
    // client 1 fails.
    glDbOperativo->Execute(QStringLiteral("CREATE TRIGGER no_abb BEFORE UPDATE ON Clienti WHEN NEW.CliCodice = 1"
                                          " BEGIN SELECT RAISE(ABORT, 'bloccato'); END"));
    w->Combo1->setCurrentIndex(rigaCombo(w->Combo1, 2));
    w->Aggiungi();
    ASSERT_EQ(box.calls.size(), 1u);
    EXPECT_TRUE(box.calls[0].text.contains(QStringLiteral("Errore in scrittura")));
    // Nothing from the pairing remains: the AbbVisite rows and the partner's group number are
    // undone with the failed update.
    EXPECT_EQ(conta(glDbOperativo, QStringLiteral("SELECT COUNT(*) FROM AbbVisite")), 0);
    EXPECT_EQ(conta(glDbOperativo, QStringLiteral("SELECT COUNT(*) FROM Clienti WHERE CliAbbinamento <> 0")), 0);
    EXPECT_EQ(w->List1->count(), 0);
}

TEST_F(GruppiTest, MovingAClientOutOfATeamOfTwoDissolvesIt)
{
    cliente(1, QStringLiteral("ROSSI MARIO"));
    cliente(2, QStringLiteral("BIANCHI LUCA"));
    cliente(3, QStringLiteral("VERDI ANNA"));
    // Clients 2 and 3 form team 8, and CliRagsocEstesa holds each one's team number as text.
    glDbOperativo->Execute(QStringLiteral("INSERT INTO Squadre (Squadra, Cliente) VALUES (8, 2), (8, 3)"));
    glDbOperativo->Execute(QStringLiteral("UPDATE Clienti SET CliRagsocEstesa = '8' WHERE CliCodice IN (2, 3)"));
    auto w = apriGruppi<GesTeam>(1);
    EXPECT_EQ(w->numeroGruppo(), 9);
    w->Combo1->setCurrentIndex(rigaCombo(w->Combo1, 2));
    box.answer(vb::Yes);
    // Client 2 already belongs to team 8, so adding it asks once. Yes moves it to team 9 with the
    // current client.
    w->Aggiungi();
    ASSERT_EQ(box.calls.size(), 1u);
    EXPECT_TRUE(box.calls[0].text.startsWith(QStringLiteral("CLIENTE GIA' CON LA SQUADRA (8)")));
    // Team 8 had two members, so losing one dissolves it: all of its rows go, and client 3's team
    // field becomes a single space.
    EXPECT_EQ(conta(glDbOperativo, QStringLiteral("SELECT COUNT(*) FROM Squadre WHERE Squadra = 8")), 0);
    EXPECT_EQ(conta(glDbOperativo, QStringLiteral("SELECT COUNT(*) FROM Squadre WHERE Squadra = 9")), 2);
    EXPECT_EQ(valore(glDbOperativo, QStringLiteral("SELECT CliRagsocEstesa FROM Clienti WHERE CliCodice = 3")).toString(), QStringLiteral(" "));
    EXPECT_EQ(valore(glDbOperativo, QStringLiteral("SELECT CliRagsocEstesa FROM Clienti WHERE CliCodice = 1")).toString(), QStringLiteral("9"));
    // Compared trimmed, so any padding in the global record does not matter.
    EXPECT_EQ(glCliente.CliRagsocEstesa.trimmed(), QStringLiteral("9"));
}

// A group table whose closing fails: the window must still let go of the client table it took.
class SquadreNonChiuse : public GesTeam {
protected:
    // Closes through the base class first and only then raises a DAO error, so the error comes out
    // of a close that has already run.
    void ChiudiTabella() override
    {
        GesTeam::ChiudiTabella();
        dao::raise(dao::errObjectInvalid);
    }
};

TEST_F(GruppiTest, AGroupTableFailingToCloseStillLetsGoOfTheClientTable)
{
    cliente(1, QStringLiteral("ROSSI MARIO"));
    auto w = apriGruppi<SquadreNonChiuse>(1);
    // Both tables are open while the window is up, so the flags can only go false through the
    // window's own exit.
    ASSERT_TRUE(glApertoClienti);
    ASSERT_TRUE(glApertoSquadre);
    clic(w->CmdI[0]);  // USCITA
    EXPECT_FALSE(glApertoSquadre);
    EXPECT_FALSE(glApertoClienti);
}

// ---- Interventions

class InterventiTest : public VisiteTest {
protected:
    void SetUp() override
    {
        VisiteTest::SetUp();
        // ABC has colour 255, ABD no colour and VIS colour 65280. Tests pick catalogue rows by
        // position: ABC is row 0 and VIS is row 2.
        glDbVisite->Execute(QStringLiteral("INSERT INTO TabAzioni (TbaCodice, TbaDescrizione, TbaColore) VALUES"
                                           " ('ABC', 'TELEFONATA', 255), ('ABD', 'LETTERA', NULL), ('VIS', 'VISITA', 65280)"));
        // Client 7 owns the rows the tests insert, and rows of client 8 must stay untouched.
        glCliente.CliCodice = 7;
        glCliente.CliRagsoc = QStringLiteral("ROSSI MARIO");
    }
    // Double click on catalogue row `riga` as the grid gets it: the click, then the double click.
    static void aggiungi(ElencoInterventi &w, int riga)
    {
        w.TDBGrid2->setCurrentIndex(w.modelloCatalogo->index(riga, 0));
        w.ClicCatalogo(riga);
        w.AggiungiDaCatalogo();
    }
};

TEST_F(InterventiTest, InterventionsAreListedAddedTwiceAndSavedWithoutTouchingDeletedRows)
{
    // Client 7 has VIS active, ABD deleted and OLD, a code not in the catalogue. The client 8 row
    // belongs to another client.
    glDbVisite->Execute(QStringLiteral("INSERT INTO Azioni (AzCliente, AzCodice, AzDelete) VALUES"
                                       " (7, 'VIS', ' '), (7, 'ABD', 'S'), (7, 'OLD', ' '), (8, 'ABC', ' ')"));
    InsAzion w;
    w.Form_Load();
    ASSERT_EQ(w.lista().size(), 1u);  // the deleted row and the code gone from the catalogue are not listed
    EXPECT_EQ(w.lbQta->text(), QStringLiteral("1"));
    // TbaColore 255 shows as pure red, so the low byte of the stored number is the red part.
    EXPECT_EQ(w.modelloCatalogo->item(0, 0)->foreground().color(), QColor(255, 0, 0));
    aggiungi(w, 0);
    // The same code can be added twice, and each add is a separate row.
    aggiungi(w, 0);
    w.ClicCatalogo(-1);  // a double click over the headers adds nothing
    w.AggiungiDaCatalogo();
    // One listed row plus two added rows gives 3, and the header click adds nothing.
    EXPECT_EQ(w.lbQta->text(), QStringLiteral("3"));
    // Saving rewrites client 7's active rows from the list. Both ABC rows are written and OLD,
    // absent from the list, is dropped. The deleted ABD row and client 8 stay as they were.
    w.cmdCli[1]->click();
    EXPECT_EQ(conta(glDbVisite, QStringLiteral("SELECT COUNT(*) FROM Azioni WHERE AzCliente = 7 AND AzCodice = 'ABC' AND AzDelete = ' '")), 2);
    EXPECT_EQ(conta(glDbVisite, QStringLiteral("SELECT COUNT(*) FROM Azioni WHERE AzCliente = 7 AND AzCodice = 'OLD'")), 0);
    EXPECT_EQ(conta(glDbVisite, QStringLiteral("SELECT COUNT(*) FROM Azioni WHERE AzCliente = 7 AND AzDelete = 'S'")), 1);
    EXPECT_EQ(conta(glDbVisite, QStringLiteral("SELECT COUNT(*) FROM Azioni WHERE AzCliente = 8")), 1);
}

TEST_F(InterventiTest, RemovingAskesWithYesAsDefaultAndAFailedSaveKeepsTheStoredList)
{
    glDbVisite->Execute(QStringLiteral("INSERT INTO Azioni (AzCliente, AzCodice, AzDelete) VALUES (7, 'ABC', ' '), (7, 'VIS', ' ')"));
    InsAzion w;
    w.Form_Load();
    w.show();
    pump();
    // Row 1 holds VIS, the entry the question names.
    w.TDBGrid1->setCurrentIndex(w.modelloLista->index(1, 0));
    box.answer(vb::Yes);
    w.EliminaIntervento();
    ASSERT_EQ(box.calls.size(), 1u);
    EXPECT_EQ(box.calls[0].text, QStringLiteral("Confermi la cancellazione dell'intervento\n'VIS' - VISITA"));
    // Unlike unpairing, this question has Yes as its default.
    EXPECT_EQ(box.calls[0].style, vb::YesNo + vb::Question + vb::DefaultButton1);
    EXPECT_EQ(w.lbQta->text(), QStringLiteral("1"));
    // After the removal the selection moves to row 0 and the quantity drops to 1.
    EXPECT_EQ(w.TDBGrid1->currentIndex().row(), 0);
    // Every insert into Azioni now aborts, so the save fails.
    glDbVisite->Execute(QStringLiteral("CREATE TRIGGER no_az BEFORE INSERT ON Azioni BEGIN SELECT RAISE(ABORT, 'no'); END"));
    w.cmdCli[1]->click();
    // Both stored rows are still active, so whatever the save changed before the failing insert
    // was undone.
    EXPECT_EQ(conta(glDbVisite, QStringLiteral("SELECT COUNT(*) FROM Azioni WHERE AzCliente = 7 AND AzDelete = ' '")), 2);
    EXPECT_TRUE(box.calls.back().text.contains(QStringLiteral("Errore in scrittura")));
}

TEST_F(InterventiTest, AMonthsPlanIsMarkedWhateverItsYearAndListedCodesRevive)
{
    // The day numbers GiornoMese returns are pinned here, and marzo then serves as the date of the
    // March plan.
    const qint32 marzo = InsAssis::GiornoMese(3);
    EXPECT_EQ(marzo, 61);
    EXPECT_EQ(InsAssis::GiornoMese(1), 2);
    EXPECT_EQ(InsAssis::GiornoMese(12), 336);
    glDbVisite->Execute(QStringLiteral("INSERT INTO Appuntamenti (ApCliente, ApData, ApAzione, ApNote, ApStato, ApCausa,"
                                       " ApDelete, ApAllarm, ApAnno) VALUES"
                                       " (7, ?1, 'ABC', 'NOTA', 'X', 'C', 'N', 1, 1),"
                                       " (7, ?1, 'VIS', ' ', 'A', ' ', 'S', 0, 0),"
                                       " (7, ?2, 'ABD', ' ', 'A', ' ', 'N', 0, 0),"
                                       " (7, ?3, 'ABD', ' ', 'A', ' ', 'N', 0, 0)"),
                        {marzo, giorno(1, 3, 2024), giorno(1, 4, 1900)});
    // glEsito carries the month into Form_Load: 3 opens March, and Form_Load sets glEsito back to
    // 0.
    glEsito = 3;
    InsAssis w;
    w.Form_Load();
    EXPECT_EQ(glEsito, 0);
    EXPECT_EQ(w.LbMese->text(), QStringLiteral("Marzo"));
    // Only ABC is listed: the VIS row on that day is deleted, and the ABD rows are on other days.
    ASSERT_EQ(w.lista().size(), 1u);
    // With one listed row, the list height is 255 * 2 + 10 = 520.
    EXPECT_EQ(w.altezzaLista(), 255 * 2 + 10);
    glDatiModificati = 0;
    aggiungi(w, 2);  // VIS, deleted in March, planned again
    EXPECT_EQ(glDatiModificati, 1);
    w.cmdCli[1]->click();
    // Reads ApDelete, ApNote and ApStato joined, so "N A" means not deleted, a blank note and
    // state A.
    const auto stato = [](const QVariantList &p) {
        return valore(glDbVisite, QStringLiteral("SELECT ApDelete || ApNote || ApStato FROM Appuntamenti WHERE ApCliente = 7"
                                                 " AND ApData = ? AND ApAzione = ?"), p).toString();
    };
    // Saving resets ABC's note NOTA and its state X to a blank and A.
    EXPECT_EQ(stato({marzo, QStringLiteral("ABC")}), QStringLiteral("N A"));
    EXPECT_EQ(stato({marzo, QStringLiteral("VIS")}), QStringLiteral("N A"));
    // The 2024 ABD row is not listed but falls in March, so the save marks it deleted.
    EXPECT_EQ(stato({giorno(1, 3, 2024), QStringLiteral("ABD")}), QStringLiteral("S A"));  // March of another year
    EXPECT_EQ(stato({giorno(1, 4, 1900), QStringLiteral("ABD")}), QStringLiteral("N A"));  // April untouched
}

TEST_F(InterventiTest, GridHeightsAreCapped)
{
    // Twelve more codes, Z00 to Z11, bring the catalogue to fifteen.
    for (int i = 0; i < 12; ++i)
        glDbVisite->Execute(QStringLiteral("INSERT INTO TabAzioni (TbaCodice, TbaDescrizione) VALUES (?, 'X')"),
                            {QStringLiteral("Z%1").arg(i, 2, 10, QLatin1Char('0'))});
    // glEsito 1 opens January, where no appointments exist.
    glEsito = 1;
    InsAssis w;
    w.Form_Load();
    for (int i = 0; i < 6; ++i)
        aggiungi(w, 0);
    // With six listed rows and fifteen catalogue rows, the heights stop at these capped values.
    EXPECT_EQ(w.altezzaLista(), 1360);
    EXPECT_EQ(w.altezzaCatalogo(), 2250);
}

TEST_F(InterventiTest, AnEmptyCatalogueIsSaidAndClosesTheWindow)
{
    // With no codes, Form_Load warns once and sets glEsito to 1.
    glDbVisite->Execute(QStringLiteral("DELETE FROM TabAzioni"));
    InsAzion w;
    w.Form_Load();
    ASSERT_EQ(box.calls.size(), 1u);
    EXPECT_TRUE(box.calls[0].text.startsWith(QStringLiteral("Non è stato codificato nessun Intervento")));
    EXPECT_EQ(glEsito, 1);
    // The window closes only once it is shown and activated, and closing resets glEsito to 0.
    w.show();
    w.activateWindow();
    pump();
    EXPECT_EQ(glEsito, 0);
    EXPECT_FALSE(w.isVisible());
}

// ---- The catalogue editor

class AggAzionTest : public InterventiTest {
protected:
    void SetUp() override
    {
        InterventiTest::SetUp();
        // Held by a QPointer, so TearDown deletes nothing if the window has already been
        // destroyed.
        w = new AggAzion;
        w->Carica();
        w->show();
        w->activateWindow();
        pump();
    }
    void TearDown() override
    {
        delete w.data();
        // Lets events queued by the deletion run before the base TearDown.
        pump();
        InterventiTest::TearDown();
    }
    void digita(const QString &codice)
    {
        // Leaving Cod1 with Tab is what makes the window look up the typed code.
        w->Cod1->setFocus();
        pump();
        w->Cod1->clear();
        tasti(codice);
        tasto(Qt::Key_Tab);
    }
    QPointer<AggAzion> w;
};

TEST_F(AggAzionTest, ATypedBeginningShowsTheFirstCodeItStarts)
{
    struct Caso {
        const char *digitato, *mostrato;
        bool domanda;
    } casi[] = {{"AB", "ABC", false}, {"ab", "ABC", false}, {"ABD", "ABD", false}, {"AC", nullptr, true}, {"ZZZ", nullptr, true}};
    for (const Caso &c : casi) {
        SCOPED_TRACE(c.digitato);
        // Clears the boxes of earlier cases and scripts No, so an unknown code is never inserted
        // and each case meets the same catalogue.
        box.calls.clear();
        box.answer(vb::No);
        digita(QString::fromLatin1(c.digitato));
        if (c.domanda) {
            ASSERT_EQ(box.calls.size(), 1u);
            EXPECT_EQ(box.calls[0].text, QStringLiteral("INTERVENTO INESISTENTE: INSERISCI"));
            // After No, focus stays on Cod1 and the window keeps its base title.
            EXPECT_EQ(fuoco(), w->Cod1);
            EXPECT_EQ(w->windowTitle(), QStringLiteral("GESTIONE DEGLI INTERVENTI SUI CLIENTI"));
        } else {
            EXPECT_TRUE(box.calls.empty());
            EXPECT_EQ(w->Cod1->text(), QString::fromLatin1(c.mostrato));
            EXPECT_EQ(w->windowTitle(), QStringLiteral("VARIAZIONE INTERVENTI SUI CLIENTI"));
            clic(w->Cmdv[3]);  // ANNULLA
        }
    }
}

TEST_F(AggAzionTest, ANewEntryIsSavedBlack)
{
    // Yes accepts inserting the unknown code NEW.
    box.answer(vb::Yes);
    digita(QStringLiteral("NEW"));
    EXPECT_EQ(w->windowTitle(), QStringLiteral("INSERIMENTO INTERVENTI SUI CLIENTI"));
    w->Btxt[1]->setFocus();
    // The description is typed in lower case and stored in upper case.
    tasti(QStringLiteral("nuovo"));
    clic(w->Cmdv[1]);
    EXPECT_EQ(valore(glDbVisite, QStringLiteral("SELECT TbaDescrizione FROM TabAzioni WHERE TbaCodice = 'NEW'")).toString(), QStringLiteral("NUOVO"));
    // No colour was chosen, so TbaColore is saved as 0.
    EXPECT_EQ(valore(glDbVisite, QStringLiteral("SELECT TbaColore FROM TabAzioni WHERE TbaCodice = 'NEW'")).toInt(), 0);
}

TEST_F(AggAzionTest, DeletingACodeInUseAsksAndMarksItsUsesOnlyWhenTheEntryGoes)
{
    // One of the three rows is already deleted, yet the message below counts 3 clients.
    glDbVisite->Execute(QStringLiteral("INSERT INTO Azioni (AzCliente, AzCodice, AzDelete) VALUES (1, 'ABC', ' '), (2, 'ABC', ' '), (3, 'ABC', 'S')"));
    glDbVisite->Execute(QStringLiteral("INSERT INTO Appuntamenti (ApCliente, ApData, ApAzione, ApDelete) VALUES (1, 2, 'ABC', 'N'), (1, 33, 'ABC', 'N')"));
    digita(QStringLiteral("ABC"));
    // Declining the second question cancels the whole deletion.
    box.answer(vb::Yes).answer(vb::Yes).answer(vb::No);
    // The first two boxes are answered Yes and the appointments question No.
    clic(w->Cmdv[2]);
    ASSERT_EQ(box.calls.size(), 3u);
    EXPECT_EQ(box.calls[1].text, QStringLiteral("Esistono 3 Clienti con questa Azione\n\nCONFERMI LA CANCELLAZIONE"));
    EXPECT_EQ(box.calls[1].title, QStringLiteral("AZIONE ATTIVA"));
    EXPECT_EQ(box.calls[1].style, vb::YesNo + vb::Question + vb::DefaultButton1);
    EXPECT_TRUE(box.calls[2].text.startsWith(QStringLiteral("Esiste un Cliente con Appuntamenti per questa Azione\n")));
    // The entry stays, and only the row that was already deleted is marked.
    EXPECT_EQ(conta(glDbVisite, QStringLiteral("SELECT COUNT(*) FROM TabAzioni WHERE TbaCodice = 'ABC'")), 1);
    EXPECT_EQ(conta(glDbVisite, QStringLiteral("SELECT COUNT(*) FROM Azioni WHERE AzDelete = 'S'")), 1);

    // A deletion the catalogue refuses marks nothing.
    glDbVisite->Execute(QStringLiteral("CREATE TRIGGER no_tab BEFORE DELETE ON TabAzioni BEGIN SELECT RAISE(ABORT, 'no'); END"));
    box.calls.clear();
    box.answer(vb::Yes).answer(vb::Yes).answer(vb::Yes);
    clic(w->Cmdv[2]);
    // Three questions, then the refusal.
    ASSERT_EQ(box.calls.size(), 4u);
    EXPECT_EQ(box.calls[3].text, QStringLiteral("NON CANCELLO ABC"));
    // The refused catalogue delete leaves both tables unmarked, so uses are marked only together
    // with removing the entry.
    EXPECT_EQ(conta(glDbVisite, QStringLiteral("SELECT COUNT(*) FROM Azioni WHERE AzDelete = 'S'")), 1);
    EXPECT_EQ(conta(glDbVisite, QStringLiteral("SELECT COUNT(*) FROM Appuntamenti WHERE ApDelete = 'S'")), 0);

    glDbVisite->Execute(QStringLiteral("DROP TRIGGER no_tab"));
    // ABC is looked up again before the third attempt.
    digita(QStringLiteral("ABC"));
    box.answer(vb::Yes).answer(vb::Yes).answer(vb::Yes);
    clic(w->Cmdv[2]);
    EXPECT_EQ(conta(glDbVisite, QStringLiteral("SELECT COUNT(*) FROM TabAzioni WHERE TbaCodice = 'ABC'")), 0);
    // All three Azioni rows and both appointments are now marked deleted.
    EXPECT_EQ(conta(glDbVisite, QStringLiteral("SELECT COUNT(*) FROM Azioni WHERE AzDelete = 'S'")), 3);
    EXPECT_EQ(conta(glDbVisite, QStringLiteral("SELECT COUNT(*) FROM Appuntamenti WHERE ApDelete = 'S'")), 2);
}

}
