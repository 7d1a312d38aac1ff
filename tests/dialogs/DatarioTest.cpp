// The calendar driven as a user drives it: real key and mouse events, one at a time.
#include "common/Seams.h"
#include "common/KeyInput.h"
#include "StampaQt.h"
#include "dialogs/Datario.h"
#include "dao/DaoTypes.h"
#include "shell/Global.h"
#include "shell/Settings.h"
#include "shell/SubRoutines.h"

#include <QApplication>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTimer>
#include <QToolButton>
#include <QtTest/QTest>
#include <gtest/gtest.h>

namespace {

using tastiera::pump;

// Each test gets a temporary folder for the ini file, a clock fixed at Thursday 15 February 2024
// 10:30, and scripted message boxes. SetUp resets the globals the calendar reads and writes, so no
// value carries over from an earlier test.
class DatarioTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The ini path below points into this folder, so the test stops here if the folder could
        // not be made.
        ASSERT_TRUE(dir.isValid());
        glFileIni = dir.filePath(QStringLiteral("quorvan.ini"));
        // Resets the period option so a value set by a previous test is not seen by this one.
        glOpzionePeriodo = -99;
        glProceduraAttiva = 0;
        glDataRendim.clear();
        gmAnnoDatario = 0;
        // PeriodFrameOptionIsPublishedAndStored expects the year list to start on 2023, the value
        // set here.
        gmAnnoSolare = 2023;
        // Zero is the "no date on entry" case; NoDateOnEntryShowsTodayAndHidesTheTodayButton
        // expects today's date shown when it is zero.
        gmDataScelta = 0;
    }
    // The temporary folder is removed after this fixture, so the ini path is cleared to leave no
    // global pointing into it.
    void TearDown() override { glFileIni.clear(); }

    // Loads and shows the calendar on the given start date (day number).
    void apri(Datario &d, DataGiorno inizio, int modo = Datario::ModoSenzaPeriodo)
    {
        // Carica runs after this assignment, and the date tests expect the grid to open on the
        // date set here, so the order must stay.
        gmDataScelta = inizio;
        d.pldModo = modo;
        d.Carica();
        d.show();
        d.activateWindow();
        // Lets show and activate take effect before the test reads widget state or sends input.
        pump();
    }
    // Converts a calendar date to the day number the dialog uses for gmDataScelta. For example, a
    // double click on 17 February must leave giorno(2024, 2, 17).
    static DataGiorno giorno(int a, int m, int g) { return dao::dayNumber(QDate(a, m, g)); }

    QTemporaryDir dir;
    // The fixed clock makes "today" 15 February 2024 in every test that needs it.
    FakeClock orologio{QDateTime(QDate(2024, 2, 15), QTime(10, 30))};
    // Records each message box call with its text, title and style, and answers it with the
    // scripted button.
    ScriptedMsgBox box;
};

