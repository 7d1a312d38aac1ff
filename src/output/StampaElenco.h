#pragma once
// The client list print and the address labels of the client search: the clients of the last
// search are written into PrtClienti (for the labels through WPrtClienti, one label per stripped
// name and address), the search's criteria into PrtTesta, and the report of the key ("CliTel"
// list, "CliEtic" labels) is printed through the dispatcher.
//
// The search is run again from its stored criteria with its bound values. ChkCli's "&STAMPA" and
// "&ETICHETTE" reach it once InstallaStampaElenco() has run.
#include <QString>

struct UltimaRicercaClienti;

void StampaElenco(const UltimaRicercaClienti &Ricerca, const QString &Chiave);
void InstallaStampaElenco();

// The name a label carries: trailing blanks, "*" and "=" markers and digits removed.
QString NomeEtichetta(const QString &Ragsoc);
// Fills the month names of glMesi (1 January .. 12 December) when they are empty.
void RiempiMesi();
