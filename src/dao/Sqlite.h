#pragma once
// Small RAII helpers over the SQLite C API, for the engine's own use.
#include <QString>
#include <QVariant>
#include <QVariantList>
#include <functional>
#include <memory>
#include <sqlite3.h>

namespace dao {

struct StmtDeleter {
    void operator()(sqlite3_stmt* s) const { sqlite3_finalize(s); }
};
using StmtPtr = std::unique_ptr<sqlite3_stmt, StmtDeleter>;

// Prepares one statement; throws dao::Error on failure. *tail receives the unparsed rest.
StmtPtr prepare(sqlite3* db, const QString& sql, QString* tail = nullptr);
StmtPtr prepare(sqlite3* db, const QByteArray& sql);
// Steps once; true while a row is there. Throws dao::Error on failure (the statement is reset).
bool step(sqlite3* db, sqlite3_stmt* s);
// Resets the statement when leaving the scope, so that no read lock outlives the call.
struct ResetGuard {
    sqlite3_stmt* s;
    ~ResetGuard() { sqlite3_reset(s); }
};
// Runs SQL without parameters and results.
void exec(sqlite3* db, const QString& sql);
// Quotes an identifier for SQL text.
QString quoteId(const QString& name);
QString quoteLiteral(const QString& text);

// A scalar SQL function of the program: its arguments come as program values (integers as
// qlonglong, reals as double, text as QString, Null as a null QVariant), and so does its result.
using SqlFunction = std::function<QVariant(const QVariantList& args)>;
// Registers the function on the connection under name, replacing an earlier one. While a
// statement that uses the earlier one is running, that one stays (it must do the same work).
void createFunction(sqlite3* db, const QString& name, int args, SqlFunction function);

}
