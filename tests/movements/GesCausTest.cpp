// The causals window driven by keys and clicks: the filters of the list, the pick, the order by a
// header, the detail panel with its sign proposals, save and delete.
#include "movements/DatiMovimenti.h"

#include "common/KeyInput.h"
#include "movements/GesCaus.h"
#include "movements/GesMovim.h"
#include "movements/InstallaMovimenti.h"
#include "shell/Settings.h"
#include "platform/LimiteDigitazione.h"

#include <QAbstractItemModel>
#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QHeaderView>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTableView>
#include <QTemporaryDir>
#include <QtTest/QTest>
#include <sqlite3.h>

namespace {

using namespace movimenti_prova;
using namespace tastiera;

// Eleven causals with every sign, kind and several actions. Their codes and descriptions include
// %, _, [ and an apostrophe, for the literal-match checks. The settings file goes into a fresh
// temporary directory, so a setting written by one test is read only by that test.
class GesCausTest : public DbTest {
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        ImpostaProgramma();
        glDbOperativo->Execute(QStringLiteral(
            "INSERT INTO TabCausali (Codice, Descrizione, Segno, Tipo, Azione) VALUES"
            " ('001', 'VERSAMENTO', '+', 'V', 0), ('002', 'RIMBORSO', '-', 'P', 10), ('003', 'GIROCONTO', 'N', 'T', 20),"
            " ('005', 'CEDOLA', '-', 'Y', 91), ('009', 'VERSAMENTO SUCC.', 'N', 'V', 1), ('A%1', 'SCONTO 10%', '+', 'V', 0),"
            " ('AB1', 'ABBUONO', '+', 'V', 0), ('A_1', 'ALTRO', '+', 'V', 0), ('[1', 'PARENTESI', '+', 'V', 0),"
            " ('L1', 'L''ANNO', '+', 'V', 0), ('LA', 'LANNO', '+', 'V', 4)"));
        glFileIniComune = cartella.filePath(QStringLiteral("comune.ini"));
    }

    void TearDown() override
    {
        // The QPointer is null if the test deleted the window, making this a no-op; pump() runs
        // pending events before the settings path is cleared.
        delete w.data();
        pump();
        glFileIniComune.clear();
    }

    void apri(const QString &chiave = QString())
    {
        // A key set before the window loads opens it straight on the detail panel, as the save
        // test shows. The description is cleared so a pick check sees only what the window writes.
        glCodiceScelto = chiave;
        glDescrizioneScelta.clear();
        w = new GesCaus;
        ASSERT_TRUE(w->Form_Load());
        w->show();
        w->activateWindow();
        pump();
        ASSERT_TRUE(w->isActiveWindow());
    }

    // The detail panel of one causal: its code typed in the code box, then "&GESTISCI".
    void gestisci(const QString &codice)
    {
        apri();
        // The focus starts on the code box, so the keys go there.
        tasti(codice);
        clic(w->cmdRt[1]);
        ASSERT_TRUE(w->pctDati->isVisible());
    }

    QStringList colonna(int c) const
    {
        QStringList r;
        const QAbstractItemModel *m = w->TDBGrid1->model();
        for (int i = 0; i < m->rowCount(); ++i)
            r << m->index(i, c).data().toString();
        return r;
    }

    QStringList causale(const QString &codice) const
    {
        // One "Descrizione|Segno|Tipo|Azione" string, or an empty list when the code is absent.
        return Righe(QStringLiteral("SELECT Descrizione, Segno, Tipo, Azione FROM TabCausali WHERE Codice = '") + codice +
                     QLatin1Char('\''));
    }

    // QTemporaryDir removes the directory and the ini file in it when the fixture is destroyed.
    QTemporaryDir cartella;
    ScriptedMsgBox box;
    QPointer<GesCaus> w;
};

