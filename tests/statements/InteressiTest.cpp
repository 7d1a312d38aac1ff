#include "statements/GraficoAnnuale.h"
#include "statements/Interessi.h"

#include "dao/DaoTypes.h"

#include <QDate>
#include <gtest/gtest.h>
#include <cmath>

using namespace statements;

namespace {

ContestoStampa contesto(qint32 fine, double saldo, bool gruppo = false)
{
    ContestoStampa c;
    c.codiceLire = "LIT";
    c.codiceEuro = "EUR";
    c.cambioLire = 1936.27;
    c.cambio = [](const QString &m, qint32) { return m == "USD" ? 2.0 : 1.0; };
    c.dataFine = fine;
    c.saldoFinale = saldo;
    c.gruppo = gruppo;
    return c;
}

RigaEstratta riga(qint32 codice, qint32 data, double importo, const char *segno = "+", const char *moneta = "EUR",
                  qint32 cliente = 7)
{
    return {codice, data, cliente, "ROSSI", moneta, importo, segno};
}

qint32 giorno(int a, int m, int g) { return qint32(dao::dayNumber(QDate(a, m, g))); }

double valoreAttuale(const std::vector<FlussoTir> &f, double tassoPercento)
{
    const double r = tassoPercento / 100;
    double v = 0;
    for (const FlussoTir &x : f)
        v += x.giorni > 365 ? x.importo / std::pow(1 + r, x.giorni / 365) : x.importo / (1 + r * x.giorni / 365);
    return v;
}

// Two movements on one day, one withdrawal, end 200 days after the first, final balance 1300.
const std::vector<RigaEstratta> kRighe{riga(1, 40000, 1000), riga(2, 40000, 500), riga(3, 40100, 300, "-")};

}  // namespace

TEST(InteressiMedi, WorkTablesOfASmallStatementByHand)
{
    const RisultatoStampa r = CalcolaInteressiMedi(kRighe, contesto(40200, 1300));
    EXPECT_EQ(r.dataInizio, 40000);
    EXPECT_EQ(r.giorni, 200);
    EXPECT_DOUBLE_EQ(r.investito, 1200);
    EXPECT_DOUBLE_EQ(r.media, (1000.0 * 200 + 500 * 200 - 300 * 100) / 200);  // 1350
    EXPECT_DOUBLE_EQ(r.guadagno, 100);
    EXPECT_DOUBLE_EQ(r.guadagnoGiorno, 0.5);

    ASSERT_EQ(r.corpo.size(), 3u);
    // The first of two movements on one day has a period of 1 day.
    EXPECT_EQ(r.corpo[0].giorni, 1);
    EXPECT_DOUBLE_EQ(r.corpo[0].interesse, 0.5);
    EXPECT_DOUBLE_EQ(r.corpo[0].saldoEuro, 1000);
    EXPECT_DOUBLE_EQ(r.corpo[0].percentuale, 0.05);
    EXPECT_EQ(r.corpo[1].giorni, 100);
    EXPECT_DOUBLE_EQ(r.corpo[1].interesse, 50);
    EXPECT_DOUBLE_EQ(r.corpo[1].saldoEuro, 1500);
    EXPECT_DOUBLE_EQ(r.corpo[1].percentuale, 3.333);
    EXPECT_FALSE(r.corpo[2].piu);
    EXPECT_DOUBLE_EQ(r.corpo[2].importoEuro, -300);
    EXPECT_EQ(r.corpo[2].giorni, 100);
    EXPECT_DOUBLE_EQ(r.corpo[2].saldoEuro, 1200);
    EXPECT_DOUBLE_EQ(r.euroEntrate, 1500);
    EXPECT_DOUBLE_EQ(r.euroUscite, -300);
    EXPECT_DOUBLE_EQ(r.lireEntrate, 0);

    // Flows: each movement on its own day, the final balance taken out at the end.
    ASSERT_EQ(r.flussi.size(), 4u);
    EXPECT_DOUBLE_EQ(r.flussi[2].giorni, 100);
    EXPECT_DOUBLE_EQ(r.flussi[3].importo, -1300);
    EXPECT_EQ(r.segnoGuadagno, 1);
    EXPECT_GT(r.tasso, 0);
    EXPECT_LT(std::fabs(valoreAttuale(r.flussi, r.tasso)), 0.01);
}

