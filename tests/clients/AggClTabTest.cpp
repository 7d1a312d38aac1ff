// The classification-table editor, driven key by key, and its opening from the client card's map panel.
#include "ClientiDiProva.h"
#include "clients/AggClTab.h"
#include "clients/GesCli.h"
#include "common/DbFixture.h"
#include "common/KeyInput.h"
#include "common/Seams.h"
#include "shell/Global.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QtTest/QTest>

using namespace clienti_prova;
using tastiera::pump;

namespace {

// Each test starts from four codes in TabCliReferenze; they sort as AB1, R01, R05, RZ, so the
// prefix "r" finds R01 first, RZ is the last code the move buttons reach, and the opening count
// reads 4.
class AggClTabTest : public DbTest {
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        for (const char *c : {"AB1", "R01", "R05", "RZ"})
            esegui(QStringLiteral("INSERT INTO TabCliReferenze (Codice, Descrizione) VALUES (?, ?)"),
                   {QString::fromLatin1(c), QStringLiteral("REF ") + QString::fromLatin1(c)});
    }
    void TearDown() override
    {
        // TearDown may run twice in one test: WordsFollowTheTable calls it between tables, then
        // the framework calls it again. The reset leaves w null, so the second run closes nothing.
        if (w)
            w->close();
        w.reset();
        pump();
    }
    // The table name goes into the global before the editor is built and loaded;
    // WordsFollowTheTable shows that the title and prompts follow it. Focus ends on Cod1, which
    // codice checks before typing.
    AggClTab *apri(const QString &tabella = QStringLiteral("TabCliReferenze"))
    {
        glNomeTabella = tabella;
        w = std::make_unique<AggClTab>();
        w->Carica();
        w->show();
        w->activateWindow();
        pump();
        w->Cod1->setFocus();
        pump();
        return w.get();
    }
    // Types over the code box and leaves it with Tab.
    void codice(const QString &testo)
    {
        EXPECT_EQ(tastiera::fuoco(), w->Cod1);
        // Selecting all makes the typed text replace the shown code instead of adding to it. The
        // Tab that follows is what runs the lookup the tests check.
        w->Cod1->selectAll();
        tastiera::tasti(testo);
        tastiera::tasto(Qt::Key_Tab);
    }
    static QString descrizione(const QString &codice)
    {
        // A code with no row gives a null value, which reads here as an empty string.
        return valore(QStringLiteral("SELECT Descrizione FROM TabCliReferenze WHERE Codice = ?"), {codice}).toString();
    }
    ScriptedMsgBox box;
    std::unique_ptr<AggClTab> w;
};