TEST_F(GesCausTest, OpensOnTheWholeListOrderedByCode)
{
    apri();
    EXPECT_EQ(w->windowTitle(), QStringLiteral("GESTIONE CAUSALI"));
    EXPECT_EQ(fuoco(), w->CodTab);
    EXPECT_EQ(LimiteDigitazione(w->CodTab), 5);
    // All eleven causals of SetUp, with 001 first.
    EXPECT_EQ(colonna(GesCaus::ColCodice).size(), 11);
    EXPECT_EQ(colonna(GesCaus::ColCodice).first(), QStringLiteral("001"));
    EXPECT_FALSE(w->cmdRt[0]->isVisible());
    EXPECT_EQ(w->cmdRt[1]->text(), QStringLiteral("&GESTISCI"));
    EXPECT_TRUE(w->cmdRt[1]->isVisible());
    // Blue for money in, dark red for the rest; the action's text as a bold tip.
    const QAbstractItemModel *m = w->TDBGrid1->model();
    // Row 0 is 001 (sign '+', kind V), in blue; row 1 is 002 (sign '-', kind P), in dark red.
    EXPECT_EQ(m->index(0, GesCaus::ColCodice).data(Qt::ForegroundRole).value<QColor>(), QColor(0, 0, 170));
    EXPECT_EQ(m->index(1, GesCaus::ColCodice).data(Qt::ForegroundRole).value<QColor>(), QColor(170, 0, 0));
    // Row 3 is 005, stored with action 91; only the action column carries a tip.
    EXPECT_EQ(m->index(3, GesCaus::ColAzione).data(Qt::ToolTipRole).toString(),
              QStringLiteral("<b>Distacco Cedola (decrementa Inv.Eff)</b>"));
    EXPECT_FALSE(m->index(3, GesCaus::ColDescrizione).data(Qt::ToolTipRole).isValid());
    // cmdRt[2] closes without a pick, leaving both globals empty.
    clic(w->cmdRt[2]);
    EXPECT_FALSE(w->isVisible());
    EXPECT_EQ(glCodiceScelto, QString());
    EXPECT_EQ(glDescrizioneScelta, QString());
}

TEST_F(GesCausTest, ADigitCodeIsPaddedAndItsSingleMatchIsPicked)
{
    apri();
    tasti(QStringLiteral("5"));
    // "5" alone is no stored code, so the button offers an insert.
    EXPECT_EQ(w->cmdRt[1]->text(), QStringLiteral("&INSERISCI"));
    tasto(Qt::Key_Tab);
    // Leaving the box pads a digit code to three places; the single match 005 gives state 1 and a
    // confirm button.
    EXPECT_EQ(w->CodTab->text(), QStringLiteral("005"));
    EXPECT_EQ(colonna(GesCaus::ColCodice), QStringList{QStringLiteral("005")});
    EXPECT_EQ(w->statoElenco(), 1);
    ASSERT_TRUE(w->cmdRt[0]->isVisible());
    EXPECT_EQ(w->cmdRt[0]->text(), QStringLiteral("&CONFERMA"));
    // Confirm writes the code and description into the globals and closes the window.
    clic(w->cmdRt[0]);
    EXPECT_FALSE(w->isVisible());
    EXPECT_EQ(glCodiceScelto, QStringLiteral("005"));
    EXPECT_EQ(glDescrizioneScelta, QStringLiteral("CEDOLA"));
}

TEST_F(GesCausTest, AnUnknownCodeOpensTheDetailToInsertIt)
{
    apri();
    tasti(QStringLiteral("zz"));
    // The typed text is uppercased. No match gives state 2 and no confirm button.
    EXPECT_EQ(w->CodTab->text(), QStringLiteral("ZZ"));
    EXPECT_FALSE(w->cmdRt[0]->isVisible());
    EXPECT_EQ(w->cmdRt[1]->text(), QStringLiteral("&INSERISCI"));
    EXPECT_EQ(w->statoElenco(), 2);
    clic(w->cmdRt[1]);
    ASSERT_TRUE(w->pctDati->isVisible());
    EXPECT_FALSE(w->pctElenco->isVisible());
    EXPECT_EQ(w->Cod2->text(), QStringLiteral("ZZ"));
    EXPECT_FALSE(w->Cod2->isEnabled());
    EXPECT_EQ(w->Txt[1]->text(), QString());
    // A new causal starts with a one-space sign, and no delete button.
    EXPECT_EQ(w->Txt[2]->text(), QStringLiteral(" "));
    EXPECT_FALSE(w->CmdT[2]->isVisible());
    EXPECT_EQ(fuoco(), w->Txt[1]);

    tasti(QStringLiteral("nuova"));
    tasto(Qt::Key_Return);
    tasti(QStringLiteral("n"));  // a full sign moves on to the kind
    EXPECT_EQ(fuoco(), w->cmbCaus);
    tasti(QStringLiteral("k"));  // "K=SALDO SKANDIA" proposes "+"
    EXPECT_EQ(w->Txt[2]->text(), QStringLiteral("+"));
    clic(w->CmdT[0]);
    EXPECT_TRUE(box.calls.empty());
    // Saved with the sign K proposed and action 50; the 'n' typed before was replaced.
    EXPECT_EQ(causale(QStringLiteral("ZZ")), QStringList{QStringLiteral("NUOVA|+|K|50")});
    EXPECT_TRUE(w->pctElenco->isVisible());
    EXPECT_EQ(w->Cod2->text(), QString());
    // Back on the list, which is still filtered on the new code.
    EXPECT_EQ(colonna(GesCaus::ColCodice), QStringList{QStringLiteral("ZZ")});
}

