/*
 * Fills and reads the statement work table WInterMedi. EstraiMovimenti empties the table, copies
 * the matching register rows in with one INSERT … SELECT built from registro04::Condizioni, and
 * returns the list query that later reads them back. LeggiPrimoMovimento and
 * InserisciSaldoIniziale then work on the extracted rows. RigheQuery streams a list query's rows
 * through cached field pointers, and LeggiRighe collects them into a vector. The shared recordset
 * glRsAppoggio is opened and closed within a single call.
 */
#include "statements/Estrazione.h"

#include "dao/Database.h"
#include "dao/Field.h"
#include "dao/Recordset.h"
#include "data/ClienteCorrente.h"
#include "register04/Registro04.h"
#include "shell/Global.h"
#include "shell/SubRoutines.h"
#include "data/SubRecord.h"

#include <QRegularExpression>

namespace statements {
namespace {

// Column list and SELECT head shared by both join modes; the FROM part is appended per mode. The
// twelve target columns match the twelve selected ones in order.
const QString kInserimento = QStringLiteral(
    "INSERT INTO WInterMedi ( CliRagsoc, dstCodice, dstDitta, dstData, dstCliente, dstCausale, dstMoneta,"
    " dstImporto, dstCodP, dstTrasfer, Descrizione, Segno )"
    " SELECT Clienti.CliRagsoc, Distinte04.dstCodice, Distinte04.dstDitta, Distinte04.dstData,"
    " Distinte04.dstCliente, Distinte04.dstCausale, Distinte04.dstMoneta, Distinte04.dstImporto,"
    " Distinte04.dstCodP, Distinte04.dstTrasfer, DistCausali.Descrizione, DistCausali.Segno");

}  // namespace

QString EstraiMovimenti(const FiltroEstrazione &F)
{
    glSql = QStringLiteral("Delete * From WInterMedi");
    // Rows from the previous extraction are removed first, so they never mix with the new ones.
    glDbLavoro->Execute(QStringLiteral("DELETE FROM WInterMedi"));

    registro04::Filtro filtro;
    filtro.dal = F.dal;
    filtro.al = F.al;
    // In group mode the client is not filtered; the Squadre join and the group condition choose
    // the clients instead.
    filtro.cliente = F.gruppo > 0 ? 0 : F.cliente;
    filtro.ditta = F.ditta;
    filtro.movimenti = F.movimenti;
    filtro.trasferimenti = F.trasferimenti;
    QVariantList parametri;
    QString sql = kInserimento;
    if (F.gruppo > 0)
        sql += QStringLiteral(
            " FROM ((Squadre INNER JOIN Clienti ON Squadre.Cliente = Clienti.CliCodice)"
            " INNER JOIN Distinte04 ON Clienti.CliCodice = Distinte04.dstCliente)"
            " INNER JOIN DistCausali ON Distinte04.dstCausale = DistCausali.Codice");
    else
        sql += QStringLiteral(
            " FROM (Distinte04 INNER JOIN Clienti ON Distinte04.dstCliente = Clienti.CliCodice)"
            " INNER JOIN DistCausali ON Distinte04.dstCausale = DistCausali.Codice");
    // Condizioni adds its own ? values to parametri. The group's value is appended after them,
    // matching the order of the ? marks in the text.
    sql += registro04::Condizioni(filtro, parametri);
    // Zero-amount rows are left out in both modes.
    sql += QStringLiteral(" AND Distinte04.dstImporto <> 0");
    if (F.gruppo > 0) {
        sql += QStringLiteral(" AND Squadre.Squadra = ?");
        parametri << F.gruppo;
    }
    glSql = sql;
    glDbLavoro->Execute(sql, parametri);
    // When a group was extracted, the list query orders by client first.
    return QueryLista(F.gruppo > 0);
}

QString QueryLista(bool Gruppo)
{
    return QStringLiteral("SELECT * FROM WInterMedi ")
           + (Gruppo ? QStringLiteral("ORDER BY dstCliente, dstData, dstCodice;")
                     : QStringLiteral("ORDER BY dstData, dstCodice;"));
}

QString QueryPerData() { return QStringLiteral("SELECT * FROM WInterMedi ORDER BY dstData, dstCodice, dstCliente"); }

PrimoMovimento LeggiPrimoMovimento(qint32 Dal, qint32 Cliente)
{
    PrimoMovimento p;
    // When both values are typed, the table is not read at all.
    if (Dal != 0 && Cliente != 0)
        return {Cliente, Dal};
    try {
        glRsAppoggio = glDbLavoro->OpenRecordset(
            QStringLiteral("SELECT dstData, dstCliente FROM WInterMedi ORDER BY dstData"), dao::dbOpenSnapshot);
        // Only the earliest row by date is used; an empty table leaves both values at 0.
        if (!glRsAppoggio->Eof()) {
            p.cliente = glRsAppoggio->Fields("dstCliente").Value().toInt();
            p.data = glRsAppoggio->Fields("dstData").Value().toInt();
        }
    } catch (...) {
        // An unreadable table leaves both at 0, as an empty one does.
    }
    ChiudiRecordset(glRsAppoggio);
    // Each typed value above 0 overrides only its own field. For example, Dal 0 and Cliente 12
    // give the first row's date with client 12.
    if (Dal > 0)
        p.data = Dal;
    if (Cliente > 0)
        p.cliente = Cliente;
    return p;
}

void InserisciSaldoIniziale(dao::Recordset &Righe, const SaldoIniziale &S)
{
    // Seeks the initial-balance row by its fixed number, so repeated calls edit the row found here
    // rather than adding another.
    Righe.Seek(QStringLiteral("="), kCodiceSaldoIniziale);
    // A zero balance removes any existing row and adds nothing.
    if (S.importo == 0) {
        if (!Righe.NoMatch())
            Righe.Delete();
        return;
    }
    if (Righe.NoMatch()) {
        Righe.AddNew();
        Righe.Fields("dstCodice") = kCodiceSaldoIniziale;
    } else {
        Righe.Edit();
    }
    Righe.Fields("dstDitta") = ValoreTesto(S.ditta, QStringLiteral(" "));
    Righe.Fields("dstData") = S.data;
    Righe.Fields("dstCliente") = S.cliente;
    // Loads the client into glCliente so that its name can be copied into the row.
    LeggiCliente(S.cliente);
    Righe.Fields("CliRagsoc") = glCliente.CliRagsoc.trimmed();
    Righe.Fields("dstCausale") = QStringLiteral("900");
    Righe.Fields("dstCodP") = QStringLiteral(" ");
    Righe.Fields("dstMoneta") = S.moneta;
    // The sign lives in Segno only: every reader negates a "-" row's amount.
    Righe.Fields("dstImporto") = qAbs(S.importo);
    Righe.Fields("Descrizione") = QStringLiteral("Saldo iniziale");
    // Worked example: -150.5 is stored as 150.5 with Segno "-", and 200 as 200 with "+".
    Righe.Fields("Segno") = S.importo > 0 ? QStringLiteral("+") : QStringLiteral("-");
    Righe.Update();
}

QString ElencoGruppo(qint32 Gruppo, std::vector<qint32> &Membri)
{
    Membri.clear();
    // Group 0 gives an empty list and empty text without opening Squadre.
    if (Gruppo == 0)
        return QString();
    QString testo;
    RecordsetPtr rs = glDbOperativo->OpenRecordset(
        QStringLiteral("SELECT Cliente FROM Squadre WHERE Squadra = ? ORDER BY Cliente"), dao::dbOpenForwardOnly,
        {Gruppo});
    while (!rs->Eof()) {
        Membri.push_back(rs->Fields("Cliente").Value().toInt());
        // Each code is prefixed with ", " and mid(2) strips the first prefix. For example, 5 and
        // 12 build ", 5, 12", which becomes "5, 12".
        testo += QStringLiteral(", ") + QString::number(Membri.back());
        rs->MoveNext();
    }
    rs->Close();
    return testo.mid(2);
}

namespace {
// "SELECT * FROM ..." reads only what a statement row holds.
QString soloCampiRiga(const QString &query)
{
    // Matches only a leading SELECT * FROM, case-insensitive and after any whitespace; other
    // queries pass through unchanged.
    static const QRegularExpression tutto(QStringLiteral("^\\s*SELECT\\s+\\*\\s+FROM\\s"),
                                          QRegularExpression::CaseInsensitiveOption);
    QString q = query;
    const QRegularExpressionMatch m = tutto.match(q);
    if (m.hasMatch())
        q.replace(m.capturedStart(), m.capturedLength(),
                  QStringLiteral("SELECT dstCodice, dstData, dstCliente, CliRagsoc, dstMoneta, dstImporto, Segno FROM "));
    return q;
}
}  // namespace

RigheQuery::RigheQuery(const QString &Query)
    : rs_(glDbLavoro->OpenRecordset(soloCampiRiga(Query), dao::dbOpenForwardOnly))
{
    // Each field is looked up by name once here, so Prossima reads values without a lookup per
    // row.
    codice_ = &rs_->Fields("dstCodice");
    data_ = &rs_->Fields("dstData");
    cliente_ = &rs_->Fields("dstCliente");
    nome_ = &rs_->Fields("CliRagsoc");
    moneta_ = &rs_->Fields("dstMoneta");
    importo_ = &rs_->Fields("dstImporto");
    segno_ = &rs_->Fields("Segno");
}

RigheQuery::~RigheQuery() { ChiudiRecordset(rs_); }

void RigheQuery::Primo()
{
    // Opening ran the query: the first pass starts there.
    if (!primaPassata_)
        rs_->MoveFirst();
    // primaPassata_ starts true, so the first Primo only clears it; every later call rewinds with
    // MoveFirst.
    primaPassata_ = false;
}

bool RigheQuery::Prossima(RigaEstratta &r)
{
    // At the end of the rows it returns false and leaves r as last filled.
    if (rs_->Eof())
        return false;
    r.dstCodice = codice_->Value().toInt();
    r.dstData = data_->Value().toInt();
    r.dstCliente = cliente_->Value().toInt();
    r.CliRagsoc = nome_->Value().toString();
    r.dstMoneta = moneta_->Value().toString();
    r.dstImporto = importo_->Value().toDouble();
    r.Segno = segno_->Value().toString();
    // Advances after copying, so the next call sees the following row.
    rs_->MoveNext();
    return true;
}

std::vector<RigaEstratta> LeggiRighe(const QString &Query)
{
    std::vector<RigaEstratta> righe;
    // The recordset is closed by RigheQuery's destructor when sorgente leaves scope.
    RigheQuery sorgente(Query);
    sorgente.Primo();
    RigaEstratta r;
    while (sorgente.Prossima(r))
        righe.push_back(r);
    return righe;
}

}  // namespace statements
