#pragma once
// The yearly chart of the statement: one bar per calendar year of the money put in (the running
// total of the signed amounts in euro at the end of the year) beside the current capital, drawn
// on one landscape page through the graphic printing procedures ("InterMedGrafico.pdf" on the
// PDF printer).
#include "statements/Interessi.h"

#include <QString>
#include <QtGlobal>
#include <span>
#include <vector>

namespace statements {

struct TotaliAnnuali {
    int primoAnno = 0;                // F
    int ultimoAnno = 0;               // L
    std::vector<double> valori;       // year-end totals of F..L
    double totale = 0;                // total invested
    double minimo = 999999999;        // lowest and highest year-end totals (at most 0 and at least 0)
    double massimo = 0;
    qint32 primoGiorno = 0;           // earliest row, never later than today
    qint32 ultimoGiorno = 0;          // latest row
    int anni() const { return int(valori.size()); }
};

// The yearly totals of the rows, taken in date order. A year without rows, or whose total is 0,
// shows the total of the nearest earlier year above 0 (0 when there is none).
TotaliAnnuali CalcolaTotaliAnnuali(std::span<const RigaEstratta> Righe, const Valute &Cambi, qint32 Oggi);

struct DatiGrafico {
    std::vector<RigaEstratta> righe;  // the extracted rows
    QString titoli[3];                // "%1" first year, "%2" last year; "%m" currency (third)
    int stileRiempimento = 7;         // 0-7
    qint32 coloreRiempimento = 0;     // RGB, red in the low byte
    qint32 cliente = 0;
    QString nomeCliente;
    QString monetaSaldo;              // Txt(18)
    double saldoFinale = 0;           // already in euro
    Valute cambi;
};

// Draws the page on gmStampanteGrafica (set by the caller) and opens the PDF when there are
// years. Nothing is drawn without rows.
void StampaGraficoAnnuale(const DatiGrafico &Dati);

}  // namespace statements