TEST_F(GesCausTest, AHeaderClickOrdersByItsColumnKeepingTheFilter)
{
    apri();
    // "0" keeps the five codes that start with 0.
    tasti(QStringLiteral("0"));
    QHeaderView *testata = w->TDBGrid1->horizontalHeader();
    const int x = testata->sectionViewportPosition(GesCaus::ColDescrizione) + 40;
    const QPoint punto(x, testata->height() / 2);
    // A right click orders descending, a left click ascending; the five rows of the filter stay.
    QTest::mouseClick(testata->viewport(), Qt::RightButton, {}, punto);
    pump();
    EXPECT_EQ(colonna(GesCaus::ColDescrizione),
              (QStringList{QStringLiteral("VERSAMENTO SUCC."), QStringLiteral("VERSAMENTO"), QStringLiteral("RIMBORSO"),
                           QStringLiteral("GIROCONTO"), QStringLiteral("CEDOLA")}));
    QTest::mouseClick(testata->viewport(), Qt::LeftButton, {}, punto);
    pump();
    EXPECT_EQ(colonna(GesCaus::ColDescrizione).first(), QStringLiteral("CEDOLA"));
    EXPECT_EQ(colonna(GesCaus::ColCodice).size(), 5);
}

TEST_F(GesCausTest, FilterTextsMatchLiterally)
{
    struct Caso {
        bool descrizione;
        const char *testo;
        QStringList codici;
    } casi[] = {
        {false, "a%", {QStringLiteral("A%1")}},
        {false, "a_", {QStringLiteral("A_1")}},
        {false, "[", {QStringLiteral("[1")}},
        {true, "l'a", {QStringLiteral("L1")}},
        {true, "sconto 10%", {QStringLiteral("A%1")}},
    };
    for (const Caso &c : casi) {
        // A fresh window per case, deleted at its end.
        apri();
        if (c.descrizione) {
            tasto(Qt::Key_Tab);  // leaving the empty code box switches to the description
            ASSERT_EQ(fuoco(), w->DescTab);
            EXPECT_FALSE(w->CodTab->isVisible());
        }
        tasti(QLatin1String(c.testo));
        // "a%" gives A%1 but not AB1 or A_1; "a_" gives only A_1; "[" gives only [1. "l'a" gives
        // L'ANNO but not LANNO. No error box appears for any of these texts.
        EXPECT_EQ(colonna(GesCaus::ColCodice), c.codici) << c.testo;
        EXPECT_TRUE(box.calls.empty()) << c.testo;
        delete w.data();
    }
}

TEST_F(GesCausTest, KindsAndActionsProposeTheirSign)
{
    gestisci(QStringLiteral("001"));
    EXPECT_EQ(w->Txt[2]->text(), QStringLiteral("+"));
    struct Passo {
        // A pointer to member picks which combo box takes the focus and the keys of the step.
        QComboBox *GesCaus::*lista;
        std::vector<Qt::Key> tasti;
        const char *segno;
        int azioni;
    } passi[] = {
        // Down through the kinds to REINVESTIMENTO, which proposes N.
        {&GesCaus::cmbCaus, {Qt::Key_Home, Qt::Key_Down, Qt::Key_Down, Qt::Key_Down, Qt::Key_Down, Qt::Key_Down}, "N", 1},
        // VERSAMENTO proposes nothing: its first action is selected quietly.
        {&GesCaus::cmbCaus, {Qt::Key_Home}, "N", 4},
        // Another action of V writes its own sign.
        {&GesCaus::cmbAzione, {Qt::Key_Down}, "+", 4},
        // Up from CEDOLA to PLUS/MINUS, whose only action has no sign: the sign stays.
        {&GesCaus::cmbCaus, {Qt::Key_End, Qt::Key_Up}, "+", 1},
    };
    int n = 0;
    for (const Passo &p : passi) {
        (w->*p.lista)->setFocus();
        pump();
        for (Qt::Key k : p.tasti)
            tasto(k);
        // n numbers the step in failure messages.
        EXPECT_EQ(w->Txt[2]->text(), QLatin1String(p.segno)) << n;
        EXPECT_EQ(w->cmbAzione->count(), p.azioni) << n;
        ++n;
    }
    // The last step ends on X=PLUS/MINUS, with its one action selected.
    EXPECT_EQ(w->cmbCaus->currentText(), QStringLiteral("X=PLUS/MINUS"));
    EXPECT_EQ(w->cmbAzione->currentText(), QStringLiteral("Plus/Minusvalenza"));
}

