// The coupon schedule written by the save of a mandate's first movement, against a fresh base.
#include "movements/DatiMovimenti.h"

#include "data/SubRecord.h"
#include "movements/Cedole.h"

#include <vector>

namespace {

using namespace movimenti_prova;

// One schedule case: the mandate's terms, the purchase date, the coupon dates expected, and the
// first coupon and maturity expected on the mandate afterwards.
struct CasoCedole {
    const char *nome;
    QDate acquisto;
    int periodo, unita;
    double cedola;
    QDate scadenza;            // invalid: none
    std::vector<QDate> date;   // the schedule; empty: nothing written
    QDate rata;                // first coupon recorded on the mandate
    // The maturity written back; with none given it is the first coupon date.
    QDate scadenzaScritta;
};

// Takes day, month, year in the order the cases read; QDate wants the year first.
QDate d(int g, int m, int a) { return QDate(a, m, g); }

// The cases give unit 2 as months, 3 as years and 1 as days. Each date steps from the one before
// it: 31/8/2024 plus six months is 28/2/2025, then 28/8/2025, and the next step would pass the
// maturity of 31/8/2025, which is still written as the maturity.
const CasoCedole kCasi[] = {
    {"SixMonthsToMaturity", d(15, 1, 2024), 6, 2, 2, d(15, 1, 2026),
     {d(15, 1, 2024), d(15, 7, 2024), d(15, 1, 2025), d(15, 7, 2025), d(15, 1, 2026)}, d(15, 7, 2024), d(15, 1, 2026)},
    {"NoMaturityEndsAtTheFirstCoupon", d(15, 1, 2024), 6, 2, 2, QDate(), {d(15, 1, 2024), d(15, 7, 2024)},
     d(15, 7, 2024), d(15, 7, 2024)},
    {"MonthEndStaysCut", d(31, 8, 2024), 6, 2, 2, d(31, 8, 2025), {d(31, 8, 2024), d(28, 2, 2025), d(28, 8, 2025)},
     d(28, 2, 2025), d(31, 8, 2025)},
    {"LeapDayYearly", d(29, 2, 2024), 1, 3, 2, d(28, 2, 2026), {d(29, 2, 2024), d(28, 2, 2025), d(28, 2, 2026)},
     d(28, 2, 2025), d(28, 2, 2026)},
    {"DailyPeriod", d(1, 3, 2024), 10, 1, 2, d(21, 3, 2024), {d(1, 3, 2024), d(11, 3, 2024), d(21, 3, 2024)},
     d(11, 3, 2024), d(21, 3, 2024)},
    {"MaturityBeforePurchaseWritesNoRow", d(15, 1, 2024), 6, 2, 2, d(1, 1, 2024), {}, d(15, 7, 2024), d(1, 1, 2024)},
};

// Terms that write nothing: zero rate, period or unit, and the ones that could never end.
struct CasoVuoto {
    const char *nome;
    int periodo, unita;
    double cedola;
};
// Unit 4 is outside the three units above; zero or negative periods and a zero rate write nothing.
const CasoVuoto kVuoti[] = {{"ZeroRate", 6, 2, 0}, {"ZeroPeriod", 0, 2, 2}, {"ZeroUnit", 6, 0, 2},
                            {"UnknownUnit", 6, 4, 2}, {"NegativePeriod", -6, 2, 2}};

class CedoleTest : public DbTest {
protected:
    // Opens the mandate table for the save. The rows inserted below, one for MC and one for MC2,
    // must be replaced or kept by each schedule.
    void SetUp() override
    {
        DbTest::SetUp();
        ImpostaProgramma();
        ApriMandati();
        ASSERT_TRUE(glApertoMandati);
        // A row left by an earlier schedule, which a new schedule replaces.
        glDbOperativo->Execute(QStringLiteral("INSERT INTO Cedole (CeMandato, CeData, CeImporto, CeStato) VALUES"
                                              " ('MC', 1, 9, 0), ('MC2', 1, 9, 0)"));
    }
    void TearDown() override { ChiudiMandati(); }

