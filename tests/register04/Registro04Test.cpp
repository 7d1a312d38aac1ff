// The register-04 windows over a fresh base folder: extraction, sort, transfer flag, the movement
// editor's numbering and delete, the print's work tables and the yearly balances.
#include "common/DbFixture.h"
#include "common/KeyInput.h"
#include "common/Seams.h"
#include "dao/Database.h"
#include "dao/DaoTypes.h"
#include "dao/Field.h"
#include "dao/Recordset.h"
#include "data/ClienteCorrente.h"
#include "data/SubRecord.h"
#include "register04/EditorMovimento.h"
#include "register04/GesDist4.h"
#include "register04/InsSald4.h"
#include "register04/Registro04.h"
#include "register04/SelezioneGruppo.h"
#include "register04/StampaDistinta.h"
#include "dialogs/EleCli.h"
#include "shell/Geometria.h"
#include "shell/Global.h"
#include "shell/Settings.h"

#include <QClipboard>
#include <QApplication>
#include <QBrush>
#include <QCheckBox>
#include <QComboBox>
#include <QDate>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QRadioButton>
#include <QStandardItemModel>
#include <QTableView>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest/QTest>

namespace {

using tastiera::pump;

// Converts a size in twips to pixels by dividing by the platform's twips per pixel and rounding;
// at 15 twips per pixel, 10290 twips is 686 pixels.
int pixelX(qint32 twips) { return qRound(twips / TwipsPerPixelX()); }
int pixelY(qint32 twips) { return qRound(twips / TwipsPerPixelY()); }

// The dao day number of a date, the form in which dstData holds dates in these tests.
qint32 giorno(int a, int m, int g) { return qint32(dao::dayNumber(QDate(a, m, g))); }

QString valore(const DatabasePtr &db, const QString &sql)
{
    RecordsetPtr rs = db->OpenRecordset(sql, dao::dbOpenSnapshot);
    return rs->Eof() ? QStringLiteral("<none>") : rs->Fields(0).Value().toString();
}

class Registro04Test : public DbTest {
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        // Clients 1 and 2 carry '7' in CliRagsocEstesa and are the two members of group 7 in
        // Squadre; client 3 has a blank there.
        glDbOperativo->Execute(QStringLiteral(
            "INSERT INTO Clienti (CliCodice, CliRagsoc, CliRagsocEstesa) VALUES (1, 'ROSSI MARIO', '7'),"
            " (2, 'BIANCHI ANNA', '7'), (3, 'VERDI LUCA', ' ')"));
        // A '+' causal adds to the totals and a '-' causal subtracts, as the print test's net
        // figures show.
        glDbOperativo->Execute(QStringLiteral(
            "INSERT INTO DistCausali (Codice, Descrizione, Segno) VALUES ('001', 'VERSAMENTO', '+'),"
            " ('002', 'RIMBORSO', '-'), ('007', 'SALDO VERS.', '+'), ('008', 'SALDO PREL.', '-')"));
        // The second company's name holds a double quote, so every filter on it has to pass the
        // name without breaking its SQL.
        glDbOperativo->Execute(QStringLiteral(
            "INSERT INTO Societa (SocNome, SocIndirizzo) VALUES ('ALFA', 'VIA UNO'), ('BE\"TA', 'VIA DUE')"));
        glDbOperativo->Execute(QStringLiteral("INSERT INTO Squadre (Squadra, Cliente) VALUES (7, 1), (7, 2)"));
        // Client 1: a lira-period deposit in euro, a euro-period withdrawal in lire, a transfer.
        // Client 2: one euro row. Client 3: one row of company BE"TA.
        glDbOperativo->Execute(
            QStringLiteral("INSERT INTO Distinte04 (dstCodice, dstData, dstDitta, dstCliente, dstCausale, dstMoneta,"
                           " dstImporto, dstCodP, dstTrasfer) VALUES"
                           " (10, %1, 'ALFA', 1, '001', 'EUR', 100, 'A1', 0),"
                           " (11, %2, 'ALFA', 1, '002', 'LIT', 1936270, 'B1', 0),"
                           " (12, %3, 'ALFA', 1, '001', 'EUR', 50, 'T1', 1),"
                           " (13, %3, 'ALFA', 2, '001', 'EUR', 30, 'C1', 0),"
                           " (14, %4, 'BE\"TA', 3, '002', 'EUR', 5, 'D1', 0)")
                .arg(giorno(2001, 12, 31))
                .arg(giorno(2002, 1, 1))
                .arg(giorno(2003, 5, 10))
                .arg(giorno(2004, 2, 2)));
        // At 1936.27 lire to the euro, row 10's 100 EUR counts as 193627 lire and row 11's 1936270
        // LIT as 1000 EUR.
        glCodiceEuro = glMonetaBase = QStringLiteral("EUR");
        glCodiceLire = QStringLiteral("LIT");
        glCambioLire = 1936.27;
        // A fixed today, so tests that type today's date do not depend on the clock.
        glDataOggi = QStringLiteral("15/03/2024");
        glAvvioAutonomo = true;
        glColoreRicerca = 255 | (255 << 8) | (192 << 16);
        // Windows and checks leave values in glCliente and glEsito that later assertions read, so
        // both start empty.
        glCliente = RecordCliente{};
        glEsito = 0;
    }

    void TearDown() override
    {
        // w and s are raw pointers owned by the fixture; a test that hands w to another owner sets
        // it to nullptr first. Pumping afterwards runs deferred deletions before the next test.
        delete w;
        delete s;
        pump();
    }

    void apri()
    {
        // Carica builds the window and reports failure through glEsito, where 0 means loaded.
        w = GesDist4::Carica();
        ASSERT_EQ(glEsito, 0);
        w->show();
        w->activateWindow();
        pump();
    }

    void filtro(const QString &dal, const QString &cliente, const QString &ditta, bool mov, bool trasf)
    {
        // Splits "d/m/yyyy" into the start-date boxes Txt[10] to Txt[12]; a missing part, as with
        // an empty string, leaves its box empty.
        const QStringList p = dal.split(QLatin1Char('/'));
        for (int i = 0; i < 3; ++i)
            w->Txt[size_t(10 + i)]->setText(p.value(i));
        w->Txt[16]->setText(cliente);
        // findText gives -1 for a name the combo lacks, which leaves no company chosen.
        w->cmbSoc[1]->setCurrentIndex(w->cmbSoc[1]->findText(ditta));
        w->chkAll[0]->setChecked(mov);
        w->chkAll[1]->setChecked(trasf);
        // Estrai reads the boxes just set, so it has to come last.
        w->Estrai();
    }

    QStringList numeri() const
    {
        QStringList r;
        // ColPrg holds each row's movement number; the list keeps the grid's order.
        for (int i = 0; i < w->modello->rowCount(); ++i)
            r << w->modello->index(i, GesDist4::ColPrg).data().toString();
        return r;
    }

