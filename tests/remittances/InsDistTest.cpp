// The remittance entry window driven as a user drives it: one key or mouse step at a time, with
// the event loop turning in between, over a fresh base folder.
#include "common/DbFixture.h"
#include "common/KeyInput.h"
#include "common/Seams.h"
#include "remittances/TabelleDiProva.h"
#include "dao/Database.h"
#include "dao/Field.h"
#include "dao/Recordset.h"
#include "dao/Workspace.h"
#include "dao/DaoTypes.h"
#include "data/ModuloStampa.h"
#include "dialogs/ChkCli.h"
#include "dialogs/Datario.h"
#include "products/GesCambi.h"
#include "remittances/InsDist.h"
#include "remittances/SalvaDistinta.h"
#include "shell/Geometria.h"
#include "shell/Global.h"
#include "platform/LimiteDigitazione.h"

#include <QApplication>
#include <QComboBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <QStandardItemModel>
#include <QTableView>
#include <QtTest/QTest>
#include <sqlite3.h>

namespace {

using namespace tastiera;

// Packs three byte values into one int, lowest byte first (255, 255, 192); SetUp stores it in
// glColoreRicerca before each window opens.
constexpr qint32 kGialloRicerca = 255 | (255 << 8) | (192 << 16);
// The one character, code 10, that the expected saved rows carry after each product code; the
// SalvaDistinta test shows CodiceSalvato adding it only to codes of at most 14 characters.
const QString kMarca = QString(QChar(10));

// Every row of a table as text, in key order: what "exactly as before" compares.
QStringList righe(const DatabasePtr &db, const QString &tabella)
{
    // Each row becomes one string of its fields joined by '|', so two snapshots of a table compare
    // as plain lists of text.
    QStringList r;
    // ORDER BY the first two columns (code, then progressive where the table has one) keeps the
    // list stable whatever order the rows were written in.
    RecordsetPtr rs = db->OpenRecordset(QStringLiteral("SELECT * FROM ") + tabella +
                                            QStringLiteral(" ORDER BY 1, 2"),
                                        dao::dbOpenSnapshot);
    for (; !rs->Eof(); rs->MoveNext()) {
        QStringList campi;
        for (int i = 0; i < rs->FieldCount(); ++i)
            campi << rs->Fields(i).Value().toString();
        r << campi.join(QLatin1Char('|'));
    }
    return r;
}

// Each test gets a fresh database from DbTest, the remittance tables, and a known set of globals,
// then drives one InsDist window held in w.
class InsDistTest : public DbTest {
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        // The remittance tables must exist before InsDist::Carica runs in apri, or the load has
        // nothing to read.
        InserisciTabelleDistinte();
        // Every global the window reads is reset here, so a value left by an earlier test, such as
        // a chosen client or a non-zero outcome, cannot leak into the next one.
        glColoreRicerca = kGialloRicerca;
        glCodiceEuro = glMonetaBase = QStringLiteral("EUR");
        glCodiceLire = QStringLiteral("LIT");
        // Euro is both the base currency and the euro code; lire get their own code and fixed
        // rate, which the movement in LIT in copiaDiLavoro relies on.
        glCambioLire = 1936.27;
        // The date fields open on this date, and 15/03/2024 is stored as day number 45366, as the
        // added movement's row shows.
        glDataOggi = QStringLiteral("15/03/2024");
        glAvvioAutonomo = true;
        glCliente = RecordCliente{};
        glEsito = 0;
        glRicercaInCorso = false;
    }

    void TearDown() override
    {
        // w is a QPointer, so it is null when the window has already deleted itself on closing,
        // and the delete does nothing in that case.
        delete w.data();
        // Lets deferred deletes and events run before the next test's fixture starts.
        pump();
        // A test may install its own product lookup; clearing it keeps later tests on the default
        // path.
        gmMostraRicProd = nullptr;
    }

    void apri()
    {
        // Carica reports a failed load through glEsito, so it is checked before the window is
        // shown.
        w = InsDist::Carica();
        ASSERT_EQ(glEsito, 0);
        w->show();
        // Key presses from tasti and tasto go to the active window, so activation is awaited with
        // pump and then asserted.
        w->activateWindow();
        pump();
        ASSERT_TRUE(w->isActiveWindow());
    }

    void scrivi(int campo, const QString &testo)
    {
        // Signals are blocked so the text is set as if already there: no change handlers and no
        // key filtering run, unlike typing with tasti.
        w->Txt[size_t(campo)]->blockSignals(true);
        w->Txt[size_t(campo)]->setText(testo);
        w->Txt[size_t(campo)]->blockSignals(false);
    }

    void vai(int campo)
    {
        // Focus is set and the loop turned so the field's focus-in handlers run first.
        w->Txt[size_t(campo)]->setFocus();
        pump();
        // Any message raised while reaching the field is dropped, so the test counts only what its
        // own keys cause.
        box.calls.clear();
    }

