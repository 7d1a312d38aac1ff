// The kind tables: the one-kind editor and the grid it opens, driven by keys and clicks.
#include "common/DbFixture.h"
#include "common/KeyInput.h"
#include "common/Seams.h"
#include "dao/Database.h"
#include "dao/Recordset.h"
#include "movements/AggTipi.h"
#include "movements/GesTipi.h"
#include "shell/Global.h"
#include "platform/LimiteDigitazione.h"

#include <QAbstractItemModel>
#include <QApplication>
#include <QClipboard>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTemporaryDir>

namespace {

using namespace tastiera;

QStringList CodiciTipi(const QString &tabella = QStringLiteral("TipiTelefono"))
{
    QStringList r;
    // A snapshot is opened, so each call reads the codes as they stand at that moment and sees
    // every write the window under test has made before it.
    RecordsetPtr rs = glDbOperativo->OpenRecordset(QStringLiteral("SELECT Codice FROM ") + tabella + QStringLiteral(" ORDER BY Codice"),
                                                   dao::dbOpenSnapshot);
    for (; !rs->Eof(); rs->MoveNext())
        r << rs->Fields("Codice").Value().toString();
    return r;
}

// The four kinds CELL, FAX, TEL and TELEX seeded here are what the counts ("Record totali=4"), the
// prefix matches and the expected lists in every test below rest on.
class AggTipiTest : public DbTest {
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        glDbOperativo->Execute(QStringLiteral("INSERT INTO TipiTelefono (Codice) VALUES ('CELL'), ('FAX'), ('TEL'), ('TELEX')"));
    }
    // The table, title and label are set before Carica because the window builds its caption and
    // the code label from them. The ASSERT only leaves this helper on failure, so the calling test
    // goes on with a window that did not open.
    void apri(AggTipi &w, const QString &tabella = QStringLiteral("TipiTelefono"))
    {
        w.plTabNome = tabella;
        w.plTitolo = QStringLiteral("TIPI COMUNICAZIONE TEL./FAX");
        w.plDesCod = QStringLiteral("Tipo");
        w.Carica();
        ASSERT_TRUE(w.tabellaAperta());
        w.show();
        w.activateWindow();
        pump();
        // The code box gets the focus only after the window is shown, made active and its events
        // pumped, so the keys sent next start in it.
        w.Cod1->setFocus();
        pump();
    }
    // Types a beginning of a code and confirms it with Return, which makes the window look for a
    // kind starting with that text.
    static void cerca(const QString &testo)
    {
        tasti(testo);
        tasto(Qt::Key_Return);
    }
};

// Carica puts "  GESTIONE " before the title, limits the code box to 20 characters and writes the
// count of kinds in the second panel.
TEST_F(AggTipiTest, LoadSizesTheCodeBoxAndCountsTheKinds)
{
    ScriptedMsgBox box;
    AggTipi w;
    apri(w);
    EXPECT_EQ(w.windowTitle(), QStringLiteral("  GESTIONE TIPI COMUNICAZIONE TEL./FAX"));
    EXPECT_EQ(w.Lcod->text(), QStringLiteral("Tipo"));
    EXPECT_EQ(LimiteDigitazione(w.Cod1), 20);
    EXPECT_EQ(w.Pannello[1]->text(), QStringLiteral(" Record totali=4"));
    EXPECT_FALSE(w.Cmdv[1]->isVisible());
    // With the initial blank "+" shows the first kind; "-" on the first changes nothing.
    clic(w.Muoviti[0]);
    EXPECT_EQ(w.Cod1->text(), QStringLiteral("CELL"));
    EXPECT_FALSE(w.Cod1->isEnabled());
    clic(w.Muoviti[1]);
    EXPECT_EQ(w.Cod1->text(), QStringLiteral("CELL"));
    EXPECT_TRUE(box.calls.empty());
}

