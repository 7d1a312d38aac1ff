#pragma once
// The shared table recordsets of the operational database: their openers, each with the Retry/Cancel
// box that names the table, their closers, and the number of a new movement.
#include <QString>
#include <QtGlobal>
#include <functional>

#include "dao/DaoFwd.h"

// Any table opened by name through ApriArchivio; its users close it with ChiudiArchivio.
// The main index every table-type opener selects.
inline const QString kPrimaria = QStringLiteral("primaria");

inline RecordsetPtr gmRsArchivio;
inline bool gmApertoArchivio = false;

// The shared recordsets below (client, co-holder, linked-person, mandate, movement and team
// tables) count their holders: an opener called while its table is open shares it, and the
// matching closer closes it only for its last holder. Each window or routine closes exactly
// what it opened, so that one window's unload never pulls the table from under another.
// Callers pass "Clienti"; a Retry always opens "Clienti".
void ApriClienti(const QString &NomeTabella);
// The caller selects the index it needs.
void ApriCointestatari();
void ApriClientiCollegati();
void ApriColori();
void ApriColoriGruppi();
// Without an open flag: glEsito is 0 when the table is open, 9 when the user gave up.
void ApriDistinte();
void ApriDistinte04();
void ApriMandati();
// The movements table of the active company (glTabellaMovimenti); the caller selects the index.
void ApriMovimenti();
// glTabellaMovimenti for SQL text. The name comes from a settings file, so only the two tables
// it may name pass; any other raises the engine's "table not found" (3078).
QString NomeTabellaMovimenti();
void ApriSquadre();
// NomeMostrato names the table in the error box, without quotes.
void ApriArchivio(QString NomeTabella, QString NomeMostrato);

// One holder fewer; the last one closes the table and clears the flag. Failures to close reach
// the caller.
void ChiudiClienti();
void ChiudiCointestatari();
void ChiudiClientiCollegati();
void ChiudiMandati();
void ChiudiMovimenti();
void ChiudiSquadre();
// Closes and releases ApriArchivio's table, ignoring a failure to close, and clears its flag.
void ChiudiArchivio();

// Closes a recordset of one's own when open, ignoring a failure to close, and releases it: for
// unloads and error paths, where nothing is left to do about such a failure.
void ChiudiRecordset(RecordsetPtr &Rs);

// The highest movement number in use plus one (1 for an empty table). 0 when the movements table
// cannot be read: the engine's error has been shown and the caller must not write a movement.
qint32 NuovoCodiceMovimento();

// The opener pattern. Sets the flag (through Segna) true, opens a table-type recordset on Tabella
// of Db into Rs (replacing what Rs held only on success) and selects Indice when given. On failure
// clears the flag, shows PrimaRiga, a line feed, the engine's number, ": " and description in a
// Retry/Cancel box titled "ERRORE APERTURA TABELLA" (answer in glRisposta), and tries again on
// Retry, with TabellaRiprova when given. True when the table is open.
bool ApriTabellaCondivisa(const DatabasePtr &Db, const QString &Tabella, const QString &PrimaRiga,
                          const QString &Indice, RecordsetPtr &Rs,
                          const std::function<void(bool)> &Segna,
                          const QString &TabellaRiprova = QString());

// The executable's name in capitals, which begins the titles of the error boxes.
inline const QString kNomeEseguibile = QStringLiteral("QUORVAN");