TEST(InteressiMedi, CurrencyOfEachRow)
{
    // A lira row before 2002 is shown in lire with the interest in lire; a dollar row converts at
    // its rate on its own date in every pass.
    const qint32 fine = giorno(2002, 12, 31);
    const std::vector<RigaEstratta> righe{riga(1, giorno(2001, 12, 31), 1936270, "+", "LIT"),
                                          riga(2, giorno(2002, 1, 1), 100, "+", "USD")};
    const RisultatoStampa r = CalcolaInteressiMedi(righe, contesto(fine, 1100));
    EXPECT_DOUBLE_EQ(r.investito, 1050);
    ASSERT_EQ(r.corpo.size(), 2u);
    EXPECT_TRUE(r.corpo[0].lire);
    EXPECT_DOUBLE_EQ(r.corpo[0].importoLire, 1936270);
    EXPECT_DOUBLE_EQ(r.corpo[0].importoEuro, 1000);
    EXPECT_DOUBLE_EQ(r.corpo[0].interesse, r.guadagnoGiorno * 1 * 1936.27);
    EXPECT_FALSE(r.corpo[1].lire);
    EXPECT_DOUBLE_EQ(r.corpo[1].importoEuro, 50);
    EXPECT_DOUBLE_EQ(r.corpo[1].saldoEuro, 1050);
    EXPECT_DOUBLE_EQ(r.flussi[1].importo, 50);
    EXPECT_DOUBLE_EQ(r.lireEntrate, 1936270);
    EXPECT_DOUBLE_EQ(r.euroEntrate, 1050);
}

TEST(InteressiMedi, GroupCutsEachClientAtTheEndAndTakesTheGroupRate)
{
    const std::vector<RigaEstratta> righe{riga(1, 40000, 1000, "+", "EUR", 1), riga(2, 39950, 1000, "+", "EUR", 2)};
    const RisultatoStampa r = CalcolaInteressiMedi(righe, contesto(40200, 2100, true));
    ASSERT_EQ(r.corpo.size(), 2u);
    EXPECT_EQ(r.corpo[0].giorni, 200);
    EXPECT_EQ(r.corpo[1].giorni, 250);
    EXPECT_EQ(r.corpo[1].cliente, 2);
    EXPECT_DOUBLE_EQ(r.corpo[1].saldoEuro, 2000);  // balances run over the group
    EXPECT_TRUE(r.flussi.empty());
    EXPECT_GT(r.tasso, 0);
    EXPECT_NE(r.tasso, TirErrore);
}

TEST(InteressiMedi, NoRowsNothing)
{
    EXPECT_TRUE(CalcolaInteressiMedi({}, contesto(40200, 1)).corpo.empty());
    EXPECT_TRUE(CalcolaInteressiCumulati({}, contesto(40200, 1)).corpo.empty());
}

TEST(InteressiCumulati, WorkTablesOfASmallStatementByHand)
{
    const RisultatoStampa r = CalcolaInteressiCumulati(kRighe, contesto(40200, 1300));
    // 1000 for 1 day, 1500 for 100 days, 1200 for 100 days.
    EXPECT_DOUBLE_EQ(r.media, (1000.0 * 1 + 1500 * 100 + 1200 * 100) / 200);  // 1355
    EXPECT_DOUBLE_EQ(r.guadagno, -55);
    EXPECT_DOUBLE_EQ(r.guadagnoGiorno, -0.275);
    EXPECT_DOUBLE_EQ(r.rendimento, -4.06);
    EXPECT_NEAR(r.tasso, -7.41, 1e-9);
    ASSERT_EQ(r.corpo.size(), 3u);
    EXPECT_DOUBLE_EQ(r.corpo[0].interesse, -0.275);
    EXPECT_DOUBLE_EQ(r.corpo[1].interesse, -27.5);
    EXPECT_TRUE(r.flussi.empty());
}

