// The generic code pick-list and the groups pick-list on its frame.
#include "common/DbFixture.h"
#include "common/KeyInput.h"
#include "common/Seams.h"
#include "dao/Database.h"
#include "dao/Workspace.h"
#include "products/GesGruppi.h"
#include "products/GesTabX.h"
#include "shell/Global.h"
#include "platform/LimiteDigitazione.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QtTest/QTest>

namespace {

using tastiera::pump;

// Inserts one code and description into the named table, which must have GrpCodice and
// GrpDescrizione columns.
void gruppoTabX(const QString &tabella, const QString &codice, const QString &descrizione)
{
    glDbOperativo->Execute(QStringLiteral("INSERT INTO %1 (GrpCodice, GrpDescrizione) VALUES (?, ?)").arg(tabella),
                           {codice, descrizione});
}

QStringList righeLista(const QListWidget *l)
{
    QStringList r;
    for (int i = 0; i < l->count(); ++i)
        r << l->item(i)->text();
    return r;
}

class GesTabXTest : public DbTest {
protected:
    // Every test starts with TabGruppi as the table, no chosen code or description, and three
    // groups: 01, AB and AC.
    void SetUp() override
    {
        DbTest::SetUp();
        glNomeTabella = QStringLiteral("TabGruppi");
        glCodiceScelto.clear();
        glDescrizioneScelta.clear();
        gruppoTabX(QStringLiteral("TabGruppi"), QStringLiteral("01"), QStringLiteral("AZIONARI"));
        gruppoTabX(QStringLiteral("TabGruppi"), QStringLiteral("AB"), QStringLiteral("BILANCIATI"));
        gruppoTabX(QStringLiteral("TabGruppi"), QStringLiteral("AC"), QStringLiteral("BILANCIATI ESTERI"));
    }
    // Opened as the group editor opens it: the start text in glCodiceScelto.
    std::unique_ptr<GesTabX> apri(const QString &tipo, const QString &codice = {}, const QString &descrizione = {})
    {
        // Carica reads the start text from these globals, so they are set before it runs.
        glCodiceScelto = codice;
        glDescrizioneScelta = descrizione;
        auto w = std::make_unique<GesTabX>();
        w->setPlTipo(tipo);
        w->Carica();
        w->show();
        w->activateWindow();
        pump();
        return w;
    }
};

TEST_F(GesTabXTest, KindsChooseCaptionWidthsAndTable)
{
    glDbVisite->Execute(QStringLiteral("INSERT INTO TabAzioni (TbaCodice, TbaDescrizione) VALUES ('VIS01', 'VISITA')"));
    glDbOperativo->Execute(QStringLiteral("INSERT INTO tabStatiApp (Codice, Descrizione) VALUES ('F', 'FISSATO')"));
    gruppoTabX(QStringLiteral("TabGruppi2"), QStringLiteral("Z9"), QStringLiteral("SECONDO"));
    // A kind is trimmed and capitalised (" grup " acts as GRUP), and plQualeGruppo 2 switches to
    // TabGruppi2 and adds (2) to the title. Each line is the code, " - ", then the description
    // padded to the description width: AZIONARI has 8 characters, and 22 spaces bring it to 30.
    const struct {
        QString tipo, qualeGruppo, tabella, titolo;
        int codice, descrizione;
        QString prima;
    } casi[] = {
        {" grup ", "", "TabGruppi", "GESTIONE GRUPPI  DI  PRODOTTI  ", 2, 30, "01 - AZIONARI" + QString(22, ' ')},
        {"GRUP", "2", "TabGruppi2", "GESTIONE GRUPPI  DI  PRODOTTI  (2)", 2, 30, "Z9 - SECONDO" + QString(23, ' ')},
        {"AZIO", "", "TabAzioni", "GESTIONE DEGLI INTERVENTI SUI CLIENTI", 5, 25, "VIS01 - VISITA" + QString(19, ' ')},
        {"STAP", "", "tabStatiApp", "GESTIONE STATI DEGLI APPUNTAMENTI", 1, 20, "F - FISSATO" + QString(13, ' ')},
    };
    for (const auto &c : casi) {
        SCOPED_TRACE(c.tipo.toStdString());
        glNomeTabella = c.tabella;
        glCodiceScelto.clear();
        auto w = std::make_unique<GesTabX>();
        w->setPlTipo(c.tipo);
        w->plQualeGruppo = c.qualeGruppo;
        w->Carica();
        w->show();
        w->activateWindow();
        pump();
        EXPECT_EQ(w->windowTitle(), c.titolo);
        EXPECT_EQ(glLungCodice, c.codice);
        EXPECT_EQ(glLungDescrizione, c.descrizione);
        // The typing limit on CodTab equals the code width.
        EXPECT_EQ(LimiteDigitazione(w->CodTab), c.codice);
        ASSERT_GE(w->Lista->count(), 1);
        EXPECT_EQ(w->Lista->item(0)->text(), c.prima);
    }
    // An unknown kind lists nothing; a table the kind does not list is not read.
    ScriptedMsgBox box;
    // XXXX is not a known kind, and Clienti is not a table GRUP lists.
    for (const auto &[tipo, tabella] : {std::pair{"XXXX", "TabGruppi"}, std::pair{"GRUP", "Clienti"}}) {
        glNomeTabella = QString::fromLatin1(tabella);
        auto w = apri(QString::fromLatin1(tipo));
        EXPECT_EQ(w->Lista->count(), 0);
    }
    // A list query that fails: a message and an empty list.
    glNomeTabella = QStringLiteral("TabAzioni");
    // Deleting TabAzioni makes the list query fail.
    glDbVisite->DeleteTableDef(QStringLiteral("TabAzioni"));
    auto w = apri(QStringLiteral("AZIO"));
    EXPECT_EQ(w->Lista->count(), 0);
    ASSERT_EQ(box.calls.size(), 1u);
    EXPECT_TRUE(box.calls[0].text.startsWith(QStringLiteral("ERRORE NELLA LETTURA DELL'ELENCO")));
}

TEST_F(GesTabXTest, LongListAsksOnceAndItsAnswerHoldsUntilTheNextLoad)
{
    const QString cifre = QStringLiteral("0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ");
    glWsOperativo->BeginTrans();
    // Codes are cifre[20 + i/36] followed by cifre[i % 36]; i/36 runs 0..8, so first characters
    // run K..S and clash with none of 01, AB or AC; 301 rows plus SetUp's 3 give 304.
    for (int i = 0; i < 301; ++i)
        gruppoTabX(QStringLiteral("TabGruppi"), QString(cifre[20 + i / 36]) + cifre[i % 36], QStringLiteral("RIGA"));
    glWsOperativo->CommitTrans();
    ScriptedMsgBox box;
    box.answer(vb::No);
    auto w = apri(QStringLiteral("GRUP"));
    ASSERT_EQ(box.calls.size(), 1u);
    EXPECT_EQ(box.calls[0].text, QStringLiteral("OLTRE 300 ELEMENTI: ESTRAGGO TUTTO?"));
    EXPECT_EQ(box.calls[0].title, QStringLiteral("ELENCO LUNGO"));
    // Answering No keeps the list to its first 300 lines.
    EXPECT_EQ(w->Lista->count(), 300);
    tastiera::tasti(QStringLiteral("A"));
    tastiera::tasto(Qt::Key_Backspace);
    // Retyping reloads the list under the same answer, without asking again.
    EXPECT_EQ(w->Lista->count(), 300);
    EXPECT_EQ(box.calls.size(), 1u);
    w.reset();
    box.answer(vb::Yes);
    w = apri(QStringLiteral("GRUP"));
    // After Yes all 304 lines come; the question is asked once per load, twice in all.
    EXPECT_EQ(w->Lista->count(), 304);
    tastiera::tasti(QStringLiteral("A"));
    tastiera::tasto(Qt::Key_Backspace);
    EXPECT_EQ(w->Lista->count(), 304);
    EXPECT_EQ(box.calls.size(), 2u);
}

TEST_F(GesTabXTest, EachWayOfClosingHandsBackItsResult)
{
    ScriptedMsgBox box;
    // Each case opens the list with a start text, closes it one way, and checks what is handed
    // back in glCodiceScelto and glDescrizioneScelta.
    const struct {
        const char *nome;
        QString inizio;             // start text in the code box ("" starts in the code box empty)
        QString descrizione;        // start text in the description box
        std::function<void(GesTabX &)> chiudi;
        QString codice, descrizioneScelta;
    } casi[] = {
        {"double click on a line found by code", "A", "",
         [](GesTabX &w) {
             // With "A" typed the list holds AB and AC, so row 1 is AC.
             w.Lista->setCurrentRow(1);
             const QRect r = w.Lista->visualItemRect(w.Lista->item(1));
             QTest::mouseDClick(w.Lista->viewport(), Qt::LeftButton, {}, r.center());
         },
         "AC", ""},
        {"double click on a line found by description", "", "BIL",
         [](GesTabX &w) {
             tastiera::clic(w.Lista);
             w.Lista->setCurrentRow(0);
             const QRect r = w.Lista->visualItemRect(w.Lista->item(0));
             QTest::mouseDClick(w.Lista->viewport(), Qt::LeftButton, {}, r.center());
         },
         "AB", ""},
        {"CONFERMA on the one line: its code, not the prefix typed", "0", "",
         [](GesTabX &w) { tastiera::clic(w.cmdRt[0]); }, "01", ""},
        {"USCITA with a code typed: the typed text", "", "",
         [](GesTabX &w) {
             // The box capitalises "ab", so USCITA hands back AB.
             tastiera::tasti(QStringLiteral("ab"));
             tastiera::clic(w.cmdRt[2]);
         },
         "AB", ""},
        {"USCITA in the description box: the description typed", "", "BILANCIATI E",
         [](GesTabX &w) { tastiera::clic(w.cmdRt[2]); }, "", "BILANCIATI E"},
    };
    for (const auto &c : casi) {
        SCOPED_TRACE(c.nome);
        auto w = apri(QStringLiteral("GRUP"), c.inizio, c.descrizione);
        // With no start description, the list opens in the code box with the given text; with a
        // start description it opens in the description box.
        if (c.descrizione.isEmpty())
            EXPECT_EQ(w->CodTab->text(), c.inizio);
        else
            EXPECT_TRUE(w->DescTab->isVisible());
        if (c.inizio == QLatin1String("0"))
            EXPECT_TRUE(w->cmdRt[0]->isVisible());
        c.chiudi(*w);
        pump();
        // Every way of closing tested here hides the window.
        EXPECT_FALSE(w->isVisible());
        EXPECT_EQ(glCodiceScelto, c.codice);
        EXPECT_EQ(glDescrizioneScelta, c.descrizioneScelta);
    }
}

TEST_F(GesTabXTest, StarAndQuestionMarkAreWildcardsEverythingElseIsLiteral)
{
    // The descriptions hold a quote, the SQL LIKE wildcards _ and %, a plain X, and nothing at
    // that position.
    for (const auto &[c, d] : {std::pair{"Q1", "L'ORO"}, std::pair{"Q2", "L_ORO"}, std::pair{"Q3", "L%ORO"},
                               std::pair{"Q4", "LXORO"}, std::pair{"Q5", "LORO"}})
        gruppoTabX(QStringLiteral("TabGruppi"), QString::fromLatin1(c), QString::fromLatin1(d));
    ScriptedMsgBox box;
    const struct {
        QString digitato;
        QStringList codici;
    } casi[] = {
        {"L'", {"Q1"}}, {"L_", {"Q2"}}, {"L%", {"Q3"}}, {"L?O", {"Q1", "Q2", "Q3", "Q4"}}, {"L*RO", {"Q1", "Q2", "Q3", "Q4", "Q5"}},
    };
    for (const auto &c : casi) {
        SCOPED_TRACE(c.digitato.toStdString());
        // A start description puts the list in description search; the box is then cleared and the
        // pattern typed.
        auto w = apri(QStringLiteral("GRUP"), {}, QStringLiteral("L"));
        w->DescTab->setFocus();
        pump();
        w->DescTab->clear();
        tastiera::tasti(c.digitato);
        QStringList trovati;
        // In description search each line ends with its code, so a line's last two characters are
        // the code.
        for (const QString &r : righeLista(w->Lista))
            trovati << r.right(2);
        trovati.sort();
        // A quote, _ and % match only themselves; ? matches one character, so L?O misses LORO; *
        // matches any run including none, so L*RO finds all five.
        EXPECT_EQ(trovati, c.codici);
    }
    // The quote causes no query error message.
    EXPECT_TRUE(box.calls.empty());
}

TEST_F(GesTabXTest, GroupsPickListPutsTheChosenLineInTheBoxAndHandsBackTheCodeBox)
{
    // B, with one character, fits the one-character limit this list puts on CodTab.
    gruppoTabX(QStringLiteral("TabGruppi"), QStringLiteral("B"), QStringLiteral("SOLO B"));
    ScriptedMsgBox box;
    glCodiceScelto = QStringLiteral("A");
    GesGruppi w;
    w.Carica();
    w.show();
    w.activateWindow();
    pump();
    EXPECT_EQ(w.windowTitle(), QStringLiteral("GESTIONE GUPPI DI CATEGORIE"));
    EXPECT_EQ(LimiteDigitazione(w.CodTab), 1);
    // The start text A lists AB and AC.
    EXPECT_EQ(righeLista(w.Lista).size(), 2);
    w.CodTab->selectAll();
    // The b is capitalised and replaces the A, leaving only B's line.
    tastiera::tasti(QStringLiteral("b"));
    ASSERT_EQ(w.Lista->count(), 1);
    // The double click does not close: the line's code goes into the box and searches again.
    w.Lista->setCurrentRow(0);
    QTest::mouseDClick(w.Lista->viewport(), Qt::LeftButton, {}, w.Lista->visualItemRect(w.Lista->item(0)).center());
    pump();
    EXPECT_TRUE(w.isVisible());
    EXPECT_EQ(w.CodTab->text(), QStringLiteral("B"));
    EXPECT_TRUE(w.cmdRt[0]->isVisible());
    // CONFERMA closes the list and hands back the code in the box.
    tastiera::clic(w.cmdRt[0]);
    EXPECT_FALSE(w.isVisible());
    EXPECT_EQ(glCodiceScelto, QStringLiteral("B"));
}

} // namespace
