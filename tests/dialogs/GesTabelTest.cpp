// The code-table window driven key by key over a real province table.
#include "StampaQt.h"
#include "common/KeyInput.h"
#include "common/DbFixture.h"
#include "common/Seams.h"
#include "dao/Database.h"
#include "dao/Recordset.h"
#include "dao/Workspace.h"
#include "data/TabellaComune.h"
#include "dialogs/GesTabel.h"
#include "shell/Global.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QtTest/QTest>

namespace {

using tastiera::pump;

// Each character is typed as its own key press, with events pumped after it, so the list refresh
// for one keystroke finishes before the next.
void digita(QWidget *w, const QString &testo)
{
    for (const QChar ch : testo) {
        QTest::keyClick(w, ch.toLatin1());
        pump();
    }
}

void clic(QPushButton *b)
{
    QTest::mouseClick(b, Qt::LeftButton);
    pump();
}

// Collects the list texts in order, so the test compares a whole list at once.
QStringList righe(const QListWidget *l)
{
    QStringList r;
    for (int i = 0; i < l->count(); ++i)
        r << l->item(i)->text();
    return r;
}

// Six provinces are inserted, one of them with an apostrophe. The ini file sits next to the
// database, and the globals for the chosen code and description are cleared before each test.
class GesTabelTest : public DbTest {
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        glFileIni = db.base() + QStringLiteral("quorvan.ini");
        for (const auto &[c, d] : std::initializer_list<std::pair<const char *, const char *>>{
                 {"AL", "ALESSANDRIA"}, {"AN", "ANCONA"}, {"AO", "AOSTA"}, {"BA", "BARI"},
                 {"BG", "BERGAMO"}, {"DA", "D'ANNA"}})
            inserisci(c, d);
        glNomeTabella = QStringLiteral("TabProvincie");
        glCodiceScelto.clear();
        glDescrizioneScelta.clear();
        glStatoTabellaComune = 0;
    }
    void TearDown() override
    {
        ChiudiTabellaComune();
        glFileIni.clear();
    }

    static void inserisci(const QString &c, const QString &d)
    {
        // The values are bound as parameters, so D'ANNA is inserted without any quoting.
        glDbOperativo->Execute(QStringLiteral("INSERT INTO TabProvincie (Codice, Descrizione) VALUES (?, ?)"), {c, d});
    }
    static int conta(const QString &codice)
    {
        auto rs = glDbOperativo->OpenRecordset(
            QStringLiteral("SELECT Descrizione FROM TabProvincie WHERE Codice = ?"), dao::dbOpenSnapshot, {codice});
        // Counts the rows with that code: 1 if it exists and 0 after a delete.
        return int(rs->RecordCount());
    }
    void apri(GesTabel &g)
    {
        g.Carica();
        g.show();
        g.activateWindow();
        pump();
    }

    // Unless a test scripts another answer, every question is answered Yes.
    ScriptedMsgBox box{vb::Yes};
};

TEST_F(GesTabelTest, ListFollowsEveryKeystrokeAndOneMatchIsChosen)
{
    GesTabel g;
    apri(g);
    EXPECT_EQ(g.windowTitle(), QStringLiteral("GESTIONE Provincie"));
    EXPECT_EQ(g.Lista->count(), 6);
    // A line is the code padded to four, then " - ", then the description padded to 30.
    // ALESSANDRIA has 11 characters, so 19 spaces follow it.
    EXPECT_EQ(g.Lista->item(0)->text(), QStringLiteral("AL  - ALESSANDRIA") + QString(19, ' '));
    EXPECT_FALSE(g.DescTab->isVisible());
    digita(g.CodTab, "a");  // typed in upper case
    EXPECT_EQ(g.CodTab->text(), QStringLiteral("A"));
    // The prefix "A" matches AL, AN and AO. With several matches, the choose button is hidden and
    // the middle button reads "&X SELEZIONA".
    EXPECT_EQ(g.Lista->count(), 3);
    EXPECT_EQ(g.cmdRt[1]->text(), QStringLiteral("&X SELEZIONA"));
    EXPECT_FALSE(g.cmdRt[0]->isVisible());
    digita(g.CodTab, "o");
    // "AO" leaves one match, so the choose button appears and the middle button becomes
    // "&GESTISCI".
    ASSERT_EQ(g.Lista->count(), 1);
    EXPECT_TRUE(g.cmdRt[0]->isVisible());
    EXPECT_EQ(g.cmdRt[1]->text(), QStringLiteral("&GESTISCI"));
    QTest::keyClick(g.CodTab, Qt::Key_Backspace);
    pump();
    EXPECT_EQ(g.Lista->count(), 3);
    digita(g.CodTab, "L");
    clic(g.cmdRt[0]);
    EXPECT_FALSE(g.isVisible());
    EXPECT_EQ(glCodiceScelto, QStringLiteral("AL"));
    EXPECT_EQ(glDescrizioneScelta, QStringLiteral("ALESSANDRIA"));
    EXPECT_EQ(glStatoTabellaComune, 0);
    EXPECT_TRUE(box.calls.empty());
}

