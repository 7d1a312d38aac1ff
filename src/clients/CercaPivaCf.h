#pragma once
// The search by tax code or VAT number that the client and linked-person cards run before they
// accept one: every record already carrying the code (or, for a partial code, every longer code
// beginning with it) as a line of the client list window, and how many of them are not the record
// being edited.
//
// A value made of digits only is a VAT number (complete at 11), anything else a tax code
// (complete at 16 or more). Only the text before the first blank counts.
#include <QString>
#include <QStringList>
#include <QtGlobal>

// Fills Righe with one line per record found (code, key, name, address, locality, province) and
// returns the number of records whose code is not CodiceInModifica. Past 200 such records the user
// is asked whether to go on ("OLTRE 200 CLIENTI: ESTRAGGO TUTTO?"); No stops the reading there.
// A query that cannot be run gives 0 and no lines. Tabella is "Clienti" or "CliCollegati".
int CercaPivaCf(const QString &Tabella, const QString &Valore, qint32 CodiceInModifica, QStringList &Righe);

// The two searches of the cards: against glCliente.CliCodice and glCollegato.CliCodice.
int CercaClientiPivaCf(const QString &Valore, QStringList &Righe);
int CercaCollegatiPivaCf(const QString &Valore, QStringList &Righe);

// One list line of a record (the values as read; blanks, Null and "~" show as blanks).
QString RigaPivaCf(const QVariant &Codice, const QVariant &Chiave, const QVariant &Ragsoc,
                   const QVariant &Indirizzo, const QVariant &Localita, const QVariant &Provincia);