    // Working copy: 1 main only, 2 main and giro, 3 main only; Distinte up to 40; register range
    // up to 12, with a hand-entered row above it.
    void copiaDiLavoro()
    {
        // Movement 2 has a main row (progressive '0') and a giro row ('1'); movement 3 is in LIT
        // with no UT charges and a 14-character code, the most a code may have.
        glDbLavoro->Execute(QStringLiteral(
            "INSERT INTO BkDistinte (dstCodice, dstPrg, dstData, dstDitta, dstCliente, dstCausale, dstMoneta,"
            " dstImporto, dstAssegno, dstBanca, dstSpeseUT, dstCodP0, dstCodP1, dstCodP2, dstCodP3, dstCodP4,"
            " dstChiusa) VALUES"
            " (1, '0', 45366, 'ALFA', 1, '001', 'EUR', 100.5, ' ', 'BPM', 0, 'A1', ' ', 'C3', ' ', ' ', ' '),"
            " (2, '0', 45367, ' ', 2, '007', 'EUR', 200, 'ASS9', ' ', 1.5, 'B1', ' ', ' ', ' ', ' ', ' '),"
            " (2, '1', 45367, ' ', 2, '007', ' ', 200, 'ASS9', ' ', 1.5, 'G1', 'G2', ' ', ' ', ' ', ' '),"
            " (3, '0', 45368, ' ', 1, '001', 'LIT', 50000, ' ', ' ', NULL, 'abcdefghijklmn', ' ', ' ', ' ',"
            " ' ', ' ')"));
        // Distinte already holds 40, so the save in SavingNumbers numbers the three movements 41,
        // 42 and 43.
        glDbOperativo->Execute(QStringLiteral(
            "INSERT INTO Distinte (dstCodice, dstPrg, dstData, dstCliente, dstCausale, dstCodP0, dstChiusa)"
            " VALUES (40, '0', 45000, 1, '001', 'OLD', 'S')"));
        // The register holds 12 and a much higher 800000003; the saved rows become 13 and 14, so
        // numbering continues from 12 rather than from the highest row.
        glDbOperativo->Execute(QStringLiteral(
            "INSERT INTO Distinte04 (dstCodice, dstData, dstCliente, dstCodP) VALUES (12, 45000, 1, 'OLD'),"
            " (800000003, 45000, 1, 'SALDO')"));
    }

    // A user's double click on a row of the grid: a click, then the second press.
    void doppioClic(int riga)
    {
        // The centre of the company cell of that row; a click first selects the row, as a user's
        // first press would.
        const QPoint p = w->TDBGrid1->visualRect(w->modello->index(riga, InsDist::ColDitta)).center();
        QTest::mouseClick(w->TDBGrid1->viewport(), Qt::LeftButton, {}, p);
        pump();
        QTest::mouseDClick(w->TDBGrid1->viewport(), Qt::LeftButton, {}, p);
        pump();
    }

    // Records each message box call (title, text, style) and returns queued answers in order.
    ScriptedMsgBox box;
    // Fixes the clock at 10:00 on the same day as glDataOggi.
    FakeClock orologio{QDateTime(QDate(2024, 3, 15), QTime(10, 0))};
    // A QPointer so tests can tell a window that deleted itself on closing (isNull) from one only
    // hidden.
    QPointer<InsDist> w;
};

TEST_F(InsDistTest, LoadsOverAnEmptyWorkingCopy)
{
    apri();
    EXPECT_EQ(w->windowTitle(), QStringLiteral("INSERIMENTO MOVIMENTI NELLA DISTINTA DOCUMENTI"));
    // With an empty working copy there is nothing to add, save or delete, so buttons 1 to 3 and
    // the Excel button stay hidden.
    for (int i : {1, 2, 3})
        EXPECT_FALSE(w->Command1[size_t(i)]->isVisible());
    EXPECT_FALSE(w->cmdExcel->isVisible());
    EXPECT_EQ(w->Txt[1]->text(), QStringLiteral("15"));
    EXPECT_EQ(w->Txt[2]->text(), QStringLiteral("03"));
    EXPECT_EQ(w->Txt[3]->text(), QStringLiteral("2024"));
    EXPECT_EQ(w->cmbSoc->currentIndex(), -1);
    // Three entries with none selected; entry 1 is the company used in the working copy.
    EXPECT_EQ(w->cmbSoc->count(), 3);
    EXPECT_EQ(w->cmbSoc->itemText(1), QStringLiteral("ALFA"));
    EXPECT_EQ(w->cmbBanca->currentText(), QStringLiteral(" "));
    EXPECT_TRUE(box.calls.empty());
}

TEST_F(InsDistTest, ReopeningOverAWorkingCopyListsItAndOffersTheSave)
{
    copiaDiLavoro();
    apri();
    // Three movements give four rows because movement 2 adds its giro row.
    ASSERT_EQ(w->modello->rowCount(), 4);
    EXPECT_EQ(w->modello->item(0, InsDist::ColNominativo)->text(), QStringLiteral("ROSSI MARIO"));
    EXPECT_EQ(w->modello->item(0, InsDist::ColCausale)->text(), QStringLiteral("VERSAMENTO"));
    // Amounts are shown with a comma for decimals and two decimal places: 100.5 stored shows as
    // 100,50.
    EXPECT_EQ(w->modello->item(0, InsDist::ColImporto)->text(), QStringLiteral("100,50"));
    // The giro row hides its repeated cells but shows number, type, codes and currency.
    const QStandardItem *giroData = w->modello->item(2, InsDist::ColData);
    // The giro row's repeated cells are written in white, while the main row above keeps black.
    EXPECT_EQ(giroData->foreground().color(), QColor(Qt::white));
    EXPECT_EQ(w->modello->item(1, InsDist::ColData)->foreground().color(), QColor(Qt::black));
    EXPECT_EQ(w->modello->item(2, InsDist::ColCod0 + 1)->text(), QStringLiteral("G2"));
    // A non-empty working copy shows the save button and the Excel button.
    EXPECT_TRUE(w->Command1[2]->isVisible());
    EXPECT_EQ(w->Command1[2]->text(), QStringLiteral("&SALVA DIST."));
    EXPECT_TRUE(w->cmdExcel->isVisible());
}