// The grid has 42 cells, six weeks of seven, starting on a Monday. February 2024 begins on a
// Thursday, so cells 1 to 3 are 29–31 January, and cell 42 is 29 January plus 41 days, which is 10
// March.
TEST_F(DatarioTest, MonthGridStartsOnMondayAndFillsAll42Cells)
{
    // The fields are the leading cells before the 1st, the month's last day, and the date shown in
    // cell 1.
    struct Caso {
        QDate data;
        int iniziali;
        int ultimo;
        QDate primaCella;
    };
    const Caso casi[] = {
        {QDate(2024, 2, 10), 3, 29, QDate(2024, 1, 29)},   // Thursday the 1st, leap February
        {QDate(2024, 9, 18), 6, 30, QDate(2024, 8, 26)},   // Sunday the 1st: six leading cells
        {QDate(2024, 4, 5), 0, 30, QDate(2024, 4, 1)},     // Monday the 1st: none
        {QDate(2023, 2, 28), 2, 28, QDate(2023, 1, 30)},
    };
    for (const Caso &c : casi) {
        SCOPED_TRACE(c.data.toString().toStdString());
        Datario d;
        apri(d, dao::dayNumber(c.data));
        EXPECT_EQ(d.CelleIniziali(), c.iniziali);
        EXPECT_EQ(d.UltimoGiorno(), c.ultimo);
        EXPECT_EQ(d.DataCella(1), c.primaCella);
        EXPECT_EQ(d.DataCella(42), c.primaCella.addDays(41));
        // G is indexed by cell number from 1, so the cell after the leading ones must show "1".
        EXPECT_EQ(d.G[size_t(c.iniziali + 1)]->text(), QStringLiteral("1"));
        // Only cells from leading+1 to leading+last belong to the month. For September 2024 (six
        // leading cells, 30 days) these are cells 7 to 36.
        for (int i = 1; i <= 42; ++i)
            EXPECT_EQ(d.CellaDelMese(i), i > c.iniziali && i <= c.iniziali + c.ultimo) << i;
        // The highlighted cell is leading cells plus day, so 10 February 2024 gives 3 + 10 = 13.
        EXPECT_EQ(d.CellaEvidenziata(), c.iniziali + c.data.day());
        EXPECT_EQ(d.cmbMesi->currentIndex(), c.data.month() - 1);
        EXPECT_EQ(d.txtAnno->text(), QString::number(c.data.year()));
        EXPECT_EQ(d.lbG->text(), QString::number(c.data.day()));
    }
}

TEST_F(DatarioTest, NoDateOnEntryShowsTodayAndHidesTheTodayButton)
{
    Datario d;
    apri(d, 0);
    EXPECT_EQ(d.DataMostrata(), QDate(2024, 2, 15));
    // The "today" button is hidden while the shown date is today. After a one-day step it is
    // shown, as the checks below expect.
    EXPECT_TRUE(d.Cmd_oggi->isHidden());
    EXPECT_EQ(d.windowTitle(), QStringLiteral("  15 Febbraio 2024   Giovedì"));
    // cmdDay[1] moves forward one day, so 15 February becomes 16 February.
    QTest::mouseClick(d.cmdDay[1], Qt::LeftButton);
    pump();
    EXPECT_EQ(d.DataMostrata(), QDate(2024, 2, 16));
    EXPECT_FALSE(d.Cmd_oggi->isHidden());
    EXPECT_EQ(d.Cmd_oggi->toolTip(), QStringLiteral("Riporta alla data Odierna"));
    // The confirm button's tooltip gives the shown date as dd/MM/yy.
    EXPECT_EQ(d.cmdOK->toolTip(), QStringLiteral("Conferma il 16/02/24"));
}

TEST_F(DatarioTest, MonthStepsKeepTheTypedDayUntilADayIsChosen)
{
    Datario d;
    // Starting on the 31st shows how a remembered day is clamped to shorter months and restored in
    // longer ones.
    apri(d, giorno(2024, 1, 31));
    // 31 January plus one month clamps to 29 February in the leap year. The next step goes back to
    // 31, because the typed day is kept rather than the clamped one.
    QTest::mouseClick(d.cmdMonth[1], Qt::LeftButton);
    pump();
    EXPECT_EQ(d.DataMostrata(), QDate(2024, 2, 29));
    QTest::mouseClick(d.cmdMonth[1], Qt::LeftButton);
    pump();
    EXPECT_EQ(d.DataMostrata(), QDate(2024, 3, 31));
    // February chosen in the month list while the day is 31: its last day.
    d.cmbMesi->setCurrentIndex(1);
    pump();
    EXPECT_EQ(d.DataMostrata(), QDate(2024, 2, 29));
    // One year on from 29 February 2024 gives 28 February 2025, because 2025 has no 29th.
    QTest::mouseClick(d.cmdYear[1], Qt::LeftButton);
    pump();
    EXPECT_EQ(d.DataMostrata(), QDate(2025, 2, 28));
}

