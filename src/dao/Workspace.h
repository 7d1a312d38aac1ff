#pragma once
// One workspace is one SQLite connection. Every database opened through it is a file attached to
// that connection under a schema name of its own, so a transaction of the workspace spans all of
// them. Journal mode is rollback (DELETE) on every file, never WAL.
//
// The connection's main database is an empty private file: SQLite commits a transaction over
// several attached files atomically only when the main database is a file, because the
// super-journal that ties the files' journals together is written beside it. After a crash inside
// such a commit, each file's hot journal is rolled back only while that super-journal still
// exists; without it the journals are taken as stale and dropped, leaving one file committed and
// another not. So the main file lives beside the first database the workspace opens (the
// operator's folder at start-up), where the super-journal survives a reboot that empties the
// temporary folder, and not in the temporary folder. It is named after the host and the process
// (".quorvan-<host>-<pid>-<n>.ws"), removed when the workspace closes, and a new workspace removes
// those that crashed runs of this host left in its folder (never a running program's, never a
// super-journal that a journal still names).
//
// A write transaction takes its locks when it begins and waits for a file that another program
// holds for kBusyTimeoutMs before failing with 3260.
#include "dao/DaoFwd.h"
#include "dao/DaoTypes.h"
#include "dao/FileCheck.h"

#include <QString>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

namespace dao {

class Workspace : public std::enable_shared_from_this<Workspace> {
    struct Tag {};

public:
    explicit Workspace(Tag);
    ~Workspace();
    Workspace(const Workspace&) = delete;
    Workspace& operator=(const Workspace&) = delete;

    // A new connection of its own.
    static WorkspacePtr Create();
    // The program's one workspace: the same object for every caller while anyone holds it; once
    // every handle is released the connection closes and the next call opens a new one.
    static WorkspacePtr Default();

    // How long a statement waits for a file that another connection holds.
    static constexpr int kBusyTimeoutMs = 5000;

    // Opens (attaches) a database file; throws 3024 (no such file), 3044 (no such folder),
    // 3343 (not a database), 3049 (damaged), 3260 (kept busy by another program past the wait),
    // 3051 (cannot be opened).
    DatabasePtr OpenDatabase(const QString& path);

    // Transactions nest up to five levels (inner ones are savepoints).
    void BeginTrans();
    void CommitTrans();
    void Rollback();
    int TransactionLevel() const { return m_level; }

    // Closes every database (and its recordsets) and the connection.
    void Close();
    bool IsOpen() const { return !m_closed; }
    // The connection's main file; empty until the first database is opened.
    const QString& MainPath() const { return m_mainPath; }

    // --- engine internals ---
    sqlite3* handle() const;
    // Bumped by every change made through the engine; recordsets refetch buffered rows after it.
    quint64 generation() const { return m_generation; }
    void touch() { ++m_generation; }
    quint64 schemaGeneration() const { return m_schemaGeneration; }
    void touchSchema() { ++m_schemaGeneration; ++m_generation; }
    // Bumped only when a table, index or link is defined or dropped (not by attaching a file):
    // the names a database holds change only then.
    quint64 definitionGeneration() const { return m_definitionGeneration; }
    void touchDefinitions() { ++m_definitionGeneration; touchSchema(); }
    // Attaches a file (or takes one more reference to it); returns its schema name.
    QString attach(const QString& path);
    // One more reference to a file already attached under that schema name.
    void retain(const QString& schema);
    void release(const QString& schema);
    void forget(Database* db);
    // Prepared statements of query recordsets, kept by their text: opening the same query again
    // skips the preparing, which checks the schema of every attached file. Take returns a kept
    // statement (the caller owns it) or null; keep resets it, clears its values and owns it.
    sqlite3_stmt* takeStatement(const QString& sql);
    void keepStatement(const QString& sql, sqlite3_stmt* statement);
    // A new structure check of the file attached under schema, found at path (see
    // Database::DeferCheck); it replaces an earlier one. A statement that would write into the
    // file goes through only once a check has found it sound: it waits for the check (running it
    // again when it ended without knowing) and is refused when the file is damaged (3049) or when
    // the check still cannot tell (the engine error met meanwhile, 3260 for a busy file).
    std::shared_ptr<FileCheck> holdWrites(const QString& schema, const QString& path,
                                          std::function<void(const FileCheck::Verdict&)> done);
    std::shared_ptr<FileCheck> fileCheck(const QString& schema) const;

private:
    struct Attachment {
        quint64 device = 0, inode = 0;   // one file reached through any path is attached once
        QString schema;
        int refs = 0;
    };
    QString uniqueSchema(const QString& path) const;
    void detachUnused();
    // Opens the connection with its main file in folder (the temporary folder when that cannot
    // hold it).
    void connect(const QString& folder);
    void dropKeptStatements();
    static int authorize(void* workspace, int action, const char*, const char*, const char* schema, const char*);

    sqlite3* m_db = nullptr;
    bool m_closed = false;
    QString m_mainPath;
    int m_level = 0;
    quint64 m_generation = 1;
    quint64 m_schemaGeneration = 1;
    quint64 m_definitionGeneration = 1;
    std::vector<Attachment> m_attached;
    std::vector<std::weak_ptr<Database>> m_databases;
    struct KeptStatement {
        QString sql;
        sqlite3_stmt* statement;
    };
    std::vector<KeptStatement> m_kept;  // the most recently kept last
    std::vector<std::pair<QString, std::shared_ptr<FileCheck>>> m_checks;  // by schema
};

}