// Each case deletes FO and builds its own message box and window, so the "fo" typed with Yes does
// not make the next "fo" case find a kind.
TEST_F(AggTipiTest, TypedBeginningsShowAKindOrAskToInsertIt)
{
    struct Caso {
        const char *digitato;
        // Also tells whether an answer is scripted at all: 0 scripts none, and the case then
        // requires that no box appears.
        int risposta;           // to "TIPO INESISTENTE: INSERISCI", 0 when it must not be asked
        const char *mostrato;   // the code box afterwards
    };
    const Caso casi[] = {
        {"te", 0, "TEL"},         // the first in index order, typed in capitals
        {"telex", 0, "TELEX"},
        {"ce", 0, "CELL"},
        {"fo", vb::Yes, " "},     // FO added, back to entry
        {"fo", vb::No, "FO"},     // back to the box, nothing written
    };
    for (const Caso &c : casi) {
        SCOPED_TRACE(c.digitato);
        glDbOperativo->Execute(QStringLiteral("DELETE FROM TipiTelefono WHERE Codice = 'FO'"));
        ScriptedMsgBox box;
        if (c.risposta)
            box.answer(c.risposta);
        AggTipi w;
        apri(w);
        cerca(QString::fromLatin1(c.digitato));
        EXPECT_EQ(w.Cod1->text(), QString::fromLatin1(c.mostrato));
        // A kind found shows no message, locks the code box and shows the delete button Cmdv[2].
        if (c.risposta == 0) {
            EXPECT_TRUE(box.calls.empty());
            EXPECT_FALSE(w.Cod1->isEnabled());
            EXPECT_TRUE(w.Cmdv[2]->isVisible());
            continue;
        }
        // A kind not found asks exactly once, with No as the default button, and gives the code
        // box back with the focus whichever answer is chosen.
        ASSERT_EQ(box.calls.size(), 1u);
        EXPECT_EQ(box.calls[0].text, QStringLiteral("TIPO INESISTENTE: INSERISCI"));
        EXPECT_EQ(box.calls[0].style, vb::YesNo + vb::Question + vb::DefaultButton2);
        EXPECT_EQ(box.calls[0].title, QStringLiteral("QUORVAN -INSERIMENTO"));
        EXPECT_TRUE(w.Cod1->isEnabled());
        EXPECT_EQ(QApplication::focusWidget(), w.Cod1);
        // Yes writes FO, so the table has five codes; No writes nothing and keeps four.
        EXPECT_EQ(CodiciTipi().contains(QStringLiteral("FO")), c.risposta == vb::Yes);
        EXPECT_EQ(CodiciTipi().size(), c.risposta == vb::Yes ? 5 : 4);
    }
}

// Confirming a kind that was found and shown writes no new row and resets the code box to a single
// space, ready for the next entry.
TEST_F(AggTipiTest, ConfirmAddsNothingForAShownKindAndDeleteAsksFirst)
{
    ScriptedMsgBox box;
    AggTipi w;
    apri(w);
    cerca(QStringLiteral("fax"));
    clic(w.Cmdv[1]);
    EXPECT_EQ(CodiciTipi().size(), 4);
    EXPECT_EQ(w.Cod1->text(), QStringLiteral(" "));

    cerca(QStringLiteral("fax"));
    // The answer is scripted before the click because the question is asked during it.
    box.answer(vb::No);
    clic(w.Cmdv[2]);
    ASSERT_EQ(box.calls.size(), 1u);
    EXPECT_EQ(box.calls[0].text, QStringLiteral("CONFERMI LA CANCELLAZIONE DEL TIPO"));
    EXPECT_EQ(box.calls[0].style, vb::YesNo + vb::Question + vb::DefaultButton2);
    EXPECT_EQ(w.Cod1->text(), QStringLiteral("FAX"));
    EXPECT_TRUE(w.Cmdv[2]->isVisible());
    // With Yes the kind is removed and the code box is unlocked for a new entry.
    box.answer(vb::Yes);
    clic(w.Cmdv[2]);
    EXPECT_FALSE(CodiciTipi().contains(QStringLiteral("FAX")));
    EXPECT_TRUE(w.Cod1->isEnabled());

    // An empty code is refused with its message.
    tasti(QStringLiteral(" "));
    tasto(Qt::Key_Tab);
    // Three boxes: the two delete questions, then the refusal of the blank code on Tab.
    ASSERT_EQ(box.calls.size(), 3u);
    EXPECT_EQ(box.calls[2].text, QStringLiteral("INDICARE UN TIPO"));
    EXPECT_EQ(box.calls[2].title, QStringLiteral("QUORVAN -CODICE"));
}

