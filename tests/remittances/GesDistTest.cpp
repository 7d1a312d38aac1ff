// The remittance management window and the small-table editors driven as a user drives them: one
// key or mouse step at a time, with the event loop turning in between, over a fresh base folder.
#include "common/DbFixture.h"
#include "common/KeyInput.h"
#include "common/Seams.h"
#include "remittances/TabelleDiProva.h"
#include "dao/Database.h"
#include "dao/Field.h"
#include "dao/Recordset.h"
#include "dao/Workspace.h"
#include "dialogs/Datario.h"
#include "remittances/ElencoDistinte.h"
#include "remittances/GesCauDs.h"
#include "remittances/GesDist.h"
#include "remittances/InsDist.h"
#include "products/GesProd.h"
#include "shell/Forms.h"
#include "shell/Geometria.h"
#include "shell/Global.h"

#include <QApplication>
#include <QCheckBox>
#include <QFile>
#include <QComboBox>
#include <QFrame>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QStandardItemModel>
#include <QTableView>
#include <QtTest/QTest>
#include <functional>
#include <sqlite3.h>
#include <vector>

namespace {

using namespace tastiera;

constexpr qint32 kColoreRicerca = 255 | (255 << 8) | (192 << 16);
const QString M = QString(QChar(10));  // the pending mark

// Movement, record type, codes 0-3 and closed flag of every Distinte record, in key order.
QStringList movimenti()
{
    QStringList r;
    RecordsetPtr rs = glDbOperativo->OpenRecordset(
        QStringLiteral("SELECT * FROM Distinte ORDER BY dstCodice, dstPrg"), dao::dbOpenSnapshot);
    for (; !rs->Eof(); rs->MoveNext()) {
        QStringList campi;
        for (const char *c : {"dstCodice", "dstPrg", "dstCliente", "dstCodP0", "dstCodP1", "dstCodP2", "dstCodP3",
                              "dstChiusa"})
            campi << rs->Fields(c).Value().toString();
        r << campi.join(QLatin1Char('|'));
    }
    return r;
}

// A trigger of this connection that makes the engine refuse a change of Distinte.
void rifiuta(const QString &quando)
{
    const QString sql = QStringLiteral("CREATE TEMP TRIGGER rifiuto ") + quando.arg(glDbOperativo->SchemaName()) +
                        QStringLiteral(" BEGIN SELECT RAISE(ABORT, 'rifiutato'); END");
    ASSERT_EQ(sqlite3_exec(glDbOperativo->workspace()->handle(), sql.toUtf8().constData(), nullptr, nullptr, nullptr),
              SQLITE_OK);
}

class GesDistTest : public DbTest {
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        InserisciTabelleDistinte();
        // 10: client 1, ALFA, 01/03/2024, main and giro; 11: client 2, BETA, 10/03/2024, one pending
        // code; 12: client 1, BETA, 01/02/2024, closed; 13: client 2, ALFA, 14/03/2024.
        glDbOperativo->Execute(
            QStringLiteral("INSERT INTO Distinte (dstCodice, dstPrg, dstData, dstDitta, dstCliente, dstCausale,"
                           " dstMoneta, dstImporto, dstAssegno, dstBanca, dstSpeseUT, dstCodP0, dstCodP1, dstCodP2,"
                           " dstCodP3, dstCodP4, dstChiusa) VALUES"
                           " (10, '0', 45352, 'ALFA', 1, '001', 'EUR', 100, ' ', 'BPM', 0, ?, 'B', ?, ' ', ' ', ' '),"
                           " (10, '1', 45352, 'ALFA', 1, '001', 'EUR', 100, ' ', 'BPM', 0, 'D', ?, ' ', ' ', ' ', ' '),"
                           " (11, '0', 45361, 'BETA', 2, '007', 'EUR', 50, ' ', ' ', 0, ?, 'X', ' ', ' ', ' ', ' '),"
                           " (12, '0', 45323, 'BETA', 1, '001', 'EUR', 70, ' ', ' ', 0, 'Y', ' ', ' ', ' ', ' ', 'S'),"
                           " (13, '0', 45365, 'ALFA', 2, '001', 'EUR', 30, ' ', ' ', 0, ?, ' ', ' ', ' ', ' ', ' ')"),
            {QString("A" + M), QString("C" + M), QString("F" + M), QString("E" + M), QString("Q" + M)});
        glColoreRicerca = kColoreRicerca;
        glCodiceEuro = glMonetaBase = QStringLiteral("EUR");
        glDataOggi = QStringLiteral("15/03/2024");
        glAvvioAutonomo = true;
        glCliente = RecordCliente{};
        glEsito = 0;
        glRicercaInCorso = false;
    }

    void TearDown() override
    {
        delete w.data();
        delete ins.data();
        delete cau.data();
        pump();
    }

    void apri()
    {
        w = GesDist::Carica();
        ASSERT_EQ(glEsito, 0);
        w->setWindowState(Qt::WindowNoState);
        w->resize(1000, 700);
        w->show();
        w->activateWindow();
        pump();
        ASSERT_TRUE(w->isActiveWindow());
    }

    void vai(int campo)
    {
        w->Txt[size_t(campo)]->setFocus();
        pump();
        box.calls.clear();
    }

    void scrivi(int campo, const QString &testo)
    {
        vai(campo);
        w->Txt[size_t(campo)]->selectAll();
        tasto(Qt::Key_Backspace);
        tasti(testo);
    }

