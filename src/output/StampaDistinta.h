#pragma once
// The remittance list print of the remittance management window: the last extraction, in date,
// number and record order, written into the report work tables (one PrtTesta header row with the
// filters and the total, one PrtCorpo row per record), then printed through the dispatcher under
// the report key "DistXcli" (a client was given) or "DistXdit".
//
//   StampaDistinta({window's extraction query, its parameters, first date text, last date text,
//                   cmbSoc(1) text, field 27 text, field 28 text});
//
// Failures show "ERRORE 1/2/3: ..." and leave glEsito at the step that failed; after a print
// glEsito is 0.
#include <QString>
#include <QVariantList>

struct DatiStampaDistinta {
    QString sqlEstrazione;   // the extraction query without an order clause, "?" placeholders
    QVariantList parametri;  // its values, in placeholder order
    QString primaData;       // the first date text of the extraction ("dd/mm/yyyy" as typed)
    QString ultimaData;
    QString societa;         // the company filter's text, as shown
    QString codiceCliente;   // the client code filter's text
    QString nomeCliente;     // the client name filter's text
};

void StampaDistinta(const DatiStampaDistinta &Dati);

// The product code as the list prints it: a pending code plain (cut before its mark), a done
// code with "*" in front, an empty slot as "".
QString CodiceStampato(const QVariant &Codice);
