#include "statements/Estrazione.h"

#include "dao/Database.h"
#include "dao/Recordset.h"
#include "data/ClienteCorrente.h"
#include "register04/Registro04.h"
#include "shell/Global.h"
#include "shell/SubRoutines.h"
#include "data/SubRecord.h"

namespace statements {
namespace {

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
    glDbLavoro->Execute(QStringLiteral("DELETE FROM WInterMedi"));

    registro04::Filtro filtro;
    filtro.dal = F.dal;
    filtro.al = F.al;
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
    sql += registro04::Condizioni(filtro, parametri);
    sql += QStringLiteral(" AND Distinte04.dstImporto <> 0");
    if (F.gruppo > 0) {
        sql += QStringLiteral(" AND Squadre.Squadra = ?");
        parametri << F.gruppo;
    }
    glSql = sql;
    glDbLavoro->Execute(sql, parametri);
    return QueryLista(F.gruppo > 0);
}

QString QueryLista(bool Gruppo)
{
    return QStringLiteral("SELECT * FROM WInterMedi ")
           + (Gruppo ? QStringLiteral("ORDER BY dstCliente, dstData, dstCodice;")
                     : QStringLiteral("ORDER BY dstData, dstCodice;"));
}

PrimoMovimento LeggiPrimoMovimento(qint32 Dal, qint32 Cliente)
{
    PrimoMovimento p;
    if (Dal != 0 && Cliente != 0)
        return {Cliente, Dal};
    try {
        glRsAppoggio = glDbLavoro->OpenRecordset(
            QStringLiteral("SELECT dstData, dstCliente FROM WInterMedi ORDER BY dstData"), dao::dbOpenSnapshot);
        if (!glRsAppoggio->Eof()) {
            p.cliente = glRsAppoggio->Fields("dstCliente").Value().toInt();
            p.data = glRsAppoggio->Fields("dstData").Value().toInt();
        }
    } catch (...) {
        // An unreadable table leaves both at 0, as an empty one does.
    }
    ChiudiRecordset(glRsAppoggio);
    if (Dal > 0)
        p.data = Dal;
    if (Cliente > 0)
        p.cliente = Cliente;
    return p;
}

void InserisciSaldoIniziale(dao::Recordset &Righe, const SaldoIniziale &S)
{
    Righe.Seek(QStringLiteral("="), kCodiceSaldoIniziale);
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
    LeggiCliente(S.cliente);
    Righe.Fields("CliRagsoc") = glCliente.CliRagsoc.trimmed();
    Righe.Fields("dstCausale") = QStringLiteral("900");
    Righe.Fields("dstCodP") = QStringLiteral(" ");
    Righe.Fields("dstMoneta") = S.moneta;
    // The sign lives in Segno only: every reader negates a "-" row's amount.
    Righe.Fields("dstImporto") = qAbs(S.importo);
    Righe.Fields("Descrizione") = QStringLiteral("Saldo iniziale");
    Righe.Fields("Segno") = S.importo > 0 ? QStringLiteral("+") : QStringLiteral("-");
    Righe.Update();
}

QString ElencoGruppo(qint32 Gruppo, std::vector<qint32> &Membri)
{
    Membri.clear();
    if (Gruppo == 0)
        return QString();
    QString testo;
    RecordsetPtr rs = glDbOperativo->OpenRecordset(
        QStringLiteral("SELECT Cliente FROM Squadre WHERE Squadra = ? ORDER BY Cliente"), dao::dbOpenForwardOnly,
        {Gruppo});
    while (!rs->Eof()) {
        Membri.push_back(rs->Fields("Cliente").Value().toInt());
        testo += QStringLiteral(", ") + QString::number(Membri.back());
        rs->MoveNext();
    }
    rs->Close();
    return testo.mid(2);
}

std::vector<RigaEstratta> LeggiRighe(const QString &Query)
{
    std::vector<RigaEstratta> righe;
    RecordsetPtr rs = glDbLavoro->OpenRecordset(Query, dao::dbOpenForwardOnly);
    dao::Field &codice = rs->Fields("dstCodice");
    dao::Field &data = rs->Fields("dstData");
    dao::Field &cliente = rs->Fields("dstCliente");
    dao::Field &nome = rs->Fields("CliRagsoc");
    dao::Field &moneta = rs->Fields("dstMoneta");
    dao::Field &importo = rs->Fields("dstImporto");
    dao::Field &segno = rs->Fields("Segno");
    while (!rs->Eof()) {
        RigaEstratta r;
        r.dstCodice = codice.Value().toInt();
        r.dstData = data.Value().toInt();
        r.dstCliente = cliente.Value().toInt();
        r.CliRagsoc = nome.Value().toString();
        r.dstMoneta = moneta.Value().toString();
        r.dstImporto = importo.Value().toDouble();
        r.Segno = segno.Value().toString();
        righe.push_back(std::move(r));
        rs->MoveNext();
    }
    rs->Close();
    return righe;
}

}  // namespace statements