    // Movement number and record type of each listed row.
    QStringList elenco() const
    {
        QStringList r;
        for (int i = 0; i < w->Data1->rowCount(); ++i)
            r << w->Data1->valore(i, ElencoDistinte::ColPrg).toString() + w->Data1->valore(i, ElencoDistinte::ColTipo).toString();
        return r;
    }

    int riga(const QString &movimento) const { return int(elenco().indexOf(movimento)); }

    void doppioClic(int r, int colonna)
    {
        const QPoint p = w->TDBGrid1->visualRect(w->Data1->index(r, colonna)).center();
        QTest::mouseClick(w->TDBGrid1->viewport(), Qt::LeftButton, {}, p);
        pump();
        QTest::mouseDClick(w->TDBGrid1->viewport(), Qt::LeftButton, {}, p);
        pump();
    }

    void apriCausali()
    {
        cau = GesCauDs::Carica();
        ASSERT_EQ(cau->erroreCaricamento(), 0);
        cau->show();
        cau->activateWindow();
        pump();
    }

    // A click on a cell of the causals grid.
    void cellaCausali(int riga, int colonna)
    {
        const QRect r = cau->TDBGrid2->visualRect(cau->modello->index(riga, colonna));
        QTest::mouseClick(cau->TDBGrid2->viewport(), Qt::LeftButton, {}, r.center());
        pump();
    }

    ScriptedMsgBox box;
    FakeClock orologio{QDateTime(QDate(2024, 3, 15), QTime(10, 0))};
    QPointer<GesDist> w;
    QPointer<InsDist> ins;
    QPointer<GesCauDs> cau;
};

TEST_F(GesDistTest, OpensEmptyWithTodayAsLastDate)
{
    apri();
    EXPECT_EQ(w->windowTitle(), QStringLiteral("GESTIONE DISTINTA DOCUMENTI"));
    EXPECT_EQ(w->Txt[21]->text(), QStringLiteral(" "));
    EXPECT_EQ(w->Txt[24]->text() + w->Txt[25]->text() + w->Txt[26]->text(), QStringLiteral("15032024"));
    EXPECT_FALSE(w->Check1->isChecked());
    EXPECT_EQ(w->Data1->rowCount(), 0);
    EXPECT_FALSE(w->Command1[2]->isVisible());
    EXPECT_FALSE(w->cmdExcel->isVisible());
    EXPECT_FALSE(w->pctMod->isVisible());
    EXPECT_EQ(w->cmbSoc[1]->count(), 3);
    EXPECT_TRUE(box.calls.empty());
}

// A list whose table cannot be read keeps only its blank entries, without a message; the other
// list is filled all the same.
TEST_F(GesDistTest, ACompanyTableThatCannotBeReadLeavesTheCompanyListsBlank)
{
    glDbOperativo->Execute(QStringLiteral("DROP TABLE Societa"));
    apri();
    EXPECT_EQ(w->cmbSoc[0]->count(), 0);
    ASSERT_EQ(w->cmbSoc[1]->count(), 1);
    EXPECT_EQ(w->cmbSoc[1]->itemText(0), QString());
    ASSERT_EQ(w->cmbBanca->count(), 2);
    EXPECT_EQ(w->cmbBanca->itemText(1), QStringLiteral("BPM"));
    EXPECT_FALSE(glRsAppoggio);
    EXPECT_TRUE(box.calls.empty());
}

TEST_F(GesDistTest, ExtractsByPeriodClientAndCompany)
{
    apri();
    clic(w->Command1[1]);
    EXPECT_EQ(elenco(), (QStringList{"100", "101", "110", "130"}));  // closed 12 left out, date order
    EXPECT_TRUE(w->Command1[2]->isVisible());
    EXPECT_TRUE(w->cmdExcel->isVisible());

    // Period typed key by key: 05/03/2024 to 14/03/2024.
    scrivi(21, QStringLiteral("05"));
    scrivi(22, QStringLiteral("03"));
    scrivi(23, QStringLiteral("2024"));
    scrivi(24, QStringLiteral("14"));
    tasto(Qt::Key_Tab);
    clic(w->Command1[1]);
    EXPECT_EQ(elenco(), (QStringList{"110", "130"}));
    EXPECT_TRUE(box.calls.empty());

    // A client code left with Enter extracts at once.
    scrivi(27, QStringLiteral("2"));
    tasto(Qt::Key_Return);
    EXPECT_EQ(w->Txt[28]->text(), QStringLiteral("BIANCHI ANNA"));
    EXPECT_EQ(elenco(), (QStringList{"110", "130"}));
    scrivi(27, QStringLiteral("1"));
    tasto(Qt::Key_Return);
    EXPECT_EQ(elenco(), QStringList{});
    EXPECT_FALSE(w->Command1[2]->isVisible());

    // Whole period, client 2, then company ALFA chosen from the list.
    scrivi(21, QString());
    scrivi(22, QString());
    scrivi(23, QString());
    scrivi(27, QStringLiteral("2"));
    tasto(Qt::Key_Return);
    EXPECT_EQ(elenco(), (QStringList{"110", "130"}));
    w->cmbSoc[1]->setFocus();
    pump();
    tasto(Qt::Key_Down);  // "BETA"... the list is in name order: "", ALFA, BETA
    EXPECT_EQ(w->cmbSoc[1]->currentText(), QStringLiteral("ALFA"));
    EXPECT_EQ(elenco(), QStringList{"130"});

    // Closed movements included.
    scrivi(27, QString());
    scrivi(28, QString());
    tasto(Qt::Key_Return);
    EXPECT_EQ(elenco(), (QStringList{"100", "101", "130"}));
    clic(w->Check1);
    EXPECT_EQ(elenco(), (QStringList{"100", "101", "130"}));
    w->cmbSoc[1]->setFocus();
    pump();
    tasto(Qt::Key_Up);
    EXPECT_EQ(elenco(), (QStringList{"120", "100", "101", "110", "130"}));
    EXPECT_TRUE(box.calls.empty());
}

