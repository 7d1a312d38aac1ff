/*
 * Wraps the operational database so the tests can seed Clienti and LOCALITA rows with bound
 * parameters and read one first-column value back. rifiuta instead uses the workspace's raw
 * sqlite3 handle. Each helper defaults to glDbOperativo, so the fixture must have opened it before
 * any call.
 */
#pragma once
// What the client-registry tests share: rows written straight into the tables, counts read back.
#include "dao/Database.h"
#include "dao/Recordset.h"
#include "dao/Workspace.h"
#include "shell/Global.h"

#include <QString>
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <QVariantList>

namespace clienti_prova {

inline void esegui(const QString &sql, const QVariantList &p = {}) { glDbOperativo->Execute(sql, p); }

inline qint64 conta(const QString &sql, const QVariantList &p = {}, const DatabasePtr &db = glDbOperativo)
{
    RecordsetPtr rs = db->OpenRecordset(sql, dao::dbOpenSnapshot, p);
    // No Eof check here: the query must return a row, as a COUNT(*) does.
    return rs->Fields(0).Value().toLongLong();
}

inline QVariant valore(const QString &sql, const QVariantList &p = {}, const DatabasePtr &db = glDbOperativo)
{
    RecordsetPtr rs = db->OpenRecordset(sql, dao::dbOpenSnapshot, p);
    // An empty result gives a null QVariant instead of reading a missing row.
    return rs->Eof() ? QVariant() : rs->Fields(0).Value();
}

inline void cliente(qint32 codice, const QString &nome, const QString &cf = QString(), const QString &piva = QString())
{
    // An empty cf or piva is bound as NULL, not as an empty string; CliVisite gets twelve blanks
    // followed by 'S'.
    esegui(QStringLiteral("INSERT INTO Clienti (CliCodice, CliRagsoc, CliCodiceFiscale, CliPartitaIva, CliIndirizzo, "
                          "CliLocalita, CliProvincia, CliVisite) VALUES (?, ?, ?, ?, 'VIA ROMA 1', 'MILANO', 'MI', ?)"),
           {codice, nome, cf.isEmpty() ? QVariant() : QVariant(cf), piva.isEmpty() ? QVariant() : QVariant(piva),
            QString(12, QLatin1Char(' ')) + QLatin1Char('S')});
}

// A TEMP trigger of the connection: the engine refuses the statement the way a locked or
// damaged table would.
inline void rifiuta(const char *evento, const char *tabella)
{
    // %1 fills both the trigger suffix and the table: rifiuta("INSERT", "Clienti") creates
    // rifiuto_Clienti BEFORE INSERT ON "<schema>".Clienti.
    const QString sql = QStringLiteral("CREATE TEMP TRIGGER rifiuto_%1 BEFORE %2 ON \"%3\".%1 BEGIN "
                                       "SELECT RAISE(ABORT, 'scrittura rifiutata'); END")
                            .arg(QLatin1String(tabella), QLatin1String(evento), glDbOperativo->SchemaName());
    // A failed ASSERT returns only from this helper, so the calling test keeps running.
    ASSERT_EQ(sqlite3_exec(glWsOperativo->handle(), sql.toUtf8().constData(), nullptr, nullptr, nullptr), SQLITE_OK);
}

inline void localita(const QString &nome, const QString &cap, const QString &provincia)
{
    esegui(QStringLiteral("INSERT INTO LOCALITA (LocLocalita, LocCAP, LocRegione, LocProvincia, LocPrefisso) "
                          "VALUES (?, ?, 'REG', ?, '0')"),
           {nome, cap, provincia});
}

}