TEST_F(GesCausTest, AStoredCausalShowsItsOwnSign)
{
    // 009: kind V, action 1 ("+Versamento Successivo"), stored with sign N.
    gestisci(QStringLiteral("009"));
    EXPECT_EQ(w->Cod2->text(), QStringLiteral("009"));
    EXPECT_EQ(w->Txt[1]->text(), QStringLiteral("VERSAMENTO SUCC."));
    EXPECT_EQ(w->Txt[2]->text(), QStringLiteral("N"));
    EXPECT_EQ(w->cmbCaus->currentText(), QStringLiteral("V=VERSAMENTO"));
    EXPECT_EQ(w->cmbAzione->currentText(), QStringLiteral("Versamento Successivo"));
    // Saved unchanged, the row is written back with its own sign N, not the one its kind or action
    // would propose.
    clic(w->CmdT[0]);
    EXPECT_EQ(causale(QStringLiteral("009")), QStringList{QStringLiteral("VERSAMENTO SUCC.|N|V|1")});

    // A stored action past its kind's list selects none, and a save is refused until one is chosen.
    delete w.data();
    // "la" is uppercased to LA, stored with action 4.
    gestisci(QStringLiteral("la"));
    EXPECT_EQ(w->cmbAzione->currentIndex(), -1);
    clic(w->CmdT[0]);
    ASSERT_EQ(box.calls.size(), 1u);
    EXPECT_EQ(box.calls[0].text, QStringLiteral("INDICARE IL TIPO E L'AZIONE DELLA CAUSALE"));
    EXPECT_TRUE(w->pctDati->isVisible());
    // The refused save left the row as it was.
    EXPECT_EQ(causale(QStringLiteral("LA")), QStringList{QStringLiteral("LANNO|+|V|4")});
}

TEST_F(GesCausTest, ATotalPayoutCausalFromTheSettingsTakesActionEleven)
{
    // In section PARAMETRI, Causali0 names codes 007 and 002, separated by '|'.
    ScriviIni(glFileIniComune, QStringLiteral("PARAMETRI"), QStringLiteral("Causali0"), QStringLiteral("007|002|"));
    gestisci(QStringLiteral("002"));
    // 002 opens on its stored action 10; tabbing out of the kind turns it into 11.
    EXPECT_EQ(w->cmbAzione->currentData().toInt(), 10);
    w->cmbCaus->setFocus();
    pump();
    tasto(Qt::Key_Tab);
    EXPECT_EQ(w->cmbAzione->currentData().toInt(), 11);
    EXPECT_EQ(w->cmbAzione->currentText(), QStringLiteral("Liquidazione Totale"));

    // A code the setting does not name keeps its action.
    delete w.data();
    gestisci(QStringLiteral("001"));
    w->cmbCaus->setFocus();
    pump();
    // For 001, which the setting does not name, choosing kind P gives action 10, not 11.
    tasti(QStringLiteral("p"));
    tasto(Qt::Key_Tab);
    EXPECT_EQ(w->cmbAzione->currentData().toInt(), 10);
}

TEST_F(GesCausTest, AWrongSignIsRefusedWhenLeft)
{
    gestisci(QStringLiteral("001"));
    w->Txt[2]->setFocus();
    pump();
    // The sign field holds one character, so "x" leaves it at once and is refused, with a title
    // that ends in field number 2.
    tasti(QStringLiteral("x"));
    ASSERT_EQ(box.calls.size(), 1u);
    EXPECT_EQ(box.calls[0].text, QStringLiteral("SEGNO ERRATO O ESISTENTE"));
    EXPECT_EQ(box.calls[0].title, QStringLiteral("QUORVAN -ERRORE N. 2"));
    EXPECT_EQ(fuoco(), w->Txt[2]);
    // "-" is accepted, and the focus goes on to the kind.
    tasti(QStringLiteral("-"));
    EXPECT_EQ(box.calls.size(), 1u);
    EXPECT_EQ(fuoco(), w->cmbCaus);
}