    GesDist4 *w = nullptr;
    InsSald4 *s = nullptr;
    ScriptedMsgBox box;
};

TEST_F(Registro04Test, ExtractionFiltersByPeriodClientCompanyAndKind)
{
    apri();
    EXPECT_EQ(w->modello->rowCount(), 0);  // empty until the first extraction
    struct Caso {
        const char *dal, *cliente, *ditta;
        bool mov, trasf;
        QStringList attesi;
    };
    // With movements only, transfer 12 is left out. From 1/1/2002, row 10, dated 31/12/2001, drops
    // out. ALFA with transfers only leaves 12, the quoted company name finds 14, and client 3 has
    // no ALFA row.
    const Caso casi[] = {
        {"", "", "", true, false, {"10", "11", "13", "14"}},
        {"1/1/2002", "", "", true, true, {"11", "12", "13", "14"}},
        {"", "1", "", true, true, {"10", "11", "12"}},
        {"", "", "ALFA", false, true, {"12"}},
        {"", "", "BE\"TA", true, false, {"14"}},
        {"", "3", "ALFA", true, true, {}},
    };
    for (const Caso &c : casi) {
        filtro(QString::fromLatin1(c.dal), QString::fromLatin1(c.cliente), QString::fromLatin1(c.ditta), c.mov, c.trasf);
        EXPECT_EQ(numeri(), c.attesi) << c.dal << " " << c.cliente << " " << c.ditta;
        // Command1[2] shows only when the extraction found rows.
        EXPECT_EQ(w->Command1[2]->isVisibleTo(w), !c.attesi.isEmpty());
    }
    // Unticking the only ticked kind ticks the other one and extracts again.
    filtro("", "", "", true, false);
    w->chkAll[0]->click();
    pump();
    EXPECT_TRUE(w->chkAll[1]->isChecked());
    EXPECT_EQ(numeri(), QStringList{"12"});
}

TEST_F(Registro04Test, HeaderSortLeftAscendingRightDescending)
{
    apri();
    filtro("", "", "", true, true);
    // RilascioMouse with the header flag sorts on the column: button 2 sorts descending and button
    // 1 ascending, with date and number added as tie-breaks.
    w->RilascioMouse(GesDist4::ColData, -1, 2, true);
    EXPECT_EQ(w->ordine(), QStringLiteral(" ORDER BY dstData DESC, dstCodice DESC"));
    EXPECT_EQ(numeri(), (QStringList{"14", "13", "12", "11", "10"}));
    w->RilascioMouse(GesDist4::ColNominativo, -1, 2, true);
    EXPECT_EQ(w->ordine(), QStringLiteral(" ORDER BY CliRagsoc DESC, dstData, dstCodice DESC"));
    // VERDI LUCA comes first, then client 1's rows by date, and BIANCHI ANNA last.
    EXPECT_EQ(numeri(), (QStringList{"14", "10", "11", "12", "13"}));
    w->RilascioMouse(GesDist4::ColImporto, -1, 1, true);
    EXPECT_EQ(w->ordine(), QStringLiteral(" ORDER BY dstImporto, dstData, dstCodice"));
    // Amounts compare as stored, whatever the currency: 5, 30, 50, 100, then 1936270 lire.
    EXPECT_EQ(numeri(), (QStringList{"14", "13", "12", "10", "11"}));
    // A header without a key keeps the order in force.
    w->RilascioMouse(GesDist4::ColPrg, -1, 1, true);
    EXPECT_EQ(w->ordine(), QStringLiteral(" ORDER BY dstImporto, dstData, dstCodice"));
}

TEST_F(Registro04Test, DoubleClickInCausalFlipsTheTransferFlag)
{
    apri();
    filtro("", "1", "", true, true);
    ASSERT_EQ(numeri(), (QStringList{"10", "11", "12"}));
    // Selects the causal cell of row 0, movement 10, with a left click outside the header.
    w->RilascioMouse(GesDist4::ColCausale, 0, 1, false);
    // A double click there flips dstTrasfer both in the table and in the model and recolours the
    // row, while the editor panel stays closed.
    w->DoppioClickGriglia();
    EXPECT_EQ(valore(glDbOperativo, "SELECT dstTrasfer FROM Distinte04 WHERE dstCodice = 10"), "1");
    EXPECT_EQ(w->modello->index(0, GesDist4::ColTrasfer).data().toString(), "1");
    EXPECT_EQ(w->modello->index(0, 0).data(Qt::BackgroundRole).value<QBrush>().color(), QColor(255, 224, 192));
    EXPECT_FALSE(w->pctMod->isVisible());
    // The second flip restores 0.
    w->RilascioMouse(GesDist4::ColCausale, 0, 1, false);
    w->DoppioClickGriglia();
    EXPECT_EQ(valore(glDbOperativo, "SELECT dstTrasfer FROM Distinte04 WHERE dstCodice = 10"), "0");
    // Elsewhere the editor opens on the row.
    w->RilascioMouse(GesDist4::ColOperazione, 1, 1, false);
    // Row 1 is movement 11, client 1's row of 2002, hence the name and year shown in the editor.
    w->DoppioClickGriglia();
    pump();
    EXPECT_TRUE(w->pctMod->isVisible());
    EXPECT_EQ(w->Txt[5]->text(), "ROSSI MARIO");
    EXPECT_EQ(w->Txt[3]->text(), "2002");
}

TEST_F(Registro04Test, NewMovementTakesItsNumberWhenSaved)
{
    // A high existing code sets where numbering continues.
    glDbOperativo->Execute(QStringLiteral(
        "INSERT INTO Distinte04 (dstCodice, dstData, dstCliente, dstCausale) VALUES (800000041, 45000, 1, '001')"));
    apri();
    filtro("", "", "", true, true);
    w->NuovoMovimento();
    pump();
    // movimento() shows the number proposed when the editor opens.
    EXPECT_EQ(w->movimento(), 800000042);
    // Another window stores a balance meanwhile and takes 800000042.
    RecordsetPtr altro = glDbOperativo->OpenRecordset(QStringLiteral("Distinte04"), dao::dbOpenTable);
    altro->SetIndex(QStringLiteral("primaria"));
    // InserisciRiga fills the row through the callback and returns the code it took.
    EXPECT_EQ(registro04::InserisciRiga(*altro, [](dao::Recordset &rs) { rs.Fields("dstCliente") = 2; }), 800000042);
    const QString oggi = glDataOggi;
    // glDataOggi is dd/mm/yyyy: left(2) is the day, mid(3, 2) the month and mid(6) the year.
    w->Txt[1]->setText(oggi.left(2));
    w->Txt[2]->setText(oggi.mid(3, 2));
    w->Txt[3]->setText(oggi.mid(6));
    w->Txt[4]->setText(QStringLiteral("1"));
    // Causal "1" is stored as '001', and the comma amount "12,5" as 12.5.
    w->Txt[6]->setText(QStringLiteral("1"));
    w->Txt[7]->setText(QStringLiteral("A MANO"));
    w->Txt[8]->setText(QStringLiteral("EUR"));
    w->Txt[9]->setText(QStringLiteral("12,5"));
    w->Conferma();
    pump();
    EXPECT_TRUE(box.calls.empty());
    // The other window's row keeps 800000042; the editor's save takes the next free number,
    // 800000043, not the one it showed.
    EXPECT_EQ(valore(glDbOperativo, "SELECT dstCliente FROM Distinte04 WHERE dstCodice = 800000042"), "2");
    EXPECT_EQ(valore(glDbOperativo, "SELECT dstCodP || '|' || dstCausale || '|' || dstImporto FROM Distinte04"
                                    " WHERE dstCodice = 800000043"),
              "A MANO|001|12.5");
    EXPECT_FALSE(w->pctMod->isVisible());
}

