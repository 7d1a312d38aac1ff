#pragma once
// Field checks that the remittance windows share: the number a day or month box begins with, the
// three-box date, the causal and currency codes, the client found by code or by name, and the
// longest product code a slot keeps with its pending mark.
#include "shell/SubRoutines.h"

#include <QChar>
#include <QDate>
#include <QString>


class QLineEdit;
class QWidget;

namespace distinta {

// Longest product code: a slot holds it and its pending mark.
constexpr int kLunghezzaCodice = 14;
// The pending mark that follows a code still to be handed in.
inline constexpr QChar kMarcaSospeso = QChar(10);

// The number a day, month or year text begins with, read up to `cifre` digits (0 when it begins
// with no digit).
int NumeroIniziale(const QString &testo, int cifre = 3);

// Today as the program has it (glDataOggi), the clock's day when that is not set.
QDate OggiDelProgramma();

using ::DataDaTesto;
using ::TestoData;

// The causal in `campo`, zero-padded to three digits and looked up in DistCausali. An empty code
// passes unless `richiesta`. Found: its description goes to `descrizione`.
bool CausaleValida(QLineEdit *campo, QLineEdit *descrizione, bool richiesta);

// The currency in `campo` (empty: the base currency) has a rate at the day number `giorno`.
bool MonetaValida(QLineEdit *campo, double giorno);

// Loads the client whose code is the whole text (glCliente.CliCodice 0 first). True when a code
// above 0 found its client, or when the text holds no code (`vuoto` then true).
bool ClienteDaCodice(const QString &testo, bool *vuoto);

// The client search by name: the pick list (closed clients offered when `chiusi`) is filled and,
// with more than one match, shown below `campoNome` of `finestra`. Trovato: glCliente holds the
// client.
enum class EsitoNome { Vuoto, Trovato, Nessuno, NonScelto };
EsitoNome ClienteDaNome(const QString &nome, QWidget *finestra, const QLineEdit *campoNome, bool chiusi = false);

// The text without the blanks around it; the pending mark (a line feed) stays.
QString TogliSpazi(const QString &testo);

// A product lookup's choice written into a code field whole, past the field's limit: the field's
// check, not the field, refuses a code too long for its slot.
void ScriviCodiceScelto(QLineEdit *campo, const QString &codice);
// The code in a product field fits its slot; the field then takes no more than a slot again.
bool CodiceAmmesso(QLineEdit *campo);
QString TestoCodiceTroppoLungo();

}