TEST_F(InsDistTest, TypedKeysAreFilteredPerField)
{
    apri();
    vai(19);
    tasti(QStringLiteral("ab1"));
    // Field 19 upper-cases letters; field 7, a product code, does not.
    EXPECT_EQ(w->Txt[19]->text(), QStringLiteral("AB1"));
    vai(7);
    tasti(QStringLiteral("ab1"));
    EXPECT_EQ(w->Txt[7]->text(), QStringLiteral("ab1"));  // product codes keep their case
    vai(6);
    tasti(QStringLiteral("x7"));
    // Field 6 takes digits only: the x is dropped and the 7 kept.
    EXPECT_EQ(w->Txt[6]->text(), QStringLiteral("7"));
    vai(18);
    tasti(QStringLiteral("12.5"));
    // In the amount field a typed dot becomes the decimal comma.
    EXPECT_EQ(w->Txt[18]->text(), QStringLiteral("12,5"));
}

TEST_F(InsDistTest, AWrongDayAndEnterGiveOneNumberedBoxAndTheFocusBackSelected)
{
    apri();
    scrivi(1, QStringLiteral("32"));
    vai(1);
    // Enter leaves the day field and triggers its check, the same check leaving with Tab runs.
    tasto(Qt::Key_Return);
    ASSERT_EQ(box.calls.size(), 1u);
    EXPECT_EQ(box.calls[0].title, QStringLiteral("VARNIX - ERRORE N. 1"));
    EXPECT_EQ(box.calls[0].text, QStringLiteral("GIORNO ERRATO"));
    // Errors use a critical icon and one OK button.
    EXPECT_EQ(box.calls[0].style, vb::Critical + vb::OKOnly);
    EXPECT_EQ(fuoco(), w->Txt[1]);
    // Focus goes back to the wrong field with its whole text selected, ready to be typed over.
    EXPECT_EQ(w->Txt[1]->selectedText(), QStringLiteral("32"));
}

TEST_F(InsDistTest, DateChecks)
{
    struct Caso {
        const char *giorno, *mese, *anno;
        int risposta;             // answer to a six-month question
        std::vector<QString> titoli;
    };
    // 15/03 to 15/09/2024 is 184 days and 15/09/2023 is 182 days back, both asked about;
    // 11/09/2024 is 180 days and passes silently. Answering No to the question turns it into error
    // 3, the same error as 31 February.
    const Caso casi[] = {
        {"31", "02", "2024", vb::Yes, {"VARNIX - ERRORE N. 3"}},
        {"15", "09", "2024", vb::Yes, {"VARNIX - DATA VECCHIA"}},           // 184 days ahead, confirmed
        {"15", "09", "2023", vb::No, {"VARNIX - DATA VECCHIA", "VARNIX - ERRORE N. 3"}},
        {"11", "09", "2024", vb::No, {}},                                   // 180 days: no question
    };
    apri();
    for (const Caso &c : casi) {
        SCOPED_TRACE(std::string(c.giorno) + "/" + c.mese + "/" + c.anno);
        scrivi(1, QString::fromLatin1(c.giorno));
        scrivi(2, QString::fromLatin1(c.mese));
        scrivi(3, QString::fromLatin1(c.anno));
        // Focus on the year, then Tab, runs the date check after all three fields are set.
        vai(3);
        // The answer is queued before the key, because the question is asked while Tab is handled.
        box.answers = {c.risposta};
        tasto(Qt::Key_Tab);
        std::vector<QString> titoli;
        for (const MsgBoxCall &m : box.calls)
            titoli.push_back(m.title);
        EXPECT_EQ(titoli, c.titoli);
        // A case is wrong when its last message is an error: then focus returns to the day with
        // its text selected, otherwise it moves on to the company combo.
        const bool errata = !c.titoli.empty() && c.titoli.back().startsWith(QStringLiteral("VARNIX - ERRORE"));
        EXPECT_EQ(fuoco(), errata ? w->Txt[1] : static_cast<QWidget *>(w->cmbSoc));
        if (errata)
            EXPECT_EQ(w->Txt[1]->selectedText(), w->Txt[1]->text());
    }
}

TEST_F(InsDistTest, AKnownClientLeftWithEnterFillsTheNameAndJumpsToTheCausal)
{
    apri();
    vai(4);
    tasti(QStringLiteral("1"));
    tasto(Qt::Key_Return);
    EXPECT_TRUE(box.calls.empty());
    // Leaving a known code fills the name without selecting it and skips the name field, going on
    // to the causal.
    EXPECT_EQ(w->Txt[5]->text(), QStringLiteral("ROSSI MARIO"));
    EXPECT_FALSE(w->Txt[5]->hasSelectedText());
    EXPECT_EQ(fuoco(), w->Txt[6]);
    // The found client is kept in glCliente for the rest of the entry.
    EXPECT_EQ(glCliente.CliCodice, 1);

    // An unknown code: code 4, back on the field.
    tasto(Qt::Key_Tab, Qt::ShiftModifier);
    // Two steps back from the causal field reach the client code, as the assertion checks.
    tasto(Qt::Key_Tab, Qt::ShiftModifier);
    ASSERT_EQ(fuoco(), w->Txt[4]);
    tasti(QStringLiteral("99"));
    tasto(Qt::Key_Return);
    ASSERT_EQ(box.calls.size(), 1u);
    EXPECT_EQ(box.calls[0].text, QStringLiteral("CLIENTE NON CODIFICATO"));
    EXPECT_EQ(fuoco(), w->Txt[4]);
    // An unknown code clears the client held in glCliente.
    EXPECT_EQ(glCliente.CliCodice, 0);
}

