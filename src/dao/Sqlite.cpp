#include "dao/Sqlite.h"

#include "dao/DaoError.h"

namespace dao {

StmtPtr prepare(sqlite3* db, const QByteArray& sql)
{
    sqlite3_stmt* s = nullptr;
    const int rc = sqlite3_prepare_v3(db, sql.constData(), int(sql.size()), SQLITE_PREPARE_PERSISTENT, &s, nullptr);
    if (rc != SQLITE_OK)
        raiseSqlite(db, sqlite3_extended_errcode(db));
    return StmtPtr(s);
}

StmtPtr prepare(sqlite3* db, const QString& sql, QString* tail)
{
    const QByteArray u = sql.toUtf8();
    sqlite3_stmt* s = nullptr;
    const char* rest = nullptr;
    const int rc = sqlite3_prepare_v2(db, u.constData(), int(u.size()), &s, &rest);
    if (rc != SQLITE_OK)
        raiseSqlite(db, sqlite3_extended_errcode(db));
    if (tail)
        *tail = rest ? QString::fromUtf8(rest, int(u.constData() + u.size() - rest)) : QString();
    return StmtPtr(s);
}

bool step(sqlite3* db, sqlite3_stmt* s)
{
    const int rc = sqlite3_step(s);
    if (rc == SQLITE_ROW)
        return true;
    if (rc == SQLITE_DONE)
        return false;
    const int ext = sqlite3_extended_errcode(db);
    const QString msg = QString::fromUtf8(sqlite3_errmsg(db));
    sqlite3_reset(s);
    QString object;
    const int number = numberForSqlite(ext, msg, &object);
    raise(number, object, msg);
}

void exec(sqlite3* db, const QString& sql)
{
    char* err = nullptr;
    const int rc = sqlite3_exec(db, sql.toUtf8().constData(), nullptr, nullptr, &err);
    sqlite3_free(err);
    if (rc != SQLITE_OK)
        raiseSqlite(db, sqlite3_extended_errcode(db));
}

QString quoteId(const QString& name)
{
    QString q = name;
    q.replace(QLatin1Char('"'), QLatin1String("\"\""));
    return QLatin1Char('"') + q + QLatin1Char('"');
}

QString quoteLiteral(const QString& text)
{
    QString q = text;
    q.replace(QLatin1Char('\''), QLatin1String("''"));
    return QLatin1Char('\'') + q + QLatin1Char('\'');
}

}
