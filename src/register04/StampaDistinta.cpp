#include "register04/StampaDistinta.h"

#include "dao/Database.h"
#include "dao/DaoError.h"
#include "dao/DaoTypes.h"
#include "dao/Recordset.h"
#include "data/ModuloStampa.h"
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

struct Totali {
    double lirePiu = 0, lireMeno = 0, euroPiu = 0, euroMeno = 0;
};

// Adds one listed row to the totals; returns its amount and whether it is a lira-period row.
double Accumula(dao::Recordset &rs, Totali &t, bool *lire, bool *piu)
{
    const qint32 data = ValoreNumerico(rs.Fields("dstData").Value()).toInt();
    const double importo = ImportoNelPeriodo(ValoreNumerico(rs.Fields("dstImporto").Value()).toDouble(),
                                             ValoreTesto(rs.Fields("dstMoneta").Value()), data);
    const QString segno = ValoreTesto(rs.Fields("Segno").Value(), QStringLiteral("+"));
    *lire = PeriodoLire(data);
    *piu = segno == QLatin1String("+");
    (*lire ? (*piu ? t.lirePiu : t.lireMeno) : (*piu ? t.euroPiu : t.euroMeno)) += importo;
    return importo;
}

bool DataValida(const QString &testo)
{
    const QStringList p = testo.split(QLatin1Char('/'));
    return p.size() == 3 && QDate(p[2].toInt(), p[1].toInt(), p[0].toInt()).isValid() && !p[2].trimmed().isEmpty();
}

// The eight texts and six numbers of one set of totals, from column offset 0 (own) or 10 (group).
void ScriviTotali(dao::Recordset &piede, const Totali &t, int da)
{
    const double r = glCambioLire;
    const QString testi[8] = {TestoLire(t.lirePiu), TestoEuro(t.lirePiu / r), TestoLire(t.lireMeno),
                              TestoEuro(t.lireMeno / r), TestoEuro(t.euroPiu), TestoLire(t.euroPiu * r),
                              TestoEuro(t.euroMeno), TestoLire(t.euroMeno * r)};
    for (int i = 0; i < 8; ++i)
        piede.Fields(QStringLiteral("PCampo%1").arg(da + i + 1)) = testi[i];
    const double n1 = t.euroPiu * r + t.lirePiu, n2 = t.euroMeno * r + t.lireMeno;
    const double n4 = t.lirePiu / r + t.euroPiu, n5 = t.lireMeno / r + t.euroMeno;
    const double numeri[6] = {n1, n2, n1 - n2, n4, n5, n4 - n5};
    for (int i = 0; i < 6; ++i)
        piede.Fields(QStringLiteral("Pnumero%1").arg(da + i + 1)) = numeri[i];
}