    // An invalid maturity is stored as NULL; an acquisto of 0 means no purchase has been recorded
    // yet.
    void mandato(int periodo, int unita, double cedola, const QDate &scadenza, qint32 acquisto = 0)
    {
        glDbOperativo->Execute(
            QStringLiteral("INSERT INTO Mandati (ManMandato, ManProdotto, ManCedola, ManPeriodo, ManTipoPeriodo,"
                           " ManScadenza, ManAcquistoDat) VALUES ('MC', '0012', ?, ?, ?, ?, ?)"),
            {cedola, periodo, unita, scadenza.isValid() ? QVariant(dao::dayNumber(scadenza)) : QVariant(), acquisto});
    }
    void movimento(int codice, const QDate &data)
    {
        glDbOperativo->Execute(QStringLiteral("INSERT INTO Movimenti (MovCodice, MovMandato, MovData) VALUES (?, 'MC', ?)"),
                               {codice, qint32(dao::dayNumber(data))});
    }
    // The save's part: the mandate row in edit while the schedule is written.
    void genera(const QDate &data, double importo)
    {
        // The schedule is written while the mandate row is in edit, and Update then writes the
        // purchase, first coupon and maturity set on it.
        glRsMandati->Seek(QStringLiteral("="), QStringLiteral("MC"));
        ASSERT_FALSE(glRsMandati->NoMatch());
        glRsMandati->Edit();
        GeneraCedole(*glRsMandati, QStringLiteral("MC "), qint32(dao::dayNumber(data)), importo);
        glRsMandati->Update();
    }
    // Each row comes back as date, amount and state joined by "|".
    QStringList cedole(const char *mandato = "MC")
    {
        return Righe(QStringLiteral("SELECT CeData, CeImporto, CeStato FROM Cedole WHERE CeMandato = '") +
                     QLatin1String(mandato) + QStringLiteral("' ORDER BY CeData"));
    }
    QStringList datiMandato()
    {
        return Righe(QStringLiteral("SELECT ManAcquistoDat, ManRata, ManScadenza, ManAcquistoImp, ManRataImp"
                                    " FROM Mandati WHERE ManMandato = 'MC'"));
    }
};

TEST_F(CedoleTest, FirstMovementWritesThePurchaseAndTheSchedule)
{
    for (const CasoCedole &c : kCasi) {
        SCOPED_TRACE(c.nome);
        // Cedole is not emptied between cases: the expected list holds only the new schedule, so
        // MC's earlier row must be gone.
        glDbOperativo->Execute(QStringLiteral("DELETE FROM Mandati WHERE ManMandato = 'MC'"));
        glDbOperativo->Execute(QStringLiteral("DELETE FROM Movimenti"));
        mandato(c.periodo, c.unita, c.cedola, c.scadenza);
        movimento(1, c.acquisto);
        genera(c.acquisto, 10000);

        QStringList attese;
        for (const QDate &g : c.date)
            attese << QStringLiteral("%1|200|1").arg(qint32(dao::dayNumber(g)));
        EXPECT_EQ(cedole(), attese);
        EXPECT_EQ(datiMandato(), QStringList{QStringLiteral("%1|%2|%3|10000|200")
                                                 .arg(qint32(dao::dayNumber(c.acquisto)))
                                                 .arg(qint32(dao::dayNumber(c.rata)))
                                                 .arg(qint32(dao::dayNumber(c.scadenzaScritta)))});
        EXPECT_EQ(cedole("MC2").size(), 1);  // another mandate's rows stay
    }
}

// 333.33 at 1.5 gives 4.99995, rounded to the cent as 5, on each of the two yearly dates.
TEST_F(CedoleTest, AmountsAreRoundedToTheCent)
{
    mandato(1, 3, 1.5, d(15, 1, 2025));
    movimento(1, d(15, 1, 2024));
    genera(d(15, 1, 2024), 333.33);  // 4.99995
    EXPECT_EQ(cedole(), (QStringList{QStringLiteral("45306|5|1"), QStringLiteral("45672|5|1")}));
}

TEST_F(CedoleTest, IncompleteOrEndlessTermsWriteNothing)
{
    for (const CasoVuoto &c : kVuoti) {
        SCOPED_TRACE(c.nome);
        glDbOperativo->Execute(QStringLiteral("DELETE FROM Mandati WHERE ManMandato = 'MC'"));
        glDbOperativo->Execute(QStringLiteral("DELETE FROM Movimenti"));
        mandato(c.periodo, c.unita, c.cedola, d(15, 1, 2026));
        movimento(1, d(15, 1, 2024));
        const QStringList prima = datiMandato();
        genera(d(15, 1, 2024), 10000);
        // Nothing changes on the mandate, and MC's earlier row stays as well.
        EXPECT_EQ(datiMandato(), prima);
        EXPECT_EQ(cedole(), QStringList{QStringLiteral("1|9|0")});
    }
}

// With a purchase already recorded, a later movement changes nothing. With no purchase but
// movement 1 earlier than the one saved, there is still no schedule.
TEST_F(CedoleTest, OnlyTheMandatesFirstMovementStartsTheSchedule)
{
    // A purchase already recorded: later movements leave everything alone.
    mandato(6, 2, 2, d(15, 1, 2026), qint32(dao::dayNumber(d(15, 1, 2024))));
    movimento(1, d(15, 1, 2024));
    movimento(2, d(15, 2, 2024));
    QStringList prima = datiMandato();
    genera(d(15, 2, 2024), 500);
    EXPECT_EQ(datiMandato(), prima);
    EXPECT_EQ(cedole(), QStringList{QStringLiteral("1|9|0")});

    // No purchase recorded, but the movement saved is not the earliest: no schedule from nowhere.
    glDbOperativo->Execute(QStringLiteral("UPDATE Mandati SET ManAcquistoDat = 0 WHERE ManMandato = 'MC'"));
    prima = datiMandato();
    genera(d(15, 2, 2024), 500);
    EXPECT_EQ(datiMandato(), prima);
    EXPECT_EQ(cedole(), QStringList{QStringLiteral("1|9|0")});
}

} // namespace
