/*
 * Converts amounts to euro and searches for the yearly rate at which a set of dated cash flows has
 * a present value near zero. FlussiDiGruppo turns rows into flows one at a time, holding each row
 * back until the next arrives, and closes with the negated final balance at the end date.
 * ZidevizAirX then moves the rate in steps from a starting rate signed like the gain. It shrinks
 * the step when the value stops improving and widens the start when a pass fails.
 */
#include "statements/Tir.h"

#include "shell/SubRoutines.h"

#include <cmath>
#include <optional>

namespace statements {
namespace {

constexpr double kBaseIniziale = 0.1;
constexpr double kPrimoPasso = 0.09;
constexpr double kTolleranza = 0.01;
constexpr double kGiorniAnno = 365;
constexpr double kSmorzamento = 3;
constexpr double kAllargamento = 1.5;
constexpr int kIterazioniPerPassata = 100;
constexpr int kMancatiPerPassata = 10;
// Without a limit a set of flows that never nears zero would keep the search going for ever.
constexpr int kPassateMassime = 1000;

int segnoTir(double x) { return (x > 0) - (x < 0); }

// nonNegativi and negativi record which signs the flows had; ZidevizAirX returns 0 unless both are
// set.
struct Valore {
    double v = 0;
    bool nonNegativi = false;
    bool negativi = false;
};

// Present value at rate r; nothing when the arithmetic fails (a negative base raised to a
// fractional power, a zero divisor, an overflow), which ends the search as an error.
std::optional<Valore> valoreAttuale(std::span<const FlussoTir> flussi, double r)
{
    Valore out;
    for (const FlussoTir& f : flussi) {
        if (f.importo >= 0)
            out.nonNegativi = true;
        else
            out.negativi = true;
        double divisore;
        // Flows beyond a year compound, and those within a year use simple interest. At r 0.1, a
        // flow at 730 days is divided by 1.21 and one at 180 days by about 1.0493.
        if (f.giorni > kGiorniAnno) {
            const double base = 1 + r;
            if (base < 0)
                return std::nullopt;
            divisore = std::pow(base, f.giorni / kGiorniAnno);
        } else {
            divisore = 1 + r * f.giorni / kGiorniAnno;
        }
        if (divisore == 0 || !std::isfinite(divisore))
            return std::nullopt;
        out.v += f.importo / divisore;
        if (!std::isfinite(out.v))
            return std::nullopt;
    }
    return out;
}

}  // namespace

// Only the first character counts, and an empty value reads as '+'.
QChar SegnoRiga(const QString &segnoColonna)
{
    const QString t = ValoreTesto(segnoColonna, QStringLiteral("+"));
    return t.isEmpty() ? QChar(u'+') : t.at(0);
}

// Blank and euro codes pass unchanged, lire are divided by the fixed rate, and other currencies by
// the day's rate. With no rate function, or a rate of zero, the amount passes unchanged.
double Valute::inEuro(const QString &moneta, double importo, qint32 giorno) const
{
    const QString m = moneta.trimmed();
    if (m.isEmpty() || m == codiceEuro)
        return importo;
    if (m == codiceLire)
        return importo / cambioLire;
    if (!cambio)
        return importo;
    const double c = cambio(m, giorno);
    return c == 0 ? importo : importo / c;
}

double Valute::inEuroAlCentesimo(const QString &moneta, double importo, qint32 giorno) const
{
    return ArrotondaComeTesto(inEuro(moneta, importo, giorno), 2);
}

double ZidevizAirX(std::span<FlussoTir> flussi, int segnoGuadagno, long* valutazioni)
{
    long nessuno = 0;
    // Counts present-value evaluations into *valutazioni when it is given, and into a local
    // otherwise.
    long& conteggio = valutazioni ? *valutazioni : nessuno;
    conteggio = 0;

    if (flussi.empty())
        return 0;
    // The start rate takes the gain's sign: b 0.1 gives a first rate of 0.1 or -0.1, and a zero
    // gain gives 0.
    const int g = segnoTir(segnoGuadagno);
    double delta = kPrimoPasso;
    double b = kBaseIniziale;
    double v = 1;
    double r = 0;
    int passate = 0;
    while (std::fabs(v) >= kTolleranza) {
        if (++passate > kPassateMassime)
            return TirErrore;
        r = g * b;
        double tassoTenuto = r;
        double passo = 0;
        double valorePrecedente = 0;
        int segnoPrecedente = 0;
        int iterazione = 0;
        int mancati = 0;
        v = 1;
        // When the last flow falls within a year, the first flow's day count is set to 0 in the
        // caller's flows.
        if (flussi.back().giorni < kGiorniAnno)
            flussi.front().giorni = 0;
        for (;;) {
            if (++iterazione > kIterazioniPerPassata)
                break;  // restart with the value of the last iteration
            r -= passo;
            ++conteggio;
            const std::optional<Valore> valore = valoreAttuale(flussi, r);
            if (!valore)
                return TirErrore;
            // Flows that are all of one sign return 0.
            if (!valore->nonNegativi || !valore->negativi)
                return 0;
            v = valore->v;
            if (mancati >= kMancatiPerPassata)
                break;
            if (std::fabs(v) < kTolleranza)
                // Found, even when the step overshot: going back to the kept rate here
                // would return a rate whose value is outside the tolerance.
                break;
            // The first value fixes the direction: the step takes the value's sign, so a positive
            // value lowers the rate.
            if (iterazione == 1) {
                valorePrecedente = v;
                segnoPrecedente = segnoTir(v);
                passo = segnoPrecedente * delta;
            } else if (std::fabs(v) <= std::fabs(valorePrecedente) && segnoTir(v) == segnoPrecedente) {
                valorePrecedente = v;
                tassoTenuto = r;
                mancati = 0;
            } else {
                r = tassoTenuto;
                passo /= kSmorzamento;
                ++mancati;
            }
        }
        if (std::fabs(v) < kTolleranza)
            break;
        // A failed pass restarts with a first step 0.01 smaller. Once the step is no longer
        // positive, the start rate grows by half and the step goes back to 0.09.
        if (delta > 0) {
            delta -= kTolleranza;
        } else {
            b *= kAllargamento;
            delta = kPrimoPasso;
        }
    }
    // Returns the rate as a percent: 0.05 returns 5.
    return r * 100;
}

// A row's flow is stored when the walk moves past it; the end stores the last one.
void FlussiDiGruppo::Aggiungi(qint32 dstData, const QString& dstMoneta, double dstImporto, const QString& Segno)
{
    // The previous row's flow is stored now; a zero amount, or a call before any row, stores
    // nothing.
    if (inSospeso_ != 0 && dataPrecedente_ > 0)
        flussi_.push_back({double(DifferenzaGiorni(dataPrecedente_, c_.dataInizio)), inSospeso_});
    double importo = c_.inEuroAlCentesimo(dstMoneta, dstImporto, dstData);
    if (SegnoRiga(Segno) == u'-')
        importo = -importo;
    inSospeso_ = importo;
    dataPrecedente_ = dstData;
}

std::vector<FlussoTir> FlussiDiGruppo::Fine()
{
    if (inSospeso_ != 0 && dataPrecedente_ > 0)
        flussi_.push_back({double(DifferenzaGiorni(dataPrecedente_, c_.dataInizio)), inSospeso_});
    // The closing flow takes the final balance out, negated, at the end date's day count from the
    // start.
    flussi_.push_back({double(DifferenzaGiorni(c_.dataFine, c_.dataInizio)), -c_.saldoFinale});
    inSospeso_ = 0;
    dataPrecedente_ = 0;
    return std::move(flussi_);
}

std::vector<FlussoTir> FlussiTirDiGruppo(std::span<const RigaTir> righe, const ContestoTir& contesto)
{
    FlussiDiGruppo f(contesto);
    for (const RigaTir& r : righe)
        f.Aggiungi(r.dstData, r.dstMoneta, r.dstImporto, r.Segno);
    return f.Fine();
}

double CaricaFlussiTir(std::span<const RigaTir> righe, const ContestoTir& contesto)
{
    // No rows give 0 without building any flows.
    if (righe.empty())
        return 0;
    std::vector<FlussoTir> flussi = FlussiTirDiGruppo(righe, contesto);
    return ZidevizAirX(flussi, segnoTir(contesto.guadagno));
}

}  // namespace statements
