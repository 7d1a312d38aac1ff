#include "statements/StampaInteressi.h"

#include "dao/Database.h"
#include "dao/DaoTypes.h"
#include "dao/Recordset.h"
#include "dao/Workspace.h"
#include "data/Cambi.h"
#include "data/ModuloStampa.h"
#include "output/Gstampe.h"
#include "platform/MsgBox.h"
#include "shell/Global.h"
#include "shell/Settings.h"
#include "shell/SubRoutines.h"
#include "statements/Estrazione.h"
#include "data/SubRecord.h"

#include <QLocale>

namespace statements {
namespace {

LancioStampaInteressi &lancio()
{
    static LancioStampaInteressi l = [] { Gstampe::Stampa(); };
    return l;
}

QString data(qint32 giorno) { return dao::dateFromDayNumber(giorno).toString(QStringLiteral("dd/MM/yyyy")); }

// "#,###,###,##0.00" and its kin.
QString raggruppato(double v, int decimali) { return FormattaNumero(v, decimali); }
// "#0.000" and its kin: no grouping.
QString semplice(double v, int decimali)
{
    QString t = FormattaNumero(v, decimali);
    return t.remove(QLocale().groupSeparator());
}

void scriviCorpo(dao::Recordset &corpo, const RigaCorpo &b)
{
    corpo.AddNew();
    corpo.Fields("CCampo1") = data(b.data);
    corpo.Fields("CCampo2") = QString::number(b.cliente);
    corpo.Fields("CNumero20") = b.cliente;
    corpo.Fields("CCampo3") = b.nome;
    const double importo = b.lire ? b.importoLire : b.importoEuro;
    corpo.Fields("CNumero1") = b.piu ? importo : 0.0;
    corpo.Fields("CNumero2") = b.piu ? 0.0 : importo;
    corpo.Fields("CNumero11") = b.piu ? b.importoLire : 0.0;
    corpo.Fields("CNumero12") = b.piu ? 0.0 : b.importoLire;
    corpo.Fields("CNumero13") = b.piu ? b.importoEuro : 0.0;
    corpo.Fields("CNumero14") = b.piu ? 0.0 : b.importoEuro;
    const QString testo = raggruppato(importo, b.lire ? 0 : 2);
    corpo.Fields("CCampo11") = b.piu ? testo : QString();
    corpo.Fields("CCampo12") = b.piu ? QString() : testo;
    corpo.Fields("CCampo4") = b.lire ? QStringLiteral("L") : QStringLiteral("E");
    const double saldo = b.lire ? b.saldoLire : b.saldoEuro;
    corpo.Fields("CCampo13") = raggruppato(saldo, b.lire ? 0 : 2);
    corpo.Fields("CNumero3") = saldo;
    corpo.Fields("CNumero5") = ArrotondaComeTesto(b.interesse, 2);
    corpo.Fields("CCampo5") = raggruppato(b.interesse, b.lire ? 0 : 2);
    corpo.Fields("CNumero6") = b.percentuale;
    corpo.Fields("CNumero4") = b.giorni;
    corpo.Update();
}

enum class Tipo { Medi, Cumulati };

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
    for (int i = 6; i <= 10; ++i)
        testa.Fields(QStringLiteral("TCampo%1").arg(i)) = blank;
    if (!D.ditta.trimmed().isEmpty()) {
        glRsAppoggio = glDbOperativo->OpenRecordset(QStringLiteral("SELECT * FROM Societa WHERE SocNome = ?"),
                                                    dao::dbOpenSnapshot, {D.ditta.trimmed()});
        if (!glRsAppoggio->Eof()) {
            int i = 6;
            for (const char *c : {"SocNome", "SocIndirizzo", "SocCap", "SocLocalita", "SocProvincia"})
                testa.Fields(QStringLiteral("TCampo%1").arg(i++)) = ValoreTesto(glRsAppoggio->Fields(c).Value(), blank);
        }
        ChiudiRecordset(glRsAppoggio);
    }
    testa.Fields("TCampo11") = D.gruppo.trimmed();
    testa.Fields("TCampo12") = elencoGruppo;
    testa.Fields("TCampo13") = semplice(r.tasso, 3) + QStringLiteral("%");
    if (tipo == Tipo::Cumulati)
        testa.Fields("TCampo18") = semplice(r.rendimento, 3) + QStringLiteral("%");
    testa.Fields("TNumero1") = ArrotondaComeTesto(D.saldoFinale, 2);
    testa.Fields("TNumero2") = ArrotondaComeTesto(r.guadagno, 2);
    testa.Fields("TNumero3") = ArrotondaComeTesto(r.guadagnoGiorno * 365, 3);
    testa.Fields("TCampo17") = raggruppato(r.guadagnoGiorno * 365 * glCambioLire, 0);
    testa.Fields("TNumero4") = r.giorni;
    testa.Fields("TCampo14") = raggruppato(r.giorni / 365.0, 2);
    testa.Fields("TNumero5") = r.lireEntrate + r.lireUscite;
    testa.Fields("TNumero6") = r.euroEntrate + r.euroUscite;
    testa.Fields("TNumero7") = ArrotondaComeTesto(r.lireEntrate, 2);
    testa.Fields("TNumero8") = ArrotondaComeTesto(r.lireUscite, 2);
    testa.Fields("TNumero9") = ArrotondaComeTesto(r.euroEntrate, 2);
    testa.Fields("TNumero10") = ArrotondaComeTesto(r.euroUscite, 2);
    testa.Fields("TCampo15") = mediaVisibile ? raggruppato(r.media, 2) : QString();
    testa.Fields("TCampo16") = mediaVisibile ? QStringLiteral("S") : QStringLiteral("N");
    testa.Update();
}

struct FallimentoMedia {};

RisultatoStampa stampa(const DatiStampaInteressi &D, const QString &elencoGruppo, Tipo tipo)
{
    const std::vector<RigaEstratta> righe = LeggiRighe(D.queryLista);
    if (righe.empty())
        return {};
    ContestoStampa c;
    static_cast<Valute &>(c) = ValuteCorrenti();
    c.dataFine = D.dataFine;
    c.saldoFinale = D.saldoFinale;
    c.gruppo = ValoreNumerico(D.gruppo.trimmed()).toDouble() != 0;
    const RisultatoStampa r = tipo == Tipo::Medi ? CalcolaInteressiMedi(righe, c) : CalcolaInteressiCumulati(righe, c);
    bool mediaVisibile = true;
    if (tipo == Tipo::Medi)
        mediaVisibile = ValoreNumerico(LeggiIni(glFileIni, QStringLiteral("PARAMETRI"),
                                                QStringLiteral("PrintGiacMedia"), 0).trimmed()).toDouble() >= 1;

    // One transaction for the whole set of rows: row by row, every row would be a commit.
    const WorkspacePtr ws = glDbLavoro->workspace();
    ws->BeginTrans();
    try {
        glEsito = 1;
        glSql = QStringLiteral("Delete * From PrtTesta");
        glDbLavoro->Execute(QStringLiteral("DELETE FROM PrtTesta"));
        glSql = QStringLiteral("Delete * From PrtCorpo");
        glDbLavoro->Execute(QStringLiteral("DELETE FROM PrtCorpo"));
        glEsito = 2;
        glRsPrtTesta = glDbLavoro->OpenRecordset(QStringLiteral("PrtTesta"), dao::dbOpenTable);
        glRsPrtCorpo = glDbLavoro->OpenRecordset(QStringLiteral("PrtCorpo"), dao::dbOpenTable);
        glEsito = 3;
        for (const RigaCorpo &b : r.corpo)
            scriviCorpo(*glRsPrtCorpo, b);
        // Without an average balance there is no return to show.
        if (!r.rendimentoValido)
            throw FallimentoMedia{};
        scriviTesta(*glRsPrtTesta, D, r, tipo, elencoGruppo, mediaVisibile);
        ChiudiRecordset(glRsPrtTesta);
        ChiudiRecordset(glRsPrtCorpo);
        ws->CommitTrans();
        glModuloStampa = ModuloStampaInteressi(tipo == Tipo::Medi ? QStringLiteral("InterMed")
                                                                  : QStringLiteral("InterCumul"),
                                               D.gruppo);
    } catch (...) {
        ChiudiRecordset(glRsAppoggio);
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
        static const char *messaggi[4] = {nullptr, "ERRORE 1: PULIZIA TEMPORANEI DI STAMPA",
                                          "ERRORE 2: APERTURA TEMPORANEI DI STAMPA",
                                          "ERRORE 3: AGGIORNAMENTO TEMPORANEI DI STAMPA"};
        if (fase >= 1 && fase <= 3)
            MsgBox(QString::fromLatin1(messaggi[fase]), vb::OKOnly);
        return r;
    }
    lancio()();
    return r;
}

}  // namespace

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
    lancio() = l ? std::move(l) : LancioStampaInteressi([] { Gstampe::Stampa(); });
    return prima;
}

}  // namespace statements