TEST_F(GesDistTest, ColoursPendingClosedAndGiroCells)
{
    apri();
    clic(w->Check1);
    const auto colore = [this](const QString &mov, int col) {
        return w->Data1->data(w->Data1->index(riga(mov), col), Qt::ForegroundRole).value<QBrush>().color();
    };
    EXPECT_EQ(colore("100", ElencoDistinte::ColCod0), QColor(255, 0, 0));
    EXPECT_EQ(colore("100", ElencoDistinte::ColCod0 + 1), QColor(0, 0, 0));
    EXPECT_EQ(colore("120", ElencoDistinte::ColImporto), QColor(0, 0, 255));
    EXPECT_EQ(colore("100", ElencoDistinte::ColImporto), QColor(0, 0, 0));
    EXPECT_EQ(colore("101", ElencoDistinte::ColData), QColor(255, 255, 255));
    EXPECT_EQ(w->Data1->index(riga("100"), ElencoDistinte::ColCod0).data().toString(), QStringLiteral("A"));
}

TEST_F(GesDistTest, TogglingTheLastPendingCodeClosesTheMovementAndCtrlRReopensIt)
{
    apri();
    clic(w->Command1[1]);
    // Movement 11: its only pending code is E.
    doppioClic(riga("110"), ElencoDistinte::ColCod0);
    EXPECT_FALSE(w->pctMod->isVisible());
    EXPECT_EQ(elenco(), (QStringList{"100", "101", "130"}));
    EXPECT_TRUE(movimenti().contains(QStringLiteral("11|0|2|E|X| | |S")));

    w->TDBGrid1->setFocus();
    pump();
    tasto(Qt::Key_R, Qt::ControlModifier);
    EXPECT_EQ(elenco(), (QStringList{"100", "101", "110", "130"}));
    EXPECT_TRUE(movimenti().contains(QStringLiteral("11|0|2|E\n|X| | | ")));
    // Used once.
    tasto(Qt::Key_R, Qt::ControlModifier);
    EXPECT_TRUE(movimenti().contains(QStringLiteral("11|0|2|E\n|X| | | ")));

    // A code on the giro row counts for both records; the list only redraws while still open.
    doppioClic(riga("101"), ElencoDistinte::ColCod0 + 1);
    EXPECT_TRUE(movimenti().contains(QStringLiteral("10|1|1|D|F| | | ")));
    EXPECT_EQ(w->Data1->index(riga("101"), ElencoDistinte::ColCod0 + 1).data(Qt::ForegroundRole).value<QBrush>().color(),
              QColor(0, 0, 0));
    // An empty code cell does nothing.
    const QStringList prima = movimenti();
    doppioClic(riga("130"), ElencoDistinte::ColCod0 + 2);
    EXPECT_EQ(movimenti(), prima);
    EXPECT_FALSE(w->pctMod->isVisible());
    EXPECT_TRUE(box.calls.empty());
}

// Ctrl+R re-toggles a code of another movement while the panel edits movement 13: the panel's
// buttons still act on 13.
TEST_F(GesDistTest, CtrlRNeverChangesTheMovementThePanelEdits)
{
    apri();
    clic(w->Command1[1]);
    const auto movimento = [](const char *numero) {
        QStringList r;
        for (const QString &m : movimenti())
            if (m.startsWith(QLatin1String(numero)))
                r << m;
        return r;
    };
    const QStringList undici = movimento("11|");
    for (bool elimina : {false, true}) {
        SCOPED_TRACE(elimina ? "ELIMINA" : "CONFERMA");
        doppioClic(riga("110"), ElencoDistinte::ColCod0);  // E of 11 done: 11 closes and leaves the list
        ASSERT_TRUE(movimenti().contains(QStringLiteral("11|0|2|E|X| | |S")));
        doppioClic(riga("130"), ElencoDistinte::ColData);
        ASSERT_TRUE(w->pctMod->isVisible());
        EXPECT_EQ(w->movimentoCorrente(), 13);
        tasto(Qt::Key_R, Qt::ControlModifier);
        EXPECT_EQ(movimento("11|"), undici);  // E pending again
        EXPECT_EQ(w->movimentoCorrente(), 13);
        EXPECT_EQ(w->Label2->text(), QStringLiteral("MODIFICA MOVIMENTO N. 13"));
        box.calls.clear();
        if (elimina) {
            box.answer(vb::Yes);
            clic(w->cmdDEL);
            ASSERT_FALSE(box.calls.empty());
            EXPECT_EQ(box.calls[0].text, QStringLiteral("CONFERMI LA CANCELLAZIONE DEL MOVIMENTO 13"));
            EXPECT_TRUE(movimento("13|").isEmpty());
        } else {
            scrivi(4, QStringLiteral("1"));
            tasto(Qt::Key_Tab);
            clic(w->cmdMOD);
            EXPECT_TRUE(box.calls.empty());
            EXPECT_EQ(movimento("13|"), QStringList{QStringLiteral("13|0|1|Q\n| | | | ")});
        }
        EXPECT_FALSE(w->pctMod->isVisible());
        EXPECT_EQ(movimento("11|"), undici);
    }
}

