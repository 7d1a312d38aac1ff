#pragma once
// What the register-04 windows share: their own recordset on Distinte04, the list query and its
// filter, the hand-entered numbering, and the amounts of a row in the currency of its period.
#include "dao/DaoFwd.h"
#include "dao/DaoError.h"
#include "remittances/ControlliDistinta.h"

#include <QString>
#include <QVariantList>
#include <QtGlobal>
#include <functional>

class QLineEdit;
class QWidget;

namespace registro04 {

// Hand-entered rows and yearly balances are numbered from here + 1; saved remittances below it.
inline constexpr qint32 kBaseManuali = 800000000;
// The highest number the register counts: 999999999 is the statements' initial-balance row.
inline constexpr qint32 kLimite = 999999999;
// 01/01/2002: rows before it belong to the lira period.
inline constexpr qint32 kGiornoEuro = 37257;

// Register rows joined with their client and causal (CliRagsoc, Descrizione, Segno): the select
// list, and the joins it reads from (" FROM ...").
extern const QString kSelezione;
extern const QString kOrigine;

// Opens the window's own table recordset on index "primaria" with the table-open retry box;
// glEsito 0 when open, 9 when the user gave up.
void ApriDistinte04(RecordsetPtr &Rs);

// The number a new hand-entered row would get now: the highest below kLimite, at least
// kBaseManuali, plus one.
qint32 ProssimoNumero(dao::Recordset &Rs);

// Inserts a hand-entered row in one transaction of the workspace: the number is taken inside it
// (so two windows never take the same one), the row is added, never written over another, and
// Riempi sets its other columns. Returns the number given; rolls back and rethrows dao::Error.
qint32 InserisciRiga(dao::Recordset &Rs, const std::function<void(dao::Recordset &)> &Riempi);

// The list filter: the period (both days included), the client when above 0, the company (bound
// to a parameter appended to Parametri) when not blank, and the kinds of rows.
struct Filtro {
    qint32 dal = 0, al = 0;
    qint32 cliente = 0;
    QString ditta;
    bool movimenti = true, trasferimenti = false;
};
QString Condizioni(const Filtro &F, QVariantList &Parametri);

// The totals of the rows a where clause of the list (Condizioni) selects, each row's amount in
// the currency of its period as ImportoNelPeriodo gives it: lira-period rows in lire, euro-period
// rows in euro, by the causal's sign ("+", or anything else).
struct Totali {
    double lirePiu = 0, lireMeno = 0, euroPiu = 0, euroMeno = 0;
};
// Summed by the database over the rows, not read row by row. Throws dao::Error.
Totali TotaliRegistro(const QString &Condizioni, const QVariantList &Parametri);
// A causal's sign as the register reads it: "+" when it is missing or blank.
bool SegnoPiu(const QVariant &Segno);

// A row's amount in the currency of its period, rounded: lire for dates before 01/01/2002 (euro
// amounts times glCambioLire, whole lire), euro otherwise (lira amounts divided, to the cent);
// other currencies as they are. Halves away from zero.
double ImportoNelPeriodo(double Importo, const QString &Moneta, qint32 Data);
inline bool PeriodoLire(qint32 Data) { return Data < kGiornoEuro; }

// "day/month/year" as typed, read day first (a one- or two-digit year in 1930..2029); 0 when the
// text is no date.
qint32 GiornoDaTesto(const QString &Testo);
using distinta::TestoData;
// Today as the program has it (glDataOggi), as a day number.
qint32 GiornoOggi();
// The number a day, month or year box begins with (0 without a leading digit); the year box
// holds four digits.
inline int NumeroIniziale(const QString &Testo) { return distinta::NumeroIniziale(Testo.trimmed(), 4); }

// The client of a code box: glCliente loaded (CliCodice 0 first). Vuoto when the text is empty;
// otherwise true when the text is a whole number and the client exists (a text that is no number
// is refused here, as the list's extraction could not read it).
bool ClienteDaCodice(const QString &Testo, bool *Vuoto);
using distinta::ClienteDaNome;
using distinta::EsitoNome;

// The engine's failure in a box titled like the program's errors; a failed write adds the
// program's "Errore in scrittura" line.
void MostraErroreArchivio(const dao::Error &e);
void MostraErroreScrittura(const dao::Error &e);

// Amount texts of the register print: lire "#,###,###,##0", euro "#,###,###,##0.00".
QString TestoLire(double Valore);
QString TestoEuro(double Valore);

}