// Cancel is the scripted answer to the retry/cancel question, so the failed open of a table that
// is not a kind table ends at once.
TEST_F(AggTipiTest, OnlyTheKindTablesOpen)
{
    ScriptedMsgBox box(vb::Cancel);
    AggTipi w;
    w.plTabNome = QStringLiteral("Clienti");
    w.Carica();
    EXPECT_FALSE(w.tabellaAperta());
    ASSERT_EQ(box.calls.size(), 1u);
    EXPECT_TRUE(box.calls[0].text.startsWith(QStringLiteral("ERRORE IN APERTURA TABELLA 'Clienti'\n")));
    EXPECT_EQ(box.calls[0].style, vb::RetryCancel + vb::Exclamation);
    EXPECT_EQ(box.calls[0].title, QStringLiteral("ERRORE IN APERTURA TABELLA"));

    // A name carrying a second statement is refused as a whole: the error quotes it unchanged and
    // TipiTelefono keeps its four codes.
    GesTipi g;
    g.plTabNome = QStringLiteral("Clienti; DROP TABLE TipiTelefono");
    EXPECT_FALSE(g.Carica());
    ASSERT_EQ(box.calls.size(), 2u);
    EXPECT_EQ(box.calls[1].text, QStringLiteral("ERRORE IN APERTURA TABELLA 'Clienti; DROP TABLE TipiTelefono'"));
    EXPECT_EQ(CodiciTipi().size(), 4);
}

TEST_F(AggTipiTest, F4OpensTheGridOfTheSameTable)
{
    ScriptedMsgBox box;
    AggTipi w;
    apri(w);
    QString didascalia;
    int righe = 0, lunghezza = 0;
    // F4 opens the grid as a modal window; this callback runs once it appears, reads what the test
    // checks and closes it with Command1, so the modal loop ends and the test goes on.
    quandoModale([&](QWidget *modale) {
        auto *g = qobject_cast<GesTipi *>(modale);
        // An ASSERT here leaves only the callback; the captured values then keep their defaults
        // and the checks after the F4 fail.
        ASSERT_NE(g, nullptr);
        didascalia = g->windowTitle();
        righe = g->TDBGrid1->model()->rowCount();
        lunghezza = g->plMaxLen;
        clic(g->Command1);
    });
    tasti(QStringLiteral("t"));
    tasto(Qt::Key_F4);
    pump();
    EXPECT_EQ(didascalia, QStringLiteral("  COMUNICAZIONE TEL./FAX"));
    EXPECT_EQ(righe, 5);   // four kinds and the row for a new one
    EXPECT_EQ(lunghezza, 20);
    // The typed "t" is shown in capitals and is still in the box after the grid closes.
    EXPECT_EQ(w.Cod1->text(), QStringLiteral("T"));
    EXPECT_TRUE(box.calls.empty());
}

// Reuses the four seeded kinds; the grid shows them plus a fifth row for a new code.
class GesTipiTest : public AggTipiTest {
protected:
    void apriGriglia(GesTipi &g)
    {
        g.plTabNome = QStringLiteral("TipiTelefono");
        g.plTitolo = QStringLiteral("TIPI COMUNICAZIONE TEL./FAX");
        // A limit of 10 instead of the editor's 20 makes the cut visible with short words.
        g.plMaxLen = 10;
        ASSERT_TRUE(g.Carica());
        g.show();
        g.activateWindow();
        pump();
    }
    // Puts the focus on the grid and makes the first column of the given row current, ready for
    // typing.
    static void cella(GesTipi &g, int riga)
    {
        g.TDBGrid1->setFocus();
        g.TDBGrid1->setCurrentIndex(g.TDBGrid1->model()->index(riga, 0));
        pump();
    }
};

