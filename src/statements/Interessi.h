#pragma once
// The computations of the two statement prints over the extracted rows (WInterMedi in the
// list's order): the average-interest statement with the internal rate of return, and the
// statement cumulated on a yearly basis. Nothing here touches a window or a database: the
// statement window reads the rows, hands them over, and writes what comes back into the
// report work tables.
#include "statements/Tir.h"

#include <QString>
#include <QtGlobal>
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
    std::vector<RigaCorpo> corpo;
    std::vector<FlussoTir> flussi;  // the single client's flows (the last: -final balance)
    int segnoGuadagno = 0;
};

// Average-interest statement. Empty rows give an empty result (corpo empty).
RisultatoStampa CalcolaInteressiMedi(std::span<const RigaEstratta> righe, const ContestoStampa& contesto);

// Cumulative statement. In group mode each client's balance runs from its own first row to the
// end date, and the statement starts at the earliest row.
RisultatoStampa CalcolaInteressiCumulati(std::span<const RigaEstratta> righe, const ContestoStampa& contesto);

}  // namespace statements
