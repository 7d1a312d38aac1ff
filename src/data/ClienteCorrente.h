#pragma once
// Loaders of the current client (glCliente) and of the current linked person (glCollegato), and
// the small client lookups that share the record.
#include <QString>
#include <QVariant>
#include <QtGlobal>

#include "shell/RecordCliente.h"

// Loads the client, or clears glCliente when the code is not in Clienti. Keeps the row's
// CliUltimaVisita in step with the visits (glCliente keeps the value read). Clienti is left
// open or closed as it was found.
void LeggiCliente(qint32 Codice);
void PulisciRecordCliente();
void LeggiClienteCollegato(qint32 Codice);
void PulisciRecordCollegato();
// Code, names, Nominativo and CliAbbinamento only; a miss leaves code 0 and the name "???".
void LeggiNomeCliente(qint32 Codice);
// Day number of the current client's latest visit (on or before Data when Data > 0); 0 when
// none or when the visits cannot be read.
qint32 LeggiUltimaVisita(qint32 Data);
// The intervention planned for the current client in month Mese (1-12), "" when none.
QString LeggiAzioneAppuntamento(const QVariant &Mese);
// Marks deleted ("S") the planned appointments of client Cliente in month Mese (1-12), whatever
// year their day falls in; rows without an intervention code stay. A failure reaches the caller.
void AnnullaAppuntamentiMese(qint32 Cliente, int Mese);

// The display name: the trimmed name, then " >" and the trimmed continuation when there is one.
QString NominativoDi(const QString &Ragsoc, const QString &RagsocEstesa);
