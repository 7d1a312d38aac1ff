#pragma once
// The register-04 print: the listed rows into PrtCorpo (amounts in the currency of their period),
// the period, company and client into PrtTesta, and into PrtPiede the totals of the lira and euro
// periods each in both currencies, with the other group members' totals and the grand totals in
// group mode; then the report file of the key and the print dispatcher. The list query runs
// again, read forward and written in one transaction, so a list of any length takes the same
// memory; the totals are summed by the database over the same filter.
#include "dao/DaoFwd.h"
#include "register04/Registro04.h"

#include <QString>
#include <QVariantList>
#include <functional>

class QWidget;

namespace registro04 {

struct DatiStampaDistinta {
    QString condizioni;               // the list's where clause (Condizioni), "" before an extraction
    QVariantList parametri;           // its bound values
    QString ordine;                   // the list's order clause
    qint64 righe = 0;                 // the rows the list shows
    QWidget *griglia = nullptr;       // hidden while the list is walked
    QString codiceCliente;            // the list's client fields as typed
    QString nomeCliente;
    QString gruppo;                   // the group label; blank: no group mode
    QString dal, al;                  // the period as typed ("d/m/yyyy")
    registro04::Filtro filtro;        // the period days, company and kinds of the extraction
};

// The whole print. An empty list prints nothing and says nothing.
void StampaDistinta(const DatiStampaDistinta &Dati);

// Steps of the print, for its users and tests. False after a failure, reported in a box by the
// phase in glEsito (which keeps it).
bool ScriviTemporaneiDistinta(const DatiStampaDistinta &Dati);
// The report file: "DistXdit" without a client; "DistC04" for a group, its "1" variant otherwise.
QString ModuloStampaDistinta(qint32 Cliente, const QString &Gruppo);

// The other members' totals (lira +, lira -, euro +, euro -) over the same filter, one query per
// member, and the member list "( client, member, ... )". Group 0: "" and the totals untouched.
QString TotaliGruppo(const DatiStampaDistinta &Dati, double &LirePiu, double &LireMeno, double &EuroPiu,
                     double &EuroMeno);

// The hand-over to the print dispatcher (Gstampe::Stampa unless replaced); returns the previous.
using LancioStampaDistinta = std::function<void()>;
LancioStampaDistinta ImpostaLancioStampa(LancioStampaDistinta lancio);

} // namespace registro04