TEST_F(DatarioTest, ClickOnANextMonthCellRedrawsThatMonth)
{
    Datario d;
    apri(d, giorno(2024, 2, 10));
    // Cell 33 is 1 March (three leading cells, 29 days).
    ASSERT_FALSE(d.CellaDelMese(33));
    // The click is on a cell outside the month. March 2024 begins on a Friday, so the redraw gives
    // four leading cells and 1 March lands in cell 5.
    QTest::mouseClick(d.G[33], Qt::LeftButton);
    pump();
    EXPECT_EQ(d.DataMostrata(), QDate(2024, 3, 1));
    EXPECT_EQ(d.CelleIniziali(), 4);
    EXPECT_EQ(d.CellaEvidenziata(), 5);
    EXPECT_TRUE(d.CellaDelMese(5));
}

TEST_F(DatarioTest, TypedYearIsKeptWithinRange)
{
    // Each pair is typed text and expected year. Values are held between 1900 and 2100, and text
    // that is not a number ends on 1900.
    const std::pair<const char *, int> casi[] = {{"1850", 1900}, {"2500", 2100}, {"ABC", 1900}, {"2020", 2020}};
    for (const auto &[testo, anno] : casi) {
        SCOPED_TRACE(testo);
        Datario d;
        apri(d, giorno(2024, 2, 29));
        d.txtAnno->setFocus();
        pump();
        // The old year is selected and deleted, so the typed characters replace it rather than
        // append to it.
        d.txtAnno->selectAll();
        QTest::keyClick(d.txtAnno, Qt::Key_Delete);
        for (const QChar ch : QString::fromLatin1(testo)) {
            QTest::keyClick(d.txtAnno, ch.toLatin1());
            pump();
        }
        // Return commits the typed year. Only the year and month are checked, because the day of
        // 29 February may change in a non-leap result.
        QTest::keyClick(d.txtAnno, Qt::Key_Return);
        pump();
        EXPECT_EQ(d.DataMostrata().year(), anno);
        EXPECT_EQ(d.DataMostrata().month(), 2);
    }
}

TEST_F(DatarioTest, WaysOutSetTheChosenDate)
{
    {   // F2 from any control gives -1 and writes nothing.
        Datario d;
        apri(d, giorno(2024, 2, 10));
        d.txtAnno->setFocus();
        pump();
        // F2 leaves with -1 and writes no default entry. LeggiIni gives "~" here, the value these
        // tests expect for an entry that was never written.
        QTest::keyClick(d.txtAnno, Qt::Key_F2);
        pump();
        EXPECT_EQ(gmDataScelta, -1);
        EXPECT_FALSE(d.isVisible());
        EXPECT_EQ(LeggiIni(glFileIni, "PARAMETRI", "DataDefaultTmp", 0), QStringLiteral("~"));
    }
    {   // A double click on a day of the month confirms it.
        Datario d;
        apri(d, giorno(2024, 2, 10));
        // With three leading cells, cell 20 is 17 February.
        QTest::mouseDClick(d.G[20], Qt::LeftButton);
        pump();
        EXPECT_EQ(gmDataScelta, giorno(2024, 2, 17));
        EXPECT_FALSE(d.isVisible());
    }
    {   // "&OGGI" gives today and stays open for procedure 7.
        // With procedure 7 active, "today" sets the chosen date but the dialog stays open.
        glProceduraAttiva = 7;
        Datario d;
        apri(d, giorno(2024, 2, 10));
        QTest::mouseClick(d.Cmd_oggi, Qt::LeftButton);
        pump();
        EXPECT_EQ(gmDataScelta, giorno(2024, 2, 15));
        EXPECT_TRUE(d.isVisible());
        EXPECT_EQ(d.DataMostrata(), QDate(2024, 2, 15));
    }
    {   // "&USCITA" keeps the shown date and stores the reference index and the portfolio date.
        glProceduraAttiva = 0;
        Datario d;
        apri(d, giorno(2024, 2, 10));
        // The portfolio date is set directly. "&USCITA" must save it both to the ini file and to
        // glDataRendim.
        d.TDataRend->setText(QStringLiteral("01/01/24"));
        QTest::mouseClick(d.Cmd_esci, Qt::LeftButton);
        pump();
        EXPECT_EQ(gmDataScelta, giorno(2024, 2, 10));
        EXPECT_EQ(LeggiIni(glFileIni, "PARAMETRI", "DataDefaultTmp", 0), QStringLiteral("-1"));
        EXPECT_EQ(LeggiIni(glFileIni, "PARAMETRI", "datarendim", 0), QStringLiteral("01/01/24"));
        EXPECT_EQ(glDataRendim, QStringLiteral("01/01/24"));
    }
}