TEST_F(Registro04Test, DayCheckTypedKeyByKey)
{
    apri();
    filtro("", "", "", true, true);
    w->NuovoMovimento();
    pump();
    ASSERT_EQ(QApplication::focusWidget(), w->Txt[1]);
    // The day is checked as keys arrive: after "32" the message shows at once and focus stays on
    // the day.
    for (char c : {'3', '2'}) {
        QTest::keyClick(QApplication::focusWidget(), c);
        pump();
    }
    ASSERT_FALSE(box.calls.empty());
    EXPECT_EQ(box.calls.back().text, "GIORNO ERRATO");
    EXPECT_EQ(box.calls.back().title, "VARNIX - ERRORE N. 1");
    EXPECT_EQ(QApplication::focusWidget(), w->Txt[1]);
}

// The currency moves on by itself when full; the Tab the user presses after it, as after any
// field, is that move: the amount typed next lands in the amount.
TEST_F(Registro04Test, TheTabAfterAFullCurrencyIsTheMoveItMade)
{
    apri();
    filtro("", "", "", true, true);
    // Runs once ending with Tab and once ending with Return.
    for (const Qt::Key tab : {Qt::Key_Tab, Qt::Key_Return}) {
        SCOPED_TRACE(tab == Qt::Key_Tab ? "Tab" : "Enter");
        w->NuovoMovimento();
        pump();
        w->Txt[8]->setFocus();
        pump();
        // Three letters fill the currency box, which moves focus by itself; the key pressed next
        // is taken as that move, not as a second one.
        tastiera::tasti(QStringLiteral("EUR"));
        tastiera::tasto(tab);
        EXPECT_EQ(tastiera::fuoco(), w->Txt[9]);
        tastiera::tasti(QStringLiteral("12,50"));
        EXPECT_EQ(w->Txt[9]->text(), "12,50");
        EXPECT_EQ(w->Txt[8]->text(), "EUR");
        EXPECT_TRUE(box.calls.empty());
        // Closes the panel so the next round opens a fresh movement.
        w->ChiudiPannello();
        pump();
    }
}

TEST_F(Registro04Test, AWrongPeriodDateSendsTheUserToItsDay)
{
    // Day 0 passes the day's own check; the whole date fails on leaving the year, and the user must
    // reach the day to put it right.
    apri();
    struct Caso {
        int primo;
        const char *data, *testo;
    };
    // "00012026" fills day, month and year as 00, 01 and 2026, a day 0 that the day's own check
    // lets through; "31022026" is 31 February. Txt[10] is the start date's day and Txt[13] the end
    // date's.
    for (const Caso &c : {Caso{10, "00012026", "DATA MOVIMENTO INIZIALE ERRATA"},
                          Caso{13, "31022026", "DATA MOVIMENTO FINALE ERRATA"}}) {
        const int primo = c.primo;
        SCOPED_TRACE(primo);
        box.calls.clear();
        w->Txt[size_t(primo)]->setFocus();
        pump();
        tastiera::tasti(QString::fromLatin1(c.data));
        // Exactly one message, raised when the year is left.
        ASSERT_EQ(box.calls.size(), 1u);
        EXPECT_EQ(box.calls[0].text, QString::fromLatin1(c.testo));
        EXPECT_EQ(QApplication::focusWidget(), w->Txt[size_t(primo)]);
        // Focus is back on the day, and the new digits replace what was there.
        tastiera::tasti(QStringLiteral("05"));
        EXPECT_EQ(w->Txt[size_t(primo)]->text(), QStringLiteral("05"));
        EXPECT_EQ(box.calls.size(), 1u);
    }
}

TEST_F(Registro04Test, CurrencyCheckAndTheAmountEntryAfterItsQuestion)
{
    struct Caso {
        const char *moneta;
        const char *data;        // day/month/year of the movement
        int risposta;            // to the lira/euro question, 0 when none is expected
        int esito;
        const char *dopo;        // field 8 afterwards
    };
    // A blank code answered No becomes EUR. LIT in 2024 answered Yes stays LIT. EUR dated 2001
    // answered No becomes LIT. EUR in 2024 asks nothing. USD is refused without a question.
    const Caso casi[] = {
        {"", "15/03/2024", vb::No, 0, "EUR"},        // a blank code has the lookup's rate 1
        {"LIT", "15/03/2024", vb::Yes, 0, "LIT"},
        {"EUR", "15/12/2001", vb::No, 0, "LIT"},
        {"EUR", "15/03/2024", 0, 0, "EUR"},
        {"USD", "15/03/2024", 0, 8, "USD"},          // no rate stored
    };
    apri();
    filtro("", "", "", true, true);
    w->NuovoMovimento();
    pump();
    for (const Caso &c : casi) {
        SCOPED_TRACE(c.moneta + std::string("@") + c.data);
        box.calls.clear();
        // Queues the reply to the lira/euro question.
        if (c.risposta)
            box.answer(c.risposta);
        const QStringList d = QString::fromLatin1(c.data).split(QLatin1Char('/'));
        for (int i = 0; i < 3; ++i)
            w->Txt[size_t(1 + i)]->setText(d[i]);
        w->Txt[8]->setText(QString::fromLatin1(c.moneta));
        w->Txt[9]->setText(QStringLiteral("12,50"));
        w->Txt[9]->deselect();
        // A marker that changes only if the check moves the entry on to the amount.
        glValorePrecedente = QStringLiteral("prima");
        // Runs the currency field's check directly; glEsito takes the refused field's number, 8
        // here, or stays 0.
        w->editor->ControllaCampo(8);
        EXPECT_EQ(glEsito, c.esito);
        EXPECT_EQ(w->Txt[8]->text(), c.dopo);
        EXPECT_EQ(box.calls.size(), c.risposta ? 1u : 0u);
        // After the question the entry goes on with the amount: its text selected and remembered.
        EXPECT_EQ(glValorePrecedente, c.risposta ? "12,50" : "prima");
        EXPECT_EQ(w->Txt[9]->selectedText(), c.risposta ? "12,50" : "");
    }
}