void Chiudi(RecordsetPtr &rs)
{
    try {
        if (rs)
            rs->Close();
    } catch (...) {
    }
    rs.reset();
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
    if (gruppo == 0)
        return {};
    Totali t;
    QString elenco = QStringLiteral("( ") + QString::number(glCliente.CliCodice);
    RecordsetPtr membri = glDbOperativo->OpenRecordset(
        QStringLiteral("SELECT Cliente FROM Squadre WHERE Squadra = ? AND Cliente <> ?"), dao::dbOpenForwardOnly,
        {gruppo, glCliente.CliCodice});
    for (; !membri->Eof(); membri->MoveNext()) {
        const qint32 membro = ValoreNumerico(membri->Fields("Cliente").Value()).toInt();
        elenco += QStringLiteral(", ") + QString::number(membro);
        Filtro f = Dati.filtro;
        f.cliente = membro;
        QVariantList parametri;
        // A member code of 0 would lift the client condition: keep it explicit.
        QString where = Condizioni(f, parametri);
        if (membro <= 0)
            where += QStringLiteral(" AND dstCliente = %1").arg(membro);
        glRsAppoggio = glDbOperativo->OpenRecordset(kSelezione + where + QStringLiteral(" ORDER BY dstData, dstCodice"),
                                                    dao::dbOpenForwardOnly, parametri);
        bool lire = false, piu = false;
        for (; !glRsAppoggio->Eof(); glRsAppoggio->MoveNext())
            Accumula(*glRsAppoggio, t, &lire, &piu);
        Chiudi(glRsAppoggio);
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
    dao::Recordset &lista = *Dati.lista;
    try {
        glEsito = 1;
        for (const char *t : {"PrtTesta", "PrtCorpo", "PrtPiede"})
            glDbLavoro->Execute(QStringLiteral("DELETE FROM ") + QLatin1String(t));
        glEsito = 2;
        glRsPrtTesta = glDbLavoro->OpenRecordset(QStringLiteral("PrtTesta"), dao::dbOpenTable);
        glRsPrtCorpo = glDbLavoro->OpenRecordset(QStringLiteral("PrtCorpo"), dao::dbOpenTable);
        glRsPrtPiede = glDbLavoro->OpenRecordset(QStringLiteral("PrtPiede"), dao::dbOpenTable);
        if (Dati.griglia)
            Dati.griglia->setVisible(false);
        glEsito = 3;
        Totali t;
        int riga = 0;
        dao::Recordset &corpo = *glRsPrtCorpo;
        for (lista.MoveFirst(); !lista.Eof(); lista.MoveNext()) {
            corpo.AddNew();
            corpo.Fields("CNumero3") = ++riga;
            corpo.Fields("CNumero1") = lista.Fields("dstCodice").Value();
            corpo.Fields("CCampo1") = dao::dateFromDayNumber(ValoreNumerico(lista.Fields("dstData").Value()).toDouble())
                                          .toString(QStringLiteral("dd/MM/yy"));
            corpo.Fields("CCampo2") = ValoreTesto(lista.Fields("CliRagsoc").Value());
            const QString codP = ValoreTesto(lista.Fields("dstCodP").Value(), QStringLiteral(" "));
            corpo.Fields("CCampo3") = codP.left(50);
            corpo.Fields("CCampo4") = codP.mid(50);
            corpo.Fields("CCampo5") = ValoreTesto(lista.Fields("Descrizione").Value());
            corpo.Fields("CCampo6") = ValoreTesto(lista.Fields("dstMoneta").Value());
            bool lire = false, piu = false;
            const double importo = Accumula(lista, t, &lire, &piu);
            corpo.Fields("CCampo7") = piu ? QStringLiteral("+")
                                          : ValoreTesto(lista.Fields("Segno").Value(), QStringLiteral("+"));
            const QString testo = lire ? TestoLire(importo) : TestoEuro(importo);
            corpo.Fields("CCampo11") = piu ? testo : QString();
            corpo.Fields("CCampo12") = piu ? QString() : testo;
            corpo.Fields("CNumero2") = importo;
            corpo.Fields("CCampo8") = lire ? QStringLiteral("0") : QStringLiteral("1");
            corpo.Update();
        }
        if (!lista.Eof() || lista.RecordCount() > 0)
            lista.MoveFirst();
        if (Dati.griglia)
            Dati.griglia->setVisible(true);

        dao::Recordset &testa = *glRsPrtTesta;
        const QString blank = QStringLiteral(" ");
        testa.AddNew();
        testa.Fields("TCampo1") = DataValida(Dati.dal) ? Dati.dal : blank;
        testa.Fields("TCampo2") = DataValida(Dati.al) ? Dati.al : blank;
        testa.Fields("TCampo3") = Dati.filtro.ditta;
        for (int i = 4; i <= 8; ++i)
            testa.Fields(QStringLiteral("TCampo%1").arg(i)) = blank;
        if (!Dati.filtro.ditta.trimmed().isEmpty()) {
            glRsAppoggio = glDbOperativo->OpenRecordset(QStringLiteral("SELECT * FROM Societa WHERE SocNome = ?"),
                                                        dao::dbOpenSnapshot, {Dati.filtro.ditta.trimmed()});
            if (!glRsAppoggio->Eof()) {
                int i = 4;
                for (const char *c : {"SocNome", "SocIndirizzo", "SocCap", "SocLocalita", "SocProvincia"})
                    testa.Fields(QStringLiteral("TCampo%1").arg(i++)) = ValoreTesto(glRsAppoggio->Fields(c).Value(), blank);
            }
            Chiudi(glRsAppoggio);
        }
        testa.Fields("TCampo9") = Dati.codiceCliente;
        testa.Fields("TCampo10") = Dati.nomeCliente;
        testa.Update();

        dao::Recordset &piede = *glRsPrtPiede;
        piede.AddNew();
        ScriviTotali(piede, t, 0);
        if (!Dati.gruppo.trimmed().isEmpty()) {
            piede.Fields("PCampo20") = Dati.gruppo.trimmed();
            Totali g;
            piede.Fields("PCampo19") = TotaliGruppo(Dati, g.lirePiu, g.lireMeno, g.euroPiu, g.euroMeno);
            ScriviTotali(piede, g, 10);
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
        Chiudi(glRsPrtTesta);
        Chiudi(glRsPrtCorpo);
        Chiudi(glRsPrtPiede);
        return true;
    } catch (const std::exception &) {
        // dao::Error and the conversions' run-time errors alike end the print by its phase.
    } catch (...) {
    }
    Chiudi(glRsAppoggio);
    if (Dati.griglia)
        Dati.griglia->setVisible(true);
    MouseNormale();
    const int fase = glEsito;
    if (fase == 2 || fase == 3) {
        Chiudi(glRsPrtTesta);
        Chiudi(glRsPrtCorpo);
        Chiudi(glRsPrtPiede);
    }
    static const char *messaggi[4] = {nullptr, "ERRORE 1: PULIZIA TEMPORANEI DI STAMPA",
                                      "ERRORE 2: APERTURA TEMPORANEI DI STAMPA",
                                      "ERRORE 3: AGGIORNAMENTO TEMPORANEI DI STAMPA"};
    if (fase >= 1 && fase <= 3)
        MsgBox(QString::fromLatin1(messaggi[fase]), vb::OKOnly);
    return false;
}

QString ModuloStampaDistinta(qint32 Cliente, const QString &Gruppo)
{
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
    glCliente.CliCodice = ValoreNumerico(Dati.codiceCliente.trimmed()).toInt();
    if (!Dati.lista || Dati.lista->RecordCount() < 1)
        return;
    MouseAttesa();
    if (!ScriviTemporaneiDistinta(Dati))
        return;
    glModuloStampa = ModuloStampaDistinta(glCliente.CliCodice, Dati.gruppo);
    lancio()();
}

} // namespace registro04
