#pragma once
// The two statement prints of the statement window: the rows of the list query are computed
// (statements/Interessi.h), written into PrtCorpo (one row per movement) and PrtTesta (one
// header row), and the report of "InterMed" or "InterCumul" (their "1" variant for a single
// client) goes to the print dispatcher.
#include "statements/Interessi.h"

#include <QString>
#include <functional>

namespace statements {

struct DatiStampaInteressi {
    QString queryLista;          // the list query of the last extraction
    qint32 dataFine = 0;
    double saldoFinale = 0;      // as the print start left it
    QString gruppo;              // the group label's caption; blank: one client
    QString nomeCliente;         // Txt(21)
    QString ditta;               // the company filter's text
    QString stampante;           // the printer chosen in the print panel
};

// The rules of the statements from the program-wide values: glCodiceLire, glCodiceEuro,
// glCambioLire and LeggiCambio for the other currencies.
Valute ValuteCorrenti();

// The prints. Each returns its result (righe 0 when there was nothing to print; the body rows
// go straight to PrtCorpo and are not kept in corpo); a failure while writing the work tables is
// reported by its phase ("ERRORE 1/2/3: ...") and nothing is printed, the result keeping what the
// first pass found. ElencoGruppo gives the member list of the header.
RisultatoStampa StampaInteressiMedi(const DatiStampaInteressi &Dati, const QString &ElencoGruppo);
RisultatoStampa StampaInteressiCumulati(const DatiStampaInteressi &Dati, const QString &ElencoGruppo);

// The report file of the key, its "1" variant when the group label is blank.
QString ModuloStampaInteressi(const QString &Chiave, const QString &Gruppo);

// The hand-over to the print dispatcher (Gstampe::Stampa on the printer given, unless replaced);
// returns the previous.
using LancioStampaInteressi = std::function<void(const QString &Stampante)>;
LancioStampaInteressi ImpostaLancioStampaInteressi(LancioStampaInteressi lancio);

}  // namespace statements