TEST_F(Registro04Test, ClientCodeZeroOrNegativeIsAnUnknownClient)
{
    apri();
    filtro("", "", "", true, true);
    w->NuovoMovimento();
    pump();
    // Empty and blank codes pass and client 1 exists. Zero, negative, unknown and non-numeric
    // codes are refused with glEsito 4, the client field's number.
    const std::pair<const char *, int> casi[] = {{"", 0},  {" ", 0},  {"1", 0},     {"0", 4},
                                                 {"-3", 4}, {"99", 4}, {"X", 4}, {"1/2/X", 4}};
    for (const auto &[codice, esito] : casi) {
        SCOPED_TRACE(codice);
        w->Txt[4]->setText(QString::fromLatin1(codice));
        w->editor->ControllaCampo(4);
        EXPECT_EQ(glEsito, esito);
    }
    pump();

    // The yearly balances' client code likewise.
    s = InsSald4::Carica();
    ASSERT_EQ(glEsito, 0);
    s->show();
    s->activateWindow();
    s->Txt[1]->setFocus();
    pump();
    box.calls.clear();
    tastiera::tasti(QStringLiteral("0"));
    tastiera::tasto(Qt::Key_Tab);
    ASSERT_EQ(box.calls.size(), 1u);
    EXPECT_EQ(box.calls[0].text, "CLIENTE NON CODIFICATO");
    EXPECT_EQ(box.calls[0].title, "VARNIX - ERRORE N. 1");
    EXPECT_EQ(tastiera::fuoco(), s->Txt[1]);
}

// A code that is no number is refused when the field is left, before "&ESTRAI" reads it.
TEST_F(Registro04Test, ANonNumericListClientIsRefusedAndNothingIsExtracted)
{
    apri();
    w->Txt[16]->setFocus();
    pump();
    box.calls.clear();
    tastiera::tasti(QStringLiteral("1/2/X"));
    // Clicking the extract button takes focus from the field, so the field's check refuses the
    // code before extraction runs and no row loads.
    tastiera::clic(w->Command1[1]);
    ASSERT_EQ(box.calls.size(), 1u);
    EXPECT_EQ(box.calls[0].text, "CLIENTE NON CODIFICATO");
    EXPECT_EQ(box.calls[0].title, "VARNIX - ERRORE N. 16");
    EXPECT_EQ(tastiera::fuoco(), w->Txt[16]);
    EXPECT_EQ(w->modello->rowCount(), 0);
    EXPECT_FALSE(w->Command1[3]->isVisibleTo(w));  // "&AGGIUNGI" comes with the first extraction
}

TEST_F(Registro04Test, SmallMainWindowIsRaisedToTheMinimumAndTheGridFillsTheWindow)
{
    // Main windows too small on both sides, too low only, too narrow only.
    for (const QSize dimensione : {QSize(300, 200), QSize(760, 250), QSize(500, 450)}) {
        auto *principale = new QMainWindow;
        auto *area = new QMdiArea;
        principale->setCentralWidget(area);
        principale->resize(dimensione);
        principale->show();
        pump();
        const QSize prima = principale->frameGeometry().size();
        w = GesDist4::Carica();
        ASSERT_EQ(glEsito, 0);
        // Maximised inside the area, the window raises the main window's frame to at least 10290
        // by 5900 twips, leaving a larger side as it was.
        area->addSubWindow(w)->showMaximized();
        pump();
        const QSize cornice = principale->frameGeometry().size();
        EXPECT_EQ(cornice.width(), qMax(prima.width(), pixelX(10290))) << dimensione.width();
        EXPECT_EQ(cornice.height(), qMax(prima.height(), pixelY(5900))) << dimensione.height();
        // pctLista fills the window, and the grid sits below the buttons with 20 twips taken from
        // its width and 50 from its height.
        EXPECT_EQ(w->pctLista->geometry(), w->rect());
        const QRect g = w->TDBGrid1->geometry();
        EXPECT_GT(g.top(), w->Command1[0]->geometry().bottom());
        EXPECT_EQ(g.width(), w->width() - pixelX(20));
        EXPECT_EQ(g.height(), w->height() - g.top() - pixelY(50));
        // The MDI area now owns the window, and deleting the main window deletes it, so w is
        // cleared to keep TearDown from deleting it again.
        w = nullptr;
        delete principale;
        pump();
    }
}

TEST_F(Registro04Test, PanelPlacedByTheGridRow)
{
    // Thirty extra rows give the grid a last visible row with no room below it.
    for (int i = 0; i < 30; ++i)
        glDbOperativo->Execute(QStringLiteral("INSERT INTO Distinte04 (dstCodice, dstData, dstCliente, dstCausale)"
                                              " VALUES (%1, %2, 1, '001')")
                                   .arg(100 + i)
                                   .arg(giorno(2005, 1, 1)));
    apri();
    // Restored and resized to a fixed size, so the visible rows do not depend on the screen.
    w->setWindowState(Qt::WindowNoState);
    w->resize(760, 560);
    pump();
    filtro("", "", "", true, true);
    const int grigliaTop = w->TDBGrid1->y();
    const int altezzaRiga = w->TDBGrid1->rowHeight(0);
    // The top of a row in grid coordinates: the cell's viewport rectangle mapped through the grid.
    auto rigaTop = [this](int riga) {
        return w->TDBGrid1->viewport()->mapTo(w->TDBGrid1, w->TDBGrid1->visualRect(w->modello->index(riga, 0)).topLeft()).y();
    };
    // A new movement: 1000 twips below the grid's top.
    w->NuovoMovimento();
    pump();
    EXPECT_EQ(w->pctMod->y(), grigliaTop + pixelY(1000));
    w->ChiudiPannello();
    // A row with room below: 50 twips under it.
    w->RilascioMouse(GesDist4::ColOperazione, 1, 1, false);
    w->DoppioClickGriglia();
    pump();
    ASSERT_TRUE(w->pctMod->isVisible());
    EXPECT_EQ(w->pctMod->y(), rigaTop(1) + grigliaTop + altezzaRiga + pixelY(50));
    w->ChiudiPannello();
    // The last visible row: the panel ends at the row's top, 20 twips lower.
    const int ultima = w->TDBGrid1->rowAt(w->TDBGrid1->viewport()->height() - 1);
    ASSERT_GT(ultima, 1);
    w->RilascioMouse(GesDist4::ColOperazione, ultima, 1, false);
    w->DoppioClickGriglia();
    pump();
    // Makes sure the last row really lacks room for the panel below it, so the upward placement is
    // the one tested.
    ASSERT_GT(rigaTop(ultima) + grigliaTop + altezzaRiga + pixelY(50), w->height() - w->pctMod->height());
    EXPECT_EQ(w->pctMod->y(), rigaTop(ultima) + grigliaTop - w->pctMod->height() + pixelY(20));
}