TEST_F(GesTabelTest, DescriptionSearchWithApostropheAndDoubleClickChoice)
{
    // A description already set on entry opens the description search, filtered by that text.
    glDescrizioneScelta = QStringLiteral("D'A");
    GesTabel g;
    apri(g);
    EXPECT_TRUE(g.DescTab->isVisible());
    EXPECT_FALSE(g.CodTab->isVisible());
    // In description mode the description, padded to 30, comes first, then " - " and the code.
    // D'ANNA has 6 characters, so 24 spaces follow it.
    ASSERT_EQ(righe(g.Lista), QStringList{QStringLiteral("D'ANNA") + QString(24, ' ') + QStringLiteral(" - DA ")});
    const QRect r = g.Lista->visualItemRect(g.Lista->item(0));
    // The double click goes to the viewport at the item's centre, where a real click would land.
    QTest::mouseDClick(g.Lista->viewport(), Qt::LeftButton, {}, r.center());
    pump();
    EXPECT_FALSE(g.isVisible());
    EXPECT_EQ(glCodiceScelto, QStringLiteral("DA"));
    EXPECT_EQ(glDescrizioneScelta, QString());
}

TEST_F(GesTabelTest, NewCodeIsInsertedThenChosenWithEnterInTheList)
{
    GesTabel g;
    apri(g);
    // No code starts with "ZZ", so the list is empty and the middle button offers insertion.
    digita(g.CodTab, "zz");
    EXPECT_EQ(g.Lista->count(), 0);
    EXPECT_EQ(g.cmdRt[1]->text(), QStringLiteral("&INSERISCI"));
    clic(g.cmdRt[1]);
    ASSERT_TRUE(g.Picture2->isVisible());
    EXPECT_FALSE(g.Picture1->isVisible());
    EXPECT_EQ(g.Cod2->text(), QStringLiteral("ZZ"));
    EXPECT_EQ(g.Des2->text(), QString());
    // The delete button is hidden while a new code is being entered.
    EXPECT_FALSE(g.CmdT[2]->isVisible());
    EXPECT_EQ(QApplication::focusWidget(), g.Des2);
    digita(g.Des2, "zeta");
    clic(g.CmdT[0]);
    EXPECT_EQ(conta("ZZ"), 1);
    EXPECT_FALSE(g.Picture2->isVisible());
    // Back on the search box, which refills the list with the new row.
    EXPECT_EQ(QApplication::focusWidget(), g.CodTab);
    ASSERT_EQ(g.Lista->count(), 1);
    EXPECT_TRUE(g.Lista->item(0)->text().startsWith(QStringLiteral("ZZ  - ZETA")));
    g.Lista->setFocus();
    pump();
    // When the list has focus the middle button reads "&X RICERCA", and Enter on the list chooses
    // the current row.
    EXPECT_EQ(g.cmdRt[1]->text(), QStringLiteral("&X RICERCA"));
    QTest::keyClick(g.Lista, Qt::Key_Return);
    pump();
    EXPECT_FALSE(g.isVisible());
    EXPECT_EQ(glCodiceScelto, QStringLiteral("ZZ"));
}

TEST_F(GesTabelTest, ManageChangesAndDeletesAfterTheQuestion)
{
    GesTabel g;
    apri(g);
    digita(g.CodTab, "ba");
    clic(g.cmdRt[1]); // &GESTISCI
    ASSERT_TRUE(g.Picture2->isVisible());
    EXPECT_EQ(g.Des2->text(), QStringLiteral("BARI"));
    EXPECT_TRUE(g.CmdT[2]->isVisible());
    // The No answer must leave the row in place. The Yes after it deletes the row and leaves an
    // empty list offering insertion.
    box.answer(vb::No);
    clic(g.CmdT[2]);
    ASSERT_EQ(box.calls.size(), 1u);
    EXPECT_EQ(box.calls[0].text, QStringLiteral("Elimino il codice BA ?"));
    EXPECT_EQ(box.calls[0].title, QStringLiteral("ELIMINAZIONE RECORD"));
    EXPECT_EQ(box.calls[0].style, vb::YesNo | vb::Exclamation | vb::DefaultButton2);
    EXPECT_EQ(conta("BA"), 1);
    clic(g.cmdRt[1]);
    box.answer(vb::Yes);
    clic(g.CmdT[2]);
    EXPECT_EQ(conta("BA"), 0);
    EXPECT_EQ(g.Lista->count(), 0);
    EXPECT_EQ(g.cmdRt[1]->text(), QStringLiteral("&INSERISCI"));
}