TEST_F(GesTipiTest, CodesAreCutToTheirLengthAndKeepTheirCase)
{
    ScriptedMsgBox box;
    GesTipi g;
    apriGriglia(g);
    // The new row: eleven letters typed, ten kept.
    cella(g, 4);
    // Worked trace: the eleventh character "1" is refused, leaving "segreteria"; Backspace drops
    // the final "a" and "x" gives "segreterix", kept in lower case.
    tasti(QStringLiteral("segreteria1"));
    tasto(Qt::Key_Backspace);
    tasti(QStringLiteral("x"));
    tasto(Qt::Key_Return);
    // A twelve-character paste over an existing code.
    QApplication::clipboard()->setText(QStringLiteral("cellulare123"));
    cella(g, 0);
    tasto(Qt::Key_F2);
    // Ctrl+A selects the old code so that the paste replaces it instead of adding to it.
    tasto(Qt::Key_A, Qt::ControlModifier);
    tasto(Qt::Key_V, Qt::ControlModifier);
    tasto(Qt::Key_Return);
    clic(g.Command1);
    EXPECT_TRUE(box.calls.empty());
    EXPECT_EQ(CodiciTipi(), (QStringList{QStringLiteral("cellulare1"), QStringLiteral("FAX"), QStringLiteral("segreterix"),
                                         QStringLiteral("TEL"), QStringLiteral("TELEX")}));
}

// Typing TEL over FAX makes a duplicate: when the row is written it fails with an OK-only "ERRORE:
// " message, the grid keeps the typed TEL, the table keeps FAX and the window stays open.
TEST_F(GesTipiTest, ADuplicateIsReportedAndKeptAndADeleteAsksNothing)
{
    ScriptedMsgBox box;
    GesTipi g;
    apriGriglia(g);
    cella(g, 1);
    tasti(QStringLiteral("TEL"));
    tasto(Qt::Key_Return);
    clic(g.cmdExcel);   // the focus leaves the grid: the row is written
    ASSERT_GE(box.calls.size(), 1u);
    EXPECT_TRUE(box.calls[0].text.startsWith(QStringLiteral("ERRORE: ")));
    EXPECT_EQ(box.calls[0].style, vb::OKOnly);
    EXPECT_EQ(g.TDBGrid1->model()->index(1, 0).data().toString(), QStringLiteral("TEL"));
    EXPECT_TRUE(CodiciTipi().contains(QStringLiteral("FAX")));
    EXPECT_TRUE(g.isVisible());
    // Escape gives the edit up; Delete removes the row at once.
    cella(g, 1);
    // Escape drops the failed edit and the row shows FAX again.
    tasto(Qt::Key_Escape);
    EXPECT_EQ(g.TDBGrid1->model()->index(1, 0).data().toString(), QStringLiteral("FAX"));
    // The count is taken before Delete to prove that Delete removes the row without a question.
    const size_t prima = box.calls.size();
    tasto(Qt::Key_Delete);
    EXPECT_EQ(box.calls.size(), prima);
    EXPECT_EQ(CodiciTipi(), (QStringList{QStringLiteral("CELL"), QStringLiteral("TEL"), QStringLiteral("TELEX")}));
    clic(g.Command1);
    EXPECT_FALSE(g.isVisible());
}

TEST_F(GesTipiTest, TheExportIsKeyedByTheTable)
{
    ScriptedMsgBox box;
    RecordingLauncher lancio;
    QTemporaryDir cartella;
    // The folder is given with its trailing separator, since the export file is expected directly
    // inside it.
    glCartellaTemp = cartella.path() + QLatin1Char('/');
    GesTipi g;
    apriGriglia(g);
    clic(g.cmdExcel);
    QFile file(cartella.filePath(QStringLiteral("EXPTipiTelefono.csv")));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // The export is named after the table, heads its column CODICE and ends every field with ";"
    // and every line with CR LF.
    EXPECT_EQ(QString::fromLatin1(file.readAll()), QStringLiteral("CODICE;\r\nCELL;\r\nFAX;\r\nTEL;\r\nTELEX;\r\n"));
    glDbOperativo->Execute(QStringLiteral("DELETE FROM TipiTelefono"));
    // With the table emptied, a second export writes nothing and reports it.
    clic(g.cmdExcel);
    ASSERT_FALSE(box.calls.empty());
    EXPECT_EQ(box.calls.back().text, QStringLiteral("NESSUN DATO DA ESPORTARE"));
    g.close();
    // The temporary folder is removed when this test ends, so the global path is cleared and later
    // tests do not write into it.
    glCartellaTemp.clear();
}

}