// A main record rebuilt from its giro record has no currency: the panel fills it whatever field
// gets the focus first.
TEST_F(GesDistTest, AnEmptyCurrencyTakesTheBaseCurrencyWhicheverFieldIsEntered)
{
    glDbOperativo->Execute(QStringLiteral(
        "INSERT INTO Distinte (dstCodice, dstPrg, dstData, dstDitta, dstCliente, dstCausale, dstMoneta, dstImporto,"
        " dstAssegno, dstBanca, dstSpeseUT, dstCodP0, dstCodP1, dstCodP2, dstCodP3, dstCodP4, dstChiusa) VALUES"
        " (14, '1', 45362, 'ALFA', 1, '001', ' ', 20, ' ', ' ', 0, ?, ' ', ' ', ' ', ' ', ' ')"),
        {QString("G" + M)});
    apri();
    clic(w->Command1[1]);
    doppioClic(riga("141"), ElencoDistinte::ColCausale);
    ASSERT_TRUE(w->pctMod->isVisible());
    EXPECT_EQ(fuoco(), w->Txt[1]);
    EXPECT_EQ(w->Txt[17]->text(), QStringLiteral("EUR"));
    clic(w->cmdMOD);
    EXPECT_TRUE(box.calls.empty());
    RecordsetPtr rs = glDbOperativo->OpenRecordset(
        QStringLiteral("SELECT dstPrg, dstMoneta FROM Distinte WHERE dstCodice = 14 ORDER BY dstPrg"), dao::dbOpenSnapshot);
    QStringList monete;
    for (; !rs->Eof(); rs->MoveNext())
        monete << rs->Fields(0).Value().toString() + rs->Fields(1).Value().toString();
    EXPECT_EQ(monete, (QStringList{"0EUR", "1EUR"}));
}

TEST_F(GesDistTest, TheEditDateCalendarOpensBesideItsButton)
{
    apri();
    w->move(300, 200);
    clic(w->Command1[1]);
    doppioClic(riga("130"), ElencoDistinte::ColData);
    ASSERT_TRUE(w->pctMod->isVisible());
    bool aperto = false;
    quandoModale([&aperto](QWidget *m) {
        if (auto *d = qobject_cast<Datario *>(m)) {
            aperto = true;
            d->DblClickCella(d->CelleIniziali() + 1);
        }
    });
    clic(w->cmdData[2]);
    ASSERT_TRUE(aperto);
    // The button's place within the window (the panel's offset included), 240 twips to the left
    // and 250 below, moved as the calendar moves every caller's.
    const GeometriaForm g = LeggiGeometria(w);
    const QPoint b = w->cmdData[2]->mapTo(w.data(), QPoint(0, 0));
    EXPECT_NEAR(gmDatarioLeft, g.left + b.x() * TwipsPerPixelX() - 240 - 1440, 20);
    EXPECT_NEAR(gmDatarioTop,
                g.top + b.y() * TwipsPerPixelY() + 250 + 770 + (g.height - g.innerHeight > 520 ? 370 : 0), 20);
}

// The confirm's client check moves the focus into the panel it then closes: the list's calendar
// buttons, which take no focus, must still open the calendar right after it.
TEST_F(GesDistTest, TheListCalendarOpensRightAfterAConfirm)
{
    apri();
    clic(w->Command1[1]);
    doppioClic(riga("130"), ElencoDistinte::ColData);
    ASSERT_TRUE(w->pctMod->isVisible());
    scrivi(18, QStringLiteral("45"));
    clic(w->cmdMOD);
    ASSERT_TRUE(box.calls.empty());
    ASSERT_FALSE(w->pctMod->isVisible());
    for (int i = 0; i < 2; ++i) {
        SCOPED_TRACE(i);
        bool aperto = false;
        quandoModale([&aperto](QWidget *m) {
            if (auto *d = qobject_cast<Datario *>(m)) {
                aperto = true;
                d->DblClickCella(d->CelleIniziali() + 1);
            }
        });
        clic(w->cmdData[size_t(i)]);
        annullaModali();
        EXPECT_TRUE(aperto);
        const int f = i == 0 ? 21 : 24;
        EXPECT_EQ(w->Txt[size_t(f)]->text() + w->Txt[size_t(f + 1)]->text() + w->Txt[size_t(f + 2)]->text(),
                  QStringLiteral("01032024"));
    }
}