TEST_F(Registro04Test, PanelBoxUnderTheDayTakesKeysAsTypedAndIsNeverChecked)
{
    apri();
    filtro("", "", "", true, true);
    w->NuovoMovimento();
    pump();
    // Txt[18] sits in the panel directly below the day box, at the same x, 210 by 360 twips.
    QLineEdit *casella = w->Txt.at(18);
    EXPECT_EQ(casella->parentWidget(), w->pctMod);
    EXPECT_EQ(casella->mapTo(w->pctMod, QPoint(0, 0)).x(), w->Txt[1]->mapTo(w->pctMod, QPoint(0, 0)).x());
    EXPECT_GE(casella->mapTo(w->pctMod, QPoint(0, 0)).y(), w->Txt[1]->mapTo(w->pctMod, QPoint(0, 0)).y() + w->Txt[1]->height());
    EXPECT_EQ(casella->size(), QSize(pixelX(210), pixelY(360)));
    // The operation text, like the box, has no filter: lower case stays.
    tastiera::clic(w->Txt[7]);
    tastiera::tasti(QStringLiteral("ab"));
    EXPECT_EQ(w->Txt[7]->text(), "ab");
    tastiera::clic(casella);
    ASSERT_EQ(tastiera::fuoco(), casella);
    // Letters, digits and punctuation all land as typed.
    tastiera::tasti(QStringLiteral("x9,?"));
    EXPECT_EQ(casella->text(), "x9,?");
    // F4 then Down moves from the box to the day; Up from the box goes to the amount, Txt[9].
    tastiera::tasto(Qt::Key_F4);
    tastiera::tasto(Qt::Key_Down);
    EXPECT_EQ(tastiera::fuoco(), w->Txt[1]);
    tastiera::clic(casella);
    tastiera::tasto(Qt::Key_Up);
    EXPECT_EQ(tastiera::fuoco(), w->Txt[9]);
    // Nothing checks the box, so no message appears and the panel stays open.
    EXPECT_TRUE(box.calls.empty());
    EXPECT_TRUE(w->pctMod->isVisible());
}

TEST_F(Registro04Test, DeleteRollsBackOnFailure)
{
    apri();
    filtro("", "1", "", true, true);
    w->RilascioMouse(GesDist4::ColOperazione, 0, 1, false);
    w->DoppioClickGriglia();
    pump();
    ASSERT_EQ(w->movimento(), 10);
    // A trigger refuses every delete on Distinte04.
    glDbOperativo->Execute(QStringLiteral(
        "CREATE TRIGGER NoDelete BEFORE DELETE ON Distinte04 BEGIN SELECT RAISE(ABORT, 'locked'); END"));
    // Yes answers the delete confirmation, the first box; the second box reports the refusal.
    box.answer(vb::Yes);
    w->Elimina();
    pump();
    ASSERT_EQ(box.calls.size(), 2u);
    EXPECT_EQ(box.calls[1].text, "NON CANCELLO IL MOVIMENTO  ");
    // The row survives and the panel stays open on it.
    EXPECT_EQ(valore(glDbOperativo, "SELECT COUNT(*) FROM Distinte04 WHERE dstCodice = 10"), "1");
    EXPECT_TRUE(w->pctMod->isVisible());
    glDbOperativo->Execute(QStringLiteral("DROP TRIGGER NoDelete"));
    // Once the trigger is gone, the confirmed delete removes the row and closes the panel.
    box.answer(vb::Yes);
    w->Elimina();
    pump();
    EXPECT_EQ(valore(glDbOperativo, "SELECT COUNT(*) FROM Distinte04 WHERE dstCodice = 10"), "0");
    EXPECT_FALSE(w->pctMod->isVisible());
}

TEST_F(Registro04Test, PrintTablesCarryBothCurrenciesAndTheGroupTotals)
{
    QString modulo;
    // ImpostaLancioStampa swaps in a launcher that only records the report file and returns the
    // previous one, which is restored after printing.
    registro04::LancioStampaDistinta prima = registro04::ImpostaLancioStampa([&modulo] { modulo = glModuloStampa; });
    apri();
    filtro("", "1", "", true, false);  // rows 10 (lira period, EUR 100) and 11 (euro period, LIT)
    w->lbTeam->setText(QStringLiteral("7"));
    w->StampaDistinta();
    registro04::ImpostaLancioStampa(prima);
    EXPECT_EQ(modulo, "DistC04.rpt");
    // Row 10 falls in the lira period: 100 EUR × 1936.27 = 193627 lire.
    EXPECT_EQ(valore(glDbLavoro, "SELECT CCampo8 || '|' || CNumero2 || '|' || CCampo11 || '|' || CCampo1 FROM PrtCorpo"
                                 " WHERE CNumero1 = 10"),
              "0|193627.0|193.627|31/12/01");
    // Row 11: 1936270 LIT / 1936.27 = 1000 EUR, shown with two decimals.
    EXPECT_EQ(valore(glDbLavoro, "SELECT CCampo8 || '|' || CNumero2 || '|' || CCampo12 || '|' || CCampo7 FROM PrtCorpo"
                                 " WHERE CNumero1 = 11"),
              "1|1000.0|1.000,00|-");
    EXPECT_EQ(valore(glDbLavoro, "SELECT PCampo1 || '|' || PCampo2 || '|' || PCampo7 || '|' || PCampo8 FROM PrtPiede"),
              "193.627|100,00|1.000,00|1.936.270");
    // Own: +100 EUR (lire 193627) and -1000 EUR; the other member (client 2): +30 EUR in 2003.
    RecordsetPtr p = glDbLavoro->OpenRecordset(QStringLiteral("SELECT * FROM PrtPiede"), dao::dbOpenSnapshot);
    auto n = [&p](const char *c) { return p->Fields(c).Value().toDouble(); };
    EXPECT_NEAR(n("Pnumero4"), 100, 1e-6);
    EXPECT_NEAR(n("Pnumero5"), 1000, 1e-6);
    EXPECT_NEAR(n("Pnumero6"), -900, 1e-6);
    EXPECT_NEAR(n("Pnumero1"), 193627, 1e-6);
    // Group figures add client 2's 30 EUR: 100 + 30 = 130, -900 + 30 = -870, and 193627 + 30 ×
    // 1936.27 lire; PCampo19 names members 1 and 2.
    EXPECT_NEAR(n("Pnumero14"), 30, 1e-6);
    EXPECT_NEAR(n("Pnumero24"), 130, 1e-6);
    EXPECT_NEAR(n("Pnumero26"), -870, 1e-6);
    EXPECT_NEAR(n("Pnumero21"), 193627 + 30 * 1936.27, 1e-6);
    EXPECT_EQ(p->Fields("PCampo19").Value().toString(), "( 1, 2 )");
    EXPECT_EQ(p->Fields("PCampo15").Value().toString(), "30,00");
    EXPECT_EQ(valore(glDbLavoro, "SELECT TCampo9 || '|' || TCampo1 FROM PrtTesta"), "1| ");
}

