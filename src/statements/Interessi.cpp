/*
 * Computes the two interest statements from rows read through a source that can be re-read. Each
 * public computation makes a first pass that sums signed euro amounts weighted by the days left to
 * the end date, which fixes the start date, the average balance and the gain. It then hands the
 * same source to cicloRighe for a second pass, which builds one body row per statement row and
 * gives each one to the caller's writer. The average statement also collects dated cash flows and
 * asks ZidevizAirX for a rate; in group mode those flows come from a separate date-ordered source
 * instead. The span overloads wrap rows held in memory and keep the body rows.
 */
#include "statements/Interessi.h"

#include "shell/SubRoutines.h"

#include <algorithm>

namespace statements {
namespace {

int segno(double x) { return (x > 0) - (x < 0); }

// Gives the euro value rounded to the cent, negated when the row's sign column starts with '-'.
double importoFirmato(const RigaEstratta& r, const Valute& v)
{
    const double euro = v.inEuroAlCentesimo(r.dstMoneta, r.dstImporto, r.dstData);
    return SegnoRiga(r.Segno) == u'-' ? -euro : euro;
}

// The row loop both prints share, one pass over the rows: one body row per statement row, the
// balances running over all rows in list order, each client's last period cut at the end date.
// With flussi the single client's flows are written too, the last being the final balance taken
// out at the end date.
void cicloRighe(SorgenteRighe& righe, const ContestoStampa& c, RisultatoStampa& out, bool flussi,
                const ScriviCorpo& corpo)
{
    double saldoLire = 0, saldoEuro = 0;
    qint32 dataPrecedente = 0, clientePrecedente = 0, cliente = 0;
    QString nome;
    bool piuPrecedente = true;
    double lirePrecedente = 0, euroPrecedente = 0;
    RigaEstratta r;
    RigaCorpo b;

    righe.Primo();
    for (;;) {
        // A row is emitted only when the next row is read, because its period ends at the next
        // row's date. After the last row, one more turn runs with the end date to emit the row
        // still pending.
        const bool finite = !righe.Prossima(r);
        qint32 dataCorrente = c.dataFine;
        if (!finite) {
            dataCorrente = r.dstData;
            cliente = r.dstCliente;
        }
        // A change of client closes the previous client's last row at the end date, not at the new
        // client's first date. The first row never counts as a change, because clientePrecedente
        // starts at 0.
        const bool nuovoCliente = clientePrecedente > 0 && clientePrecedente != cliente;
        if (nuovoCliente)
            dataCorrente = c.dataFine;

        // dataPrecedente is 0 only before the first row, so nothing is emitted on the first turn.
        if (dataPrecedente >= 1) {
            b.data = dataPrecedente;
            b.cliente = clientePrecedente;
            b.nome = nome;
            b.lire = dataPrecedente < kPrimoGiornoEuro;
            b.piu = piuPrecedente;
            b.importoLire = lirePrecedente;
            b.importoEuro = euroPrecedente;
            b.saldoLire = saldoLire;
            b.saldoEuro = saldoEuro;
            b.giorni = DifferenzaGiorni(dataCorrente, dataPrecedente);
            // The daily gain times the period's days, scaled to lire for pre-euro rows. With
            // guadagnoGiorno 2.0 and 10 days, a euro row gets 20; on a balance of 1000 that is a
            // percentuale of 2.000. A zero balance gives 0 instead of a division.
            b.interesse = out.guadagnoGiorno * b.giorni * (b.lire ? c.cambioLire : 1.0);
            const double saldo = b.lire ? saldoLire : saldoEuro;
            b.percentuale = saldo == 0 ? 0 : ArrotondaComeTesto(b.interesse / saldo * 100, 3);
            // Lire totals take only pre-euro rows, while euro totals take every row.
            if (b.lire) {
                (b.piu ? out.lireEntrate : out.lireUscite) += b.importoLire;
            }
            (b.piu ? out.euroEntrate : out.euroUscite) += b.importoEuro;
            ++out.righe;
            corpo(b);
            // Flows are dated in days from out.dataInizio, which the first pass has already set.
            if (flussi)
                out.flussi.push_back({double(DifferenzaGiorni(dataPrecedente, out.dataInizio)), euroPrecedente});
        }
        if (finite) {
            if (flussi) {
                out.segnoGuadagno = segno(out.guadagno);
                // The closing flow takes the final balance out, negated, at the end date.
                // segnoGuadagno gives the sign of the rate search's starting rate.
                out.flussi.push_back({double(DifferenzaGiorni(c.dataFine, out.dataInizio)), -c.saldoFinale});
            }
            break;
        }

        piuPrecedente = SegnoRiga(r.Segno) == u'+';
        const QString moneta = r.dstMoneta.trimmed();
        const double euro = c.inEuro(moneta, r.dstImporto, r.dstData);
        // Lire rows keep their own amount; any other currency gets its lire value from the euro
        // value at the fixed rate. Both are rounded, to whole lire and to the cent, before the
        // balances add them, so each balance is the sum of the shown amounts.
        const double lire = moneta == c.codiceLire ? r.dstImporto : euro * c.cambioLire;
        const double fattore = SegnoRiga(r.Segno) == u'-' ? -1 : 1;
        lirePrecedente = fattore * ArrotondaComeTesto(lire, 0);
        euroPrecedente = fattore * ArrotondaComeTesto(euro, 2);
        saldoLire += lirePrecedente;
        saldoEuro += euroPrecedente;

        // Both branches give this row's date, since dataCorrente was replaced by the end date only
        // on a change of client. The balances are never reset between clients.
        dataPrecedente = nuovoCliente ? r.dstData : dataCorrente;
        clientePrecedente = cliente;
        nome = r.CliRagsoc;
    }
}

// Rows in memory as a source.
class RigheInMemoria : public SorgenteRighe {
public:
    // The span is not owned, so the rows must outlive the source.
    explicit RigheInMemoria(std::span<const RigaEstratta> righe) : righe_(righe) {}
    void Primo() override { i_ = 0; }
    bool Prossima(RigaEstratta& r) override
    {
        if (i_ >= righe_.size())
            return false;
        r = righe_[i_++];
        return true;
    }

private:
    std::span<const RigaEstratta> righe_;
    std::size_t i_ = 0;
};

}  // namespace

// The first pass counts the rows and finds the earliest date, the invested total and the
// day-weighted sum. Example: +1000 on a row 100 days before the end gives ponderata 100000, giorni
// 100 and media 1000; with saldoFinale 1100 the gain is 100 and guadagnoGiorno is 1.
void CalcolaInteressiMedi(SorgenteRighe& righe, SorgenteRighe* perData, const ContestoStampa& c,
                          const ScriviCorpo& corpo, RisultatoStampa& out)
{
    out = RisultatoStampa{};
    qint32 inizio = 99999;
    double ponderata = 0;
    qint64 n = 0;
    RigaEstratta r;
    righe.Primo();
    while (righe.Prossima(r)) {
        ++n;
        inizio = std::min(inizio, r.dstData);
        const double importo = importoFirmato(r, c);
        out.investito += importo;
        ponderata += importo * DifferenzaGiorni(c.dataFine, r.dstData);
    }
    // With no rows, out stays default, so righe is 0 and corpo is never called.
    if (n == 0)
        return;
    out.dataInizio = inizio;
    out.giorni = DifferenzaGiorni(c.dataFine, inizio);
    out.media = ponderata / out.giorni;
    out.guadagno = c.saldoFinale - out.investito;
    out.guadagnoGiorno = out.guadagno / out.giorni;

    // In group mode without perData, tasso stays 0.
    if (c.gruppo && perData) {
        // The group's rate takes all its rows together, in date order.
        ContestoTir t;
        // Copies only the currency rules of the print context into the rate context.
        static_cast<Valute&>(t) = c;
        t.dataInizio = out.dataInizio;
        t.dataFine = c.dataFine;
        t.saldoFinale = c.saldoFinale;
        t.guadagno = out.guadagno;
        FlussiDiGruppo flussi(t);
        perData->Primo();
        while (perData->Prossima(r))
            flussi.Aggiungi(r.dstData, r.dstMoneta, r.dstImporto, r.Segno);
        std::vector<FlussoTir> f = flussi.Fine();
        out.tasso = ZidevizAirX(f, segno(out.guadagno));
    }

    // One flow per row plus the closing one.
    if (!c.gruppo)
        out.flussi.reserve(std::size_t(n) + 1);
    // The second pass collects flows only for a single client, since a group's rate is already
    // set.
    cicloRighe(righe, c, out, !c.gruppo, corpo);
    if (!c.gruppo)
        out.tasso = ZidevizAirX(out.flussi, out.segnoGuadagno);
}

// Day-weighted balance: each balance counts for the days until the next row, and the last one
// until the end date. Example: +1000 on day 10, +500 on day 40, end on day 100 gives 1000 x 30 +
// 1500 x 60 = 120000 over 90 days, so media is 1333.33. With saldoFinale 1400 that gives guadagno
// 66.67, rendimento 5.00 and tasso 5 x 365 / 90 = 20.278.
void CalcolaInteressiCumulati(SorgenteRighe& righe, const ContestoStampa& c, const ScriviCorpo& corpo,
                              RisultatoStampa& out)
{
    out = RisultatoStampa{};
    RigaEstratta r;
    righe.Primo();
    // With no rows, out stays default, so rendimentoValido stays true and no body row is made.
    if (!righe.Prossima(r))
        return;

    qint32 inizio = r.dstData;
    qint32 precedente = r.dstData;
    qint32 cliente = r.dstCliente;
    double saldo = 0, ponderata = 0;
    do {
        inizio = std::min(inizio, r.dstData);
        if (c.gruppo && r.dstCliente != cliente) {
            // The client's balance runs to the end date; the next client starts on its own.
            ponderata += saldo * DifferenzaGiorni(c.dataFine, precedente);
            saldo = 0;
            precedente = r.dstData;
            cliente = r.dstCliente;
        }
        // On the first row saldo is 0, so starting precedente at that row's date adds nothing.
        ponderata += saldo * DifferenzaGiorni(r.dstData, precedente);
        precedente = r.dstData;
        saldo += importoFirmato(r, c);
    } while (righe.Prossima(r));
    ponderata += saldo * DifferenzaGiorni(c.dataFine, precedente);
    out.dataInizio = inizio;
    out.giorni = DifferenzaGiorni(c.dataFine, inizio);
    out.media = ArrotondaComeTesto(ponderata / out.giorni, 2);
    out.guadagno = ArrotondaComeTesto(c.saldoFinale - out.media, 2);
    out.guadagnoGiorno = out.guadagno / out.giorni;

    cicloRighe(righe, c, out, false, corpo);

    // A zero average leaves rendimento and tasso at 0 and rendimentoValido false.
    out.rendimentoValido = out.media != 0;
    if (out.rendimentoValido) {
        out.rendimento = ArrotondaComeTesto(out.guadagno * 100 / out.media, 2);
        out.tasso = ArrotondaComeTesto(out.rendimento * 365 / out.giorni, 3);
    }
}

RisultatoStampa CalcolaInteressiMedi(std::span<const RigaEstratta> righe, const ContestoStampa& c)
{
    RigheInMemoria sorgente(righe);
    std::vector<RigaCorpo> corpo;
    corpo.reserve(righe.size());
    std::vector<RigaEstratta> ordinate;
    // Only group mode needs the date order. The stable sort keeps list order among rows with the
    // same date and code.
    if (c.gruppo) {
        ordinate.assign(righe.begin(), righe.end());
        std::stable_sort(ordinate.begin(), ordinate.end(), [](const RigaEstratta& a, const RigaEstratta& b) {
            return a.dstData != b.dstData ? a.dstData < b.dstData : a.dstCodice < b.dstCodice;
        });
    }
    // This source is empty outside group mode; CalcolaInteressiMedi reads it only when c.gruppo is
    // set.
    RigheInMemoria perData(ordinate);
    RisultatoStampa out;
    CalcolaInteressiMedi(sorgente, &perData, c, [&corpo](const RigaCorpo& b) { corpo.push_back(b); }, out);
    out.corpo = std::move(corpo);
    return out;
}

RisultatoStampa CalcolaInteressiCumulati(std::span<const RigaEstratta> righe, const ContestoStampa& c)
{
    RigheInMemoria sorgente(righe);
    std::vector<RigaCorpo> corpo;
    corpo.reserve(righe.size());
    RisultatoStampa out;
    CalcolaInteressiCumulati(sorgente, c, [&corpo](const RigaCorpo& b) { corpo.push_back(b); }, out);
    out.corpo = std::move(corpo);
    return out;
}

}  // namespace statements