TEST_F(GesDistTest, TheExportKeepsTheOrderOfTheList)
{
    glCartellaTemp = db.base();
    RecordingLauncher lanci;
    apri();
    clic(w->Command1[1]);
    auto *intestazione = w->TDBGrid1->horizontalHeader();
    const int colonna = ElencoDistinte::ColImporto;
    const QPoint p(intestazione->sectionViewportPosition(colonna) + intestazione->sectionSize(colonna) / 2,
                   intestazione->height() / 2);
    QTest::mousePress(intestazione->viewport(), Qt::LeftButton, {}, p);
    pump();
    QTest::mouseRelease(intestazione->viewport(), Qt::LeftButton, {}, p);
    pump();
    ASSERT_EQ(elenco(), (QStringList{"130", "110", "100", "101"}));  // by amount: 30, 50, 100, 100
    clic(w->cmdExcel);
    QFile file(db.base() + "EXPGDistinte.csv");
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    QStringList numeri;  // first cell of each line after the captions; a giro line has none
    const QList<QByteArray> righe = file.readAll().split('\n');
    for (qsizetype i = 1; i < righe.size(); ++i)
        if (!righe[i].trimmed().isEmpty())
            numeri << QString::fromLatin1(righe[i].split(';').value(0)).trimmed();
    EXPECT_EQ(numeri, (QStringList{"13", "11", "10", ""}));
    EXPECT_EQ(lanci.requests.size(), 1u);
    EXPECT_TRUE(box.calls.empty());
    glCartellaTemp.clear();
}

// Movement 10 before: main A (pending), B (done), C (pending); giro D (done), F (pending).
struct CasoConferma {
    const char *nome;
    std::array<const char *, 4> prodotti;
    std::array<const char *, 4> giro;
    QStringList dopo;
};

class ConfermaTest : public GesDistTest, public ::testing::WithParamInterface<CasoConferma> {};

TEST_P(ConfermaTest, RewritesCodesKeepingTheMarksOfTheRecord)
{
    glDbOperativo->Execute(QStringLiteral("UPDATE Distinte SET dstCodP1 = ? WHERE dstCodice = 10 AND dstPrg = '1'"),
                           {QString("F" + M)});
    apri();
    clic(w->Command1[1]);
    doppioClic(riga("100"), ElencoDistinte::ColNominativo);
    ASSERT_TRUE(w->pctMod->isVisible());
    EXPECT_FALSE(w->pctLista->isEnabled());
    EXPECT_EQ(w->movimentoCorrente(), 10);
    EXPECT_EQ(w->Txt[7]->text() + w->Txt[8]->text() + w->Txt[9]->text(), QStringLiteral("ABC"));
    EXPECT_EQ(w->Txt[12]->text() + w->Txt[13]->text(), QStringLiteral("DF"));
    EXPECT_EQ(w->cmbSoc[0]->currentText(), QStringLiteral("ALFA"));
    EXPECT_EQ(w->cmbBanca->currentText(), QStringLiteral("BPM"));
    const CasoConferma &c = GetParam();
    for (int i = 0; i < 4; ++i) {
        scrivi(7 + i, QString::fromLatin1(c.prodotti[size_t(i)]));
        scrivi(12 + i, QString::fromLatin1(c.giro[size_t(i)]));
    }
    clic(w->cmdMOD);
    EXPECT_TRUE(box.calls.empty());
    EXPECT_FALSE(w->pctMod->isVisible());
    EXPECT_TRUE(w->pctLista->isEnabled());
    QStringList dieci;
    for (const QString &r : movimenti())
        if (r.startsWith(QLatin1String("10|")))
            dieci << r;
    EXPECT_EQ(dieci, c.dopo);
}

INSTANTIATE_TEST_SUITE_P(
    Casi, ConfermaTest,
    ::testing::Values(
        // B kept done in another slot, D moved from the giro row becomes pending, C removed,
        // A moved to the giro row becomes pending there: the movement stays open.
        CasoConferma{"spostati", {"B", "D", "", "N"}, {"A", "", "", ""},
                     {"10|0|1|B|D\n| |N\n| ", "10|1|1|A\n| | | | "}},
        // Only done codes kept, giro emptied: its record goes and the movement closes.
        CasoConferma{"chiusa", {"", "B", "", ""}, {"", "", "", ""}, {"10|0|1| |B| | |S"}}),
    [](const ::testing::TestParamInfo<CasoConferma> &i) { return std::string(i.param.nome); });

// An amount means what it shows: a stored one whose field is entered and left twice is confirmed
// unchanged, in lire and in euro; one typed key by key with thousands dots is stored as written.
TEST_F(GesDistTest, AmountsAreStoredAsTheyShow)
{
    glCodiceLire = QStringLiteral("LIT");
    glDbOperativo->Execute(QStringLiteral("UPDATE Distinte SET dstMoneta = 'LIT', dstImporto = 12345678901"
                                          " WHERE dstCodice = 13"));
    apri();
    clic(w->Command1[1]);
    const struct {
        const char *movimento, *tasti, *mostrato;
        double salvato;
    } casi[] = {
        {"130", nullptr, "12.345.678.901", 12345678901},
        {"110", nullptr, "50,00", 50},
        {"110", "1.234.567", "1.234.567,00", 1234567},
        {"130", "1.234.567", "1.234.567", 1234567},
    };
    for (const auto &c : casi) {
        SCOPED_TRACE(std::string(c.movimento) + " " + (c.tasti ? c.tasti : "as shown"));
        doppioClic(riga(QLatin1String(c.movimento)), ElencoDistinte::ColData);
        ASSERT_TRUE(w->pctMod->isVisible());
        entraDueVolte(w->Txt[18], QString::fromLatin1(c.tasti));
        EXPECT_EQ(w->Txt[18]->text(), QString::fromLatin1(c.mostrato));
        clic(w->cmdMOD);
        EXPECT_TRUE(box.calls.empty());
        EXPECT_FALSE(w->pctMod->isVisible());
        RecordsetPtr rs = glDbOperativo->OpenRecordset(
            QStringLiteral("SELECT dstImporto FROM Distinte WHERE dstCodice = ? AND dstPrg = '0'"), dao::dbOpenSnapshot,
            {QString::fromLatin1(c.movimento).chopped(1).toInt()});
        ASSERT_FALSE(rs->Eof());
        EXPECT_DOUBLE_EQ(rs->Fields(0).Value().toDouble(), c.salvato);
    }
}

