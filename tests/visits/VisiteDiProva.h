#pragma once
// What the visits tests share: a base with clients, the settings file in a temporary folder, a
// fixed clock, scripted boxes, and rows written and read straight in the tables.
#include "common/DbFixture.h"
#include "common/Seams.h"
#include "dao/Database.h"
#include "dao/DaoTypes.h"
#include "dao/Recordset.h"
#include "data/SubRecord.h"
#include "shell/Global.h"

#include <QDate>
#include <QTemporaryDir>
#include <QVariantList>

namespace visite_prova {

inline qint32 giorno(int g, int m, int a) { return qint32(dao::dayNumber(QDate(a, m, g))); }

inline QVariant valore(const DatabasePtr &db, const QString &sql, const QVariantList &p = {})
{
    RecordsetPtr rs = db->OpenRecordset(sql, dao::dbOpenSnapshot, p);
    return rs->Eof() ? QVariant() : rs->Fields(0).Value();
}

inline qint64 conta(const DatabasePtr &db, const QString &sql, const QVariantList &p = {})
{
    return valore(db, sql, p).toLongLong();
}

inline void cliente(qint32 codice, const QString &nome, qint32 abbinamento = 0)
{
    glDbOperativo->Execute(QStringLiteral("INSERT INTO Clienti (CliCodice, CliRagsoc, CliIndirizzo, CliLocalita,"
                                          " CliAbbinamento, CliVisite, CliOraVisita) VALUES (?, ?, 'VIA ROMA 1',"
                                          " 'MILANO', ?, ?, '     ')"),
                           {codice, nome, abbinamento, QString(12, QLatin1Char(' ')) + QLatin1Char('S')});
}

// A visit with its running totals: paid in, out, transfers in and out, balance.
inline void visita(qint32 cliente, qint32 data, double versato, double saldo, double prelevato = 0,
                   double trasfP = 0, double trasfN = 0)
{
    glDbVisite->Execute(QStringLiteral("INSERT INTO VisiteN (VsCliente, VsData, VsVersato, VsPrelevato, VsTrasferitoP,"
                                       " VsTrasferitoN, VsSaldo, VsDataSaldo, VsPercAss, VsPercTir, VsTipoElenco)"
                                       " VALUES (?, ?, ?, ?, ?, ?, ?, ?, 0, 0, 'A')"),
                        {cliente, data, versato, prelevato, trasfP, trasfN, saldo, data});
}

inline void abbina(qint32 gruppo, qint32 cliente)
{
    glDbOperativo->Execute(QStringLiteral("INSERT INTO AbbVisite (Abbinamento, AbbCliente) VALUES (?, ?)"),
                           {gruppo, cliente});
}

// The days of a client's visits in the ledger, oldest first.
inline QList<qint32> dateVisite(qint32 cliente)
{
    QList<qint32> d;
    RecordsetPtr rs = glDbVisite->OpenRecordset(QStringLiteral("SELECT VsData FROM VisiteN WHERE VsCliente = ? ORDER BY VsData"),
                                                dao::dbOpenSnapshot, {cliente});
    for (; !rs->Eof(); rs->MoveNext())
        d << qint32(rs->Fields(0).Value().toDouble());
    return d;
}

// A base, settings in a temporary folder, 15/03/2024 on the clock, boxes answered from a script.
class VisiteTest : public DbTest {
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        glFileIni = impostazioni.filePath(QStringLiteral("quorvan.ini"));
        glEsito = 0;
        glCliente = RecordCliente();
        glCodiceEuro = glMonetaBase = QStringLiteral("EUR");
        glCodiceLire = QStringLiteral("ITL");
    }
    void TearDown() override
    {
        if (glApertoClienti)
            ChiudiClienti();
        glFileIni.clear();
    }
    QTemporaryDir impostazioni;
    ScriptedMsgBox box;
    FakeClock orologio{QDateTime(QDate(2024, 3, 15), QTime(10, 0))};
};

}