// A value picked in a lookup and confirmed with Enter goes through the field's check as a typed one.
TEST_F(InsDistTest, AProductPickedWithF4AndEnterBringsUpAdd)
{
    // The product lookup is replaced by a function that only sets glCodiceScelto, the value the
    // window reads back after F4.
    gmMostraRicProd = [](int, const QString &, int) { glCodiceScelto = QStringLiteral("FONDO1"); };
    apri();
    scrivi(4, QStringLiteral("1"));
    scrivi(6, QStringLiteral("001"));
    vai(7);
    tasto(Qt::Key_F4);
    EXPECT_EQ(w->Txt[7]->text(), QStringLiteral("FONDO1"));
    // The picked code is written but not yet checked, so Add is still hidden.
    EXPECT_FALSE(w->Command1[1]->isVisible());
    tasto(Qt::Key_Return);
    EXPECT_EQ(fuoco(), w->Txt[8]);
    // Enter runs the field's check on the picked code and, with client and causal set, shows Add.
    EXPECT_TRUE(w->Command1[1]->isVisible());
    EXPECT_TRUE(box.calls.empty());
}

TEST_F(InsDistTest, ACausalPickedWithF4AndEnterShowsItsDescription)
{
    apri();
    scrivi(4, QStringLiteral("1"));
    vai(6);
    // quandoModale runs this when the causal lookup opens modally: it double-clicks the one row
    // containing PRELIEVO and closes the lookup if still open, so the test cannot hang on a modal.
    quandoModale([](QWidget *m) {
        auto *lista = m->findChild<QListWidget *>();
        const auto righe = lista ? lista->findItems(QStringLiteral("PRELIEVO"), Qt::MatchContains)
                                 : QList<QListWidgetItem *>{};
        if (righe.size() == 1) {
            const QPoint p = lista->visualItemRect(righe[0]).center();
            QTest::mouseClick(lista->viewport(), Qt::LeftButton, {}, p);
            QTest::mouseDClick(lista->viewport(), Qt::LeftButton, {}, p);
            pump();
        }
        if (m->isVisible())
            m->close();
    });
    tasto(Qt::Key_F4);
    pump();
    ASSERT_EQ(w->Txt[6]->text(), QStringLiteral("007"));
    // The description stays empty until the field is left, because only the field's check fills
    // it.
    EXPECT_TRUE(w->CauDes->text().isEmpty());
    tasto(Qt::Key_Return);
    EXPECT_EQ(w->CauDes->text(), QStringLiteral("PRELIEVO"));
    EXPECT_TRUE(box.calls.empty());
}

// F4 on the client code and on the currency: the client chosen in the client search and the
// currency chosen in the rates lookup, opened at the card's date, are written into the card.
TEST_F(InsDistTest, AClientAndACurrencyPickedWithF4FillTheCard)
{
    // GesCmb 1 puts USD into the rates lookup.
    glDbOperativo->Execute(QStringLiteral(
        "INSERT INTO TabNazioni (Codice, Descrizione, TipoNaz, GesCmb) VALUES ('USD', 'STATI UNITI', 'N', 1)"));
    // Enter on a row of the lookup's grid.
    const auto scegli = [](QWidget *lookup, QTableView *griglia, int riga) {
        // Puts the grid on the given row and presses Enter there, then closes the lookup if the
        // choice did not, so the modal loop always ends.
        griglia->setFocus();
        griglia->setCurrentIndex(griglia->model()->index(riga, 0));
        pump();
        QTest::keyClick(griglia, Qt::Key_Return);
        pump();
        if (lookup->isVisible())
            lookup->close();
    };
    apri();
    vai(4);
    quandoModale([&](QWidget *m) {
        auto *ricerca = qobject_cast<ChkCli *>(m);
        ASSERT_NE(ricerca, nullptr);
        // With no filter the search lists every client by code, so row 1 is client 2.
        ricerca->EseguiRicerca();  // every client, by code
        scegli(m, ricerca->GridRic, 1);
    });
    tasto(Qt::Key_F4);
    pump();
    EXPECT_EQ(w->Txt[4]->text(), QStringLiteral("2"));
    EXPECT_EQ(w->Txt[5]->text(), QStringLiteral("BIANCHI ANNA"));
    EXPECT_EQ(glCliente.CliCodice, 2);
    EXPECT_EQ(fuoco(), w->Txt[6]);

    vai(17);
    // Cleared first so the check below proves the window set the rates date to the card's date.
    glDataCambio = 0;
    quandoModale([&](QWidget *m) {
        auto *cambi = qobject_cast<GesCambi *>(m);
        ASSERT_NE(cambi, nullptr);
        scegli(m, cambi->tdbgCambi, 0);
    });
    tasto(Qt::Key_F4);
    pump();
    EXPECT_EQ(w->Txt[17]->text(), QStringLiteral("USD"));
    // The card's date, 15/03/2024, as a day number.
    EXPECT_EQ(glDataCambio, dao::dayNumber(QDate(2024, 3, 15)));
    EXPECT_TRUE(box.calls.empty());
}

TEST_F(InsDistTest, ExitWithAWrongFieldClosesWithoutAMessageAndKeepsTheWorkingCopy)
{
    copiaDiLavoro();
    apri();
    scrivi(1, QStringLiteral("32"));
    vai(1);
    // The exit button is clicked while the day field still holds 32.
    clic(w->Command1[0]);
    EXPECT_TRUE(box.calls.empty());
    EXPECT_TRUE(w.isNull() || !w->isVisible());
    // Closing does not touch the working copy: all four rows are still there.
    EXPECT_EQ(righe(glDbLavoro, QStringLiteral("BkDistinte")).size(), 4);
}