TEST_F(Registro04Test, PrintTotalsEqualASqlSumOverTheSameFilter)
{
    // More kinds of rows: a causal without a sign, another currency, lire in the lira period.
    glDbOperativo->Execute(QStringLiteral("INSERT INTO DistCausali (Codice, Descrizione, Segno) VALUES ('009', 'ALTRO', NULL)"));
    // Row 15 is in USD with the signless causal 009, row 16 is a lira transfer in the lira period,
    // and row 17 is a euro withdrawal of BE"TA in the lira period.
    glDbOperativo->Execute(
        QStringLiteral("INSERT INTO Distinte04 (dstCodice, dstData, dstDitta, dstCliente, dstCausale, dstMoneta,"
                       " dstImporto, dstCodP, dstTrasfer) VALUES"
                       " (15, %1, 'ALFA', 2, '009', 'USD', 12.25, 'E1', 0),"
                       " (16, %2, 'ALFA', 2, '001', 'LIT', 1234567, 'F1', 1),"
                       " (17, %2, 'BE\"TA', 1, '008', 'EUR', 7.5, 'G1', 0)")
            .arg(giorno(2002, 6, 1))
            .arg(giorno(2000, 1, 1)));
    // Per row, L marks the lira period by comparing dstData with a fixed day number and P counts a
    // missing sign as '+'. A converts the amount to the period's currency, rounded to whole lire
    // or to cents, while other currencies pass unconverted.
    const QString perRiga = QStringLiteral(
        "SELECT dstData < 37257 AS L, ifnull(Segno, '+') = '+' AS P,"
        " CASE WHEN dstData < 37257 THEN round(CASE WHEN dstMoneta = 'EUR' THEN dstImporto * 1936.27 ELSE dstImporto END)"
        " ELSE round(CASE WHEN dstMoneta = 'LIT' THEN dstImporto / 1936.27 ELSE dstImporto END, 2) END AS A");
    struct Caso {
        qint32 dal, cliente;
        const char *ditta;
        bool mov, trasf;
    };
    const Caso casi[] = {
        {0, 0, "", true, true},    {0, 1, "", true, true},         {0, 2, "", true, false},
        {0, 0, "ALFA", false, true}, {giorno(2002, 1, 1), 0, "", true, true}, {0, 0, "BE\"TA", true, true},
        {0, 3, "ALFA", true, true},  // no rows
    };
    for (const Caso &c : casi) {
        registro04::Filtro f;
        f.dal = c.dal;
        f.al = giorno(2024, 3, 15);
        f.cliente = c.cliente;
        f.ditta = QString::fromLatin1(c.ditta);
        f.movimenti = c.mov;
        f.trasferimenti = c.trasf;
        QVariantList p;
        // Condizioni builds the WHERE text and fills p with its parameters, and the same text and
        // values feed both the code under test and the reference sum.
        const QString where = registro04::Condizioni(f, p);
        const registro04::Totali t = registro04::TotaliRegistro(where, p);
        // SQL total() gives 0.0 when no row matches, as in the client 3 case.
        RecordsetPtr atteso = glDbOperativo->OpenRecordset(
            QStringLiteral("SELECT total(CASE WHEN L AND P THEN A END) AS LP, total(CASE WHEN L AND NOT P THEN A END) AS LM,"
                           " total(CASE WHEN NOT L AND P THEN A END) AS EP, total(CASE WHEN NOT L AND NOT P THEN A END) AS EM"
                           " FROM (") + perRiga + registro04::kOrigine + where + QStringLiteral(")"),
            dao::dbOpenSnapshot, p);
        const QString caso = QStringLiteral("%1 %2 %3 %4%5").arg(c.dal).arg(c.cliente).arg(c.ditta).arg(c.mov).arg(c.trasf);
        EXPECT_DOUBLE_EQ(t.lirePiu, atteso->Fields("LP").Value().toDouble()) << qPrintable(caso);
        EXPECT_DOUBLE_EQ(t.lireMeno, atteso->Fields("LM").Value().toDouble()) << qPrintable(caso);
        EXPECT_DOUBLE_EQ(t.euroPiu, atteso->Fields("EP").Value().toDouble()) << qPrintable(caso);
        EXPECT_DOUBLE_EQ(t.euroMeno, atteso->Fields("EM").Value().toDouble()) << qPrintable(caso);
    }
    // The whole register: every kind of total is there, the signless causal counted as "+".
    QVariantList p;
    registro04::Filtro tutto;
    tutto.al = giorno(2024, 3, 15);
    tutto.trasferimenti = true;
    const registro04::Totali t = registro04::TotaliRegistro(registro04::Condizioni(tutto, p), p);
    // 193627 comes from row 10 and 1234567 from row 16.
    EXPECT_DOUBLE_EQ(t.lirePiu, 193627 + 1234567);
    // Row 17: 7.50 × 1936.27 = 14522.025, rounded to 14522.
    EXPECT_DOUBLE_EQ(t.lireMeno, 14522);  // 7.50 euro in lire
    // Rows 12, 13 and 15; the signless USD row counts at face value.
    EXPECT_DOUBLE_EQ(t.euroPiu, 50 + 30 + 12.25);
    // Row 11 as 1000 EUR, plus row 14.
    EXPECT_DOUBLE_EQ(t.euroMeno, 1000 + 5);
}

TEST_F(Registro04Test, ReportFileByClientAndGroup)
{
    // Mode 0 gives one file; mode 1 uses DistC04, adding "1" when the group is blank or empty.
    EXPECT_EQ(registro04::ModuloStampaDistinta(0, QStringLiteral("7")), "DistXdit.rpt");
    EXPECT_EQ(registro04::ModuloStampaDistinta(1, QStringLiteral("7")), "DistC04.rpt");
    EXPECT_EQ(registro04::ModuloStampaDistinta(1, QStringLiteral(" ")), "DistC041.rpt");
    // A Moduli row for key DistC04 renames the base file, and the suffix still follows the group.
    glDbOperativo->Execute(QStringLiteral("INSERT INTO Moduli (MdKey, MdFile) VALUES ('DistC04', 'Registro')"));
    EXPECT_EQ(registro04::ModuloStampaDistinta(1, QString()), "Registro1.rpt");
}

