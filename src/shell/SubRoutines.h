#pragma once
// Small routines every window and the data layer share: key filters, field selection and
// navigation, null-safe value conversions, padding and amount formats, date parts, the busy
// cursor and grid header hit tests. None of them opens a window or a message box.
//
// Values that may be Null travel as QVariant (a null QVariant is Null). Every date, number and
// amount the program shows or writes is formatted here, with the program's own (Italian) locale
// whatever the desktop's. Dates are day numbers: day 0 is 30/12/1899.
#include <QDate>
#include <QDateTime>
#include <QTime>
#include <QString>
#include <QVariant>
#include <QtGlobal>
#include <functional>
#include <optional>
#include <stdexcept>
#include <vector>

#include "dao/DaoError.h"
#include "platform/ErroreNumerato.h"
#include "platform/LimiteDigitazione.h"

class QColor;
class QLineEdit;
class QTableView;
class QWidget;

// Row and column of a flex grid under the mouse at the last header test. Row 0 is the header
// row; data rows count from 1. The column is the model's column (-1 outside every column).
inline qint32 gmRigaMouse = 0;
inline qint32 gmColonnaMouse = 0;

// A run-time failure that a helper without a trap of its own lets reach its caller.
class ErroreRuntime : public ErroreNumerato
{
public:
    ErroreRuntime(int numero, const QString &descrizione)
        : ErroreNumerato(numero, descrizione), numero(numero), descrizione(descrizione) {}
    int numero;
    QString descrizione;
};
// The number of a conversion that does not fit the value ("type mismatch").
constexpr int kErroreTipo = 13;

// ---- Key filters: the typed character (its code point), changed in place and returned; 0 swallows it.
int SoloCifre(int &KeyAscii);
int SoloCifreEBarra(int &KeyAscii);
// With the field the key is typed into, the key must also leave a text that can form a number:
// one decimal separator, thousands marks before it, a minus only in front. The other mark ("." on
// an Italian system) is the decimal separator while there is none; typed after a thousands mark it
// is another one, and typed where the digits before it stand in thousands once the decimal
// separator is read as a thousands mark ("1,234") it shows that one was a thousands mark too. Only
// the text decides: the field keeps no memory of earlier keys.
int SoloNumeroDecimale(int &KeyAscii);
int SoloNumeroDecimale(int &KeyAscii, QLineEdit *campo);
// Every small letter typed becomes its capital, accented ones included.
int MaiuscoloTasto(int &KeyAscii);

// The program locale's decimal separator, '.' or ',' (the text of one half compared with "0.5").
QChar SeparatoreDecimale();

// ---- Field focus and change.
void EvidenziaCampo(QLineEdit *Casella);
void AvanzaSeCampoPieno(QLineEdit *Casella);

// ---- Field-array navigation. Txt is indexed by field number (index 0 may be unused, entries may
// be null); Indice holds the current field on entry and the new one on return, 0 when no usable
// field was found. Usable means enabled and visible with its window.
bool CampoUsabile(const QWidget *campo);
int PassoCampo(int Indice, int Ultimo, bool SoloAttivi, bool avanti,
               const std::function<bool(int)> &usabile);

template <class W>
void IndiceCampoPrecedente(const std::vector<W *> &Txt, int &Indice, int Ultimo, bool SoloAttivi)
{
    Indice = PassoCampo(Indice, Ultimo, SoloAttivi, false, [&Txt](int i) {
        return i >= 0 && i < int(Txt.size()) && CampoUsabile(Txt[size_t(i)]);
    });
}
template <class W>
void IndiceCampoSuccessivo(const std::vector<W *> &Txt, int &Indice, int Ultimo, bool SoloAttivi)
{
    Indice = PassoCampo(Indice, Ultimo, SoloAttivi, true, [&Txt](int i) {
        return i >= 0 && i < int(Txt.size()) && CampoUsabile(Txt[size_t(i)]);
    });
}

// ---- Conversions of database values and texts.
// A text read as a number the way the platform reads typed numbers under the locale: blanks
// around it, a sign, the locale's decimal separator, and its group separator anywhere.
std::optional<double> NumeroDaTesto(const QString &testo);
// The text of a value as a text field would show it: numbers with the locale's decimal
// separator and no grouping, dates as dd/mm/yyyy, Null as "".
QString TestoDiValore(const QVariant &valore);