TEST_F(InsDistTest, AMovementTypedKeyByKeyIsAddedAndTheNextKeepsDateClientAndCompany)
{
    apri();
    // Company 1 is chosen directly; its text is stored with the movement.
    w->cmbSoc->setCurrentIndex(1);
    vai(4);
    tasti(QStringLiteral("1"));
    tasto(Qt::Key_Return);                   // to the causal
    tasti(QStringLiteral("1"));
    tasto(Qt::Key_Return);                   // 001, to the first code
    EXPECT_EQ(w->Txt[6]->text(), QStringLiteral("001"));
    EXPECT_EQ(w->CauDes->text(), QStringLiteral("VERSAMENTO"));
    tasti(QStringLiteral("P1"));
    tasto(Qt::Key_Return);
    // Enter on an empty second code with nothing after it jumps to the giro row's first code,
    // field 12.
    tasto(Qt::Key_Return);                   // empty second code, none after it: the giro row
    EXPECT_EQ(fuoco(), w->Txt[12]);
    tasti(QStringLiteral("G1"));
    tasto(Qt::Key_Return);
    tasto(Qt::Key_Return);                   // empty, nothing below or to the right: the currency
    ASSERT_EQ(fuoco(), w->Txt[17]);
    // The currency field opens on the base currency.
    EXPECT_EQ(w->Txt[17]->text(), QStringLiteral("EUR"));
    tasto(Qt::Key_Return);
    tasti(QStringLiteral("1234,5"));
    tasto(Qt::Key_Return);
    // 1234,5 typed is shown as 1.234,50 and stored as 1234.5.
    EXPECT_EQ(w->Txt[18]->text(), QStringLiteral("1.234,50"));
    EXPECT_EQ(fuoco(), w->Txt[19]);
    tasto(Qt::Key_Return);
    EXPECT_EQ(fuoco(), w->cmbBanca);
    ASSERT_TRUE(w->Command1[1]->isVisible());
    clic(w->Command1[1]);
    EXPECT_TRUE(box.calls.empty());

    // One movement writes two rows, main and giro, with the same number, date, company, client and
    // causal; the giro row's own currency is blank.
    EXPECT_EQ(righe(glDbLavoro, QStringLiteral("BkDistinte")),
              (QStringList{
                  QStringLiteral("1|0|45366|ALFA|1|001|EUR|1234.5| | |0|P1| | | | | "),
                  QStringLiteral("1|1|45366|ALFA|1|001| |1234.5| | |0|G1| | | | | "),
              }));
    EXPECT_EQ(w->modello->rowCount(), 2);
    EXPECT_EQ(w->TDBGrid1->currentIndex().row(), 1);  // the grid is on the last row
    EXPECT_TRUE(w->Command1[2]->isVisible());
    // After adding, focus returns to the client code, which with date and company is kept; causal
    // and first code are reset to a blank.
    EXPECT_EQ(fuoco(), w->Txt[4]);
    EXPECT_EQ(w->Txt[4]->text(), QStringLiteral("1"));
    EXPECT_EQ(w->Txt[1]->text(), QStringLiteral("15"));
    EXPECT_EQ(w->cmbSoc->currentText(), QStringLiteral("ALFA"));
    EXPECT_EQ(w->Txt[6]->text(), QStringLiteral(" "));
    EXPECT_EQ(w->Txt[7]->text(), QStringLiteral(" "));

    // The next movement takes the next number.
    scrivi(6, QStringLiteral("007"));
    scrivi(7, QStringLiteral("P2"));
    scrivi(18, QStringLiteral("5"));
    // scrivi bypasses the field checks that show Add, so it is shown by hand.
    w->Command1[1]->show();
    clic(w->Command1[1]);
    EXPECT_TRUE(box.calls.empty());
    const QStringList dopo = righe(glDbLavoro, QStringLiteral("BkDistinte"));
    ASSERT_EQ(dopo.size(), 3);
    // The second movement takes number 2, the next after the rows already in the working copy.
    EXPECT_TRUE(dopo[2].startsWith(QStringLiteral("2|0|45366|ALFA|1|007|EUR|5|")));
    EXPECT_EQ(w->TDBGrid1->currentIndex().row(), 2);
}

TEST_F(InsDistTest, AddIsRefusedWithoutAClientOrAnAmount)
{
    apri();
    vai(4);
    // Letters pass the code field's key filter and its check, so no client is found and none is
    // reported until Add.
    tasti(QStringLiteral("ABC"));            // letters only: passes, no client
    tasto(Qt::Key_Tab);
    tasto(Qt::Key_Tab);
    tasti(QStringLiteral("1"));
    tasto(Qt::Key_Tab);
    tasti(QStringLiteral("P1"));
    tasto(Qt::Key_Tab);
    EXPECT_TRUE(box.calls.empty());
    ASSERT_TRUE(w->Command1[1]->isVisible());
    clic(w->Command1[1]);
    ASSERT_EQ(box.calls.size(), 1u);
    // The client is checked first; without one Add stops with error 4 and writes nothing.
    EXPECT_EQ(box.calls[0].title, QStringLiteral("VARNIX - ERRORE N. 4"));
    EXPECT_EQ(box.calls[0].text, QStringLiteral("CLIENTE NON CODIFICATO"));
    EXPECT_EQ(fuoco(), w->Txt[4]);
    EXPECT_TRUE(righe(glDbLavoro, QStringLiteral("BkDistinte")).isEmpty());

    box.calls.clear();
    scrivi(4, QStringLiteral("2"));
    w->Command1[1]->show();
    clic(w->Command1[1]);
    ASSERT_EQ(box.calls.size(), 1u);
    EXPECT_EQ(box.calls[0].text, QStringLiteral("IMPORTO NON INDICATO"));
    // With a client set, the missing amount is reported next and focus goes to the amount field.
    EXPECT_EQ(fuoco(), w->Txt[18]);
    EXPECT_TRUE(righe(glDbLavoro, QStringLiteral("BkDistinte")).isEmpty());
}