TEST_F(Registro04Test, GroupMemberChoiceSwitchesTheListAndExitChangesNothing)
{
    apri();
    filtro("", "1", "", true, true);
    w->lbTeam->setText(QStringLiteral("7"));
    QStringList righe;
    // The hook stands in for the modal member list: this one records the rows and leaves by the
    // exit button.
    MostraMembriGruppo prima = ImpostaMostraMembriGruppo([&righe](EleCli &lista, QWidget *) {
        for (int i = 0; i < lista.Lista1->count(); ++i)
            righe << lista.Lista1->item(i)->text();
        lista.Cmde[1]->click();  // "&USCITA"
    });
    glCliente.CliCodice = 2;  // another client left loaded by the editor
    // A client card holds the client table open: the group list leaves it open for the card.
    ApriClienti(QStringLiteral("Clienti"));
    w->ClickGruppo();
    // The client table stays open after the list because ApriClienti opened it first; only
    // ChiudiClienti closes it.
    EXPECT_TRUE(glApertoClienti);
    ChiudiClienti();
    EXPECT_FALSE(glApertoClienti);
    EXPECT_EQ(righe.size(), 2);
    // Each row starts with the code padded to 7 characters and the name padded to 31, 83
    // characters in all.
    EXPECT_EQ(righe.value(0).left(38), QStringLiteral("1      ROSSI MARIO                    "));
    EXPECT_EQ(righe.value(0).size(), 83);
    // Leaving by exit keeps glCliente and the extracted list.
    EXPECT_EQ(glCliente.CliCodice, 2);
    EXPECT_EQ(numeri(), (QStringList{"10", "11", "12"}));
    ImpostaMostraMembriGruppo([](EleCli &lista, QWidget *) {
        lista.Lista1->setCurrentRow(1);
        lista.Cmde[0]->click();  // "&CONFERMA" on member 2
    });
    // Confirming member 2 puts its code and name in the filter, keeps the group and extracts its
    // row.
    w->ClickGruppo();
    ImpostaMostraMembriGruppo(prima);
    EXPECT_EQ(w->Txt[16]->text(), "2");
    EXPECT_EQ(w->Txt[17]->text(), "BIANCHI ANNA");
    EXPECT_EQ(w->lbTeam->text(), "7");
    EXPECT_EQ(numeri(), QStringList{"13"});
}

TEST_F(Registro04Test, YearlyBalanceRowsFromTheSettings)
{
    QTemporaryDir cartella;
    // A settings file in a temporary folder keeps the stored pattern to this test.
    glFileIni = cartella.filePath(QStringLiteral("q.ini"));
    s = InsSald4::Carica();
    ASSERT_EQ(glEsito, 0);
    EXPECT_EQ(s->cmbSoc->count(), 2);
    EXPECT_EQ(s->cmbSoc->currentIndex(), -1);
    s->show();
    pump();
    auto carica = [this](const char *cliente, const char *anno, const char *importo) {
        // Focusing each field before setText means that leaving it runs that field's check; ending
        // on Txt[4] leaves the year, which writes the description.
        for (auto [i, t] : {std::pair{1, cliente}, std::pair{3, anno}, std::pair{5, importo}}) {
            s->Txt[size_t(i)]->setFocus();
            pump();
            s->Txt[size_t(i)]->setText(QString::fromLatin1(t));
        }
        s->Txt[4]->setFocus();
        pump();
    };
    // Without a client nothing is stored.
    s->Txt[5]->setText(QStringLiteral("1000"));
    // Without a client the balance is refused, and the row count stays at the seeded 5.
    s->Conferma();
    EXPECT_EQ(box.calls.back().text, "CLIENTE NON CODIFICATO");
    EXPECT_EQ(valore(glDbOperativo, "SELECT COUNT(*) FROM Distinte04"), "5");

    carica("2", "2004", "1000");
    EXPECT_EQ(s->Txt[4]->text(), "al 31/12/2004 Movimenti vari");
    s->Txt[4]->setText(QStringLiteral("SALDO AL 31/12/2004 MOV. VARI"));
    // Imposta stores the edited description as the pattern around the year.
    s->Imposta();
    // The first balance takes 800000001, and the kind switches to Option1[1], so the next one is
    // saved with causal 008.
    s->Conferma();
    pump();
    EXPECT_EQ(s->ultimoCodice(), 800000001);
    EXPECT_TRUE(s->Option1[1]->isChecked());
    // The first balance was saved with no company chosen; the second names one.
    s->cmbSoc->setCurrentIndex(s->cmbSoc->findText(QStringLiteral("ALFA")));
    s->Txt[5]->setText(QStringLiteral("400"));
    s->Conferma();
    pump();
    EXPECT_EQ(s->ultimoCodice(), 800000002);
    // Both rows carry lire, the edited description, client 2 and the day number of 1/1/2004.
    EXPECT_EQ(valore(glDbOperativo,
                     QStringLiteral("SELECT group_concat(dstCausale || '|' || dstMoneta || '|' || dstImporto || '|' ||"
                                    " dstCodP || '|' || dstCliente || '|' || (dstData = %1), ';') FROM Distinte04"
                                    " WHERE dstCodice > 800000000")
                         .arg(giorno(2004, 1, 1))),
              "007|LIT|1000.0|SALDO AL 31/12/2004 MOV. VARI|2|1;008|LIT|400.0|SALDO AL 31/12/2004 MOV. VARI|2|1");
    // quote() shows the first row's company as '', next to the second's 'ALFA'.
    EXPECT_EQ(valore(glDbOperativo, QStringLiteral("SELECT group_concat(quote(dstDitta), ';') FROM"
                                                   " (SELECT dstDitta FROM Distinte04 WHERE dstCodice > 800000000"
                                                   " ORDER BY dstCodice)")),
              "'';'ALFA'");
    delete s;
    s = nullptr;
    // The stored pattern keeps its blanks across a restart.
    s = InsSald4::Carica();
    EXPECT_EQ(s->testoPrima(), "SALDO AL 31/12/");
    EXPECT_EQ(s->testoDopo(), " MOV. VARI");
}

