#pragma once
// Internal rate of return of the statement window: the damped step search over a set of
// dated flows, and the building of a group's flows from the extracted statement rows.
// Nothing here touches a window or a database: the statement window reads the rows and
// hands them over.
#include <QString>
#include <QtGlobal>
#include <functional>
#include <span>
#include <vector>

namespace statements {

// The one currency rule of the statements: the lira converts at the fixed rate, the euro and a
// blank code stay as they are, any other currency converts at its rate on the row's date.
struct Valute {
    QString codiceLire;           // glCodiceLire
    QString codiceEuro;           // glCodiceEuro
    double cambioLire = 1936.27;  // glCambioLire
    // Units of the currency per euro at a day (LeggiCambio); none: taken as they are.
    std::function<double(const QString &moneta, qint32 giorno)> cambio;

    // The amount in euro, not rounded.
    double inEuro(const QString &moneta, double importo, qint32 giorno) const;
    // The same rounded to the cent, as "#0.00" rounds.
    double inEuroAlCentesimo(const QString &moneta, double importo, qint32 giorno) const;
};

// The row's sign: the first character of Segno, "+" when it is blank or missing.
QChar SegnoRiga(const QString &segnoColonna);

// One flow: days from the statement start and the amount in euro (paid in positive,
// taken out negative).
struct FlussoTir {
    double giorni = 0;
    double importo = 0;
};

// Result of a search that failed: an arithmetic error or no convergence.
inline constexpr double TirErrore = 99999;

// Annual rate in percent at which the discounted flows sum to zero (within 0.01): simple
// interest up to 365 days, compound beyond. segnoGuadagno (-1, 0, 1) picks the sign of the
// start rate. Returns 0 when the flows are all of one sign (or there are none) and TirErrore
// on an arithmetic error or when 1000 passes have not converged. Like the window's arrays,
// the first flow's day offset is set to 0 when the last flow is within a year.
// When valutazioni is given it receives how many times the flows were discounted.
double ZidevizAirX(std::span<FlussoTir> flussi, int segnoGuadagno, long* valutazioni = nullptr);

// One row of the statement work table, as the group rate reads it (rows in the order
// dstData, dstCodice). A null Segno is read as "+".
struct RigaTir {
    qint32 dstData = 0;
    QString dstMoneta;
    double dstImporto = 0;
    QString Segno;
};

struct ContestoTir : Valute {
    qint32 dataInizio = 0;      // earliest row date
    qint32 dataFine = 0;        // statement end date
    double saldoFinale = 0;     // euro value at the end date, never 0
    double guadagno = 0;        // final balance less invested capital
};

// Each row becomes one flow dated on its own date (its amount in euro, rounded to the cent; a
// row that rounds to 0.00 gives none); the last flow is the final balance taken out at the
// end date.
std::vector<FlussoTir> FlussiTirDiGruppo(std::span<const RigaTir> righe, const ContestoTir& contesto);

// The same, the rows given one at a time (in date order), so that no row need be kept.
class FlussiDiGruppo {
public:
    explicit FlussiDiGruppo(const ContestoTir& contesto) : c_(contesto) {}
    void Aggiungi(qint32 dstData, const QString& dstMoneta, double dstImporto, const QString& Segno);
    // The flows, the final balance last.
    std::vector<FlussoTir> Fine();

private:
    const ContestoTir& c_;
    std::vector<FlussoTir> flussi_;
    double inSospeso_ = 0;
    qint32 dataPrecedente_ = 0;
};

// The group's rate: 0 when there are no rows, else ZidevizAirX over the rows' flows with
// the sign of the gain. The caller gives rows only in group mode.
double CaricaFlussiTir(std::span<const RigaTir> righe, const ContestoTir& contesto);

}  // namespace statements
