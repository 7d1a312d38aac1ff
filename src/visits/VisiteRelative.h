#pragma once
// The visits of a client relative to the visit before each: the change of the running totals, the
// balance, its date and the percentage difference of the period. Read from the committed ledger
// VisiteN through its main index, in one pass.
#include <QString>
#include <QStringList>
#include <QtGlobal>
#include <vector>

// The running totals of one visit.
struct TotaliVisita {
    double versato = 0, prelevato = 0, trasferitoP = 0, trasferitoN = 0, saldo = 0;
};

// The " DIFF. %" cell of a visit against the previous one: "#0.00" right-justified to 8, or a
// single blank when the base of the percentage is 0. Follows glPercAss, glPercMax, glVersTrasf.
QString DifferenzaPercentuale(const TotaliVisita &visita, const TotaliVisita &precedente);

// The rows of the relative list, newest visit first, each with the eight cells "  DATA" ..
// " DIFF. %" (the oldest visit has an empty DIFF. % cell). No visit gives no row.
std::vector<QStringList> CaricaVisiteRelative(qint32 Cliente);

// The report file of the relative list from that of the absolute one.
QString ModuloVisiteRelative(const QString &ModuloAssoluto);
