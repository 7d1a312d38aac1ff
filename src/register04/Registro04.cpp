/*
 * Implements the shared register-04 helpers. These are the joined list query, opening Distinte04,
 * numbering and inserting hand-entered rows inside a workspace transaction, and building the where
 * clause. They also convert a row's amount to its period's currency and sum those amounts in the
 * database through SQL functions registered on the operational SQLite handle. Because
 * TotaliRegistro calls ImportoNelPeriodo and SegnoPiu from SQL, its totals match the print's
 * row-by-row amounts.
 */
#include "register04/Registro04.h"

#include "dao/Database.h"
#include "dao/DaoError.h"
#include "dao/DaoTypes.h"
#include "dao/Field.h"
#include "dao/Recordset.h"
#include "dao/Sqlite.h"
#include "dao/Workspace.h"
#include "data/ClienteCorrente.h"
#include "platform/MsgBox.h"
#include "data/SubRecord.h"
#include "shell/Global.h"
#include "shell/SubRoutines.h"

#include <QDate>
#include <cmath>

namespace registro04 {

// The leading space lets this follow a select list directly. The inner joins drop any row whose
// client or causal is missing, from the list and the totals alike.
const QString kOrigine = QStringLiteral(
    " FROM (Clienti INNER JOIN Distinte04 ON Clienti.CliCodice = Distinte04.dstCliente)"
    " INNER JOIN DistCausali ON Distinte04.dstCausale = DistCausali.Codice");
const QString kSelezione = QStringLiteral("SELECT Distinte04.*, CliRagsoc, Descrizione, Segno") + kOrigine;

void ApriDistinte04(RecordsetPtr &Rs)
{
    ApriTabellaCondivisa(glDbOperativo, QStringLiteral("Distinte04"),
                         QStringLiteral("ERRORE IN APERTURA ARCHIVIO 'DISTINTE04'"), QStringLiteral("primaria"),
                         Rs, [](bool aperto) { glEsito = aperto ? 0 : 9; });
}

qint32 ProssimoNumero(dao::Recordset &Rs)
{
    // Seek "<" on the key lands on the highest number below kLimite. Example: if the highest is
    // 800000012 the result is 800000013; if only saved remittances exist (say 1234), qMax lifts it
    // to 800000001; an empty table gives NoMatch and also 800000001.
    Rs.Seek(QStringLiteral("<"), kLimite);
    qint32 ultimo = Rs.NoMatch() ? 0 : Rs.Fields("dstCodice").Value().toInt();
    return qMax(ultimo, kBaseManuali) + 1;
}

qint32 InserisciRiga(dao::Recordset &Rs, const std::function<void(dao::Recordset &)> &Riempi)
{
    // The transaction uses the operational database's workspace when it is open, otherwise the
    // default one.
    WorkspacePtr ws = glDbOperativo ? glDbOperativo->workspace() : dao::Workspace::Default();
    ws->BeginTrans();
    try {
        // The number is read after BeginTrans, so the read and the insert are in the same
        // transaction.
        const qint32 numero = ProssimoNumero(Rs);
        Rs.AddNew();
        Rs.Fields("dstCodice") = numero;
        Riempi(Rs);
        Rs.Update();
        ws->CommitTrans();
        return numero;
    } catch (...) {
        // A failure after AddNew leaves the recordset in add mode, so the pending row is cancelled
        // before the rollback.
        if (Rs.EditMode() != dao::dbEditNone)
            Rs.CancelUpdate();
        ws->Rollback();
        throw;
    }
}

QString Condizioni(const Filtro &F, QVariantList &Parametri)
{
    // The days go in as literals, and BETWEEN keeps both ends. The company text is bound as a
    // parameter instead of being spliced into the SQL.
    QString w = QStringLiteral(" WHERE (dstData BETWEEN %1 AND %2)").arg(F.dal).arg(F.al);
    if (F.cliente > 0)
        w += QStringLiteral(" AND dstCliente = %1").arg(F.cliente);
    if (!F.ditta.trimmed().isEmpty()) {
        w += QStringLiteral(" AND dstDitta = ?");
        Parametri << F.ditta.trimmed();
    }
    // Example: movimenti true and trasferimenti false adds only "dstTrasfer = 0"; both true adds
    // nothing; both false adds both conditions, so no row matches.
    if (!F.movimenti)
        w += QStringLiteral(" AND dstTrasfer = 1");
    if (!F.trasferimenti)
        w += QStringLiteral(" AND dstTrasfer = 0");
    return w;
}

namespace {
double Arrotonda(double v, int decimali)
{
    // Example: 2.675 to 2 decimals is 267.4999... in binary, but formatted to six places it reads
    // 267.500000. std::round then gives 268, which is 2.68, with halves going away from zero.
    const double scala = std::pow(10.0, decimali);
    // The decimal text of the value, as the format functions round it, not its binary neighbour.
    return std::round(QString::number(v * scala, 'f', 6).toDouble()) / scala;
}
}

double ImportoNelPeriodo(double Importo, const QString &Moneta, qint32 Data)
{
    // Example, if glCambioLire were 1936.27: 10 euro dated in the lira period become 19362.7 and
    // round to 19363 lire. 19363 lire in the euro period become 10.0001 and round to 10.00.
    if (PeriodoLire(Data)) {
        if (Moneta.trimmed() == glCodiceEuro)
            Importo *= glCambioLire;
        return Arrotonda(Importo, 0);
    }
    if (Moneta.trimmed() == glCodiceLire)
        Importo /= glCambioLire;
    return Arrotonda(Importo, 2);
}

bool SegnoPiu(const QVariant &Segno) { return ValoreTesto(Segno, QStringLiteral("+")) == QLatin1String("+"); }

Totali TotaliRegistro(const QString &Condizioni, const QVariantList &Parametri)
{
    // The amount and the sign of a row exactly as the print takes them row by row.
    sqlite3 *h = glDbOperativo->workspace()->handle();
    // The functions are registered on the handle at each call, before the query that uses them is
    // opened.
    dao::createFunction(h, QStringLiteral("qvImportoNelPeriodo"), 3, [](const QVariantList &a) {
        return QVariant(ImportoNelPeriodo(ValoreNumerico(a[0]).toDouble(), ValoreTesto(a[1]),
                                          ValoreNumerico(a[2]).toInt()));
    });
    dao::createFunction(h, QStringLiteral("qvSegnoPiu"), 1,
                        [](const QVariantList &a) { return QVariant(SegnoPiu(a[0]) ? 1 : 0); });
    dao::createFunction(h, QStringLiteral("qvPeriodoLire"), 1, [](const QVariantList &a) {
        return QVariant(PeriodoLire(ValoreNumerico(a[0]).toInt()) ? 1 : 0);
    });
    // GROUP BY on the period flag and the sign flag gives up to four rows, one sum each. A
    // combination with no rows simply has no group, so its total stays 0.
    RecordsetPtr rs = glDbOperativo->OpenRecordset(
        QStringLiteral("SELECT qvPeriodoLire(dstData) AS Lire, qvSegnoPiu(Segno) AS Piu,"
                       " sum(qvImportoNelPeriodo(dstImporto, dstMoneta, dstData)) AS Somma") +
            kOrigine + Condizioni + QStringLiteral(" GROUP BY 1, 2"),
        dao::dbOpenForwardOnly, Parametri);
    Totali t;
    dao::Field &lire = rs->Fields("Lire"), &piu = rs->Fields("Piu"), &somma = rs->Fields("Somma");
    for (; !rs->Eof(); rs->MoveNext()) {
        const bool l = lire.Value().toInt() != 0, p = piu.Value().toInt() != 0;
        (l ? (p ? t.lirePiu : t.lireMeno) : (p ? t.euroPiu : t.euroMeno)) += somma.Value().toDouble();
    }
    rs->Close();
    return t;
}

qint32 GiornoDaTesto(const QString &Testo)
{
    QDate d;
    return distinta::DataDaTesto(Testo, &d) ? qint32(dao::dayNumber(d)) : 0;
}

qint32 GiornoOggi() { return qint32(dao::dayNumber(distinta::OggiDelProgramma())); }

bool ClienteDaCodice(const QString &Testo, bool *Vuoto)
{
    // The code is cleared first, so every false return leaves CliCodice at 0.
    glCliente.CliCodice = 0;
    *Vuoto = Testo.trimmed().isEmpty();
    if (*Vuoto)
        return true;
    bool ok = false;
    const qint64 codice = Testo.trimmed().toLongLong(&ok);
    // Any number is looked up: 0 or a negative one is a client that does not exist.
    if (!ok || codice > 2147483647 || codice < -2147483647 - 1)
        return false;
    LeggiCliente(qint32(codice));
    // Success is judged by the loaded code being nonzero, so a typed 0 never counts as an existing
    // client.
    return glCliente.CliCodice != 0;
}

void MostraErroreArchivio(const dao::Error &e)
{
    MsgBox(QString::number(e.Number()) + QStringLiteral(": ") + e.Description(), vb::Critical,
           kNomeEseguibile + QStringLiteral(" -ERRORE"));
}

void MostraErroreScrittura(const dao::Error &e)
{
    MsgBox(e.Description() + QLatin1Char('\n') + QStringLiteral("Errore in scrittura: operazione impossibile"),
           vb::Critical, kNomeEseguibile + QStringLiteral(" -ERRORE"));
}

QString TestoLire(double Valore) { return FormattaNumero(Valore, 0); }
QString TestoEuro(double Valore) { return FormattaNumero(Valore, 2); }

}