TEST_F(DatarioTest, PeriodFrameOptionIsPublishedAndStored)
{
    {   // Without the frame the window is shorter.
        Datario con, senza;
        glOpzionePeriodo = 1;
        // Both dialogs open with the same period option. Only the mode decides whether Frame1 is
        // shown and so whether the window is taller.
        apri(con, giorno(2024, 2, 10), Datario::ModoNormale);
        apri(senza, giorno(2024, 2, 10), Datario::ModoSenzaPeriodo);
        EXPECT_TRUE(con.Frame1->isVisible());
        EXPECT_FALSE(senza.Frame1->isVisible());
        EXPECT_LT(senza.height(), con.height());
        EXPECT_TRUE(con.Option1[1]->isChecked());
        // The second option shows the start of the year of the shown date.
        EXPECT_EQ(con.Option1[2]->text(), QStringLiteral("Dal 01/01/2024"));
    }
    {   // The year option stays open with its year list; another option closes as "&USCITA".
        glOpzionePeriodo = 0;
        Datario d;
        apri(d, giorno(2024, 2, 10), Datario::ModoNormale);
        EXPECT_FALSE(glPeriodoCambiato);
        EXPECT_TRUE(d.Combo1->isHidden());
        // The click lands near the left edge at mid-height, on the radio indicator, as a user
        // would click it.
        QTest::mouseClick(d.Option1[3], Qt::LeftButton, {}, QPoint(6, d.Option1[3]->height() / 2));
        pump();
        EXPECT_EQ(glOpzionePeriodo, 3);
        EXPECT_TRUE(glPeriodoCambiato);
        EXPECT_TRUE(d.isVisible());
        EXPECT_EQ(d.Combo1->currentText(), QStringLiteral("2023")); // the default year
        // The index is changed without pumping events, so gmAnnoDatario must be updated directly
        // by the change.
        d.Combo1->setCurrentIndex(d.Combo1->findText(QStringLiteral("2020")));
        EXPECT_EQ(gmAnnoDatario, 2020);
        // Choosing option 4 closes the dialog in the same way as "&USCITA": it keeps the shown
        // date and stores "-1".
        QTest::mouseClick(d.Option1[4], Qt::LeftButton, {}, QPoint(6, d.Option1[4]->height() / 2));
        pump();
        EXPECT_EQ(glOpzionePeriodo, 4);
        EXPECT_FALSE(d.isVisible());
        EXPECT_EQ(gmDataScelta, giorno(2024, 2, 10));
        EXPECT_EQ(LeggiIni(glFileIni, "PARAMETRI", "DataDefaultTmp", 0), QStringLiteral("-1"));
    }
}