TEST_F(InsDistTest, AMovementLoadedFromTheGridIsModifiedAndDeleted)
{
    copiaDiLavoro();
    apri();
    // Double click on the giro row loads the same movement as its main row.
    doppioClic(2);
    // Clicking the giro row loads the same movement, number 2, as its main row.
    EXPECT_EQ(w->movimentoCorrente(), 2);
    EXPECT_EQ(w->Txt[5]->text(), QStringLiteral("BIANCHI ANNA"));
    EXPECT_EQ(w->Txt[12]->text(), QStringLiteral("G1"));
    EXPECT_EQ(w->Txt[13]->text(), QStringLiteral("G2"));
    EXPECT_EQ(w->CauDes->text(), QStringLiteral("PRELIEVO"));
    EXPECT_EQ(w->Command1[1]->text(), QStringLiteral("&MODIFICA MOV"));
    EXPECT_EQ(w->Command1[3]->text(), QStringLiteral("&CANCELLA MOV"));
    // While a movement is loaded, Add becomes Modify, Delete appears, and saving and Excel are
    // hidden.
    EXPECT_FALSE(w->Command1[2]->isVisible());
    EXPECT_FALSE(w->cmdExcel->isVisible());

    // Emptying the giro row removes the giro record.
    scrivi(12, QStringLiteral(" "));
    scrivi(13, QStringLiteral(" "));
    clic(w->Command1[1]);
    EXPECT_TRUE(box.calls.empty());
    QStringList bk = righe(glDbLavoro, QStringLiteral("BkDistinte"));
    EXPECT_EQ(bk.size(), 3);
    // Blank giro codes on modify remove the giro record, leaving three rows.
    EXPECT_FALSE(bk.join('\n').contains(QStringLiteral("2|1|")));
    EXPECT_EQ(w->Command1[1]->text(), QStringLiteral("&AGGIUNGI"));
    // After the modify the card returns to a new movement: Add again, and movement number 0.
    EXPECT_EQ(w->movimentoCorrente(), 0);

    // Delete, confirmed.
    doppioClic(0);
    ASSERT_EQ(w->movimentoCorrente(), 1);
    // Yes is queued for the delete confirmation before the click that asks it.
    box.answer(vb::Yes);
    clic(w->Command1[3]);
    ASSERT_EQ(box.calls.size(), 1u);
    EXPECT_EQ(box.calls[0].text, QStringLiteral("CONFERMI LA CANCELLAZIONE DEL MOVIMENTO 1"));
    EXPECT_EQ(box.calls[0].title, QStringLiteral("VARNIX - CANCELLAZIONE"));
    EXPECT_EQ(righe(glDbLavoro, QStringLiteral("BkDistinte")).size(), 2);
    // After deleting, the Delete button hides and focus returns to the client code.
    EXPECT_FALSE(w->Command1[3]->isVisible());
    EXPECT_EQ(fuoco(), w->Txt[4]);
}

// An amount means what it shows: a stored one whose field is entered and left twice is saved
// back unchanged, in lire and in euro; one typed key by key with thousands dots is saved as
// written.
TEST_F(InsDistTest, AmountsAreSavedAsTheyShow)
{
    copiaDiLavoro();
    // 12345678901 is beyond the 32-bit range, to show a large stored amount survives display and
    // resave.
    glDbLavoro->Execute(QStringLiteral("UPDATE BkDistinte SET dstImporto = 12345678901 WHERE dstCodice = 3"));
    apri();
    const struct {
        int riga;
        qint32 movimento;
        const char *tasti, *mostrato;
        double salvato;
    } casi[] = {
        {3, 3, nullptr, "12.345.678.901", 12345678901},
        {0, 1, nullptr, "100,50", 100.5},
        {0, 1, "1.234.567", "1.234.567,00", 1234567},
        {0, 1, "1.234.567,89", "1.234.567,89", 1234567.89},
        {0, 1, "1,5", "1,50", 1.5},
    };
    for (const auto &c : casi) {
        SCOPED_TRACE(std::to_string(c.movimento) + " " + (c.tasti ? c.tasti : "as shown"));
        doppioClic(c.riga);
        ASSERT_EQ(w->movimentoCorrente(), c.movimento);
        entraDueVolte(w->Txt[18], QString::fromLatin1(c.tasti));
        EXPECT_EQ(w->Txt[18]->text(), QString::fromLatin1(c.mostrato));
        clic(w->Command1[1]);
        EXPECT_TRUE(box.calls.empty());
        // Only the main row is read back, the one the amount check concerns.
        RecordsetPtr rs = glDbLavoro->OpenRecordset(
            QStringLiteral("SELECT dstImporto FROM BkDistinte WHERE dstCodice = ? AND dstPrg = '0'"), dao::dbOpenSnapshot,
            {c.movimento});
        ASSERT_FALSE(rs->Eof());
        // 1.234.567 typed saves as 1234567: the dots are thousands, not decimals.
        EXPECT_DOUBLE_EQ(rs->Fields(0).Value().toDouble(), c.salvato);
    }
}