// A code typed in part shows the first code beginning with it; a prefix no code has asks to insert,
// No keeps the typed code; Yes inserts it in capitals; the count grows when code entry comes back.
TEST_F(AggClTabTest, PrefixShowsTheFirstCodeAndANewCodeIsInserted)
{
    apri();
    EXPECT_EQ(w->windowTitle(), "GESTIONE REFERENZE CLIENTI");
    EXPECT_EQ(w->Pannello[1]->text(), " F4=Ricerca");
    EXPECT_EQ(w->Pannello[2]->text(), " Record totali=4");

    // Lowercase "r" still finds the first code beginning with R. AB1 sorts before it but does not
    // match.
    codice(QStringLiteral("r"));
    EXPECT_TRUE(box.calls.empty());
    EXPECT_EQ(w->Cod1->text(), "R01");
    EXPECT_EQ(w->Btxt[1]->text(), "REF R01");
    EXPECT_EQ(w->windowTitle(), "VARIAZIONE REFERENZE CLIENTI");
    EXPECT_FALSE(w->Cod1->isEnabled());
    for (int i = 1; i <= 3; ++i)
        EXPECT_TRUE(w->Cmdv[size_t(i)]->isVisible()) << i;

    // The move buttons walk the codes; "+" on the last changes nothing.
    tastiera::clic(w->Muoviti[0]);
    EXPECT_EQ(w->Cod1->text(), "R05");
    // From R05, the first click reaches RZ and the second, on the last code, leaves RZ shown.
    tastiera::clic(w->Muoviti[0]);
    tastiera::clic(w->Muoviti[0]);
    EXPECT_EQ(w->Cod1->text(), "RZ");
    EXPECT_EQ(w->Btxt[1]->text(), "REF RZ");

    // Cmdv[3] gives code entry back: Cod1 is enabled again and takes the focus.
    tastiera::clic(w->Cmdv[3]);
    EXPECT_TRUE(w->Cod1->isEnabled());
    EXPECT_EQ(tastiera::fuoco(), w->Cod1);

    // The answer is queued before typing because the prompt comes up during the Tab in codice.
    box.answer(vb::No);
    codice(QStringLiteral("s"));
    ASSERT_EQ(box.calls.size(), 1u);
    EXPECT_EQ(box.calls[0].text, "REFERENZA INESISTENTE: INSERISCI");
    EXPECT_EQ(box.calls[0].title, "QUORVAN -INSERIMENTO");
    EXPECT_EQ(box.calls[0].style, vb::YesNo + vb::Question + vb::DefaultButton2);
    // With No the code is still kept, in capitals, and focus stays on the code box.
    EXPECT_EQ(w->Cod1->text(), "S");
    EXPECT_EQ(tastiera::fuoco(), w->Cod1);

    box.answer(vb::Yes);
    // S was not inserted, so no code begins with S1 and the prompt comes up again, this time
    // answered Yes.
    codice(QStringLiteral("s1"));
    EXPECT_EQ(w->windowTitle(), "INSERIMENTO REFERENZE CLIENTI");
    EXPECT_FALSE(w->Cmdv[2]->isVisible());
    EXPECT_TRUE(w->Cmdv[1]->isVisible());
    EXPECT_EQ(tastiera::fuoco(), w->Btxt[1]);
    tastiera::tasti(QStringLiteral("nuova voce"));
    tastiera::clic(w->Cmdv[1]);
    EXPECT_EQ(descrizione(QStringLiteral("S1")), "NUOVA VOCE");
    EXPECT_EQ(tastiera::fuoco(), w->Cod1);
    // The count only moves from 4 to 5 once the entry returns to the code box after saving.
    EXPECT_EQ(w->Pannello[2]->text(), " Record totali=5");

    // An existing code changed in place.
    codice(QStringLiteral("R05"));
    w->Btxt[1]->setFocus();
    pump();
    w->Btxt[1]->selectAll();
    tastiera::tasti(QStringLiteral("altra"));
    tastiera::clic(w->Cmdv[1]);
    EXPECT_EQ(descrizione(QStringLiteral("R05")), "ALTRA");
    // Still 5 rows: changing R05 in place added none.
    EXPECT_EQ(conta(QStringLiteral("SELECT Count(*) FROM TabCliReferenze")), 5);
}

// "&ELIMINA" answered No keeps the record shown with its buttons; Yes deletes it.
TEST_F(AggClTabTest, DeleteAsksFirst)
{
    apri();
    codice(QStringLiteral("R05"));
    // The No is queued before the click because Cmdv[2] asks before deleting.
    box.answer(vb::No);
    tastiera::clic(w->Cmdv[2]);
    ASSERT_EQ(box.calls.size(), 1u);
    EXPECT_EQ(box.calls[0].text, "CONFERMI LA CANCELLAZIONE DI REFERENZA");
    EXPECT_EQ(box.calls[0].title, "QUORVAN -ELIMINAZIONE");
    EXPECT_EQ(box.calls[0].style, vb::YesNo + vb::Question + vb::DefaultButton2);
    EXPECT_EQ(w->Cod1->text(), "R05");
    EXPECT_TRUE(w->Cmdv[2]->isVisible());
    EXPECT_EQ(descrizione(QStringLiteral("R05")), "REF R05");

    box.answer(vb::Yes);
    tastiera::clic(w->Cmdv[2]);
    EXPECT_TRUE(valore(QStringLiteral("SELECT Codice FROM TabCliReferenze WHERE Codice = 'R05'")).isNull());
    EXPECT_TRUE(w->Cod1->isEnabled());
    EXPECT_EQ(tastiera::fuoco(), w->Cod1);
}