TEST_F(GesDistTest, ConfirmRefusesAMovementWithoutClientOrWithTooLongACode)
{
    apri();
    clic(w->Command1[1]);
    const QStringList prima = movimenti();
    doppioClic(riga("130"), ElencoDistinte::ColData);
    ASSERT_TRUE(w->pctMod->isVisible());
    scrivi(4, QString());
    scrivi(5, QString());
    clic(w->cmdMOD);
    ASSERT_EQ(box.calls.size(), 1u);
    EXPECT_EQ(box.calls[0].title, QStringLiteral("VARNIX - ERRORE N. 4"));
    EXPECT_EQ(box.calls[0].text, QStringLiteral("CLIENTE NON CODIFICATO"));
    EXPECT_EQ(fuoco(), w->Txt[4]);
    EXPECT_EQ(movimenti(), prima);

    scrivi(4, QStringLiteral("2"));
    tasto(Qt::Key_Tab);
    // A code longer than a slot holds: the program may write past what the field lets the user type.
    w->Txt[8]->setText(QStringLiteral("ABCDEFGHIJKL-MNOP"));
    box.calls.clear();
    clic(w->cmdMOD);
    ASSERT_EQ(box.calls.size(), 1u);
    EXPECT_EQ(box.calls[0].title, QStringLiteral("VARNIX - ERRORE N. 8"));
    EXPECT_EQ(movimenti(), prima);
    EXPECT_TRUE(w->pctMod->isVisible());
}

// F4 on a product code opens the product card on that code. The field becomes the product the
// user chose there (brought up in the card's code box, or saved as a new one); a card left without
// a choice leaves the field as it was, and the confirm keeps that code's mark.
TEST_F(GesDistTest, AProductLookupWritesTheChosenCodeAndACardLeftWithoutAChoiceNothing)
{
    glDbOperativo->Execute(QStringLiteral("INSERT INTO TabCategorie (Codice) VALUES ('AZ')"));
    glDbOperativo->Execute(QStringLiteral("INSERT INTO TabProdotti (Codice, Descrizione, Categoria) VALUES"
                                          " ('B', 'FONDO B', 'AZ'), ('N', 'FONDO N', 'AZ')"));
    apri();
    clic(w->Command1[1]);
    doppioClic(riga("100"), ElencoDistinte::ColNominativo);
    ASSERT_TRUE(w->pctMod->isVisible());

    const auto codice = [](GesProd &c, const QString &testo) {
        c.Cod2->setFocus();
        pump();
        c.Cod2->selectAll();
        tasti(testo);
        tasto(Qt::Key_Tab);
    };
    struct Caso {
        int campo;
        std::function<void(GesProd &)> scheda;
        QString dopo;
    };
    const Caso casi[] = {
        // A product of the table, the card left at once.
        {8, [](GesProd &c) { clic(c.CmdT[1]); }, QStringLiteral("B")},
        // A code the table does not hold, the card left at once.
        {9, [](GesProd &c) { clic(c.CmdT[1]); }, QStringLiteral("C")},
        // Another product brought up in the card, then left.
        {9, [&](GesProd &c) { codice(c, QStringLiteral("N")); clic(c.CmdT[1]); }, QStringLiteral("N")},
        // A new product saved from an empty field.
        {10,
         [&](GesProd &c) {
             codice(c, QStringLiteral("Z9"));
             c.Des2->setText(QStringLiteral("FONDO Z9"));
             c.cmbBuoniCattivi->setCurrentIndex(0);
             c.cmbCateg->setCurrentIndex(c.PosizioneCategoria(QStringLiteral("AZ")));
             clic(c.CmdT[0]);
         },
         QStringLiteral("Z9")},
    };
    for (const Caso &c : casi) {
        vai(c.campo);
        bool aperta = false;
        quandoModale([&](QWidget *m) {
            auto *scheda = qobject_cast<GesProd *>(m);
            ASSERT_NE(scheda, nullptr);
            aperta = true;
            c.scheda(*scheda);
            if (scheda->isVisible())
                scheda->close();
        });
        tasto(Qt::Key_F4);
        pump();
        EXPECT_TRUE(aperta) << c.campo;
        EXPECT_EQ(w->Txt[size_t(c.campo)]->text(), c.dopo) << c.campo;
    }
    EXPECT_TRUE(box.calls.empty()) << box.calls[0].text.toStdString();

    clic(w->cmdMOD);
    EXPECT_TRUE(box.calls.empty());
    EXPECT_EQ(movimenti().value(0), QString("10|0|1|A" + M + "|B|N" + M + "|Z9" + M + "| "));
}

