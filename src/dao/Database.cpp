/*
 * Implements a database file opened in a workspace. Local table and view names are cached until
 * the workspace's definition generation changes, and links are read from _Links with their source
 * files attached through the workspace. Each attach or retain made here is matched by a release in
 * releaseLinks, CreateLink or DeleteTableDef. Execute passes SQL through qualify, which rewrites
 * table names via resolveInSql and caches the result, then prepares and steps each statement in
 * turn. Recordsets are held weakly so that Close can close those still alive, and the deferred
 * file check is handed to the workspace by schema.
 */
#include "dao/Database.h"

#include "dao/DaoError.h"
#include "dao/FileCheck.h"
#include "dao/Recordset.h"
#include "dao/Sqlite.h"
#include "dao/SqlText.h"
#include "dao/Workspace.h"

#include <QFileInfo>
#include <QHash>
#include <QSet>
#include <QRegularExpression>
#include <algorithm>

namespace dao {

namespace {
const QString kLinks = QStringLiteral("_Links");

// The failures that Execute swallows when failOnError is false: duplicate key, Null not allowed,
// validation rule and related record required.
bool isConstraint(int number)
{
    return number == errDuplicateKey || number == errNullNotAllowed || number == errValidationRule
        || number == errRelatedRecordRequired;
}
}

Database::Database(Tag, WorkspacePtr workspace, QString path, QString schema)
    : m_ws(std::move(workspace)), m_path(std::move(path)), m_schema(std::move(schema))
{
}

// A database dropped without Close still gives its schema and link sources back, but only while
// the workspace is open; unlike Close, it does not call forget.
Database::~Database()
{
    if (!m_closed && m_ws && m_ws->IsOpen()) {
        releaseLinks();
        m_ws->release(m_schema);
    }
}

void Database::checkOpen() const
{
    if (m_closed || !m_ws->IsOpen())
        raise(errObjectInvalid);
}

void Database::Close()
{
    if (m_closed)
        return;
    // Loops over a copy, so the loop does not rely on m_recordsets staying unchanged while each
    // recordset closes.
    const auto rss = m_recordsets;
    for (const auto& w : rss)
        if (auto rs = w.lock())
            rs->Close();
    m_recordsets.clear();
    // Set before releasing, so checkOpen fails from here on even if a release throws.
    m_closed = true;
    if (m_ws->IsOpen()) {
        releaseLinks();
        m_ws->release(m_schema);
    }
    m_ws->forget(this);
}

void Database::adopt(const RecordsetPtr& rs)
{
    // Expired entries are pruned on each adopt, so the list grows only with recordsets still
    // alive.
    std::erase_if(m_recordsets, [](const std::weak_ptr<Recordset>& w) { return w.expired(); });
    m_recordsets.push_back(rs);
}

bool Database::tableExists(const QString& schema, const QString& table)
{
    sqlite3* h = m_ws->handle();
    StmtPtr s = prepare(h, QStringLiteral("SELECT 1 FROM %1.sqlite_master WHERE type IN ('table','view') AND name = ? COLLATE NOCASE")
                               .arg(quoteId(schema)));
    bindValue(s.get(), 1, table);
    return step(h, s.get());
}

void Database::loadNames()
{
    // Reloads only when the workspace's definition generation has moved; RefreshTableDefs zeroes
    // m_namesGeneration to force a reload.
    if (m_namesGeneration == m_ws->definitionGeneration())
        return;
    sqlite3* h = m_ws->handle();
    m_localNames.clear();
    StmtPtr s = prepare(h, QStringLiteral("SELECT name FROM %1.sqlite_master WHERE type IN ('table','view')").arg(quoteId(m_schema)));
    while (step(h, s.get())) {
        const QString name = readColumn(s.get(), 0, dbText).toString();
        // Keyed by the lower-cased name, e.g. "Clienti" under "clienti", keeping the stored
        // spelling for quoting.
        m_localNames.insert(name.toLower(), name);
    }
    m_namesGeneration = m_ws->definitionGeneration();
}

void Database::attachLink(Link& link)
{
    if (!link.schema.isEmpty())
        return;
    // A link whose file is missing, or one met inside a transaction, keeps an empty schema;
    // resolveTable or a later attachLinks retries it.
    if (!QFileInfo(link.sourceFile).isFile() || m_ws->TransactionLevel() > 0)
        return;
    try {
        link.schema = m_ws->attach(link.sourceFile);
    } catch (const Error&) {
        link.schema.clear();  // not a database or not readable: the link stays invalid
    }
}

void Database::attachLinks()
{
    m_qualified.clear();
    // Many links share a source file: look each file up once.
    QHash<QString, QString> schemaOfFile;
    for (auto& l : m_links) {
        if (!l.schema.isEmpty())
            continue;
        const auto seen = schemaOfFile.constFind(l.sourceFile);
        if (seen == schemaOfFile.constEnd()) {
            attachLink(l);
            schemaOfFile.insert(l.sourceFile, l.schema);
        } else if (!seen->isEmpty()) {
            // One retain per further link on the same file keeps the counts even: three links to
            // one file give one attach, two retains and three releases.
            m_ws->retain(*seen);
            l.schema = *seen;
        }
    }
}

void Database::releaseLinks()
{
    m_qualified.clear();
    for (auto& l : m_links)
        if (!l.schema.isEmpty())
            m_ws->release(l.schema);
    m_links.clear();
}

void Database::loadLinks()
{
    releaseLinks();
    loadNames();
    // Without a _Links table the database has no links.
    if (!m_localNames.contains(kLinks.toLower()))
        return;
    sqlite3* h = m_ws->handle();
    {
        // Rows come back in insertion order, so m_links keeps the order in which the links were
        // created.
        StmtPtr s = prepare(h, QStringLiteral("SELECT Name, SourceTable, SourceFile FROM %1.%2 ORDER BY rowid")
                                   .arg(quoteId(m_schema), quoteId(kLinks)));
        while (step(h, s.get()))
            m_links.push_back({readColumn(s.get(), 0, dbText).toString(), readColumn(s.get(), 1, dbText).toString(),
                               readColumn(s.get(), 2, dbText).toString(), {}});
    }
    attachLinks();
}

bool Database::sourceTableExists(const Link& link)
{
    if (!link.schema.isEmpty())
        return tableExists(link.schema, link.sourceTable);
    if (!QFileInfo(link.sourceFile).isFile())
        return false;
    // Not attached (inside a transaction): look into the file through a connection of its own.
    sqlite3* other = nullptr;
    bool found = false;
    // A separate read-only connection is used, closed again whether or not it opened;
    // sqlite3_close_v2 accepts a null handle.
    if (sqlite3_open_v2(QFileInfo(link.sourceFile).absoluteFilePath().toUtf8().constData(), &other, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        sqlite3_stmt* s = nullptr;
        if (sqlite3_prepare_v2(other, "SELECT 1 FROM sqlite_master WHERE type IN ('table','view') AND name = ? COLLATE NOCASE", -1, &s, nullptr) == SQLITE_OK) {
            bindValue(s, 1, link.sourceTable);
            found = sqlite3_step(s) == SQLITE_ROW;
        }
        sqlite3_finalize(s);
    }
    sqlite3_close_v2(other);
    return found;
}

// Local tables and views win over links, except _Links itself, which is never opened as a table. A
// link is attached on demand here, so inside a transaction an unattached link raises
// errCannotOpenFile.
Database::Target Database::resolveTable(const QString& name)
{
    checkOpen();
    loadNames();
    const auto local = m_localNames.constFind(name.toLower());
    if (local != m_localNames.constEnd() && name.compare(kLinks, Qt::CaseInsensitive) != 0)
        return {m_schema, *local};
    for (auto& l : m_links) {
        if (l.name.compare(name, Qt::CaseInsensitive) != 0)
            continue;
        if (!QFileInfo(l.sourceFile).isFile())
            raise(errFileNotFound, l.sourceFile);
        attachLink(l);
        if (l.schema.isEmpty())
            raise(errCannotOpenFile, l.sourceFile);
        if (!tableExists(l.schema, l.sourceTable))
            raise(errObjectNotFound, l.sourceTable);
        return {l.schema, l.sourceTable};
    }
    raise(errTableNotFound, name);
}

QString Database::resolveInSql(const QString& name, NamePosition where, bool allowAlias)
{
    // A name being defined always goes into this database's schema, even when a link of that name
    // exists.
    if (where == NamePosition::Define)
        return quoteId(m_schema) + QLatin1Char('.') + quoteId(name);
    // Relies on m_localNames as qualify has just loaded it.
    const auto local = m_localNames.constFind(name.toLower());
    if (local != m_localNames.constEnd())
        return quoteId(m_schema) + QLatin1Char('.') + quoteId(name);
    for (const auto& l : m_links) {
        if (l.name.compare(name, Qt::CaseInsensitive) != 0)
            continue;
        if (l.schema.isEmpty())  // an invalid link: let the statement fail on it as a missing table
            return quoteId(m_schema) + QLatin1Char('.') + quoteId(name);
        QString text = quoteId(l.schema) + QLatin1Char('.') + quoteId(l.sourceTable);
        // When the link name differs from the source table, the alias keeps column references
        // written with the link name working, e.g. link Orders on source Ordini gives the source
        // table AS Orders.
        if (allowAlias && l.sourceTable.compare(l.name, Qt::CaseInsensitive) != 0)
            text += QStringLiteral(" AS ") + quoteId(l.name);
        return text;
    }
    // Neither local nor a link: the empty result leaves the name to qualifyTableNames.
    return {};
}

QString Database::qualify(const QString& sql)
{
    loadNames();
    // The cache is cleared when the schema generation moves, and once it exceeds 512 texts, to
    // bound its size.
    if (m_qualifiedGeneration != m_ws->schemaGeneration() || m_qualified.size() > 512) {
        m_qualified.clear();
        m_qualifiedGeneration = m_ws->schemaGeneration();
    }
    if (const auto found = m_qualified.constFind(sql); found != m_qualified.constEnd())
        return found.value();
    const QString text = qualifyTableNames(sql, [this](const QString& name, NamePosition where, bool alias) {
        return resolveInSql(name, where, alias);
    });
    m_qualified.insert(sql, text);
    return text;
}

qint64 Database::Execute(const QString& sql, const QVariantList& params, bool failOnError)
{
    checkOpen();
    sqlite3* h = m_ws->handle();
    m_affected = 0;
    QString text = qualify(sql);
    int nextParam = 0;
    bool definition = false;
    try {
        // Each pass prepares the first statement of text and continues with the tail SQLite
        // reports.
        while (!text.trimmed().isEmpty()) {
            QString tail;
            StmtPtr s = prepare(h, text, &tail);
            if (!s)
                break;  // only blanks or comments were left
            const int count = sqlite3_bind_parameter_count(s.get());
            for (int i = 1; i <= count; ++i)
                bindValue(s.get(), i, nextParam < params.size() ? params[nextParam++] : QVariant());
            definition = definition || isDefinition(text);
            // Steps to the end; any rows returned are discarded.
            while (step(h, s.get())) {
            }
            // sqlite3_changes64 keeps the count of the last write, so read-only statements are
            // skipped to avoid counting it twice.
            if (!sqlite3_stmt_readonly(s.get()))
                m_affected += sqlite3_changes64(h);
            m_ws->touch();
            text = tail;
        }
    } catch (const Error& e) {
        // Earlier statements of the batch may already have changed definitions, so they are marked
        // changed even on failure.
        if (definition || isDefinition(sql))
            m_ws->touchDefinitions();
        if (!failOnError && isConstraint(e.Number()))
            return 0;
        throw;
    }
    if (definition)
        m_ws->touchDefinitions();
    return m_affected;
}

RecordsetPtr Database::OpenRecordset(const QString& source, RecordsetType type, const QVariantList& params)
{
    checkOpen();
    auto rs = std::make_shared<Recordset>(Recordset::Tag{}, shared_from_this(), type);
    if (type == dbOpenTable) {
        rs->openTable(source);
    } else {
        const QString trimmed = source.trimmed();
        // Text without whitespace is taken as a table name: "Clienti" becomes SELECT * FROM the
        // quoted name, while "SELECT * FROM x" runs as written.
        const bool bare = std::none_of(trimmed.begin(), trimmed.end(), [](QChar c) { return c.isSpace(); });
        rs->openQuery(bare ? QStringLiteral("SELECT * FROM ") + quoteId(trimmed) : source, params);
    }
    adopt(rs);
    return rs;
}

std::vector<ColumnInfo> Database::columnsOf(const QString& schema, const QString& table)
{
    sqlite3* h = m_ws->handle();
    QString createSql;
    {
        StmtPtr s = prepare(h, QStringLiteral("SELECT sql FROM %1.sqlite_master WHERE name = ? COLLATE NOCASE").arg(quoteId(schema)));
        bindValue(s.get(), 1, table);
        if (step(h, s.get()))
            createSql = readColumn(s.get(), 0, dbText).toString();
    }
    // The AUTOINCREMENT test is made on the whole CREATE text. Only a primary key column declared
    // exactly INTEGER is then flagged as autonumber.
    const bool autoIncrement = createSql.contains(QLatin1String("AUTOINCREMENT"), Qt::CaseInsensitive);
    std::vector<ColumnInfo> cols;
    StmtPtr s = prepare(h, QStringLiteral("PRAGMA %1.table_info(%2)").arg(quoteId(schema), quoteId(table)));
    while (step(h, s.get())) {
        ColumnInfo c = columnFromDeclared(readColumn(s.get(), 1, dbText).toString(), readColumn(s.get(), 2, dbText).toString());
        // table_info columns: 1 name, 2 declared type, 3 notnull, 5 position in the primary key (0
        // when not part of it).
        c.notNull = sqlite3_column_int(s.get(), 3) != 0;
        if (sqlite3_column_int(s.get(), 5) > 0 && autoIncrement && c.declared.trimmed().toUpper() == QLatin1String("INTEGER"))
            c.attributes |= dbAutoIncrField;
        cols.push_back(c);
    }
    return cols;
}

std::vector<TableDef> Database::TableDefs()
{
    checkOpen();
    RefreshTableDefs();
    std::vector<TableDef> out;
    for (const auto& name : m_localNames) {
        if (name.startsWith(QLatin1String("sqlite_"), Qt::CaseInsensitive) || name.compare(kLinks, Qt::CaseInsensitive) == 0)
            continue;
        TableDef t;
        t.Name = name;
        t.SourceTableName = name;
        out.push_back(t);
    }
    // Many links share one attached file: its table names are read once, folded as NOCASE folds
    // them (ASCII only).
    QHash<QString, QSet<QByteArray>> tabelle;
    sqlite3* h = m_ws->handle();
    for (const auto& l : m_links) {
        TableDef t;
        t.Name = l.name;
        t.SourceTableName = l.sourceTable;
        t.Connect = QStringLiteral(";DATABASE=") + l.sourceFile;
        t.Attributes = dbAttachedTable;
        // An unattached link is checked through its own connection on the file.
        if (l.schema.isEmpty()) {
            t.Valid = sourceTableExists(l);
        } else {
            // Names of each attached schema are read once, for all the links that use it.
            auto nomi = tabelle.find(l.schema);
            if (nomi == tabelle.end()) {
                nomi = tabelle.insert(l.schema, {});
                StmtPtr s = prepare(h, QStringLiteral("SELECT name FROM %1.sqlite_master WHERE type IN ('table','view')").arg(quoteId(l.schema)));
                while (step(h, s.get()))
                    nomi->insert(readColumn(s.get(), 0, dbText).toString().toUtf8().toLower());
            }
            t.Valid = nomi->contains(l.sourceTable.toUtf8().toLower());
        }
        out.push_back(t);
    }
    // Local tables and links are merged into one list ordered case-insensitively.
    std::sort(out.begin(), out.end(), [](const TableDef& a, const TableDef& b) {
        return a.Name.compare(b.Name, Qt::CaseInsensitive) < 0;
    });
    return out;
}

TableDef Database::GetTableDef(const QString& name)
{
    checkOpen();
    // Goes through TableDefs, so the names and links are refreshed first.
    for (TableDef t : TableDefs()) {
        if (t.Name.compare(name, Qt::CaseInsensitive) != 0)
            continue;
        // An invalid link comes back without fields or indexes.
        if (t.IsLink() && !t.Valid)
            return t;
        const Target where = resolveTable(t.Name);
        t.Fields = columnsOf(where.schema, where.table);
        sqlite3* h = m_ws->handle();
        StmtPtr list = prepare(h, QStringLiteral("PRAGMA %1.index_list(%2)").arg(quoteId(where.schema), quoteId(where.table)));
        // Only indexes named table + "__" + index are reported, with the prefix stripped:
        // "Clienti__PK" gives "PK". Automatic indexes are skipped.
        const QString prefix = where.table + QStringLiteral("__");
        while (step(h, list.get())) {
            const QString indexName = readColumn(list.get(), 1, dbText).toString();
            if (!indexName.startsWith(prefix, Qt::CaseInsensitive))
                continue;
            IndexDef idx;
            idx.Name = indexName.mid(prefix.size());
            idx.Unique = sqlite3_column_int(list.get(), 2) != 0;
            StmtPtr info = prepare(h, QStringLiteral("PRAGMA %1.index_info(%2)").arg(quoteId(where.schema), quoteId(indexName)));
            // Column 2 of index_info is the column name, listed in index order.
            while (step(h, info.get()))
                idx.Fields << readColumn(info.get(), 2, dbText).toString();
            t.Indexes.push_back(idx);
        }
        return t;
    }
    raise(errItemNotFound);
}

void Database::CreateLink(const QString& name, const QString& sourceTable, const QString& sourceFile)
{
    checkOpen();
    loadNames();
    if (m_localNames.contains(name.toLower()))
        raise(errTableExists, name);
    for (const auto& l : m_links)
        if (l.name.compare(name, Qt::CaseInsensitive) == 0)
            raise(errTableExists, name);
    Link link{name, sourceTable, sourceFile, {}};
    link.schema = m_ws->attach(sourceFile);  // 3024/3044/3343 as for opening the file
    // Released on a missing source table so the attach above stays balanced.
    if (!tableExists(link.schema, sourceTable)) {
        m_ws->release(link.schema);
        raise(errObjectNotFound, sourceTable);
    }
    try {
        Execute(QStringLiteral("CREATE TABLE IF NOT EXISTS %1.%2(Name TEXT PRIMARY KEY COLLATE NOCASE, SourceTable TEXT, SourceFile TEXT)")
                    .arg(quoteId(m_schema), quoteId(kLinks)));
        Execute(QStringLiteral("INSERT INTO %1.%2(Name, SourceTable, SourceFile) VALUES(?, ?, ?)").arg(quoteId(m_schema), quoteId(kLinks)),
                {name, sourceTable, sourceFile});
    } catch (...) {
        m_ws->release(link.schema);
        throw;
    }
    // The link is kept in memory only once its row is stored.
    m_links.push_back(link);
    m_ws->touchDefinitions();
}

void Database::DeleteTableDef(const QString& name)
{
    checkOpen();
    for (auto it = m_links.begin(); it != m_links.end(); ++it) {
        if (it->name.compare(name, Qt::CaseInsensitive) != 0)
            continue;
        Execute(QStringLiteral("DELETE FROM %1.%2 WHERE Name = ?").arg(quoteId(m_schema), quoteId(kLinks)), {it->name});
        // Copied before erase, which invalidates it.
        const QString schema = it->schema;
        m_links.erase(it);
        if (!schema.isEmpty())
            m_ws->release(schema);
        m_ws->touchDefinitions();
        return;
    }
    loadNames();
    const auto local = m_localNames.constFind(name.toLower());
    // _Links cannot be dropped through here even though it is a local table.
    if (local == m_localNames.constEnd() || name.compare(kLinks, Qt::CaseInsensitive) == 0)
        raise(errItemNotFound);
    Execute(QStringLiteral("DROP TABLE %1.%2").arg(quoteId(m_schema), quoteId(*local)));
}

void Database::RefreshTableDefs()
{
    checkOpen();
    // Forces loadNames to read again. attachLinks then retries links still without a schema, e.g.
    // a source file that now exists or a transaction that has ended.
    m_namesGeneration = 0;
    m_qualified.clear();
    loadNames();
    attachLinks();
}

void Database::DeferCheck(std::function<void(const FileCheck::Verdict&)> done)
{
    checkOpen();
    // The workspace gets the absolute path of the file.
    m_ws->holdWrites(m_schema, QFileInfo(m_path).absoluteFilePath(), std::move(done));
}

void Database::StartCheck()
{
    checkOpen();
    // fileCheck yields nothing when no check has been asked for.
    if (const auto check = m_ws->fileCheck(m_schema))
        check->start();
}

FileCheck::Verdict Database::CheckOutcome()
{
    checkOpen();
    if (const auto check = m_ws->fileCheck(m_schema))
        return check->wait();
    FileCheck::Verdict sound;
    sound.outcome = FileCheck::Outcome::Sound;
    return sound;
}

bool Database::CheckEnded() const
{
    checkOpen();
    const auto check = m_ws->fileCheck(m_schema);
    return !check || check->finished();
}

}