// A write the database refuses is reported in the registry's words and undone; the entry stays.
TEST_F(AggClTabTest, RefusedWriteIsReportedAndRolledBack)
{
    apri();
    // No code begins with T, so Yes puts the editor into insert mode with focus on the
    // description, where the next keys land.
    box.answer(vb::Yes);
    codice(QStringLiteral("T"));
    tastiera::tasti(QStringLiteral("RIFIUTATA"));
    rifiuta("INSERT", "TabCliReferenze");
    // Clearing drops the insert prompt, so the one call left is the error raised by the refused
    // save.
    box.calls.clear();
    tastiera::clic(w->Cmdv[1]);
    ASSERT_EQ(box.calls.size(), 1u);
    EXPECT_TRUE(box.calls[0].text.startsWith("Errore in scrittura: operazione impossibile\n")) << box.calls[0].text.toStdString();
    EXPECT_TRUE(box.calls[0].title.startsWith("QUORVAN -ERRORE N. "));
    // The row count stays at 4 because the refused insert leaves no row behind.
    EXPECT_EQ(conta(QStringLiteral("SELECT Count(*) FROM TabCliReferenze")), 4);
    EXPECT_EQ(w->windowTitle(), "INSERIMENTO REFERENZE CLIENTI");
    EXPECT_EQ(w->Btxt[1]->text(), "RIFIUTATA");
}

// Each table gives its words; another code table is still edited, with empty words.
TEST_F(AggClTabTest, WordsFollowTheTable)
{
    // DistCausali has no words of its own, so its title keeps a double blank and its prompt ends
    // in a blank.
    struct Caso {
        const char *tabella, *titolo, *vuoto;
    } casi[] = {
        {"TabCliAttivita", "GESTIONE ATTIVITA' CLIENTI", "INDICARE ATTIVITA'"},
        {"TabCliRelazioni", "GESTIONE RELAZIONI CLIENTI", "INDICARE RELAZIONE"},
        {"TabCliRiconoscimenti", "GESTIONE RICONOSCIMENTI CLIENTI", "INDICARE RICONOSCIMENTO"},
        {"DistCausali", "GESTIONE  CLIENTI", "INDICARE "},
    };
    for (const Caso &c : casi) {
        SCOPED_TRACE(c.tabella);
        apri(QString::fromLatin1(c.tabella));
        EXPECT_EQ(w->windowTitle(), QString::fromUtf8(c.titolo));
        box.calls.clear();
        // An empty code left with Tab raises the table's "INDICARE" prompt.
        codice(QString());
        ASSERT_EQ(box.calls.size(), 1u);
        EXPECT_EQ(box.calls[0].text, QString::fromUtf8(c.vuoto));
        EXPECT_EQ(box.calls[0].title, "QUORVAN -CODICE");
        // Closing here lets the next apri start with no editor left open.
        TearDown();
    }
}

// The map panel's buttons open the editor on their own table, even with the rows' codes empty.
TEST_F(AggClTabTest, MapPanelButtonsOpenTheirTable)
{
    // The card's settings files point into a temporary directory that lives only for this test.
    QTemporaryDir impostazioni;
    glFileIni = impostazioni.filePath(QStringLiteral("quorvan.ini"));
    glFileIniComune = glFileIni;
    glOpzioni.clear();
    glCliente = RecordCliente();
    GesCli card;
    ASSERT_TRUE(card.Carica());
    card.show();
    card.activateWindow();
    pump();
    // The client is added, then its code is typed and left with Tab, so the card shows it before
    // the map panel is opened.
    cliente(1, QStringLiteral("ROSSI MARIO"));
    ASSERT_EQ(tastiera::fuoco(), card.Txt[0]);
    tastiera::tasto(Qt::Key_Backspace);
    tastiera::tasti(QStringLiteral("1"));
    tastiera::tasto(Qt::Key_Tab);
    tastiera::clic(card.cmdMappa);
    ASSERT_TRUE(card.pctMappa->isVisible());
    // Titles in the order of cmdParMappa, index 0 to 3.
    const QString attese[4] = {"GESTIONE RELAZIONI CLIENTI", "GESTIONE RICONOSCIMENTI CLIENTI",
                               "GESTIONE REFERENZE CLIENTI", "GESTIONE ATTIVITA' CLIENTI"};
    for (int i = 0; i < 4; ++i) {
        QString titolo;
        // The handler is set before the click because the editor opens modal. It records the title
        // and clicks Cmdv[0], which lets the card's click return so the loop goes on.
        tastiera::quandoModale([&](QWidget *m) {
            auto *editor = qobject_cast<AggClTab *>(m);
            ASSERT_NE(editor, nullptr);
            titolo = editor->windowTitle();
            tastiera::clic(editor->Cmdv[0]);
        });
        tastiera::clic(card.cmdParMappa[size_t(i)]);
        EXPECT_EQ(titolo, attese[i]) << i;
    }
    // No message came up while opening any table, even though the client's codes are empty.
    EXPECT_TRUE(box.calls.empty());
    card.close();
    pump();
}

}