TEST_F(GesDistTest, AFailedConfirmOrDeleteChangesNothing)
{
    apri();
    clic(w->Command1[1]);
    const QStringList prima = movimenti();
    doppioClic(riga("100"), ElencoDistinte::ColImporto);
    ASSERT_TRUE(w->pctMod->isVisible());
    rifiuta(QStringLiteral("BEFORE UPDATE ON %1.Distinte WHEN NEW.dstPrg = '1'"));
    scrivi(7, QStringLiteral("Z"));
    clic(w->cmdMOD);
    ASSERT_EQ(box.calls.size(), 1u);
    EXPECT_EQ(box.calls[0].text, QStringLiteral("Errore in aggiornamento del movimento"));
    EXPECT_EQ(box.calls[0].style, vb::OKOnly);
    EXPECT_EQ(movimenti(), prima);
    EXPECT_TRUE(w->pctMod->isVisible());

    sqlite3_exec(glDbOperativo->workspace()->handle(), "DROP TRIGGER temp.rifiuto", nullptr, nullptr, nullptr);
    rifiuta(QStringLiteral("BEFORE DELETE ON %1.Distinte WHEN OLD.dstPrg = '1'"));
    box.calls.clear();
    box.answer(vb::Yes);
    clic(w->cmdDEL);
    ASSERT_EQ(box.calls.size(), 2u);
    EXPECT_EQ(box.calls[0].text, QStringLiteral("CONFERMI LA CANCELLAZIONE DEL MOVIMENTO 10"));
    EXPECT_EQ(box.calls[0].style, vb::YesNo + vb::Question + vb::DefaultButton2);
    EXPECT_EQ(box.calls[0].title, QStringLiteral("VARNIX - ELIMINAZIONE"));
    EXPECT_EQ(box.calls[1].text, QStringLiteral("NON CANCELLO IL MOVIMENTO (g1)10"));
    EXPECT_EQ(movimenti(), prima);

    sqlite3_exec(glDbOperativo->workspace()->handle(), "DROP TRIGGER temp.rifiuto", nullptr, nullptr, nullptr);
    box.calls.clear();
    box.answer(vb::Yes);
    clic(w->cmdDEL);
    EXPECT_EQ(box.calls.size(), 1u);
    EXPECT_FALSE(movimenti().join(QLatin1Char(' ')).contains(QLatin1String("10|")));
    EXPECT_FALSE(w->pctMod->isVisible());
    EXPECT_EQ(elenco(), (QStringList{"110", "130"}));
}

TEST_F(GesDistTest, AFailedToggleLeavesBothRecordsAsTheyWere)
{
    apri();
    clic(w->Command1[1]);
    const QStringList prima = movimenti();
    // The closing flag of the giro record is refused: the toggled code goes back too.
    rifiuta(QStringLiteral("BEFORE UPDATE OF dstChiusa ON %1.Distinte WHEN NEW.dstPrg = '1'"));
    glDbOperativo->Execute(QStringLiteral("UPDATE Distinte SET dstCodP2 = ' ' WHERE dstCodice = 10 AND dstPrg = '0'"));
    const QStringList senzaC = movimenti();
    doppioClic(riga("100"), ElencoDistinte::ColCod0);
    ASSERT_EQ(box.calls.size(), 1u);
    EXPECT_EQ(box.calls[0].text, QStringLiteral("Errore in aggiornamento del movimento"));
    EXPECT_EQ(movimenti(), senzaC);
    EXPECT_NE(prima, senzaC);
}

TEST_F(GesDistTest, ACausalAddedInItsTableIsOfferedToTheEntryWindow)
{
    apriCausali();
    EXPECT_EQ(cau->modello->rowCount(), 3);  // two causals and the new row
    const int nuova = cau->modello->rowCount() - 1;
    const auto cella = [this, nuova](int col) { cellaCausali(nuova, col); };
    cella(0);
    tasti(QStringLiteral("0055"));  // the fourth character is not taken
    tasto(Qt::Key_Return);
    cella(1);
    tasti(QStringLiteral("STORNO"));
    tasto(Qt::Key_Return);
    cella(2);
    tasti(QStringLiteral("-"));
    tasto(Qt::Key_Return);
    EXPECT_TRUE(box.calls.empty());
    RecordsetPtr rs = glDbOperativo->OpenRecordset(
        QStringLiteral("SELECT * FROM DistCausali WHERE Codice = '005'"), dao::dbOpenSnapshot);
    ASSERT_FALSE(rs->Eof());
    EXPECT_EQ(rs->Fields("Descrizione").Value().toString(), QStringLiteral("STORNO"));
    EXPECT_EQ(rs->Fields("Segno").Value().toString(), QStringLiteral("-"));
    clic(cau->Command1);
    pump();
    EXPECT_TRUE(cau.isNull());

    ins = InsDist::Carica();
    ASSERT_EQ(glEsito, 0);
    ins->show();
    ins->activateWindow();
    pump();
    ins->Txt[6]->setFocus();
    pump();
    tasti(QStringLiteral("5"));
    tasto(Qt::Key_Tab);
    EXPECT_TRUE(box.calls.empty());
    EXPECT_EQ(ins->Txt[6]->text(), QStringLiteral("005"));
    EXPECT_EQ(ins->CauDes->text(), QStringLiteral("STORNO"));
}