TEST_F(InsDistTest, TheGridsOwnDeletionTakesTheGiroRecordToo)
{
    copiaDiLavoro();
    apri();
    // Row 1 is movement 2's main row, which has a giro row below it.
    const QRect cella = w->TDBGrid1->visualRect(w->modello->index(1, InsDist::ColDitta));
    QTest::mouseClick(w->TDBGrid1->viewport(), Qt::LeftButton, {}, cella.center());
    pump();
    ASSERT_EQ(w->TDBGrid1->currentIndex().row(), 1);
    // The grid's own Delete key removes the movement from the working copy without a confirmation
    // message.
    QTest::keyClick(w->TDBGrid1, Qt::Key_Delete);
    pump();
    const QStringList bk = righe(glDbLavoro, QStringLiteral("BkDistinte"));
    ASSERT_EQ(bk.size(), 2);
    EXPECT_TRUE(bk[0].startsWith(QStringLiteral("1|0|")));
    // Both of movement 2's records are gone; movements 1 and 3 remain and the grid shows two rows.
    EXPECT_TRUE(bk[1].startsWith(QStringLiteral("3|0|")));
    EXPECT_EQ(w->modello->rowCount(), 2);

    // The movement loaded in the card: the card goes back to a new movement.
    doppioClic(1);
    ASSERT_EQ(w->movimentoCorrente(), 3);
    ASSERT_TRUE(w->Command1[3]->isVisible());
    w->TDBGrid1->setFocus();
    pump();
    QTest::keyClick(w->TDBGrid1, Qt::Key_Delete);
    pump();
    EXPECT_EQ(righe(glDbLavoro, QStringLiteral("BkDistinte")).size(), 1);
    // Deleting the movement held in the card clears it: number 0, Add again, Delete hidden, save
    // and Excel shown.
    EXPECT_EQ(w->movimentoCorrente(), 0);
    EXPECT_FALSE(w->Command1[3]->isVisible());
    EXPECT_EQ(w->Command1[3]->text(), QStringLiteral("&CANCELLA"));
    EXPECT_EQ(w->Command1[1]->text(), QStringLiteral("&AGGIUNGI"));
    EXPECT_TRUE(w->Command1[2]->isVisible());
    EXPECT_TRUE(w->cmdExcel->isVisible());
    EXPECT_EQ(w->Txt[4]->text(), QStringLiteral(" "));
    EXPECT_TRUE(box.calls.empty());
}

TEST_F(InsDistTest, AProductCodeChosenWithF4ReachesTheCheckWhole)
{
    gmMostraRicProd = [](int, const QString &, int) { glCodiceScelto = QStringLiteral("ABCDEFGHIJKLMNO"); };
    apri();
    scrivi(4, QStringLiteral("1"));
    scrivi(6, QStringLiteral("001"));
    vai(7);
    tasto(Qt::Key_F4);
    EXPECT_EQ(w->Txt[7]->text(), QStringLiteral("ABCDEFGHIJKLMNO"));
    tasto(Qt::Key_Tab);
    ASSERT_EQ(box.calls.size(), 1u);
    EXPECT_EQ(box.calls[0].text, QStringLiteral("CODICE PRODOTTO TROPPO LUNGO (MASSIMO 14 CARATTERI)"));
    EXPECT_EQ(box.calls[0].title, QStringLiteral("VARNIX - ERRORE N. 7"));
    EXPECT_EQ(fuoco(), w->Txt[7]);

    // Corrected to 14 characters it passes, and the field takes no more than 14 again.
    box.calls.clear();
    tasti(QStringLiteral("ABCDEFGHIJKLMN"));
    tasto(Qt::Key_Tab);
    EXPECT_TRUE(box.calls.empty());
    EXPECT_EQ(fuoco(), w->Txt[8]);
    EXPECT_EQ(LimiteDigitazione(w->Txt[7]), 14);
}

TEST_F(InsDistTest, TheCalendarOpensBesideItsButton)
{
    apri();
    w->move(300, 200);
    pump();
    bool aperto = false;
    // When the calendar opens, it is marked as opened and a cell is double-clicked so the modal
    // ends.
    quandoModale([&aperto](QWidget *m) {
        if (auto *d = qobject_cast<Datario *>(m)) {
            aperto = true;
            d->DblClickCella(d->CelleIniziali() + 1);
        }
    });
    clic(w->cmdData);
    ASSERT_TRUE(aperto);
    // The button's place within the window, moved as the calendar moves every caller's.
    const GeometriaForm g = LeggiGeometria(w);
    const QPoint b = w->cmdData->mapTo(w.data(), QPoint(0, 0));
    // The calendar's left lies 1440 twips before the button's left, within 20 twips.
    EXPECT_NEAR(gmDatarioLeft, g.left + b.x() * TwipsPerPixelX() - 1440, 20);
    // Its top is 770 twips below the button, plus 370 more when the window's frame (height less
    // inner height) exceeds 520 twips.
    EXPECT_NEAR(gmDatarioTop, g.top + b.y() * TwipsPerPixelY() + 770 + (g.height - g.innerHeight > 520 ? 370 : 0), 20);
}

TEST_F(InsDistTest, HeaderClicksSortTheList)
{
    copiaDiLavoro();
    apri();
    auto *intestazione = w->TDBGrid1->horizontalHeader();
    const auto clicIntestazione = [&](int colonna, Qt::MouseButton pulsante) {
        const QPoint p(intestazione->sectionViewportPosition(colonna) + intestazione->sectionSize(colonna) / 2,
                       intestazione->height() / 2);
        // Press and release are sent separately so the header sees the chosen button, left or
        // right.
        QTest::mousePress(intestazione->viewport(), pulsante, {}, p);
        pump();
        QTest::mouseRelease(intestazione->viewport(), pulsante, {}, p);
        pump();
    };
    // Each row as progressive plus row type, so "21" is movement 2's giro row.
    const auto numeri = [&] {
        QStringList r;
        for (int i = 0; i < w->modello->rowCount(); ++i)
            r << w->modello->item(i, InsDist::ColPrg)->text() + w->modello->item(i, InsDist::ColTipo)->text();
        return r.join(' ');
    };
    clicIntestazione(InsDist::ColImporto, Qt::LeftButton);
    // Left click sorts by amount ascending: 100.5, 200, 200, 50000; the giro row stays after its
    // main row.
    EXPECT_EQ(numeri(), QStringLiteral("10 20 21 30"));
    clicIntestazione(InsDist::ColImporto, Qt::RightButton);
    // Right click sorts descending, still keeping the giro row after its main row.
    EXPECT_EQ(numeri(), QStringLiteral("30 20 21 10"));
    clicIntestazione(InsDist::ColCod0, Qt::LeftButton);     // the codes do not sort
    EXPECT_EQ(numeri(), QStringLiteral("30 20 21 10"));
}