TEST(InteressiCumulati, YearOfStatementAndAverageZero)
{
    // 365 days: the yearly rate equals the return over the statement.
    const RisultatoStampa anno = CalcolaInteressiCumulati(std::vector{riga(1, 40000, 1000)}, contesto(40365, 1100));
    EXPECT_DOUBLE_EQ(anno.media, 1000);
    EXPECT_DOUBLE_EQ(anno.rendimento, 10);
    EXPECT_DOUBLE_EQ(anno.tasso, 10);
    // An amount that rounds to 0.00 leaves no average balance to take a return on.
    const RisultatoStampa zero = CalcolaInteressiCumulati(std::vector{riga(1, 40000, 0.001)}, contesto(40365, 5));
    EXPECT_FALSE(zero.rendimentoValido);
}

TEST(InteressiCumulati, GroupRestartsTheBalancePerClient)
{
    // The second client starts earlier than the first: each balance runs from its own first row
    // to the end, and the statement starts at the earliest row.
    const std::vector<RigaEstratta> righe{riga(1, 40000, 1000, "+", "EUR", 1), riga(2, 39950, 1000, "+", "EUR", 2)};
    const RisultatoStampa r = CalcolaInteressiCumulati(righe, contesto(40200, 2000, true));
    EXPECT_EQ(r.dataInizio, 39950);
    EXPECT_EQ(r.giorni, 250);
    EXPECT_DOUBLE_EQ(r.media, (1000.0 * 200 + 1000 * 250) / 250);
}

TEST(GraficoAnnuale, TwoYearsAndAGapYear)
{
    const std::vector<RigaEstratta> righe{riga(1, giorno(2004, 3, 1), 1000), riga(2, giorno(2004, 7, 1), 500),
                                          riga(3, giorno(2006, 5, 1), 300, "-"),
                                          riga(4, giorno(2006, 6, 1), 3872540, "+", "LIT")};
    const TotaliAnnuali t = CalcolaTotaliAnnuali(righe, contesto(0, 0), giorno(2020, 1, 1));
    EXPECT_EQ(t.primoAnno, 2004);
    EXPECT_EQ(t.ultimoAnno, 2006);
    ASSERT_EQ(t.anni(), 3);
    EXPECT_DOUBLE_EQ(t.valori[0], 1500);
    EXPECT_DOUBLE_EQ(t.valori[1], 1500);  // no rows in 2005: the total at the end of 2004
    EXPECT_DOUBLE_EQ(t.valori[2], 3200);  // the lira row in euro
    EXPECT_DOUBLE_EQ(t.totale, 3200);
    EXPECT_DOUBLE_EQ(t.minimo, 0);
    EXPECT_DOUBLE_EQ(t.massimo, 3200);
    EXPECT_EQ(t.primoGiorno, giorno(2004, 3, 1));
    EXPECT_EQ(t.ultimoGiorno, giorno(2006, 6, 1));
}

TEST(GraficoAnnuale, GapAfterANegativeYearTakesNothingFromTheRowAmounts)
{
    // 2010 ends below 0, 2011 has no rows: with no earlier year above 0 it shows 0, not an
    // amount of some row.
    const std::vector<RigaEstratta> righe{riga(1, giorno(2010, 1, 1), 200, "-"), riga(2, giorno(2012, 1, 1), 900)};
    const TotaliAnnuali t = CalcolaTotaliAnnuali(righe, contesto(0, 0), giorno(2020, 1, 1));
    ASSERT_EQ(t.anni(), 3);
    EXPECT_DOUBLE_EQ(t.valori[0], -200);
    EXPECT_DOUBLE_EQ(t.valori[1], 0);
    EXPECT_DOUBLE_EQ(t.valori[2], 700);
    EXPECT_DOUBLE_EQ(t.minimo, -200);
}
