#pragma once
// A database file opened in a workspace. SQL run here sees this file's tables (and, for the work
// database, its links) before those of the other open files: table names standing where a table
// is expected are qualified with this database's schema before SQLite prepares the statement.
//
// Links are rows of the table _Links(Name, SourceTable, SourceFile) of this file. When the file
// is opened the source files of its links are attached too, and a link's name stands for
// "source schema"."source table" in SQL run here and in table-type recordsets opened here.
#include "dao/DaoFwd.h"
#include "dao/DaoTypes.h"
#include "dao/FileCheck.h"
#include "dao/TableDef.h"

#include <QHash>
#include <QString>
#include <QVariantList>
#include <functional>
#include <vector>

namespace dao {

enum class NamePosition;

class Database : public std::enable_shared_from_this<Database> {
    struct Tag {};
    friend class Workspace;

public:
    Database(Tag, WorkspacePtr workspace, QString path, QString schema);
    ~Database();
    Database(const Database&) = delete;
    Database& operator=(const Database&) = delete;

    const QString& Name() const { return m_path; }  // the path it was opened with
    const QString& SchemaName() const { return m_schema; }
    WorkspacePtr workspace() const { return m_ws; }

    // Runs one or more statements; positional "?" parameters take params in order. Returns the
    // number of rows changed (also in RecordsAffected). With failOnError false a statement that
    // breaks a key or validation rule changes nothing and raises nothing, as the engine did
    // without its fail-on-error option; other failures are raised in both cases.
    qint64 Execute(const QString& sql, const QVariantList& params = {}, bool failOnError = true);
    qint64 RecordsAffected() const { return m_affected; }

    // dbOpenTable: source is a table or link name. Otherwise source is SQL text (or a table name)
    // run as a snapshot (read-only) or a dynaset (editable when its rows come from one table).
    RecordsetPtr OpenRecordset(const QString& source, RecordsetType type = dbOpenTable,
                               const QVariantList& params = {});

    // Local tables and links, by name; links flagged valid or not.
    std::vector<TableDef> TableDefs();
    // One definition with its fields and indexes; throws 3265 when there is none.
    TableDef GetTableDef(const QString& name);
    // Creates a link; throws 3010 (name in use), 3024/3044 (no source file), 3011 (no source table).
    void CreateLink(const QString& name, const QString& sourceTable, const QString& sourceFile);
    // Removes a link, or drops a local table; throws 3265 when there is no such name.
    void DeleteTableDef(const QString& name);
    // Reads the table list again and attaches link sources that have appeared since.
    void RefreshTableDefs();
    // The file's structure check (SQLite's quick check), asked for now and run apart, so that
    // opening does not wait for it: from here on the first statement that would write into the
    // file waits for the check (running it then if StartCheck has not), and goes through only
    // once the file is known sound. A damaged file takes no write (3049 naming the file); while
    // the check cannot tell (the file busy, not opened, replaced) a write runs it again and,
    // still without knowing, fails with the error met (3260 for a busy file). done gets each
    // verdict on the application's thread. Asking again checks the file anew.
    void DeferCheck(std::function<void(const FileCheck::Verdict& verdict)> done = {});
    // Runs the check asked for in a thread of its own, now; nothing when it has started already.
    void StartCheck();
    // Waits for the check asked for: its verdict, sound when none was asked for.
    FileCheck::Verdict CheckOutcome();
    // The check asked for has ended (it is not started here); true when none was asked for.
    bool CheckEnded() const;

    // Closes the recordsets opened here and gives the file up.
    void Close();
    bool IsOpen() const { return !m_closed; }

    // --- engine internals ---
    struct Target {
        QString schema;
        QString table;
    };
    // Where a table or link opened by name lives; throws 3078 (none), 3024 (a link's file is
    // missing) or 3011 (a link's source table is missing).
    Target resolveTable(const QString& name);
    QString qualify(const QString& sql);
    std::vector<ColumnInfo> columnsOf(const QString& schema, const QString& table);
    void checkOpen() const;
    void adopt(const RecordsetPtr& rs);

private:
    struct Link {
        QString name;
        QString sourceTable;
        QString sourceFile;
        QString schema;  // empty while the source file is not attached
    };
    void loadNames();
    void loadLinks();
    void attachLink(Link& link);
    void attachLinks();
    bool sourceTableExists(const Link& link);
    bool tableExists(const QString& schema, const QString& table);
    QString resolveInSql(const QString& name, NamePosition where, bool allowAlias);
    void releaseLinks();

    WorkspacePtr m_ws;
    QString m_path;
    QString m_schema;
    bool m_closed = false;
    qint64 m_affected = 0;
    quint64 m_namesGeneration = 0;
    QHash<QString, QString> m_localNames;  // lower-case name -> name (tables and views)
    // SQL text as qualify() gave it, while the names and attached files stay as they were.
    QHash<QString, QString> m_qualified;
    quint64 m_qualifiedGeneration = 0;
    std::vector<Link> m_links;
    std::vector<std::weak_ptr<Recordset>> m_recordsets;
};

}
