#pragma once
// The movement card that the remittance entry and management windows share: fields 1 to 20 of
// their Txt (day, month and year; client code and name; causal; the "Prodotti" and "Giro" rows of
// product codes, 7 to 11 and 12 to 16; currency, amount, cheque and expenses, 17 to 20), the
// company and bank lists, and the causal's description box. Both windows read and write such a
// card the same way through what follows.
#include <QDate>
#include <QString>
#include <optional>
#include <vector>

class QComboBox;
class QLineEdit;
class QWidget;
namespace dao {
class Error;
class Recordset;
}

namespace distinta {

struct SchedaMovimento {
    const std::vector<QLineEdit *> &Txt;
    QComboBox *ditta;
    QComboBox *banca;
    QLineEdit *descrizioneCausale;
};

// The card's fields and lists in their Tab order: date, company, client, causal, codes, currency to
// cheque, bank, expenses.
std::vector<QWidget *> OrdineScheda(const SchedaMovimento &scheda);

// The field of a record's product-code slot (0 to 4).
QString CampoCodice(int slot);

bool CampoVuoto(const QLineEdit *campo);

// Adds the column `campo` of every row of `sql`, run on the operating database, to each list;
// a list whose query fails keeps what it had.
void RiempiListe(const QString &sql, const QString &campo, const std::vector<QComboBox *> &liste);

// A list's text as a record keeps it: " " for none.
QString TestoCombo(const QComboBox *lista);

// Selects the first entry equal to `testo`, blanks around either aside; entry `nessuna` when none is.
void SelezionaVoce(QComboBox *lista, const QString &testo, int nessuna);

// The day number of a day/month/year text; today's when the text is no date.
double GiornoDellaData(const QString &testoData);

// A date more than six months from today is asked about: false when the answer is not Yes.
bool DataConfermata(const QDate &data);

// The amount of field `importo` in the currency of field `moneta`; the expenses in euro; the amount
// as its field shows it once left.
double Importo(const QLineEdit *importo, const QLineEdit *moneta);
double Spese(const QLineEdit *spese);
QString ImportoMostrato(const QLineEdit *importo, const QLineEdit *moneta);

// Writes the card's movement into the record being added or edited: date, company, client (the
// current one, glCliente), causal, currency `moneta`, amount, cheque, bank and expenses. The codes,
// the closed flag and the Update are the window's.
void ScriviDatiMovimento(dao::Recordset &rs, const SchedaMovimento &scheda, const QDate &data,
                         const QString &moneta);

// Shows the movement of the current record on the card: company, bank, date, client (loaded as the
// current one, its name in field 5), causal with its description, currency, amount, cheque and
// expenses. Field 4 and the codes are the window's. The record stays current.
void MostraDatiMovimento(dao::Recordset &rs, const SchedaMovimento &scheda);

// The client search: a client chosen there has its code and name written into the two fields.
bool ScegliCliente(QWidget *finestra, QLineEdit *codice, QLineEdit *nome);

// The exchange-rates window as a lookup at day `giorno`: a currency chosen there goes into `campo`.
void ScegliMoneta(QWidget *finestra, QLineEdit *campo, double giorno);

// The calendar beside `bottone` (moved by dx, dy twips), opened on the date of `testoData` or on
// today: the date chosen, none when it was left without one.
std::optional<QDate> DataDalCalendario(QWidget *finestra, const QWidget *bottone, const QString &testoData,
                                       int dx = 0, int dy = 0);

// The order clause of a list sorted by `campo`, ascending or descending: equal values by date,
// number and record, a date by number and record.
QString OrdinePer(const char *campo, bool ascendente);

// An engine error in the windows' own box: its number and description.
void MostraErroreDao(const dao::Error &e);

}
