/*
 * Prepares and launches the register-04 print. ScriviTemporaneiDistinta empties the work
 * database's print temporaries and writes one body row per list row, then a header row with
 * period, company and client. It then writes a footer row with the own totals and, when a group is
 * given, the group and combined totals. glEsito records the phase reached (1 cleaning, 2 opening,
 * 3 writing), so a failure shows that phase's message. StampaDistinta sets glCliente's code, stops
 * when there are no rows, writes the temporaries, chooses the report module and calls the launch
 * hook, which ImpostaLancioStampa can replace.
 */
#include "register04/StampaDistinta.h"

#include "dao/Database.h"
#include "dao/DaoError.h"
#include "dao/DaoTypes.h"
#include "dao/Field.h"
#include "dao/Recordset.h"
#include "dao/Workspace.h"
#include "data/SubRecord.h"
#include "data/ModuloStampa.h"
#include "output/DatiStampa.h"
#include "output/Gstampe.h"
#include "platform/MsgBox.h"
#include "shell/Global.h"
#include "shell/SubRoutines.h"

#include <QDate>
#include <QWidget>

namespace registro04 {

namespace {

LancioStampaDistinta &lancio()
{
    static LancioStampaDistinta l = [] { Gstampe::Stampa(); };
    return l;
}

bool DataValida(const QString &testo)
{
    const QStringList p = testo.split(QLatin1Char('/'));
    // The date is read day/month/year. Example: "31/12/2001" passes; "31/02/2001" fails the QDate
    // check; "12/5" fails the three-part check.
    return p.size() == 3 && QDate(p[2].toInt(), p[1].toInt(), p[0].toInt()).isValid() && !p[2].trimmed().isEmpty();
}

// The eight texts and six numbers of one set of totals, from column offset 0 (own) or 10 (group).
void ScriviTotali(dao::Recordset &piede, const Totali &t, int da)
{
    // With da 0 this writes PCampo1..8 and Pnumero1..6; with da 10 it writes PCampo11..18 and
    // Pnumero11..16.
    const double r = glCambioLire;
    const QString testi[8] = {TestoLire(t.lirePiu), TestoEuro(t.lirePiu / r), TestoLire(t.lireMeno),
                              TestoEuro(t.lireMeno / r), TestoEuro(t.euroPiu), TestoLire(t.euroPiu * r),
                              TestoEuro(t.euroMeno), TestoLire(t.euroMeno * r)};
    for (int i = 0; i < 8; ++i)
        piede.Fields(QStringLiteral("PCampo%1").arg(da + i + 1)) = testi[i];
    // The numbers are whole-register totals, each sign converted into one currency and left
    // unrounded. Example, if glCambioLire were 1936.27: 1000000 lire plus 100 euro give n1 =
    // 1193627 lire and n4 ≈ 616.46 euro.
    const double n1 = t.euroPiu * r + t.lirePiu, n2 = t.euroMeno * r + t.lireMeno;
    const double n4 = t.lirePiu / r + t.euroPiu, n5 = t.lireMeno / r + t.euroMeno;
    const double numeri[6] = {n1, n2, n1 - n2, n4, n5, n4 - n5};
    for (int i = 0; i < 6; ++i)
        piede.Fields(QStringLiteral("Pnumero%1").arg(da + i + 1)) = numeri[i];
}

} // namespace

LancioStampaDistinta ImpostaLancioStampa(LancioStampaDistinta l)
{
    LancioStampaDistinta prima = std::move(lancio());
    lancio() = std::move(l);
    return prima;
}

QString TotaliGruppo(const DatiStampaDistinta &Dati, double &LirePiu, double &LireMeno, double &EuroPiu,
                     double &EuroMeno)
{
    const qint32 gruppo = ValoreNumerico(Dati.gruppo.trimmed()).toInt();
    // With group 0 it returns an empty text and leaves the four outputs untouched, so the caller
    // must pre-set them.
    if (gruppo == 0)
        return {};
    Totali t;
    // The list begins with the current client, followed by each member, e.g. "( 15, 20, 31 )". The
    // query excludes the current client, whose rows are counted separately as the own totals.
    QString elenco = QStringLiteral("( ") + QString::number(glCliente.CliCodice);
    RecordsetPtr membri = glDbOperativo->OpenRecordset(
        QStringLiteral("SELECT Cliente FROM Squadre WHERE Squadra = ? AND Cliente <> ?"), dao::dbOpenForwardOnly,
        {gruppo, glCliente.CliCodice});
    dao::Field &cliente = membri->Fields("Cliente");
    for (; !membri->Eof(); membri->MoveNext()) {
        const qint32 membro = ValoreNumerico(cliente.Value()).toInt();
        elenco += QStringLiteral(", ") + QString::number(membro);
        // Each member gets a copy of the print's filter, keeping its period, company and row kinds
        // and changing only the client.
        Filtro f = Dati.filtro;
        f.cliente = membro;
        QVariantList parametri;
        // A member code of 0 would lift the client condition: keep it explicit.
        QString where = Condizioni(f, parametri);
        if (membro <= 0)
            where += QStringLiteral(" AND dstCliente = %1").arg(membro);
        // Each member is a separate summing query, and its four totals are added to the group's.
        const Totali m = TotaliRegistro(where, parametri);
        t.lirePiu += m.lirePiu;
        t.lireMeno += m.lireMeno;
        t.euroPiu += m.euroPiu;
        t.euroMeno += m.euroMeno;
    }
    membri->Close();
    LirePiu = t.lirePiu;
    LireMeno = t.lireMeno;
    EuroPiu = t.euroPiu;
    EuroMeno = t.euroMeno;
    return elenco + QStringLiteral(" )");
}

bool ScriviTemporaneiDistinta(const DatiStampaDistinta &Dati)
{
    // The temporaries live in the work database; the body's transaction is on that database's
    // workspace, while the rows are read from the operational one.
    const WorkspacePtr ws = glDbLavoro->workspace();
    bool inTransazione = false;
    try {
        glEsito = 1;
        SvuotaTemporaneiStampa(glDbLavoro);
        glEsito = 2;
        glRsPrtTesta = glDbLavoro->OpenRecordset(QStringLiteral("PrtTesta"), dao::dbOpenTable);
        glRsPrtCorpo = glDbLavoro->OpenRecordset(QStringLiteral("PrtCorpo"), dao::dbOpenTable);
        glRsPrtPiede = glDbLavoro->OpenRecordset(QStringLiteral("PrtPiede"), dao::dbOpenTable);
        // The grid is hidden while the rows are written and shown again after the commit or on
        // failure.
        if (Dati.griglia)
            Dati.griglia->setVisible(false);
        glEsito = 3;
        // One transaction for the body: row by row, every row would be a commit.
        ws->BeginTrans();
        inTransazione = true;
        // The print uses the same conditions, parameters and order as the list, so the body
        // follows the list's order.
        RecordsetPtr lista = glDbOperativo->OpenRecordset(kSelezione + Dati.condizioni + Dati.ordine,
                                                          dao::dbOpenForwardOnly, Dati.parametri);
        dao::Field &codice = lista->Fields("dstCodice"), &data = lista->Fields("dstData"),
                   &nome = lista->Fields("CliRagsoc"), &operazione = lista->Fields("dstCodP"),
                   &causale = lista->Fields("Descrizione"), &moneta = lista->Fields("dstMoneta"),
                   &importoRiga = lista->Fields("dstImporto"), &segno = lista->Fields("Segno");
        dao::Recordset &corpo = *glRsPrtCorpo;
        dao::Field &cNumero1 = corpo.Fields("CNumero1"), &cNumero2 = corpo.Fields("CNumero2"),
                   &cNumero3 = corpo.Fields("CNumero3"), &cCampo1 = corpo.Fields("CCampo1"),
                   &cCampo2 = corpo.Fields("CCampo2"), &cCampo3 = corpo.Fields("CCampo3"),
                   &cCampo4 = corpo.Fields("CCampo4"), &cCampo5 = corpo.Fields("CCampo5"),
                   &cCampo6 = corpo.Fields("CCampo6"), &cCampo7 = corpo.Fields("CCampo7"),
                   &cCampo8 = corpo.Fields("CCampo8"), &cCampo11 = corpo.Fields("CCampo11"),
                   &cCampo12 = corpo.Fields("CCampo12");
        int riga = 0;
        for (; !lista->Eof(); lista->MoveNext()) {
            corpo.AddNew();
            // CNumero3 numbers the body rows 1, 2, 3… in the order written.
            cNumero3 = ++riga;
            cNumero1 = codice.Value();
            const qint32 giorno = ValoreNumerico(data.Value()).toInt();
            cCampo1 = FormattaDataBreve(dao::dateFromDayNumber(ValoreNumerico(data.Value()).toDouble()));
            cCampo2 = ValoreTesto(nome.Value());
            const QString codP = ValoreTesto(operazione.Value(), QStringLiteral(" "));
            // Example: a 70-character operation text puts 50 characters in CCampo3 and 20 in
            // CCampo4.
            cCampo3 = codP.left(50);
            cCampo4 = codP.mid(50);
            cCampo5 = ValoreTesto(causale.Value());
            const QString valuta = ValoreTesto(moneta.Value());
            cCampo6 = valuta;
            const QVariant s = segno.Value();
            const bool piu = SegnoPiu(s);
            const bool lire = PeriodoLire(giorno);
            const double importo = ImportoNelPeriodo(ValoreNumerico(importoRiga.Value()).toDouble(), valuta, giorno);
            // A plus causal always prints "+"; any other causal prints its own sign text, with a
            // missing one read as "+".
            cCampo7 = piu ? QStringLiteral("+") : ValoreTesto(s, QStringLiteral("+"));
            const QString testo = lire ? TestoLire(importo) : TestoEuro(importo);
            // The amount text goes in column 11 for plus rows and column 12 for the others.
            // CNumero2 holds the unsigned amount and CCampo8 the period, "0" for lire and "1" for
            // euro.
            cCampo11 = piu ? testo : QString();
            cCampo12 = piu ? QString() : testo;
            cNumero2 = importo;
            cCampo8 = lire ? QStringLiteral("0") : QStringLiteral("1");
            corpo.Update();
        }
        lista->Close();
        // The body is committed here; the header and footer rows are written outside any
        // transaction.
        ws->CommitTrans();
        inTransazione = false;
        if (Dati.griglia)
            Dati.griglia->setVisible(true);

        dao::Recordset &testa = *glRsPrtTesta;
        const QString blank = QStringLiteral(" ");
        testa.AddNew();
        // A period date that is not a valid day/month/year prints as a blank.
        testa.Fields("TCampo1") = DataValida(Dati.dal) ? Dati.dal : blank;
        testa.Fields("TCampo2") = DataValida(Dati.al) ? Dati.al : blank;
        testa.Fields("TCampo3") = Dati.filtro.ditta;
        for (int i = 4; i <= 8; ++i)
            testa.Fields(QStringLiteral("TCampo%1").arg(i)) = blank;
        // Header fields 4..8 stay blank unless the company is found in Societa.
        if (!Dati.filtro.ditta.trimmed().isEmpty()) {
            glRsAppoggio = glDbOperativo->OpenRecordset(QStringLiteral("SELECT * FROM Societa WHERE SocNome = ?"),
                                                        dao::dbOpenSnapshot, {Dati.filtro.ditta.trimmed()});
            if (!glRsAppoggio->Eof()) {
                int i = 4;
                for (const char *c : {"SocNome", "SocIndirizzo", "SocCap", "SocLocalita", "SocProvincia"})
                    testa.Fields(QStringLiteral("TCampo%1").arg(i++)) = ValoreTesto(glRsAppoggio->Fields(c).Value(), blank);
            }
            ChiudiRecordset(glRsAppoggio);
        }
        testa.Fields("TCampo9") = Dati.codiceCliente;
        testa.Fields("TCampo10") = Dati.nomeCliente;
        testa.Update();

        dao::Recordset &piede = *glRsPrtPiede;
        piede.AddNew();
        // The own totals use the same conditions as the body rows.
        ScriviTotali(piede, TotaliRegistro(Dati.condizioni, Dati.parametri), 0);
        if (!Dati.gruppo.trimmed().isEmpty()) {
            piede.Fields("PCampo20") = Dati.gruppo.trimmed();
            Totali g;
            // A group whose value is 0 makes TotaliGruppo return an empty list and leaves g at
            // zeros.
            piede.Fields("PCampo19") = TotaliGruppo(Dati, g.lirePiu, g.lireMeno, g.euroPiu, g.euroMeno);
            ScriviTotali(piede, g, 10);
            // This reads back values already set in the pending footer row. Example: Pnumero21 is
            // the own lire plus total (1) plus the group's (11), and Pnumero23 is Pnumero21 minus
            // Pnumero22.
            auto n = [&piede](int i) { return piede.Fields(QStringLiteral("Pnumero%1").arg(i)).Value().toDouble(); };
            piede.Fields("Pnumero21") = n(1) + n(11);
            piede.Fields("Pnumero22") = n(2) + n(12);
            piede.Fields("Pnumero23") = n(21) - n(22);
            piede.Fields("Pnumero24") = n(4) + n(14);
            piede.Fields("Pnumero25") = n(5) + n(15);
            piede.Fields("Pnumero26") = n(24) - n(25);
        } else {
            piede.Fields("PCampo19") = QString();
            piede.Fields("PCampo20") = QString();
            for (int i = 21; i <= 26; ++i)
                piede.Fields(QStringLiteral("Pnumero%1").arg(i)) = 0.0;
        }
        piede.Update();
        ChiudiRecordset(glRsPrtTesta);
        ChiudiRecordset(glRsPrtCorpo);
        ChiudiRecordset(glRsPrtPiede);
        return true;
    } catch (const std::exception &) {
        // dao::Error and the conversions' run-time errors alike end the print by its phase.
    } catch (...) {
    }
    if (inTransazione) {
        // The rows written so far stay, as they would have without the transaction.
        try {
            // If the commit itself fails, the transaction is rolled back instead.
            ws->CommitTrans();
        } catch (...) {
            ws->Rollback();
        }
    }
    ChiudiRecordset(glRsAppoggio);
    if (Dati.griglia)
        Dati.griglia->setVisible(true);
    MouseNormale();
    const int fase = glEsito;
    // In phase 1 the temporaries are not yet open, so they are closed only for phases 2 and 3.
    if (fase == 2 || fase == 3) {
        ChiudiRecordset(glRsPrtTesta);
        ChiudiRecordset(glRsPrtCorpo);
        ChiudiRecordset(glRsPrtPiede);
    }
    static const char *messaggi[4] = {nullptr, "ERRORE 1: PULIZIA TEMPORANEI DI STAMPA",
                                      "ERRORE 2: APERTURA TEMPORANEI DI STAMPA",
                                      "ERRORE 3: AGGIORNAMENTO TEMPORANEI DI STAMPA"};
    // Only phases 1 to 3 have a message; after this the function reports failure to its caller.
    if (fase >= 1 && fase <= 3)
        MsgBox(QString::fromLatin1(messaggi[fase]), vb::OKOnly);
    return false;
}

QString ModuloStampaDistinta(qint32 Cliente, const QString &Gruppo)
{
    // Example: with a client but no group, "DistC04.rpt" becomes "DistC041.rpt". The match on
    // ".RPT" ignores case, and a name without it just gets "1.rpt" appended.
    if (Cliente == 0)
        return LeggiModuloStampa(QStringLiteral("DistXdit"));
    QString modulo = LeggiModuloStampa(QStringLiteral("DistC04"));
    if (Gruppo.trimmed().isEmpty()) {
        const qsizetype p = modulo.toUpper().indexOf(QLatin1String(".RPT"));
        if (p >= 0)
            modulo = modulo.left(p);
        modulo += QStringLiteral("1.rpt");
    }
    return modulo;
}

void StampaDistinta(const DatiStampaDistinta &Dati)
{
    // The client code is set before the row check, so it changes even when nothing is printed.
    glCliente.CliCodice = ValoreNumerico(Dati.codiceCliente.trimmed()).toInt();
    if (Dati.righe < 1)
        return;
    MouseAttesa();
    if (!ScriviTemporaneiDistinta(Dati))
        return;
    // The module is stored in glModuloStampa before the hook runs, for the launch to read.
    glModuloStampa = ModuloStampaDistinta(glCliente.CliCodice, Dati.gruppo);
    lancio()();
}

} // namespace registro04