TEST_F(GesTabelTest, LongListQuestionIsAskedOncePerLoad)
{
    // The 300 extra rows are inserted in one transaction. Their codes are "X" followed by two
    // base-36 digits in upper case, X00 to X8B.
    glWsOperativo->BeginTrans();
    for (int i = 0; i < 300; ++i)
        inserisci(QStringLiteral("X%1").arg(i, 2, 36, QLatin1Char('0')).toUpper(), QStringLiteral("VOCE"));
    glWsOperativo->CommitTrans();
    // Answering No limits the list to 300 of the 306 rows.
    box.answer(vb::No);
    GesTabel g;
    apri(g);
    ASSERT_EQ(box.calls.size(), 1u);
    EXPECT_EQ(box.calls[0].text, QStringLiteral("OLTRE 300 ELEMENTI: ESTRAGGO TUTTO?"));
    EXPECT_EQ(box.calls[0].title, QStringLiteral("ELENCO LUNGO"));
    EXPECT_EQ(box.calls[0].style, vb::YesNo | vb::Question);
    EXPECT_EQ(g.Lista->count(), 300);
    // Typing a character and erasing it reloads the list without asking again, because the
    // question is asked once for each load.
    digita(g.CodTab, "x");
    QTest::keyClick(g.CodTab, Qt::Key_Backspace);
    pump();
    EXPECT_EQ(g.Lista->count(), 300);
    EXPECT_EQ(box.calls.size(), 1u);
    g.close();

    // A new load asks again; Yes lists every row.
    box.answer(vb::Yes);
    // A new window asks again, and the Yes answer lists all 306 rows.
    GesTabel h;
    apri(h);
    EXPECT_EQ(box.calls.size(), 2u);
    EXPECT_EQ(h.Lista->count(), 306);
}

TEST_F(GesTabelTest, EmptySearchBoxLeftWithTabSwapsTheSearchKind)
{
    GesTabel g;
    apri(g);
    // Leaving an empty code box with Tab switches to the description search, and the list is then
    // shown with descriptions first.
    QTest::keyClick(g.CodTab, Qt::Key_Tab);
    pump();
    EXPECT_TRUE(g.DescTab->isVisible());
    EXPECT_FALSE(g.CodTab->isVisible());
    EXPECT_EQ(QApplication::focusWidget(), g.DescTab);
    EXPECT_TRUE(g.Lista->item(0)->text().startsWith(QStringLiteral("ALESSANDRIA")));
    QTest::keyClick(g.DescTab, Qt::Key_Tab);
    pump();
    EXPECT_EQ(QApplication::focusWidget(), g.CodTab);
}

TEST_F(GesTabelTest, ExitReturnsTheTypedCodeUnchecked)
{
    GesTabel g;
    apri(g);
    digita(g.CodTab, "qq");
    // Exit returns the typed code even though no row has it, and clears the description.
    clic(g.cmdRt[2]);
    EXPECT_FALSE(g.isVisible());
    EXPECT_EQ(glCodiceScelto, QStringLiteral("QQ"));
    EXPECT_EQ(glDescrizioneScelta, QString());
}

TEST_F(GesTabelTest, OnlyCodeTablesAreOpened)
{
    // Each name must be refused with status 99 and one error box. These are a non-code table, a
    // name with extra SQL appended, and an unknown name.
    for (const char *nome : {"Clienti", "TabProvincie; DROP TABLE Clienti", "Nessuna"}) {
        SCOPED_TRACE(nome);
        glNomeTabella = QString::fromLatin1(nome);
        box.calls.clear();
        GesTabel g;
        g.Carica();
        EXPECT_EQ(glStatoTabellaComune, 99);
        ASSERT_EQ(box.calls.size(), 1u);
        EXPECT_EQ(box.calls[0].title, QStringLiteral("ERRORE APERTURA TABELLA"));
    }
    EXPECT_TRUE(GesTabel::TabellaDiCodici(QStringLiteral("DistCausali")));
    // A lowercase name is accepted too.
    EXPECT_TRUE(GesTabel::TabellaDiCodici(QStringLiteral("tabnazioni")));
}

} // namespace