// A balance typed as a user does with the mouse: the year typed after a click lands whole (the
// field's placeholder blank takes no place), and a year before 1900 is refused.
TEST_F(Registro04Test, ABalanceYearTypedAfterAClickLandsWholeAndAnOldYearIsRefused)
{
    QTemporaryDir cartella;
    glFileIni = cartella.filePath(QStringLiteral("q.ini"));
    s = InsSald4::Carica();
    ASSERT_EQ(glEsito, 0);
    s->show();
    s->activateWindow();
    pump();
    tastiera::clic(s->Txt[1]);
    tastiera::tasti(QStringLiteral("1"));
    // Return on the client field moves to the year.
    tastiera::tasto(Qt::Key_Return);
    ASSERT_EQ(tastiera::fuoco(), s->Txt[3]);
    tastiera::clic(s->Txt[3]);
    // Clicking into the year and typing lands all four digits, and the description follows.
    tastiera::tasti(QStringLiteral("2025"));
    EXPECT_EQ(s->Txt[3]->text(), "2025");
    EXPECT_EQ(s->Txt[4]->text(), "al 31/12/2025 Movimenti vari");
    EXPECT_TRUE(box.calls.empty());

    tastiera::clic(s->Txt[3]);
    // "202" is before 1900: leaving refuses it with field number 3 in the title and keeps focus
    // there.
    tastiera::tasti(QStringLiteral("202"));
    tastiera::tasto(Qt::Key_Tab);
    ASSERT_EQ(box.calls.size(), 1u);
    EXPECT_EQ(box.calls[0].text, "ANNO NON INDICATO");
    EXPECT_EQ(box.calls[0].title, "VARNIX - ERRORE N. 3");
    EXPECT_EQ(tastiera::fuoco(), s->Txt[3]);
}

// A field filled by a lookup is checked when it is left: the client's group shows, a chosen
// currency gets its rate check; a client chosen in the editor hands the entry to the name.
TEST_F(Registro04Test, LookedUpFieldsAreCheckedWhenLeft)
{
    apri();
    // While the next modal window is up: `scegli` plays the user's choice, then it closes.
    const auto quandoModale = [](std::function<void()> scegli) {
        auto *poll = new QTimer;
        poll->setInterval(5);
        int giri = 0;
        QObject::connect(poll, &QTimer::timeout, [poll, scegli, giri]() mutable {
            QWidget *m = QApplication::activeModalWidget();
            if (++giri > 400 || m) {
                poll->stop();
                poll->deleteLater();
                if (m) {
                    scegli();
                    m->close();
                }
            }
        });
        poll->start();
    };
    tastiera::clic(w->Txt[16]);
    quandoModale([] { LeggiCliente(1); });
    // F4 opens the lookup for the focused field.
    tastiera::tasto(Qt::Key_F4);
    pump();
    EXPECT_EQ(w->Txt[16]->text(), "1");
    // The group label stays empty until the field is left; Tab runs the field's check, which shows
    // group 7.
    EXPECT_EQ(w->lbTeam->text(), "");
    tastiera::tasto(Qt::Key_Tab);
    EXPECT_EQ(w->lbTeam->text(), "7");

    w->NuovoMovimento();
    pump();
    tastiera::clic(w->Txt[4]);
    quandoModale([] { LeggiCliente(2); });
    tastiera::tasto(Qt::Key_F4);
    pump();
    EXPECT_EQ(w->Txt[4]->text(), "2");
    EXPECT_EQ(w->Txt[5]->text(), "BIANCHI ANNA");
    // In the editor, the chosen client fills the name and moves focus to it.
    EXPECT_EQ(tastiera::fuoco(), w->Txt[5]);

    tastiera::clic(w->Txt[8]);
    quandoModale([] { glCodiceScelto = QStringLiteral("USD"); });
    tastiera::tasto(Qt::Key_F4);
    pump();
    EXPECT_EQ(w->Txt[8]->text(), "USD");
    EXPECT_TRUE(box.calls.empty());
    // The currency check waits for Tab, then refuses USD and keeps focus on the field.
    tastiera::tasto(Qt::Key_Tab);
    ASSERT_EQ(box.calls.size(), 1u);
    EXPECT_EQ(box.calls[0].text, "MONETA NON CODIFICATA");
    EXPECT_EQ(tastiera::fuoco(), w->Txt[8]);
}

} // namespace

// Pasted text is filtered as typed: the start year keeps its digits, the client code (an upper-case
// field, refused by its check when it is no number) is upper-cased.
TEST_F(Registro04Test, PastedTextGoesThroughTheFieldsKeyFilter)
{
    apri();
    const struct {
        int campo;
        const char *incollato, *atteso;
    } casi[] = {{12, "2/0a1x0", "2010"}, {16, "1a/2", "1A/2"}};
    for (const auto &c : casi) {
        SCOPED_TRACE(c.campo);
        w->Txt[size_t(c.campo)]->clear();
        w->Txt[size_t(c.campo)]->setFocus();
        pump();
        QApplication::clipboard()->setText(QString::fromLatin1(c.incollato));
        // Ctrl+V pastes through the same key filter that typing uses.
        tastiera::tasto(Qt::Key_V, Qt::ControlModifier);
        EXPECT_EQ(w->Txt[size_t(c.campo)]->text(), QString::fromLatin1(c.atteso));
    }
}

// An amount means what it shows: a stored one entered and left twice and confirmed is stored
// unchanged, in lire and in euro; one typed key by key with thousands dots is stored as written.
TEST_F(Registro04Test, AmountsAreStoredAsTheyShow)
{
    apri();
    filtro("", "1", "", true, true);
    ASSERT_EQ(numeri(), (QStringList{"10", "11", "12"}));
    const struct {
        int riga;
        const char *movimento, *tasti, *mostrato, *salvato;
    } casi[] = {
        {1, "11", nullptr, "1.936.270", "1936270"},
        {0, "10", nullptr, "100,00", "100"},
        {0, "10", "1.234.567", "1.234.567,00", "1234567"},
        {0, "10", "1.234.567,89", "1.234.567,89", "1234567.89"},
        {1, "11", "12.345.678", "12.345.678", "12345678"},
    };
    for (const auto &c : casi) {
        SCOPED_TRACE(std::string(c.movimento) + " " + (c.tasti ? c.tasti : "as shown"));
        w->RilascioMouse(GesDist4::ColOperazione, c.riga, 1, false);
        w->DoppioClickGriglia();
        pump();
        ASSERT_TRUE(w->pctMod->isVisible());
        // entraDueVolte enters the amount field twice, typing the keys when they are given.
        tastiera::entraDueVolte(w->Txt[9], QString::fromLatin1(c.tasti));
        EXPECT_EQ(w->Txt[9]->text(), QString::fromLatin1(c.mostrato));
        // Answers Yes to any question, including the old-date confirmation.
        box.fallback = vb::Yes;
        tastiera::clic(w->cmdMOD);
        // The rows are years old: the date question may come, and nothing else.
        for (const auto &b : box.calls)
            EXPECT_EQ(b.text, "DATA DI OLTRE 6 MESI: CONFERMI?");
        box.calls.clear();
        EXPECT_FALSE(w->pctMod->isVisible());
        EXPECT_EQ(valore(glDbOperativo, QStringLiteral("SELECT dstImporto FROM Distinte04 WHERE dstCodice = %1")
                                            .arg(QLatin1String(c.movimento))),
                  QString::fromLatin1(c.salvato));
    }
}