TEST_F(DatarioTest, ReferenceDatesFromSettings)
{
    // Each case has the stored "Date" string split on '|', the stored default index, the list
    // items expected, and the selected index expected.
    struct Caso {
        const char *date;
        const char *predefinita;
        QStringList voci;
        int scelta;
    };
    // Text that is not a date ("xx") and empty pieces after a trailing '|' give no item. A default
    // index of 5 is past the end and selects nothing, and an empty string gives an empty list.
    const Caso casi[] = {
        {"01/02/24|xx|05/03/24", "-1", {"01/02/24", "05/03/24"}, 0},
        {"01/02/24|05/03/24|", "1", {"01/02/24", "05/03/24"}, 1},
        {"01/02/24|", "5", {"01/02/24"}, -1},
        {"", "", {}, -1},
    };
    for (const Caso &c : casi) {
        SCOPED_TRACE(c.date);
        ScriviIni(glFileIni, "PARAMETRI", "Date", c.date);
        ScriviIni(glFileIni, "PARAMETRI", "DataDefaultTmp", c.predefinita);
        // This period option is set before Carica for the reference-date list to be loaded in
        // these cases.
        glOpzionePeriodo = 5;
        Datario d;
        apri(d, giorno(2024, 2, 10), Datario::ModoNormale);
        QStringList voci;
        for (int i = 0; i < d.cmbDate->count(); ++i)
            voci << d.cmbDate->itemText(i);
        EXPECT_EQ(voci, c.voci);
        EXPECT_EQ(d.cmbDate->currentIndex(), c.scelta);
    }
}

TEST_F(DatarioTest, ReferenceDateAddedThroughTheNestedCalendar)
{
    ScriviIni(glFileIni, "PARAMETRI", "Date", "01/02/24|05/03/24|");
    glOpzionePeriodo = 5;
    Datario d;
    apri(d, giorno(2024, 2, 10), Datario::ModoNormale);
    // The nested calendar opens modally on today; a day is double-clicked there.
    int giri = 0;
    QTimer poll;
    poll.setInterval(5);
    QObject::connect(&poll, &QTimer::timeout, [&] {
        auto *n = qobject_cast<Datario *>(QApplication::activeModalWidget());
        // The loop gives up after 400 ticks of 5 ms so that the test cannot hang. A modal Datario
        // other than d is taken to be the nested one.
        if (++giri > 400 || (n && n != &d)) {
            poll.stop();
            if (n && n != &d)
                n->DblClickCella(n->CelleIniziali() + 20); // 20 February
        }
    });
    poll.start();
    QTest::mouseClick(d.cmdData, Qt::LeftButton);
    pump();
    // Checks that the timer ran at all, so the assertions below do not pass by skipping the nested
    // dialog.
    EXPECT_GT(giri, 0);
    ASSERT_NE(d.Annidato(), nullptr);
    EXPECT_EQ(d.Annidato()->pldModo, Datario::ModoAnnidato);
    EXPECT_FALSE(d.Annidato()->Frame1->isVisible());
    QStringList voci;
    for (int i = 0; i < d.cmbDate->count(); ++i)
        voci << d.cmbDate->itemText(i);
    // The new date is placed in date order between the two stored ones, and the ini string is
    // rewritten with a trailing '|'.
    EXPECT_EQ(voci, (QStringList{"01/02/24", "20/02/24", "05/03/24"}));
    EXPECT_EQ(d.cmbDate->currentIndex(), 0);
    EXPECT_EQ(LeggiIni(glFileIni, "PARAMETRI", "Date", 0), QStringLiteral("01/02/24|20/02/24|05/03/24|"));
}

TEST_F(DatarioTest, WrongPortfolioDateIsRefused)
{
    glOpzionePeriodo = 6;
    Datario d;
    apri(d, giorno(2024, 2, 10), Datario::ModoNormale);
    d.TDataRend->setFocus();
    pump();
    // 31/02/24 has the right form but is not a real date, so only the check on leaving the field
    // can refuse it.
    for (const char ch : QByteArray("31/02/24")) {
        QTest::keyClick(d.TDataRend, ch);
        pump();
    }
    // Tab leaves the field and starts the check. The test expects exactly one message, focus
    // returned to the field, and nothing saved.
    QTest::keyClick(d.TDataRend, Qt::Key_Tab);
    pump();
    ASSERT_EQ(box.calls.size(), 1u);
    EXPECT_EQ(box.calls[0].text, QStringLiteral("DATA PERSONALIZZA PORTAFOGLIO ERRATA"));
    EXPECT_EQ(QApplication::focusWidget(), d.TDataRend);
    EXPECT_EQ(LeggiIni(glFileIni, "PARAMETRI", "datarendim", 0), QStringLiteral("~"));
}

} // namespace
