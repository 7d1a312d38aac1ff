#pragma once
// The client list print and the address labels of the client search: the clients of the last
// search are written into PrtClienti (for the labels through WPrtClienti, one label per stripped
// name and address), the search's criteria into PrtTesta, and the report of the key ("CliTel"
// list, "CliEtic" labels) is printed through the dispatcher.
//
// The search is run again from its stored criteria with its bound values. ChkCli's "&STAMPA" and
// "&ETICHETTE" reach it once InstallaStampaElenco() has run.
#include <QString>
#include <QStringList>
#include <QVariantList>

struct UltimaRicercaClienti;

void StampaElenco(const UltimaRicercaClienti &Ricerca, const QString &Chiave);
void InstallaStampaElenco();

// The name a label carries: trailing blanks, "*" and "=" markers and digits removed.
QString NomeEtichetta(const QString &Ragsoc);

// One entry per name stem and address: each row of the query (run on the operational database
// with its values) joins the first row already in the work table Tabella whose name begins with
// its stem and whose trimmed address is the same; otherwise it is copied there column by column
// with the stem as its name. The table's index "PerNome" leads with CliRagsoc; ChiaveSeguente
// completes the key sought after the stem. The rows are added in one transaction: the table is
// a scratch table of the print. A database error ends the grouping with the rows added so far.
void RaggruppaPerNome(const QString &Sql, const QVariantList &Parametri, const QString &Tabella,
                      const QVariantList &ChiaveSeguente = {});
// The linked-person list ("CollTel"): the search Sql re-run with its values, grouped by name
// stem and address into WPrtCollegati (sought with the stem and 0), copied to PrtCollegati in the
// search's order, the six filter texts as shown into the header; steps that fail are passed
// over. Nothing when the search finds nothing.
void StampaCollegati(const QString &Sql, const QVariantList &Parametri, const QStringList &Filtri,
                     const QString &Chiave);
// Fills the month names of glMesi (1 January .. 12 December) when they are empty.
void RiempiMesi();
