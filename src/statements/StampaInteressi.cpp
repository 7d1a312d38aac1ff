/*
 * Runs the two interest prints against the work database. stampa builds the currency context from
 * program-wide values and streams the list query's rows through the computations in Interessi.
 * Each body row is written into PrtCorpo as it arrives, and the transaction starts and the work
 * tables are emptied only at the first body row. After the computation, stampa adds the PrtTesta
 * header row, commits, picks the report file and hands the printer name to the replaceable
 * launcher held by lancio. The global glEsito records which setup phase was reached, so that a
 * failure can be reported by phase.
 */
#include "statements/StampaInteressi.h"

#include "dao/Database.h"
#include "dao/DaoTypes.h"
#include "dao/Field.h"
#include "dao/Recordset.h"
#include "dao/Workspace.h"
#include "data/Cambi.h"
#include "data/ModuloStampa.h"
#include "output/DatiStampa.h"
#include "output/Gstampe.h"
#include "platform/MsgBox.h"
#include "shell/Global.h"
#include "shell/Settings.h"
#include "shell/SubRoutines.h"
#include "statements/Estrazione.h"
#include "data/SubRecord.h"

#include <memory>

namespace statements {
namespace {

// The default launcher: it sets the default print job's printer and starts the job.
void dispatcher(const QString &stampante)
{
    Gstampe::Predefinita().plStampante = stampante;
    Gstampe::Stampa();
}

LancioStampaInteressi &lancio()
{
    // A function-local static, so one launcher serves the whole program and can be replaced; it
    // starts as dispatcher.
    static LancioStampaInteressi l = dispatcher;
    return l;
}

QString data(qint32 giorno) { return FormattaData(dao::dateFromDayNumber(giorno)); }

// "#,###,###,##0.00" and its kin.
QString raggruppato(double v, int decimali) { return FormattaNumero(v, decimali); }
// "#0.000" and its kin: no grouping.
QString semplice(double v, int decimali) { return FormattaFisso(v, decimali); }

// The body columns of PrtCorpo, looked up once for the whole print.
struct CampiCorpo {
    // Holds references into corpo's fields, so it must be destroyed before that recordset is
    // closed; stampa resets it first for this reason.
    explicit CampiCorpo(dao::Recordset &corpo)
        : rs(corpo), CCampo1(corpo.Fields("CCampo1")), CCampo2(corpo.Fields("CCampo2")),
          CCampo3(corpo.Fields("CCampo3")), CCampo4(corpo.Fields("CCampo4")), CCampo5(corpo.Fields("CCampo5")),
          CCampo11(corpo.Fields("CCampo11")), CCampo12(corpo.Fields("CCampo12")), CCampo13(corpo.Fields("CCampo13")),
          CNumero1(corpo.Fields("CNumero1")), CNumero2(corpo.Fields("CNumero2")), CNumero3(corpo.Fields("CNumero3")),
          CNumero4(corpo.Fields("CNumero4")), CNumero5(corpo.Fields("CNumero5")), CNumero6(corpo.Fields("CNumero6")),
          CNumero11(corpo.Fields("CNumero11")), CNumero12(corpo.Fields("CNumero12")),
          CNumero13(corpo.Fields("CNumero13")), CNumero14(corpo.Fields("CNumero14")),
          CNumero20(corpo.Fields("CNumero20"))
    {
    }
    dao::Recordset &rs;
    dao::Field &CCampo1, &CCampo2, &CCampo3, &CCampo4, &CCampo5, &CCampo11, &CCampo12, &CCampo13;
    dao::Field &CNumero1, &CNumero2, &CNumero3, &CNumero4, &CNumero5, &CNumero6, &CNumero11, &CNumero12,
        &CNumero13, &CNumero14, &CNumero20;
};

// Each row goes in with AddNew and Update, and amounts are split into columns by sign. CNumero1
// and CNumero2 hold the row's own currency, CNumero11 and CNumero12 hold lire, and CNumero13 and
// CNumero14 hold euro; the column for the other sign gets 0. Text columns use 0 decimals for lire
// rows and 2 for euro rows.
void scriviCorpo(CampiCorpo &f, const RigaCorpo &b)
{
    f.rs.AddNew();
    f.CCampo1 = data(b.data);
    f.CCampo2 = QString::number(b.cliente);
    f.CNumero20 = b.cliente;
    f.CCampo3 = b.nome;
    const double importo = b.lire ? b.importoLire : b.importoEuro;
    f.CNumero1 = b.piu ? importo : 0.0;
    f.CNumero2 = b.piu ? 0.0 : importo;
    f.CNumero11 = b.piu ? b.importoLire : 0.0;
    f.CNumero12 = b.piu ? 0.0 : b.importoLire;
    f.CNumero13 = b.piu ? b.importoEuro : 0.0;
    f.CNumero14 = b.piu ? 0.0 : b.importoEuro;
    const QString testo = raggruppato(importo, b.lire ? 0 : 2);
    f.CCampo11 = b.piu ? testo : QString();
    f.CCampo12 = b.piu ? QString() : testo;
    f.CCampo4 = b.lire ? QStringLiteral("L") : QStringLiteral("E");
    const double saldo = b.lire ? b.saldoLire : b.saldoEuro;
    f.CCampo13 = raggruppato(saldo, b.lire ? 0 : 2);
    f.CNumero3 = saldo;
    // The numeric interest is rounded to the cent, while its text uses the decimals of the row's
    // currency.
    f.CNumero5 = ArrotondaComeTesto(b.interesse, 2);
    f.CCampo5 = raggruppato(b.interesse, b.lire ? 0 : 2);
    f.CNumero6 = b.percentuale;
    f.CNumero4 = b.giorni;
    f.rs.Update();
}

enum class Tipo { Medi, Cumulati };

// Writes the single header row: the client code from glCliente, the dates, the company, the group,
// the rate, the gains and the totals.
void scriviTesta(dao::Recordset &testa, const DatiStampaInteressi &D, const RisultatoStampa &r, Tipo tipo,
                 const QString &elencoGruppo, bool mediaVisibile)
{
    const QString blank = QStringLiteral(" ");
    testa.AddNew();
    testa.Fields("TCampo1") = QString::number(glCliente.CliCodice);
    testa.Fields("TCampo2") = D.nomeCliente;
    testa.Fields("TCampo3") = data(r.dataInizio);
    testa.Fields("TCampo4") = data(D.dataFine);
    testa.Fields("TCampo5") = D.ditta;
    // The five company columns are blanked first, so they stay blank when the company is empty or
    // not found.
    for (int i = 6; i <= 10; ++i)
        testa.Fields(QStringLiteral("TCampo%1").arg(i)) = blank;
    if (!D.ditta.trimmed().isEmpty()) {
        // Uses the shared glRsAppoggio recordset, which is closed right after; the catch in stampa
        // closes it as well.
        glRsAppoggio = glDbOperativo->OpenRecordset(QStringLiteral("SELECT * FROM Societa WHERE SocNome = ?"),
                                                    dao::dbOpenSnapshot, {D.ditta.trimmed()});
        if (!glRsAppoggio->Eof()) {
            int i = 6;
            // The order of these names decides which of TCampo6 to TCampo10 each one fills.
            for (const char *c : {"SocNome", "SocIndirizzo", "SocCap", "SocLocalita", "SocProvincia"})
                testa.Fields(QStringLiteral("TCampo%1").arg(i++)) = ValoreTesto(glRsAppoggio->Fields(c).Value(), blank);
        }
        ChiudiRecordset(glRsAppoggio);
    }
    testa.Fields("TCampo11") = D.gruppo.trimmed();
    testa.Fields("TCampo12") = elencoGruppo;
    testa.Fields("TCampo13") = semplice(r.tasso, 3) + QStringLiteral("%");
    // Only the cumulative statement has a return over the whole period.
    if (tipo == Tipo::Cumulati)
        testa.Fields("TCampo18") = semplice(r.rendimento, 3) + QStringLiteral("%");
    testa.Fields("TNumero1") = ArrotondaComeTesto(D.saldoFinale, 2);
    testa.Fields("TNumero2") = ArrotondaComeTesto(r.guadagno, 2);
    // Yearly gain is the daily gain times 365; TCampo17 holds the same value converted to lire at
    // the fixed rate, with no decimals.
    testa.Fields("TNumero3") = ArrotondaComeTesto(r.guadagnoGiorno * 365, 3);
    testa.Fields("TCampo17") = raggruppato(r.guadagnoGiorno * 365 * glCambioLire, 0);
    testa.Fields("TNumero4") = r.giorni;
    // The period in years: 730 days show as 2.00.
    testa.Fields("TCampo14") = raggruppato(r.giorni / 365.0, 2);
    testa.Fields("TNumero5") = r.lireEntrate + r.lireUscite;
    testa.Fields("TNumero6") = r.euroEntrate + r.euroUscite;
    testa.Fields("TNumero7") = ArrotondaComeTesto(r.lireEntrate, 2);
    testa.Fields("TNumero8") = ArrotondaComeTesto(r.lireUscite, 2);
    testa.Fields("TNumero9") = ArrotondaComeTesto(r.euroEntrate, 2);
    testa.Fields("TNumero10") = ArrotondaComeTesto(r.euroUscite, 2);
    // TCampo16 tells the report whether TCampo15 holds the average balance.
    testa.Fields("TCampo15") = mediaVisibile ? raggruppato(r.media, 2) : QString();
    testa.Fields("TCampo16") = mediaVisibile ? QStringLiteral("S") : QStringLiteral("N");
    testa.Update();
}

// Thrown so that a missing average balance goes through the same failure path as a write error.
struct FallimentoMedia {};

RisultatoStampa stampa(const DatiStampaInteressi &D, const QString &elencoGruppo, Tipo tipo)
{
    ContestoStampa c;
    static_cast<Valute &>(c) = ValuteCorrenti();
    c.dataFine = D.dataFine;
    c.saldoFinale = D.saldoFinale;
    // Group mode is on when the group label reads as a non-zero number.
    c.gruppo = ValoreNumerico(D.gruppo.trimmed()).toDouble() != 0;
    bool mediaVisibile = true;
    // Only the average statement can hide the average balance, through PrintGiacMedia in the ini
    // file; the cumulative statement always shows it.
    if (tipo == Tipo::Medi)
        mediaVisibile = ValoreNumerico(LeggiIni(glFileIni, QStringLiteral("PARAMETRI"),
                                                QStringLiteral("PrintGiacMedia"), 0).trimmed()).toDouble() >= 1;

    // The rows are read forward, a pass at a time, and each body row is written as it is made.
    // The work tables are emptied and opened at the first body row (a statement without rows
    // leaves them as they are), and the whole print is one transaction: row by row, every row
    // would be a commit.
    RigheQuery righe(D.queryLista);
    std::unique_ptr<RigheQuery> perData;
    if (tipo == Tipo::Medi && c.gruppo)
        perData = std::make_unique<RigheQuery>(QueryPerData());
    const WorkspacePtr ws = glDbLavoro->workspace();
    std::unique_ptr<CampiCorpo> campi;
    bool inTransazione = false;
    // Called once per body row. The first call starts the transaction and opens the work tables,
    // and glEsito is set before each step so that a throw leaves the phase that failed.
    const auto scrivi = [&](const RigaCorpo &b) {
        if (!campi) {
            ws->BeginTrans();
            inTransazione = true;
            glEsito = 1;
            SvuotaTemporaneiStampa(glDbLavoro);
            glEsito = 2;
            glRsPrtTesta = glDbLavoro->OpenRecordset(QStringLiteral("PrtTesta"), dao::dbOpenTable);
            glRsPrtCorpo = glDbLavoro->OpenRecordset(QStringLiteral("PrtCorpo"), dao::dbOpenTable);
            glEsito = 3;
            campi = std::make_unique<CampiCorpo>(*glRsPrtCorpo);
        }
        scriviCorpo(*campi, b);
    };
    RisultatoStampa r;
    try {
        if (tipo == Tipo::Medi)
            CalcolaInteressiMedi(righe, perData.get(), c, scrivi, r);
        else
            CalcolaInteressiCumulati(righe, c, scrivi, r);
        // Nothing was written and no transaction was started, so there is nothing to close and
        // nothing is printed.
        if (r.righe == 0)
            return r;
        // Without an average balance there is no return to show.
        if (!r.rendimentoValido)
            throw FallimentoMedia{};
        scriviTesta(*glRsPrtTesta, D, r, tipo, elencoGruppo, mediaVisibile);
        // campi holds references into PrtCorpo's fields, so it is destroyed before that recordset
        // is closed.
        campi.reset();
        ChiudiRecordset(glRsPrtTesta);
        ChiudiRecordset(glRsPrtCorpo);
        ws->CommitTrans();
        inTransazione = false;
        // The report key depends on the statement type; ModuloStampaInteressi picks the
        // single-client variant when the group label is blank.
        glModuloStampa = ModuloStampaInteressi(tipo == Tipo::Medi ? QStringLiteral("InterMed")
                                                                  : QStringLiteral("InterCumul"),
                                               D.gruppo);
    } catch (...) {
        // Before the work tables are touched a failure is not the print's to report.
        if (!inTransazione)
            throw;
        campi.reset();
        ChiudiRecordset(glRsAppoggio);
        // Phase 1 ends before the tables are opened, so only phases 2 and 3 close them.
        const int fase = glEsito;
        if (fase == 2 || fase == 3) {
            ChiudiRecordset(glRsPrtTesta);
            ChiudiRecordset(glRsPrtCorpo);
        }
        // What was written stays, as it would have without the transaction.
        try {
            ws->CommitTrans();
        } catch (...) {
            ws->Rollback();
        }
        // Indexed by phase. Slot 0 is never read, and any other phase shows no message.
        static const char *messaggi[4] = {nullptr, "ERRORE 1: PULIZIA TEMPORANEI DI STAMPA",
                                          "ERRORE 2: APERTURA TEMPORANEI DI STAMPA",
                                          "ERRORE 3: AGGIORNAMENTO TEMPORANEI DI STAMPA"};
        if (fase >= 1 && fase <= 3)
            MsgBox(QString::fromLatin1(messaggi[fase]), vb::OKOnly);
        // Returns without launching the print; r keeps what the computation produced.
        return r;
    }
    // This call is outside the try, so a failure in the launcher reaches the caller and is not
    // reported by phase.
    lancio()(D.stampante);
    return r;
}

}  // namespace

// Copies the global codes and the lire rate at call time. The rate lambda calls LeggiCambio each
// time a conversion needs a rate.
Valute ValuteCorrenti()
{
    Valute v;
    v.codiceLire = glCodiceLire.trimmed();
    v.codiceEuro = glCodiceEuro.trimmed();
    v.cambioLire = glCambioLire;
    v.cambio = [](const QString &moneta, qint32 giorno) { return LeggiCambio(moneta, giorno); };
    return v;
}

RisultatoStampa StampaInteressiMedi(const DatiStampaInteressi &Dati, const QString &ElencoGruppo)
{
    return stampa(Dati, ElencoGruppo, Tipo::Medi);
}

RisultatoStampa StampaInteressiCumulati(const DatiStampaInteressi &Dati, const QString &ElencoGruppo)
{
    return stampa(Dati, ElencoGruppo, Tipo::Cumulati);
}

QString ModuloStampaInteressi(const QString &Chiave, const QString &Gruppo)
{
    QString modulo = LeggiModuloStampa(Chiave);
    // With a blank group label, the file name is cut at its first '.RPT', matched regardless of
    // case, and '1.rpt' is appended. So X.rpt becomes X1.rpt, and a name without the extension
    // just gets 1.rpt added.
    if (Gruppo.trimmed().isEmpty()) {
        const qsizetype p = modulo.toUpper().indexOf(QLatin1String(".RPT"));
        if (p >= 0)
            modulo = modulo.left(p);
        modulo += QStringLiteral("1.rpt");
    }
    return modulo;
}

LancioStampaInteressi ImpostaLancioStampaInteressi(LancioStampaInteressi l)
{
    LancioStampaInteressi prima = lancio();
    // An empty function restores dispatcher, so lancio never holds an empty launcher.
    lancio() = l ? std::move(l) : LancioStampaInteressi(dispatcher);
    return prima;
}

}  // namespace statements