TEST_F(GesCausTest, DeleteIsOfferedForASingleMatchAndAsksFirst)
{
    // Several rows: no delete on the detail panel.
    apri();
    // With no filter, GESTISCI opens the first row, 001.
    clic(w->cmdRt[1]);
    EXPECT_EQ(w->Cod2->text(), QStringLiteral("001"));
    EXPECT_FALSE(w->CmdT[2]->isVisible());
    delete w.data();

    apri();
    tasti(QStringLiteral("003"));
    clic(w->cmdRt[1]);
    ASSERT_TRUE(w->CmdT[2]->isVisible());
    // No to the first question, Yes to the second.
    box.answer(vb::No).answer(vb::Yes);
    clic(w->CmdT[2]);
    ASSERT_EQ(box.calls.size(), 1u);
    EXPECT_EQ(box.calls[0].text, QStringLiteral("Elimino il codice 003 ?"));
    EXPECT_EQ(box.calls[0].title, QStringLiteral("ELIMINAZIONE RECORD"));
    EXPECT_TRUE(box.calls[0].style & vb::DefaultButton2);
    // After No: one question, back on the list, and the row is kept.
    EXPECT_TRUE(w->pctElenco->isVisible());
    EXPECT_EQ(causale(QStringLiteral("003")).size(), 1);
    // Asked again and answered Yes: the row goes, and the list filtered on 003 is empty.
    clic(w->cmdRt[1]);
    clic(w->CmdT[2]);
    EXPECT_TRUE(causale(QStringLiteral("003")).isEmpty());
    EXPECT_TRUE(colonna(GesCaus::ColCodice).isEmpty());
}

TEST_F(GesCausTest, SavesThatCannotBeMadeAreReported)
{
    // Opened with a typed key (the movement search): the detail panel has no code to save under.
    apri(QStringLiteral("001"));
    ASSERT_TRUE(w->pctDati->isVisible());
    EXPECT_EQ(w->Cod2->text(), QString());
    clic(w->CmdT[0]);
    ASSERT_EQ(box.calls.size(), 1u);
    EXPECT_EQ(box.calls[0].text, QStringLiteral("MANCA IL CODICE DELLA CAUSALE"));
    EXPECT_EQ(box.calls[0].title, QStringLiteral("QUORVAN -DATI ASSENTI"));
    // Still the eleven causals of SetUp.
    EXPECT_EQ(Righe(QStringLiteral("SELECT COUNT(*) FROM TabCausali")), QStringList{QStringLiteral("11")});
    delete w.data();

    // A write the database refuses is reported; the panel stays with what was typed.
    sqlite3 *h = nullptr;
    ASSERT_EQ(sqlite3_open(QFile::encodeName(glPathDbOperativo).constData(), &h), SQLITE_OK);
    // Added over a direct sqlite3 connection, this trigger aborts every UPDATE of TabCausali.
    ASSERT_EQ(sqlite3_exec(h, "CREATE TRIGGER NoCausali BEFORE UPDATE ON TabCausali BEGIN SELECT RAISE(ABORT, 'bloccato'); END",
                           nullptr, nullptr, nullptr),
              SQLITE_OK);
    sqlite3_close(h);
    gestisci(QStringLiteral("001"));
    // End moves the cursor to the end of the description, so " bis" is appended and shown
    // uppercased.
    tasto(Qt::Key_End);
    tasti(QStringLiteral(" bis"));
    clic(w->CmdT[0]);
    // The message is at index 1 because the first part's refusal is still recorded; box.calls is
    // not cleared in between.
    ASSERT_EQ(box.calls.size(), 2u);
    EXPECT_TRUE(box.calls[1].text.endsWith(QStringLiteral("Errore in scrittura: operazione impossibile")));
    EXPECT_TRUE(w->pctDati->isVisible());
    EXPECT_EQ(w->Txt[1]->text(), QStringLiteral("VERSAMENTO BIS"));
    EXPECT_EQ(causale(QStringLiteral("001")), QStringList{QStringLiteral("VERSAMENTO|+|V|0")});
}

TEST_F(GesCausTest, TheMovementWindowTakesThePickedCausal)
{
    InstallaFinestreMovimenti();
    GesMovim g;
    ASSERT_TRUE(g.Form_Load());
    g.show();
    g.activateWindow();
    pump();
    bool guidato = false;
    quandoModale([&](QWidget *modale) {
        auto *c = qobject_cast<GesCaus *>(modale);
        ASSERT_NE(c, nullptr);
        guidato = true;
        // "2" becomes 002 on Tab, a single match, and confirm picks it.
        tasti(QStringLiteral("2"));
        tasto(Qt::Key_Tab);
        clic(c->cmdRt[0]);
    });
    // F4 on GesMovim's field 5 opens the causals window as a modal.
    g.Txt[5]->setFocus();
    pump();
    tasto(Qt::Key_F4);
    ASSERT_TRUE(guidato);
    EXPECT_EQ(g.Txt[5]->text(), QStringLiteral("002"));
    GesMovim::ImpostaRicerche({});
}

} // namespace
