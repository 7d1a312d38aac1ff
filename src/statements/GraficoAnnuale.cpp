/*
 * Turns the extracted rows into year-end totals in euro and draws them as a one-page bar chart.
 * CalcolaTotaliAnnuali sorts the rows by date and keeps a running total of the signed, converted
 * amounts. At each change of year chiudiAnno stores that total in the year's slot and fills
 * earlier empty slots. StampaGraficoAnnuale calls it, sets the page globals, opens the graphic
 * print, and draws the header texts. It then draws one bar per year scaled between the lowest
 * total and the higher of the highest total and the final balance, adds the current-capital bar,
 * and closes the print.
 */
#include "statements/GraficoAnnuale.h"

#include "dao/DaoTypes.h"
#include "output/StampaGrafica.h"
#include "register04/Registro04.h"
#include "shell/SubRoutines.h"
#include "shell/TastiFunzione.h"

#include <QDate>
#include <QFont>
#include <QFontMetricsF>
#include <algorithm>

namespace statements {
namespace {

int anno(qint32 giorno) { return dao::dateFromDayNumber(giorno).year(); }

QString dataGrafico(qint32 giorno) { return FormattaData(dao::dateFromDayNumber(giorno)); }

// At a change of year: the year just ended takes the running total, the years before it
// without a value above 0 take the nearest earlier value above 0.
void chiudiAnno(TotaliAnnuali &t, int annoPrecedente, double corrente)
{
    // riportato holds the last value above 0 met so far. Slots at 0 take it, and negative slots
    // are left as they are without changing it. For example, with {100, 0, -20, 0}, the fourth
    // year ending and a total of 50, the result is {100, 100, -20, 50}.
    double riportato = 0;
    for (int k = 0; k < t.anni(); ++k) {
        if (t.primoAnno + k == annoPrecedente) {
            t.valori[size_t(k)] = corrente;
            break;
        }
        if (t.valori[size_t(k)] > 0)
            riportato = t.valori[size_t(k)];
        else if (t.valori[size_t(k)] == 0)
            t.valori[size_t(k)] = riportato;
    }
    // Minimum and maximum see only year-end running totals, never the totals within a year.
    t.minimo = std::min(t.minimo, corrente);
    t.massimo = std::max(t.massimo, corrente);
}

}  // namespace

TotaliAnnuali CalcolaTotaliAnnuali(std::span<const RigaEstratta> Righe, const Valute &Cambi, qint32 Oggi)
{
    TotaliAnnuali t;
    // primoGiorno starts at today, so a row later than today never becomes the first day.
    // ultimoGiorno starts at 0.
    t.primoGiorno = Oggi;
    if (Righe.empty())
        return t;
    // A group's rows come client by client; the year-end totals need them by date.
    std::vector<const RigaEstratta *> perData;
    perData.reserve(Righe.size());
    for (const RigaEstratta &r : Righe)
        perData.push_back(&r);
    // The stable sort keeps rows that share a date in the order they were given.
    std::stable_sort(perData.begin(), perData.end(),
                     [](const RigaEstratta *a, const RigaEstratta *b) { return a->dstData < b->dstData; });
    t.primoAnno = anno(perData.front()->dstData);
    t.ultimoAnno = anno(perData.back()->dstData);
    // There is one slot per calendar year from the first row to the last, so rows from 2019 to
    // 2022 give 4 slots.
    t.valori.assign(size_t(t.ultimoAnno - t.primoAnno + 1), 0.0);

    int annoPrecedente = 0;
    double corrente = 0;
    for (const RigaEstratta *r : perData) {
        const int y = anno(r->dstData);
        if (y != annoPrecedente) {
            // The first row's call passes year 0 with a total of 0. No slot matches, and minimo
            // drops to 0, so the scale never starts above 0.
            chiudiAnno(t, annoPrecedente, corrente);
            annoPrecedente = y;
        }
        // Each row is converted at its own date.
        const double euro = Cambi.inEuroAlCentesimo(r->dstMoneta, r->dstImporto, r->dstData);
        // Rows whose sign is '-' are subtracted from the running total.
        corrente += SegnoRiga(r->Segno) == u'-' ? -euro : euro;
        t.primoGiorno = std::min(t.primoGiorno, r->dstData);
        t.ultimoGiorno = std::max(t.ultimoGiorno, r->dstData);
    }
    // The last year is closed after the loop, because no change of year follows it.
    chiudiAnno(t, annoPrecedente, corrente);
    t.totale = corrente;
    return t;
}

void StampaGraficoAnnuale(const DatiGrafico &D)
{
    if (D.righe.empty())
        return;
    const qint32 oggi = registro04::GiornoOggi();
    const TotaliAnnuali t = CalcolaTotaliAnnuali(D.righe, D.cambi, oggi);

    gmOrientamento = 2;
    gmRighePagina = 48;
    gmAltezzaRiga = 230;
    gmFilePdf = QStringLiteral("InterMedGrafico.pdf");
    ApriStampaGrafica();
    const int n = t.anni();
    // The page is drawn only when gmStampantePdf is set after ApriStampaGrafica.
    // ChiudiStampaGrafica runs in either case.
    if (!gmStampantePdf.isEmpty()) {
        // "%1" becomes the first year and "%2" the last year, so "Versato %1-%2" over 2019-2022
        // reads "Versato 2019-2022".
        auto titolo = [&t](QString s) {
            return s.replace(QLatin1String("%1"), QString::number(t.primoAnno))
                .replace(QLatin1String("%2"), QString::number(t.ultimoAnno));
        };
        const QString verdana = QStringLiteral("Verdana");
        auto testo = [&](const QString &s, float x, float y, bool grassetto, qint16 allinea) {
            ImpostaCarattere(10, verdana, grassetto ? QStringLiteral("B") : QStringLiteral("b"));
            StampaTesto(s, x, y, allinea);
        };
        ImpostaCarattere(11, verdana, QStringLiteral("B"));
        StampaTesto(titolo(D.titoli[0]), -1, 1050, 0);
        const QString t2 = titolo(D.titoli[1]);
        if (!t2.isEmpty())
            StampaTesto(t2, -1, 1300, 0);
        testo(dataGrafico(oggi), 14700, 900, false, 0);
        testo(QStringLiteral("Cliente: "), 2000, 1900, false, 0);
        testo(QString::number(D.cliente) + QStringLiteral(" - ") + D.nomeCliente, 3000, 1900, true, 0);
        testo(QStringLiteral("Movimenti dal:"), 10600, 1900, false, 1);
        testo(dataGrafico(t.primoGiorno), 12200, 1900, true, 1);
        testo(QStringLiteral("al:"), 12400, 1900, false, 0);
        testo(dataGrafico(t.ultimoGiorno), 12830, 1900, true, 0);
        testo(QStringLiteral("Investito totale:"), 10600, 2200, false, 1);
        testo(FormattaNumero(t.totale, 2), 12200, 2200, true, 1);
        testo(QStringLiteral("Capitale attuale:"), 10600, 2500, false, 1);
        testo(FormattaNumero(D.saldoFinale, 2), 12200, 2500, true, 1);

        const float x0 = 1400, y0 = 8600, larghezza = 13000, altezza = 4900;
        const float slot = larghezza / float(n);
        // The top of the scale includes the final balance so that the current-capital bar fits.
        // With minimo 0 and a top of 9800, scala is 0.5 and a year total of 2000 rises to y 7600.
        // An empty range gives a scale of 0, and every bar is then flat.
        const double cima = std::max(D.saldoFinale, t.massimo);
        const double scala = cima - t.minimo == 0 ? 0 : altezza / (cima - t.minimo);
        const float xAttuale = 15240;
        // The current bar is one slot wide, but narrowed so that it ends 900 before the page
        // width.
        const float barra = std::min(slot, gmLarghezzaPagina - xAttuale - 900);
        qint16 spessore = 10;
        StampaLinea(x0, y0, x0, 3700, spessore, 0);
        spessore = 10;
        StampaLinea(x0, y0, xAttuale + barra, y0, spessore, 0);
        StampaImmagine(QStringLiteral("CapitaleVers"), true, 1020, 5060);
        StampaImmagine(QStringLiteral("CapitaleAtt"), true, xAttuale - 380, 5100);
        const QString courier = QStringLiteral("Courier New");
        ImpostaCarattere(6, courier, QStringLiteral("b"));
        QFont font(courier, 6);
        const QFontMetricsF metrica(font);
        ImpostaColoreRiempimento(D.coloreRiempimento);
        for (int k = 0; k < n; ++k) {
            qint16 bordo = 2;
            float x2 = x0 + float(k + 1) * slot, y2 = y0;
            StampaRiquadro(x0 + float(k) * slot, float(y0 - scala * t.valori[size_t(k)]), x2, y2,
                           qint16(D.stileRiempimento), bordo, 0);
            const QString etichetta = QString::number(t.primoAnno + k);
            // Font metrics are in points, and multiplying by 20 gives twips, so the year label can
            // be centred under its bar.
            const float largo = float(metrica.horizontalAdvance(etichetta) * 20);  // points to twips
            StampaTesto(etichetta, x0 + float(k) * slot + (slot - largo) / 2, 8670, 0);
        }
        qint16 bordo = 2;
        float x2 = xAttuale + barra, y2 = float(y0 - scala * D.saldoFinale);
        // The current-capital bar always uses style 7, whatever fill style was chosen.
        StampaRiquadro(xAttuale, y0, x2, y2, 7, bordo, 0);
        if (!D.titoli[2].trimmed().isEmpty()) {
            QString t3 = D.titoli[2];
            t3.replace(QLatin1String("%m"), D.monetaSaldo);
            ImpostaCarattere(10, verdana, QStringLiteral("B"));
            StampaTesto(t3, -1, 9600, 0);
            // Below the third title goes the gain, which is the final balance minus the total
            // invested.
            StampaTesto(FormattaNumero(D.saldoFinale - t.totale, 2), -1, 10100, 0);
            qint16 cornice = 10;
            float fx2 = -2800, fy2 = 10450;
            StampaRiquadro((gmLarghezzaPagina - 2800) / 2, 10000, fx2, fy2, 1, cornice, 0);
        }
    }
    ChiudiStampaGrafica(n > 0);
}

}  // namespace statements