// Only "+" and "-" count in the totals: any other sign would break them all.
TEST_F(GesDistTest, ACausalSignOtherThanPlusOrMinusIsRefused)
{
    apriCausali();
    const auto cella = [this](int riga, int col) { cellaCausali(riga, col); };
    const int nuova = cau->modello->rowCount() - 1;
    cella(nuova, 0);
    tasti(QStringLiteral("005"));
    tasto(Qt::Key_Return);
    cella(nuova, 1);
    tasti(QStringLiteral("PROVA"));
    tasto(Qt::Key_Return);
    cella(nuova, 2);
    tasti(QStringLiteral("X"));
    // The refusal is reported once the grid's commit has returned, its editor closed.
    std::vector<bool> editoreAperto;
    const MsgBoxHandler scriptato = SetMsgBoxHandler({});
    SetMsgBoxHandler([&](const MsgBoxCall &c) {
        bool aperto = false;
        for (const QLineEdit *e : cau->TDBGrid2->findChildren<QLineEdit *>())
            aperto = aperto || e->isVisible();
        editoreAperto.push_back(aperto);
        return scriptato(c);
    });
    tasto(Qt::Key_Return);
    SetMsgBoxHandler(scriptato);
    EXPECT_EQ(editoreAperto, std::vector<bool>{false});
    ASSERT_EQ(box.calls.size(), 1u);
    EXPECT_EQ(box.calls[0].text, QStringLiteral("INDICARE IL SEGNO (+/-)"));
    EXPECT_EQ(box.calls[0].style, vb::OKOnly);
    // The cell is open again on the refused sign, showing the stored one.
    EXPECT_EQ(cau->modello->item(nuova, 2)->text(), QStringLiteral("+"));
    tasti(QStringLiteral("-"));
    tasto(Qt::Key_Return);
    EXPECT_EQ(box.calls.size(), 1u);
    RecordsetPtr rs = glDbOperativo->OpenRecordset(
        QStringLiteral("SELECT Segno FROM DistCausali WHERE Codice = '005'"), dao::dbOpenSnapshot);
    ASSERT_FALSE(rs->Eof());
    EXPECT_EQ(rs->Fields("Segno").Value().toString(), QStringLiteral("-"));

    // A sign typed first in the empty row adds nothing.
    box.calls.clear();
    const int vuota = cau->modello->rowCount() - 1;
    cella(vuota, 2);
    tasti(QStringLiteral("*"));
    tasto(Qt::Key_Return);
    ASSERT_EQ(box.calls.size(), 1u);
    EXPECT_EQ(box.calls[0].text, QStringLiteral("INDICARE IL SEGNO (+/-)"));
    tasto(Qt::Key_Escape);
    pump();
    RecordsetPtr n = glDbOperativo->OpenRecordset(QStringLiteral("SELECT Count(*) FROM DistCausali"), dao::dbOpenSnapshot);
    EXPECT_EQ(n->Fields(0).Value().toInt(), 3);
}

// Delete pressed to clear a cell used to take the whole row away without a word.
TEST_F(GesDistTest, DeleteOnACausalCellKeepsTheRowAndARowSelectedWholeGoes)
{
    glDbOperativo->Execute(QStringLiteral("INSERT INTO DistCausali (Codice, Descrizione, Segno) VALUES ('9', 'DESCRIZIONE LUNGA', '+')"));
    apriCausali();
    const auto conta = [] {
        RecordsetPtr n = glDbOperativo->OpenRecordset(QStringLiteral("SELECT Count(*) FROM DistCausali"), dao::dbOpenSnapshot);
        return n->Fields(0).Value().toInt();
    };
    ASSERT_EQ(cau->modello->item(2, 0)->text(), QStringLiteral("9"));
    cellaCausali(2, 1);
    tasto(Qt::Key_Delete);
    EXPECT_EQ(conta(), 3);
    EXPECT_EQ(cau->modello->item(2, 1)->text(), QStringLiteral("DESCRIZIONE LUNGA"));

    QHeaderView *selettori = cau->TDBGrid2->verticalHeader();
    QTest::mouseClick(selettori->viewport(), Qt::LeftButton, {},
                      QPoint(selettori->width() / 2, selettori->sectionViewportPosition(2) + selettori->sectionSize(2) / 2));
    pump();
    tasto(Qt::Key_Delete);
    EXPECT_EQ(conta(), 2);
    EXPECT_EQ(cau->modello->rowCount(), 3);  // two causals and the new row
    EXPECT_TRUE(box.calls.empty());
}

TEST_F(GesDistTest, ABlankSignShowsAsPlus)
{
    glDbOperativo->Execute(QStringLiteral("INSERT INTO DistCausali (Codice, Descrizione, Segno) VALUES ('009', 'X', ' ')"));
    cau = GesCauDs::Carica();
    EXPECT_EQ(cau->modello->item(2, 2)->text(), QStringLiteral("+"));
    EXPECT_EQ(cau->modello->item(1, 2)->text(), QStringLiteral("-"));
}

TEST_F(GesDistTest, CausalsShownBesideAnotherWindowDoNotEndTheProgram)
{
    int fini = 0;
    const FineProgrammaHandler prima = ImpostaChiudiProgramma([&fini] { ++fini; });
    glAvvioAutonomo = false;
    for (bool dalMenu : {false, true}) {
        cau = GesCauDs::Carica();
        cau->plFineProgramma = dalMenu;
        cau->close();
        delete cau.data();
        pump();
    }
    ImpostaChiudiProgramma(prima);
    EXPECT_EQ(fini, 1); // only the window opened as the program's own ends it
}

} // namespace
