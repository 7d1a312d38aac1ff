#pragma once
// The visits of a client relative to the visit before each: the change of the running totals, the
// balance, its date and the percentage difference of the period. Read from the committed ledger
// VisiteN: the keys of the client's visits in one pass, each row with the one before it when shown.
#include <QString>
#include <QStringList>
#include <QtGlobal>
#include <vector>

class ElencoPerChiavi;

// The running totals of one visit.
struct TotaliVisita {
    double versato = 0, prelevato = 0, trasferitoP = 0, trasferitoN = 0, saldo = 0;
};

// The " DIFF. %" cell of a visit against the previous one: "#0.00" right-justified to 8, or a
// single blank when the base of the percentage is 0. Follows glPercAss, glPercMax, glVersTrasf.
QString DifferenzaPercentuale(const TotaliVisita &visita, const TotaliVisita &precedente);

// The fields of the visits the relative list reads, for the list that holds its keys (the
// client's visits of VisiteN, newest first).
std::vector<QString> CampiVisiteRelative();
// Row Riga of the relative list from Elenco's row and the next one, the visit before it: the
// eight cells "  DATA" .. " DIFF. %" (the oldest visit has an empty DIFF. % cell; a visit gone
// since the extraction, none).
QStringList TestiVisitaRelativa(const ElencoPerChiavi &Elenco, int Riga);

// The report file of the relative list from that of the absolute one.
QString ModuloVisiteRelative(const QString &ModuloAssoluto);
