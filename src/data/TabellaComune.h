#pragma once
// The one recordset shared by every code-table check and lookup (causals, provinces, kinds...):
// a code table named by glNomeTabella (state 1) or the query in glSql (state 2). Callers set
// glNomeTabella, search with CercaInTabella, read glCodiceTrovato / glDescrizioneTrovata and
// close it again with ChiudiTabellaComune.
#include <QString>
#include <QVariantList>
#include <QtGlobal>

// Values of glStatoTabellaComune.
namespace statoTabella {
enum : quint8 { Chiusa = 0, Tabella = 1, Query = 2, NonTrovato = 5, SenzaTabella = 9, FinestraFallita = 99 };
}

// Modo 1 opens the table glNomeTabella, 2 a snapshot of glSql, both on the operational database.
// Nothing is done while the recordset is open in that mode already on the same table (or query).
// A failed open asks Retry/Cancel; after Cancel the state is 0. Parametri are bound to the "?"
// of glSql in mode 2, so that typed text never becomes SQL.
void ApriTabellaComune(quint8 Modo, const QVariantList &Parametri = {});
void ChiudiTabellaComune();

// Modo 1 by code (index "primaria", "="); 2 by description (index "secondaria", ">=", then the
// first 17 characters of both, padded with blanks, must be equal). A miss leaves the state 5,
// no table 9; a hit leaves the table open (state 1) for the caller to close.
void CercaInTabella(const QString &Valore, quint8 Modo, const QString &CampoCodice,
                    const QString &CampoDescrizione);

// True when glCodiceScelto is not a code of glNomeTabella, or is blank while VuotoNonAmmesso is set.
bool ControllaCodiceTabella(quint8 VuotoNonAmmesso);
