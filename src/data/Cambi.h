#pragma once
// Exchange rates (TabCambi) and index values (Indici) at a date. Both lookups delete a row whose
// value is 0 when they land on it, and look again.
#include <QString>
#include <QtGlobal>

#include "shell/RecordCliente.h" // DataGiorno

// IndValore of the last index value found, and the currency of the product last looked up.
inline double gmValoreIndice = 0;
inline QString gmMonetaIndice;

// Rows dated on or before day 2 (01/01/1900) are never values.
inline constexpr qint32 kGiornoMinimo = 2;
// 31/12/2199: the date of a product's fixed index value.
inline constexpr qint32 kGiornoIndiceFisso = 109574;
// No later index value.
inline constexpr double kNessunValore = 999999;

// Units of the currency per euro at the date; 1 for the euro, "HEU", a blank code and any currency
// without a rate; glCambioLire for the lira. Trovato, when given, tells a rate of the table or a
// fixed one (euro, "HEU", blank, lira) from the 1 of a currency without a rate.
double LeggiCambio(const QString &Moneta, DataGiorno Data, bool *Trovato = nullptr);

// The product's index value at the date: 1 for a product without index values (by itself or by
// its category), its fixed value, the value on or before the date, the first later one, else 1;
// 0 for a blank code. Rounded to the amount format. Sets gmValoreIndice and gmMonetaIndice.
double LeggiValoreIndice(QString Prodotto, qint32 Data);
// The fixed value (at 31/12/2199), 0 when none.
double LeggiIndiceFisso(const QString &Prodotto);
// The first value after the date (before 31/12/2199), 999999 when none.
double LeggiIndiceSuccessivo(const QString &Prodotto, qint32 Data);

// The value formatted with glFormatoImporto and read back: rounded to its decimals.
double ArrotondaImporto(double Valore);
// The value as glFormatoImporto shows it (grouped, with its decimals).
QString FormattaConFormatoImporto(double Valore);
// The decimals of glFormatoImporto; -1 without a format (the general format).
int DecimaliFormatoImporto();
