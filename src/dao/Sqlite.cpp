/*
 * Wraps the SQLite calls the engine needs so that failures raise dao errors: preparing, stepping,
 * running plain SQL, quoting, and registering program functions. callFunction bridges a registered
 * SqlFunction and SQLite: it receives the function object as user data and converts arguments and
 * the result between sqlite3_value and QVariant. The connection owns that object and deletes it
 * through the destroy callback.
 */
#include "dao/Sqlite.h"

#include "dao/DaoError.h"

namespace dao {

// Prepares with SQLITE_PREPARE_PERSISTENT, the SQLite hint for statements that are kept and
// reused; any text after the first statement is ignored.
StmtPtr prepare(sqlite3* db, const QByteArray& sql)
{
    sqlite3_stmt* s = nullptr;
    const int rc = sqlite3_prepare_v3(db, sql.constData(), int(sql.size()), SQLITE_PREPARE_PERSISTENT, &s, nullptr);
    if (rc != SQLITE_OK)
        raiseSqlite(db, sqlite3_extended_errcode(db));
    return StmtPtr(s);
}

// rest points into the UTF-8 bytes, so the tail length is computed in bytes before it is turned
// back into a QString.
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
    // The code and message are read before sqlite3_reset, which can replace the connection's error
    // state; numberForSqlite maps them to the engine's error number and may fill in object and
    // reason.
    const int ext = sqlite3_extended_errcode(db);
    const QString msg = QString::fromUtf8(sqlite3_errmsg(db));
    sqlite3_reset(s);
    QString object, reason = msg;
    const int number = numberForSqlite(ext, msg, &object, &reason);
    raise(number, object, reason);
}

void exec(sqlite3* db, const QString& sql)
{
    char* err = nullptr;
    // The error text from sqlite3_exec is freed unread; the error is reported from the
    // connection's extended code instead.
    const int rc = sqlite3_exec(db, sql.toUtf8().constData(), nullptr, nullptr, &err);
    sqlite3_free(err);
    if (rc != SQLITE_OK)
        raiseSqlite(db, sqlite3_extended_errcode(db));
}

QString quoteId(const QString& name)
{
    // Embedded quotes are doubled, so a"b becomes "a""b"; quoteLiteral does the same with single
    // quotes, so it's becomes 'it''s'.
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

namespace {

QVariant valueOf(sqlite3_value* v)
{
    switch (sqlite3_value_type(v)) {
    case SQLITE_NULL: return {};
    case SQLITE_INTEGER: return qlonglong(sqlite3_value_int64(v));
    case SQLITE_FLOAT: return sqlite3_value_double(v);
    case SQLITE_BLOB:
        return QByteArray(static_cast<const char*>(sqlite3_value_blob(v)), sqlite3_value_bytes(v));
    default:
        // sqlite3_value_bytes is called after sqlite3_value_text, so it gives the UTF-8 length in
        // bytes.
        return QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_value_text(v)), sqlite3_value_bytes(v));
    }
}

void callFunction(sqlite3_context* context, int count, sqlite3_value** values)
{
    const auto* f = static_cast<const SqlFunction*>(sqlite3_user_data(context));
    QVariantList args;
    args.reserve(count);
    for (int i = 0; i < count; ++i)
        args << valueOf(values[i]);
    QVariant r;
    try {
        // An exception derived from std::exception becomes an SQL error carrying its message.
        r = (*f)(args);
    } catch (const std::exception& e) {
        sqlite3_result_error(context, e.what(), -1);
        return;
    }
    // Bool and the integer types become 64-bit integers. Any other type, qulonglong and QByteArray
    // included, is returned as text unless null. SQLITE_TRANSIENT makes SQLite copy the bytes,
    // because t is destroyed on return.
    switch (r.typeId()) {
    case QMetaType::UnknownType:
        sqlite3_result_null(context);
        break;
    case QMetaType::Bool:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
        sqlite3_result_int64(context, r.toLongLong());
        break;
    case QMetaType::Double:
    case QMetaType::Float:
        sqlite3_result_double(context, r.toDouble());
        break;
    default:
        if (r.isNull()) {
            sqlite3_result_null(context);
        } else {
            const QByteArray t = r.toString().toUtf8();
            sqlite3_result_text(context, t.constData(), int(t.size()), SQLITE_TRANSIENT);
        }
    }
}

} // namespace

void createFunction(sqlite3* db, const QString& name, int args, SqlFunction function)
{
    // The heap copy is handed to SQLite together with a destroy callback that deletes it when the
    // registration is dropped.
    auto* f = new SqlFunction(std::move(function));
    const int rc = sqlite3_create_function_v2(db, name.toUtf8().constData(), args, SQLITE_UTF8, f, callFunction,
                                              nullptr, nullptr, [](void* p) { delete static_cast<SqlFunction*>(p); });
    if (rc == SQLITE_BUSY)
        return;  // in use by a running statement: the one registered stays
    if (rc != SQLITE_OK)
        raiseSqlite(db, rc);
}

}