// Null, blank and unreadable values give 0; a text with two "/" gives its date's day number
// (an impossible date throws ErroreRuntime); numbers come back as numbers.
QVariant ValoreNumerico(const QVariant &Campo);
// The value's text, or the default for Null, blank, "~" and texts starting with character 0.
// A blank default becomes " ", in the caller's variable too when one is passed.
QString ValoreTesto(const QVariant &Campo, QString &Predefinito);
QString ValoreTesto(const QVariant &Campo, const QString &Predefinito = QString());
// Null and blank give 0; a text that is not a number throws ErroreRuntime.
double ValoreDouble(const QVariant &Campo);
// A number typed with either separator; 0 when it cannot be read. Of the two marks, the first is
// the thousands mark; a mark written twice is a thousands mark; a lone full stop (a lone comma where
// the locale's separator is the full stop) is the decimal one, except in a text shown with no
// decimals (Decimali 0: an amount in lire), where it groups thousands too. So an amount shown by
// FormattaImporto reads back unchanged given DecimaliImporto of its currency.
double TestoInDouble(const QVariant &Valore, int Decimali = -1);
QString TogliCarattere(const QString &Carattere, const QString &Testo);
// Typed text as the pattern of a LIKE ... ESCAPE '\' bound as a parameter: every character
// matches itself, except that with Jolly "*" stands for any characters and "?" for one.
QString ModelloLike(const QString &Testo, bool Jolly);
// A colour kept as the platform packs it (red in the low byte).
QColor ColoreDaRgb(qint64 Rgb);
QString ScambiaSeparatori(const QString &Testo);

// ---- Fixed-width texts and amounts.
QString RiempiSpazi(const QVariant &Valore, int Lunghezza);
QString RiempiZeri(const QVariant &Valore, int Lunghezza);
// The amount with the locale's group and decimal separators and the given decimals, halves
// rounded away from zero ("#,##0" or "#,##0.00").
QString FormattaNumero(double valore, int decimali);
// The value rounded to `decimali` decimals as FormattaNumero shows it (halves away from zero, after
// 15 significant digits, so 2.675 rounds as written, not as stored), as a number; never -0.
double ArrotondaComeTesto(double valore, int decimali);
// The same rounding shown without grouping ("#0.000" and its kin).
QString FormattaFisso(double valore, int decimali);
// The decimals an amount in the currency is shown with: none in lire, two otherwise.
int DecimaliImporto(const QString &Moneta);
QString FormattaImporto(const QString &Moneta, double Importo, const QString &Predefinito = QString());
double ConvertiMoneta(double Importo);
QString FormattaValore(double Importo, int Larghezza);

// ---- Dates and numbers.
// The program's date forms: "14/12/2026", "14/12/26", "lunedì 14 dicembre 2026", "10:05:00",
// "14/12/2026 10:05:00" (an invalid date gives ""); month 1..12 and weekday 1..7 by name.
QString FormattaData(const QDate &Data);
QString FormattaDataBreve(const QDate &Data);
QString FormattaDataLunga(const QDate &Data);
QString FormattaOra(const QTime &Ora);
QString FormattaDataOra(const QDateTime &Momento);
QString NomeMese(int Mese);
QString NomeGiorno(int GiornoSettimana);
// The day boxes joined as "day/month/year" (each trimmed; three empty boxes give "//").
QString TestoData(const QLineEdit *giorno, const QLineEdit *mese, const QLineEdit *anno);
QString GiornoDueCifre(const QDate &Data);
QString MeseDueCifre(const QDate &Data);
QString AnnoQuattroCifre(const QDate &Data);
qint32 DifferenzaGiorni(qint32 A, qint32 B);
// "day/month/year" read day first; a one- or two-digit year is taken in 1930..2029. False when the
// text is no date.
bool DataDaTesto(const QString &testo, QDate *data = nullptr);
// The same reading as a date, invalid when the text is no date.
inline QDate TestoInData(const QString &testo)
{
    QDate data;
    DataDaTesto(testo, &data);
    return data;
}
// The smallest / largest of the values given; an absent value (std::nullopt) takes no part.
QVariant MinimoDi(const QVariant &A, const QVariant &B, const std::optional<QVariant> &C = std::nullopt,
                  const std::optional<QVariant> &D = std::nullopt);
QVariant MassimoDi(const QVariant &A, const QVariant &B, const std::optional<QVariant> &C = std::nullopt,
                   const std::optional<QVariant> &D = std::nullopt);
bool PercentualeSottoSoglia(double A, double B);

// ---- Busy cursor. The window that is active (the active child of the main window when there is
// one) gets the hourglass; MouseNormale gives the default pointer back to it, to the main window
// (the top-level widget named "Startup"), to the active window and to the whole application.
QWidget *FinestraAttiva();
void MouseAttesa();
void MouseNormale();

// ---- Grid header hit tests. X and Y are the mouse position in pixels in the grid's own
// coordinates (as its mouse events give them); the edge margins are kept in twips and converted
// with the grid's resolution. The grid's header row stands for the fixed row of the original.
bool IntestazioneCliccata(QTableView *Griglia, double X, double Y, int Divisione = 0);
bool IntestazioneGrigliaCliccata(QTableView *Griglia, double X, double Y);

// ---- Records. Deletes the current record of a recordset (a handle or the object itself) and
// returns the error number the deletion met, 0 when the record was deleted. Nothing escapes.
template <class R>
int CancellaRecord(R &Rs)
{
    try {
        if constexpr (requires { Rs->Delete(); })
            Rs->Delete();
        else
            Rs.Delete();
        return 0;
    } catch (const ErroreNumerato &e) {
        return e.Numero();
    } catch (...) {
        return dao::errReserved;
    }
}
