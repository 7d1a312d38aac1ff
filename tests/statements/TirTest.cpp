#include "statements/Tir.h"

#include <gtest/gtest.h>

#include <cmath>
#include <optional>

using statements::CaricaFlussiTir;
using statements::ContestoTir;
using statements::FlussiTirDiGruppo;
using statements::FlussoTir;
using statements::RigaTir;
using statements::TirErrore;
using statements::ZidevizAirX;

namespace {

// Discounted sum at an annual rate in percent: simple interest up to 365 days, compound
// beyond; a first flow counts from day 0 when the last one is within a year.
double valoreAttualeTir(std::vector<FlussoTir> flussi, double tassoPercento)
{
    if (flussi.back().giorni < 365)
        flussi.front().giorni = 0;
    const double r = tassoPercento / 100;
    double v = 0;
    for (const FlussoTir& f : flussi)
        v += f.giorni > 365 ? f.importo / std::pow(1 + r, f.giorni / 365)
                            : f.importo / (1 + r * f.giorni / 365);
    return v;
}

struct CasoTasso {
    const char* nome;
    std::vector<FlussoTir> flussi;
    int segnoGuadagno;
    std::optional<double> atteso;  // percent, when known in closed form
    double scarto;
};

class TassoTrovato : public testing::TestWithParam<CasoTasso> {};

TEST_P(TassoTrovato, ReturnsARateThatZeroesThePresentValue)
{
    const CasoTasso& c = GetParam();
    std::vector<FlussoTir> flussi = c.flussi;
    const double tasso = ZidevizAirX(flussi, c.segnoGuadagno);
    ASSERT_NE(tasso, TirErrore);
    EXPECT_LT(std::fabs(valoreAttualeTir(c.flussi, tasso)), 0.01) << "rate " << tasso;
    if (c.atteso) {
        EXPECT_NEAR(tasso, *c.atteso, c.scarto);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Tir, TassoTrovato,
    testing::Values(
        // Compound branch for the flow beyond a year.
        CasoTasso{"TenPercentOverAYear", {{1, 1000}, {366, -1100}}, 1, 10.0, 0.01},
        // Within a year: the first flow moves to day 0, 10 % in 200 days.
        CasoTasso{"TenPercentIn200Days", {{1, 1000}, {200, -1100}}, 1, 18.25, 0.01},
        // Out of reach of the first passes: found only once the start rate has grown.
        CasoTasso{"FiveFoldIn30Days", {{1, 1000}, {30, -5000}}, 1, 4866.67, 1.0},
        CasoTasso{"Loss", {{1, 1000}, {731, -900}}, -1, std::nullopt, 0},
        // Paid in as much as taken out: the first value at rate 0 is already within 0.01.
        CasoTasso{"NoGain", {{1, 1000}, {500, -1000.005}}, 0, 0.0, 1e-12},
        CasoTasso{"MixedFlowsOverYears",
                  {{1, 5000}, {120, 2000}, {400, -1500}, {900, 3000}, {1500, -800}, {2200, -9500}},
                  1, std::nullopt, 0}),
    [](const testing::TestParamInfo<CasoTasso>& info) { return std::string(info.param.nome); });

TEST(Tir, FirstFlowStartsAtDayZeroOnlyWhenAllFlowsAreWithinAYear)
{
    std::vector<FlussoTir> breve{{1, 1000}, {200, -1100}};
    ZidevizAirX(breve, 1);
    EXPECT_EQ(breve.front().giorni, 0);

    std::vector<FlussoTir> lungo{{1, 1000}, {366, -1100}};
    ZidevizAirX(lungo, 1);
    EXPECT_EQ(lungo.front().giorni, 1);
}

TEST(Tir, FlowsOfOneSignGiveZero)
{
    const std::vector<std::vector<FlussoTir>> casi{
        {{1, 1000}, {200, 500}},
        {{1, -1000}, {400, -500}},
        {{1, 1000}},
        {},
    };
    for (std::vector<FlussoTir> flussi : casi) {
        for (int g : {-1, 0, 1})
            EXPECT_EQ(ZidevizAirX(flussi, g), 0) << flussi.size() << " flows, sign " << g;
    }
}

TEST(Tir, SearchThatNeverConvergesEndsWithTheErrorResult)
{
    // The value is 999 at every rate: no step can bring it near zero.
    std::vector<FlussoTir> flussi{{1, 1000}, {0, -1}};
    long valutazioni = 0;
    EXPECT_EQ(ZidevizAirX(flussi, 1, &valutazioni), TirErrore);
    EXPECT_GT(valutazioni, 0);
    EXPECT_LE(valutazioni, 1000L * 100);
}

TEST(Tir, NegativeBaseIsAnErrorNotANumber)
{
    // From rate 0 in steps of 9 points the value stays positive down to -99 %; the next
    // step reaches -108 %, where the flow beyond a year has no real discount factor.
    std::vector<FlussoTir> flussi{{1, 1000}, {400, -3}};
    const double tasso = ZidevizAirX(flussi, 0);
    EXPECT_FALSE(std::isnan(tasso));
    EXPECT_EQ(tasso, TirErrore);
}

// Day numbers: 45000 is 15/03/2023.
constexpr qint32 kInizio = 45000;

ContestoTir contestoTir(double saldoFinale, double guadagno, qint32 fine = kInizio + 366)
{
    ContestoTir c;
    c.dataInizio = kInizio;
    c.dataFine = fine;
    c.saldoFinale = saldoFinale;
    c.guadagno = guadagno;
    c.codiceLire = "LIT";
    c.cambioLire = 1936.27;
    return c;
}

TEST(Tir, GroupRowsBecomeOneFlowEachDatedOnTheirOwnDate)
{
    const std::vector<RigaTir> righe{
        {kInizio, "EUR", 1000, "+"},
        {kInizio + 10, "EUR", 250.5, "-"},
        {kInizio + 10, "EUR", 100, "+"},     // same date: still a flow of its own, in order
        {kInizio + 20, "LIT", 4, "+"},       // 0.002 euro: no flow
        {kInizio + 30, "LIT", 1936270, ""},  // empty sign counts as "+"
        {kInizio + 40, "USD", 2.675, QString()},  // other currencies as they are, to the cent
    };
    const std::vector<FlussoTir> flussi = FlussiTirDiGruppo(righe, contestoTir(5000, 1, kInizio + 400));
    const std::vector<std::pair<double, double>> attesi{
        {1, 1000}, {10, -250.5}, {10, 100}, {30, 1000}, {40, 2.68}, {400, -5000}};
    ASSERT_EQ(flussi.size(), attesi.size());
    for (std::size_t i = 0; i < attesi.size(); ++i) {
        EXPECT_EQ(flussi[i].giorni, attesi[i].first) << i;
        EXPECT_DOUBLE_EQ(flussi[i].importo, attesi[i].second) << i;
    }
}

TEST(Tir, GroupRateComesFromTheRowsAndTheFinalBalance)
{
    EXPECT_EQ(CaricaFlussiTir({}, contestoTir(1100, 100)), 0);

    // 500 euro and the same in lire, grown by 10 % in a year and a day.
    const std::vector<RigaTir> righe{
        {kInizio, "EUR", 500, "+"},
        {kInizio, "LIT", 968135, "+"},
    };
    EXPECT_NEAR(CaricaFlussiTir(righe, contestoTir(1100, 100)), 10.0, 0.01);
}

}  // namespace
