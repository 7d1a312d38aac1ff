#pragma once
// The computations of the two statement prints over the extracted rows (WInterMedi in the
// list's order): the average-interest statement with the internal rate of return, and the
// statement cumulated on a yearly basis. Nothing here touches a window or a database: the print
// hands over its rows as a source that can be read more than once, and each body row comes back
// as soon as it is made, so that no pass keeps the rows.
#include "statements/Tir.h"

#include <QString>
#include <QtGlobal>
#include <functional>
#include <span>
#include <vector>

namespace statements {

// 01/01/2002: rows dated before it are lira rows.
inline constexpr qint32 kPrimoGiornoEuro = 37257;

// One statement row as the prints read it.
struct RigaEstratta {
    qint32 dstCodice = 0;
    qint32 dstData = 0;
    qint32 dstCliente = 0;
    QString CliRagsoc;
    QString dstMoneta;
    double dstImporto = 0;
    QString Segno;
};

struct ContestoStampa : Valute {
    qint32 dataFine = 0;     // statement end date
    double saldoFinale = 0;  // euro value at the end date (as the print start leaves it)
    bool gruppo = false;     // the rows are a group's, ordered by client first
};

// One body row (PrtCorpo): a statement row with its period up to the next movement of the same
// client (the end date for the client's last one) and the interest of that period.
struct RigaCorpo {
    qint32 data = 0;
    qint32 cliente = 0;
    QString nome;
    bool lire = false;        // dated before 2002: amounts shown in lire
    bool piu = true;          // Segno "+"
    double importoLire = 0;   // signed, whole lire
    double importoEuro = 0;   // signed, to the cent
    double saldoLire = 0;     // balances after the row
    double saldoEuro = 0;
    qint32 giorni = 0;
    double interesse = 0;     // not rounded
    double percentuale = 0;   // interest on the balance of the row's currency, percent, 3 decimals
};

struct RisultatoStampa {
    qint64 righe = 0;           // body rows made (one per statement row)
    qint32 dataInizio = 0;
    qint32 giorni = 0;          // DifferenzaGiorni(end, start)
    double investito = 0;       // average statement: signed sum of the amounts in euro
    double media = 0;           // average balance
    double guadagno = 0;
    double guadagnoGiorno = 0;
    double tasso = 0;           // percent: internal rate (average) or yearly return (cumulative)
    double rendimento = 0;      // cumulative: return over the whole statement, percent
    bool rendimentoValido = true;  // cumulative: false when the average balance is 0
    double lireEntrate = 0, lireUscite = 0, euroEntrate = 0, euroUscite = 0;
    std::vector<RigaCorpo> corpo;   // the body rows, kept only by the versions over a span
    std::vector<FlussoTir> flussi;  // the single client's flows (the last: -final balance)
    int segnoGuadagno = 0;
};

// The statement rows in list order, read from the first row again at each pass.
class SorgenteRighe {
public:
    virtual ~SorgenteRighe() = default;
    // Starts a pass at the first row.
    virtual void Primo() = 0;
    // Copies the pass's next row into r; false when there are no more.
    virtual bool Prossima(RigaEstratta& r) = 0;
};

// Receives each body row as it is made, in list order.
using ScriviCorpo = std::function<void(const RigaCorpo&)>;

// Average-interest statement into out: two passes over righe. In group mode perData gives the
// same rows ordered by date and number, read once for the group's rate. No rows give an empty
// result (righe 0) and no body row. When corpo throws, out keeps what the first pass found.
void CalcolaInteressiMedi(SorgenteRighe& righe, SorgenteRighe* perData, const ContestoStampa& contesto,
                          const ScriviCorpo& corpo, RisultatoStampa& out);
// Cumulative statement into out, two passes over righe. In group mode each client's balance runs
// from its own first row to the end date, and the statement starts at the earliest row.
void CalcolaInteressiCumulati(SorgenteRighe& righe, const ContestoStampa& contesto, const ScriviCorpo& corpo,
                              RisultatoStampa& out);

// The same over rows in memory, the body rows kept in corpo.
RisultatoStampa CalcolaInteressiMedi(std::span<const RigaEstratta> righe, const ContestoStampa& contesto);
RisultatoStampa CalcolaInteressiCumulati(std::span<const RigaEstratta> righe, const ContestoStampa& contesto);

}  // namespace statements