TEST_F(InsDistTest, SavingNumbersMarksAndRegistersTheWorkingCopyAndCloses)
{
    copiaDiLavoro();
    apri();
    // The save button files the working copy into the operating tables and closes the window.
    clic(w->Command1[2]);
    EXPECT_TRUE(box.calls.empty());
    EXPECT_TRUE(w.isNull() || !w->isVisible());

    const QString m = kMarca;
    // Movements 1 to 3 become 41 to 43 after the existing 40; each product code gains the mark;
    // the NULL UT charges of movement 3 are saved as 0.
    EXPECT_EQ(righe(glDbOperativo, QStringLiteral("Distinte")),
              (QStringList{
                  QStringLiteral("40|0|45000||1|001||||||OLD|||||S"),
                  QStringLiteral("41|0|45366|ALFA|1|001|EUR|100.5| |BPM|0|A1%1| |C3%1| | | ").arg(m),
                  QStringLiteral("42|0|45367| |2|007|EUR|200|ASS9| |1.5|B1%1| | | | | ").arg(m),
                  QStringLiteral("42|1|45367| |2|007| |200|ASS9| |1.5|G1%1|G2%1| | | | ").arg(m),
                  QStringLiteral("43|0|45368| |1|001|LIT|50000| | |0|abcdefghijklmn%1| | | | | ").arg(m),
              }));
    // Only movements 1 and 3 reach the register, as 13 and 14; their non-blank codes are joined
    // with a comma, such as A1,C3.
    EXPECT_EQ(righe(glDbOperativo, QStringLiteral("Distinte04")),
              (QStringList{
                  QStringLiteral("12|45000||1||||OLD|0|"),
                  QStringLiteral("13|45366|ALFA|1|001|EUR|100.5|A1,C3|0|"),
                  QStringLiteral("14|45368| |1|001|LIT|50000|abcdefghijklmn|0|"),
                  QStringLiteral("800000003|45000||1||||SALDO|0|"),
              }));
    // A successful save empties the working copy.
    EXPECT_TRUE(righe(glDbLavoro, QStringLiteral("BkDistinte")).isEmpty());
}

TEST_F(InsDistTest, AFailureInTheMiddleOfTheSaveChangesNothingAndKeepsTheWindow)
{
    copiaDiLavoro();
    apri();
    // Snapshots of all three tables before the save, for comparison after the failure.
    const QStringList distinte = righe(glDbOperativo, QStringLiteral("Distinte"));
    const QStringList registro = righe(glDbOperativo, QStringLiteral("Distinte04"));
    const QStringList lavoro = righe(glDbLavoro, QStringLiteral("BkDistinte"));
    // The register pass fails on its second row, after the first pass has copied every movement.
    const QByteArray guasto = "CREATE TEMP TRIGGER guasto BEFORE INSERT ON \"" +
                              glDbOperativo->SchemaName().toUtf8() +
                              "\".Distinte04 WHEN NEW.dstCodice = 14 BEGIN SELECT RAISE(ABORT, 'guasto'); END";
    sqlite3 *h = glDbOperativo->workspace()->handle();
    ASSERT_EQ(sqlite3_exec(h, guasto.constData(), nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(h);

    clic(w->Command1[2]);
    // The trigger is dropped at once so the second save below runs without it.
    sqlite3_exec(h, "DROP TRIGGER temp.guasto", nullptr, nullptr, nullptr);

    ASSERT_EQ(box.calls.size(), 1u);
    EXPECT_TRUE(box.calls[0].text.contains(QStringLiteral("NESSUN MOVIMENTO E' STATO SALVATO")));
    EXPECT_EQ(box.calls[0].title, QStringLiteral("VARNIX - ERRORE"));
    EXPECT_EQ(righe(glDbOperativo, QStringLiteral("Distinte")), distinte);
    EXPECT_EQ(righe(glDbOperativo, QStringLiteral("Distinte04")), registro);
    EXPECT_EQ(righe(glDbLavoro, QStringLiteral("BkDistinte")), lavoro);
    // No transaction is left open after the failure, and all three tables match their snapshots.
    EXPECT_EQ(glDbOperativo->workspace()->TransactionLevel(), 0);
    ASSERT_FALSE(w.isNull());
    EXPECT_TRUE(w->isVisible());
    EXPECT_EQ(w->modello->rowCount(), 4);
    EXPECT_TRUE(w->Command1[2]->isVisible());

    // The next save, with the fault gone, files each movement once.
    clic(w->Command1[2]);
    // One old row plus four new ones, and two old register rows plus two new: each movement is
    // filed once despite the earlier attempt.
    EXPECT_EQ(righe(glDbOperativo, QStringLiteral("Distinte")).size(), 5);
    EXPECT_EQ(righe(glDbOperativo, QStringLiteral("Distinte04")).size(), 4);
}

} // namespace

// CodiceSalvato is called directly on a code, with no window.
TEST(SalvaDistinta, ProductCodesAreMarkedPendingWithinTheFieldWidth)
{
    // The same mark as kMarca.
    const QString m = QString(QChar(10));
    const struct {
        const char *codice;
        QString salvato;
    } casi[] = {
        {"FONDO1", QStringLiteral("FONDO1") + m},
        {"  FONDO1  ", QStringLiteral("FONDO1") + m},
        {"ABCDEFGHIJKLMN", QStringLiteral("ABCDEFGHIJKLMN") + m},  // 14: the mark still fits
        {"ABCDEFGHIJKLMNO", QStringLiteral("ABCDEFGHIJKLMNO")},      // 15: saved as done
        {"", QStringLiteral(" ")},
        {"   ", QStringLiteral(" ")},
    };
    for (const auto &c : casi)
        EXPECT_EQ(CodiceSalvato(QString::fromLatin1(c.codice)), c.salvato) << c.codice;
}
