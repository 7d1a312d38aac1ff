/*
 * Manages one SQLite connection with a private main file, and attaches each opened database file
 * to it under its own schema name with a reference count. OpenDatabase goes through attach, which
 * reuses the attachment of a file with the same device and inode or attaches a new one. release
 * and the end of a transaction call detachUnused, which detaches unreferenced files once no
 * transaction level is open. Level 1 maps to BEGIN IMMEDIATE, COMMIT and ROLLBACK, and deeper
 * levels to numbered savepoints. Kept statements and per-schema file checks share the connection
 * and are dropped before detaching or closing; the authorizer consults those checks on every
 * write.
 */
#include "dao/Workspace.h"

#include "dao/DaoError.h"
#include "dao/Database.h"
#include "dao/FileCheck.h"
#include "dao/Sqlite.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QUrl>

#include <atomic>
#include <cerrno>
#include <limits>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

namespace dao {

namespace {
// The deepest level BeginTrans allows: level 1 is the real transaction, and levels 2 to 5 are
// savepoints dao_2 to dao_5.
constexpr int kMaxNesting = 5;

// The regular expression in removeLeftovers spells out this same text, so a change here needs the
// same change there.
const QString kMainPrefix = QStringLiteral(".quorvan-");
const QString kMainSuffix = QStringLiteral(".ws");

// The host's name as it may stand in a file name.
QString hostName()
{
    // The buffer is zero-filled and gethostname is given one byte less than its size, so the name
    // stays NUL-terminated even when it is truncated.
    char buf[256] = {};
    if (::gethostname(buf, sizeof buf - 1) != 0)
        return QStringLiteral("host");
    QString name;
    // Non-ASCII characters and every character that is not a letter or digit become underscores;
    // e.g. "pc-01.lan" becomes "pc_01_lan".
    for (const QChar c : QString::fromLocal8Bit(buf))
        name += (c.isLetterOrNumber() && c.unicode() < 128) ? c : QLatin1Char('_');
    return name.isEmpty() ? QStringLiteral("host") : name;
}

// Signal 0 only probes: success, or any error other than ESRCH (such as EPERM for another user's
// process), counts as running. A pid that is not positive or is beyond pid_t counts as gone.
bool processRuns(qint64 pid)
{
    return pid > 0 && pid <= std::numeric_limits<pid_t>::max()
        && (::kill(pid_t(pid), 0) == 0 || errno != ESRCH);
}

// A super-journal lists its files' journals, each name ended by a NUL. SQLite needs it as long as
// one of them may still be rolled back.
bool superJournalNeeded(const QString& path)
{
    QFile f(path);
    // A super-journal that cannot be read is treated as needed and kept.
    if (!f.open(QIODevice::ReadOnly))
        return true;
    const QByteArray data = f.readAll();
    // Each name is decoded as a local file path; empty pieces, such as the one after the final
    // NUL, are skipped.
    for (const QByteArray& journal : data.split('\0'))
        if (!journal.isEmpty() && QFileInfo::exists(QFile::decodeName(journal)))
            return true;
    return false;
}

// Removes the main files (with their journals) that crashed runs of this host left in folder, and
// their super-journals once no journal needs them.
void removeLeftovers(const QString& folder, const QString& host)
{
    // Captures the host, the pid and an optional journal or super-journal suffix; e.g. a name
    // ending "-pc-412-3.ws-mj1A" gives host "pc", pid 412 and suffix "-mj1A".
    static const QRegularExpression pattern(QStringLiteral("^\\.quorvan-(.+)-(\\d+)-\\d+\\.ws(-journal|-mj[0-9A-Fa-f]+)?$"));
    const QDir dir(folder);
    // The wildcard only narrows the listing and the regular expression decides; Hidden is needed
    // because the names begin with a dot.
    const QStringList names = dir.entryList({kMainPrefix + QLatin1Char('*')},
                                            QDir::Files | QDir::Hidden | QDir::System);
    for (const QString& name : names) {
        const QRegularExpressionMatch m = pattern.match(name);
        // Only files of this host whose process has gone are candidates, because the pid of
        // another host cannot be probed here.
        if (!m.hasMatch() || m.captured(1) != host || processRuns(m.captured(2).toLongLong()))
            continue;
        const QString path = dir.filePath(name);
        // Main files and plain journals are removed at once; a super-journal stays while any
        // journal it lists still exists.
        if (m.captured(3).startsWith(QLatin1String("-mj")) && superJournalNeeded(path))
            continue;
        QFile::remove(path);
    }
}
}

// Tag is private, so only Create, through make_shared, can build a workspace; no connection is
// opened until one is needed.
Workspace::Workspace(Tag)
{
}

Workspace::~Workspace()
{
    // Closing also deletes the main file and its journal.
    Close();
}

void Workspace::connect(const QString& folder)
{
    // This counter is shared by every workspace in the process, so two workspaces of one process
    // get different main file names.
    static std::atomic<int> sequence{0};
    const QString host = hostName();
    const QString name = kMainPrefix + host + QLatin1Char('-') + QString::number(::getpid()) + QLatin1Char('-')
                       + QString::number(++sequence) + kMainSuffix;
    // The given folder is tried first and the temporary folder second; an empty or missing folder
    // is skipped.
    for (const QString& where : {folder, QDir::tempPath()}) {
        if (where.isEmpty() || !QFileInfo(where).isDir())
            continue;
        // Leftovers are swept from each folder before it is tried.
        removeLeftovers(where, host);
        const QString path = QDir(where).filePath(name);
        // A file of the same name is removed first, so the main database starts empty.
        QFile::remove(path);
        sqlite3* db = nullptr;
        // SQLITE_OPEN_URI lets attach pass file URIs that carry a mode. NOMUTEX means the
        // connection must not be used from two threads at once.
        const int rc = sqlite3_open_v2(QFile::encodeName(path).constData(), &db,
                                       SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_URI
                                           | SQLITE_OPEN_NOMUTEX, nullptr);
        // The file itself is made now: a folder that cannot hold it is not used.
        if (rc == SQLITE_OK && QFileInfo::exists(path)) {
            m_db = db;
            m_mainPath = path;
            sqlite3_extended_result_codes(m_db, 1);
            sqlite3_busy_timeout(m_db, kBusyTimeoutMs);
            // The main file is new and ours, so it is in the engine's default rollback mode already.
            return;
        }
        // A failed open may still return a handle, which must be closed, and may leave a file
        // behind, which is removed.
        sqlite3_close_v2(db);
        QFile::remove(path);
    }
    // The error names the path in the caller's folder, even though the temporary folder was tried
    // as well.
    raise(errCannotOpenFile, QDir(folder).filePath(name));
}

WorkspacePtr Workspace::Create()
{
    return std::make_shared<Workspace>(Tag{});
}

WorkspacePtr Workspace::Default()
{
    // Holds no ownership: the shared workspace lives only while some caller keeps it, and a closed
    // one is replaced by a new one.
    static std::weak_ptr<Workspace> shared;
    WorkspacePtr ws = shared.lock();
    if (!ws || !ws->IsOpen()) {
        ws = Create();
        shared = ws;
    }
    return ws;
}

sqlite3* Workspace::handle() const
{
    // Once closed, a workspace never reconnects.
    if (m_closed)
        raise(errObjectInvalid);
    // When nothing has been attached yet, the connection is opened lazily with its main file in
    // the temporary folder; the const_cast is needed because this const accessor changes state.
    if (!m_db)
        const_cast<Workspace*>(this)->connect(QDir::tempPath());
    return m_db;
}

QString Workspace::uniqueSchema(const QString& path) const
{
    // e.g. "9 Conti.mdb" gives "9_Conti", and the leading digit makes it "db_9_Conti"; ".mdb"
    // gives an empty base, which becomes "db_".
    QString base;
    for (const QChar c : QFileInfo(path).completeBaseName())
        base += (c.isLetterOrNumber() && c.unicode() < 128) ? c : QLatin1Char('_');
    if (base.isEmpty() || base[0].isDigit())
        base.prepend(QLatin1String("db_"));
    auto taken = [&](const QString& name) {
        // main and temp are SQLite's own schema names and are never handed out; names are compared
        // case-insensitively, as SQLite compares schema names.
        if (name.compare(QLatin1String("main"), Qt::CaseInsensitive) == 0
            || name.compare(QLatin1String("temp"), Qt::CaseInsensitive) == 0)
            return true;
        for (const auto& a : m_attached)
            if (a.schema.compare(name, Qt::CaseInsensitive) == 0)
                return true;
        return false;
    };
    QString name = base;
    // Suffixes start at 2: a second "Conti" becomes "Conti_2" and a third "Conti_3".
    for (int n = 2; taken(name); ++n)
        name = base + QLatin1Char('_') + QString::number(n);
    return name;
}

QString Workspace::attach(const QString& path)
{
    const QFileInfo info(path);
    if (m_closed)
        raise(errObjectInvalid);
    struct stat st {};
    // stat on the absolute path gives the device and inode for the identity check below and
    // rejects folders and other non-regular files. The error then tells a missing folder from a
    // missing file.
    if (::stat(QFile::encodeName(info.absoluteFilePath()).constData(), &st) != 0 || !S_ISREG(st.st_mode)) {
        if (!info.absoluteDir().exists())
            raise(errInvalidPath, path);
        raise(errFileNotFound, path);
    }
    // The first file opened decides where the main file lives: in that file's own folder, or in
    // the temporary folder when connect falls back.
    if (!m_db)
        connect(info.absolutePath());
    sqlite3* db = handle();
    // The same file reached through another path or link matches by device and inode, and only
    // gains a reference under its first schema name.
    for (auto& a : m_attached) {
        if (a.device == quint64(st.st_dev) && a.inode == quint64(st.st_ino)) {
            ++a.refs;
            return a.schema;
        }
    }
    // Unreferenced files are detached first, which can free their schema names and lowers the
    // number of files attached to the connection.
    detachUnused();
    const QString schema = uniqueSchema(path);
    // With mode=rw the file URI opens the file read-write without creating it.
    const QString uri = QUrl::fromLocalFile(info.absoluteFilePath()).toString(QUrl::FullyEncoded) + QStringLiteral("?mode=rw");
    {
        // The URI is bound as a parameter; a schema name cannot be bound, so it is quoted into the
        // text.
        StmtPtr s = prepare(db, QStringLiteral("ATTACH DATABASE ? AS ") + quoteId(schema));
        bindValue(s.get(), 1, uri);
        step(db, s.get());
    }
    try {
        // The header is read only when the file is first used: reject a file that is no database
        // now, and keep the file in rollback-journal mode.
        exec(db, QStringLiteral("SELECT count(*) FROM %1.sqlite_master").arg(quoteId(schema)));
        exec(db, QStringLiteral("PRAGMA %1.journal_mode=DELETE").arg(quoteId(schema)));
    } catch (const Error& e) {
        // The result of DETACH is ignored, because the error that was caught is the one reported.
        sqlite3_exec(db, QStringLiteral("DETACH DATABASE %1").arg(quoteId(schema)).toUtf8().constData(),
                     nullptr, nullptr, nullptr);
        // A file another program keeps busy is no broken file.
        const bool kept = e.Number() == errUnrecognizedFormat || e.Number() == errCorrupt || e.Number() == errLockedByOther;
        // Any other engine error becomes 3051, with the engine's reason attached.
        raise(kept ? e.Number() : errCannotOpenFile, path, e.Reason());
    }
    // The attachment is recorded only after both checks pass, so a rejected file leaves no entry
    // behind.
    m_attached.push_back({quint64(st.st_dev), quint64(st.st_ino), schema, 1});
    touchSchema();
    return schema;
}

void Workspace::retain(const QString& schema)
{
    // Matches the exact schema name (case-sensitively, unlike uniqueSchema); an unknown name
    // changes nothing.
    for (auto& a : m_attached)
        if (a.schema == schema)
            ++a.refs;
}

void Workspace::release(const QString& schema)
{
    // A count never drops below zero, so an extra release cannot cancel another holder's
    // reference; detaching follows at once when allowed.
    for (auto& a : m_attached)
        if (a.schema == schema && a.refs > 0)
            --a.refs;
    detachUnused();
}

void Workspace::detachUnused()
{
    // Nothing is detached while a transaction level is open; CommitTrans and Rollback call this
    // again and it acts once the level is back to zero.
    if (!m_db || m_level > 0)
        return;
    // A kept statement may name a file about to go.
    dropKeptStatements();
    for (auto it = m_attached.begin(); it != m_attached.end();) {
        if (it->refs == 0) {
            // A file still read by a pending statement stays attached until the next try.
            const int rc = sqlite3_exec(m_db, QStringLiteral("DETACH DATABASE %1").arg(quoteId(it->schema)).toUtf8().constData(),
                                        nullptr, nullptr, nullptr);
            // On success the file's check is dropped as well and the schema counter bumped; on
            // failure the entry keeps its zero count for the next pass.
            if (rc == SQLITE_OK) {
                std::erase_if(m_checks, [&](const auto& c) { return c.first == it->schema; });
                it = m_attached.erase(it);
                touchSchema();
                continue;
            }
        }
        ++it;
    }
}

DatabasePtr Workspace::OpenDatabase(const QString& path)
{
    const QString schema = attach(path);
    DatabasePtr db;
    // If building the Database or loading its links throws, the reference from attach is given
    // back: through the Database's Close once it exists, otherwise directly.
    try {
        // shared_from_this needs the workspace to be owned by a shared_ptr, which Create ensures.
        db = std::make_shared<Database>(Database::Tag{}, shared_from_this(), path, schema);
        db->loadLinks();
    } catch (...) {
        if (db)
            db->Close();
        else
            release(schema);
        throw;
    }
    // Held only weakly, so Close can reach the databases still alive without keeping any of them
    // alive.
    m_databases.push_back(db);
    return db;
}

void Workspace::forget(Database* db)
{
    // Also prunes entries whose database is already gone.
    std::erase_if(m_databases, [db](const std::weak_ptr<Database>& w) {
        auto p = w.lock();
        return !p || p.get() == db;
    });
}

void Workspace::BeginTrans()
{
    sqlite3* db = handle();
    if (m_level >= kMaxNesting)
        raise(errTooManyTransactions);
    // Every file's write lock is taken (waiting for a busy one) before anything is read: a read
    // lock upgraded later would fail at once when another program writes, without waiting.
    exec(db, m_level == 0 ? QStringLiteral("BEGIN IMMEDIATE") : QStringLiteral("SAVEPOINT dao_%1").arg(m_level + 1));
    // The level rises only after the statement succeeded, so a failed BEGIN or SAVEPOINT leaves
    // the count unchanged.
    ++m_level;
}

void Workspace::CommitTrans()
{
    sqlite3* db = handle();
    if (m_level == 0)
        raise(errNoTransaction);
    if (m_level == 1) {
        if (sqlite3_get_autocommit(db)) {
            // SQLite already rolled the transaction back after a failure inside it.
            m_level = 0;
            // touch makes recordsets refetch the rows the lost transaction had changed.
            touch();
            raise(errReserved, QStringLiteral("transazione annullata dal motore"));
        }
        // When COMMIT throws, m_level is not lowered, so the transaction stays open for Rollback.
        exec(db, QStringLiteral("COMMIT"));
    } else {
        // Releasing the savepoint merges its changes into the enclosing level; e.g. at level 3
        // this releases dao_3.
        exec(db, QStringLiteral("RELEASE dao_%1").arg(m_level));
    }
    --m_level;
    // Acts only when the level has come back to zero.
    detachUnused();
}

void Workspace::Rollback()
{
    sqlite3* db = handle();
    if (m_level == 0)
        raise(errNoTransaction);
    // Bumped before any rollback, so recordsets refetch the rows the discarded changes touched.
    touch();
    // When SQLite has already ended the transaction, every level is gone, so the count resets to
    // zero instead of stepping down.
    if (sqlite3_get_autocommit(db)) {
        m_level = 0;
    } else if (m_level == 1) {
        exec(db, QStringLiteral("ROLLBACK"));
        m_level = 0;
    } else {
        // Rolling back to a savepoint leaves it open, so it is released as well; e.g. at level 2
        // both statements name dao_2 and the level falls to 1.
        exec(db, QStringLiteral("ROLLBACK TO dao_%1; RELEASE dao_%1").arg(m_level));
        --m_level;
    }
    detachUnused();
}

void Workspace::Close()
{
    if (m_closed)
        return;
    if (!m_db) {
        m_closed = true;
        return;
    }
    // The loop walks a copy, so changes to m_databases while each database closes cannot disturb
    // it.
    const auto dbs = m_databases;
    for (const auto& w : dbs)
        if (auto d = w.lock())
            d->Close();
    m_databases.clear();
    // From here on handle raises, so nothing can use the connection while it is taken down.
    m_closed = true;
    m_checks.clear();
    dropKeptStatements();
    // Uncommitted work is rolled back explicitly before the connection closes.
    if (m_level > 0 && !sqlite3_get_autocommit(m_db))
        sqlite3_exec(m_db, "ROLLBACK", nullptr, nullptr, nullptr);
    m_level = 0;
    sqlite3_close_v2(m_db);
    m_db = nullptr;
    // Deletes the main file and any rollback journal left beside it.
    QFile::remove(m_mainPath);
    QFile::remove(m_mainPath + QStringLiteral("-journal"));
}

sqlite3_stmt* Workspace::takeStatement(const QString& sql)
{
    // The search runs from the newest entry, so among kept statements of one text the latest is
    // handed out; the entry leaves the list and the statement belongs to the caller.
    for (auto it = m_kept.rbegin(); it != m_kept.rend(); ++it)
        if (it->sql == sql) {
            sqlite3_stmt* s = it->statement;
            // std::next(it).base() is the forward iterator to the same element as the reverse
            // iterator it.
            m_kept.erase(std::next(it).base());
            return s;
        }
    return nullptr;
}

void Workspace::keepStatement(const QString& sql, sqlite3_stmt* statement)
{
    if (!statement)
        return;
    // Without a connection the statement cannot be reused, so it is finalized.
    if (!m_db) {
        sqlite3_finalize(statement);
        return;
    }
    sqlite3_reset(statement);
    sqlite3_clear_bindings(statement);
    constexpr size_t kMaxKept = 32;
    // At 32 kept statements the oldest is finalized first, so the list never holds more than 32.
    if (m_kept.size() >= kMaxKept) {
        sqlite3_finalize(m_kept.front().statement);
        m_kept.erase(m_kept.begin());
    }
    m_kept.push_back({sql, statement});
}

std::shared_ptr<FileCheck> Workspace::holdWrites(const QString& schema, const QString& path,
                                                std::function<void(const FileCheck::Verdict&)> done)
{
    sqlite3* db = handle();
    // Stays default-constructed when no attachment has this schema name.
    FileCheck::Identity held;
    for (const auto& a : m_attached)
        if (a.schema.compare(schema, Qt::CaseInsensitive) == 0)
            held = {a.device, a.inode};
    auto check = std::make_shared<FileCheck>(path, held, std::move(done));
    // A check already held for this schema is replaced, never duplicated.
    std::erase_if(m_checks, [&](const auto& c) { return c.first == schema; });
    m_checks.emplace_back(schema, check);
    // Setting the authorizer expires every prepared statement: one prepared before the check was
    // asked for goes through it when it runs again.
    sqlite3_set_authorizer(db, &Workspace::authorize, this);
    return check;
}

std::shared_ptr<FileCheck> Workspace::fileCheck(const QString& schema) const
{
    // Compared case-insensitively because the authorizer passes the schema name as the statement
    // spells it.
    for (const auto& c : m_checks)
        if (c.first.compare(schema, Qt::CaseInsensitive) == 0)
            return c.second;
    return nullptr;
}

// Called by SQLite while it prepares a statement, for every object the statement touches.
int Workspace::authorize(void* workspace, int action, const char*, const char*, const char* schema, const char*)
{
    // Only actions that change data or structure are checked; every other action passes.
    switch (action) {
    case SQLITE_INSERT:
    case SQLITE_UPDATE:
    case SQLITE_DELETE:
    case SQLITE_CREATE_INDEX:
    case SQLITE_CREATE_TABLE:
    case SQLITE_CREATE_TRIGGER:
    case SQLITE_CREATE_VIEW:
    case SQLITE_DROP_INDEX:
    case SQLITE_DROP_TABLE:
    case SQLITE_DROP_TRIGGER:
    case SQLITE_DROP_VIEW:
    case SQLITE_ALTER_TABLE:
    case SQLITE_REINDEX:
    case SQLITE_ANALYZE:
        break;
    default:
        return SQLITE_OK;
    }
    // An action with no schema name, or on a schema with no check, is allowed.
    if (!schema)
        return SQLITE_OK;
    const auto check = static_cast<Workspace*>(workspace)->fileCheck(QString::fromUtf8(schema));
    if (!check)
        return SQLITE_OK;
    // conclude may wait for the check or run it again; any outcome other than Sound denies the
    // whole statement while it is prepared.
    const FileCheck::Verdict verdict = check->conclude();
    if (verdict.outcome == FileCheck::Outcome::Sound)
        return SQLITE_OK;
    // The file's path, error and reason are recorded before the statement is denied.
    noteRefusedWrite(check->path(), verdict.error, verdict.reason);
    return SQLITE_DENY;
}

void Workspace::dropKeptStatements()
{
    // Each kept statement is finalized and the list emptied; nothing that was kept can be taken
    // afterwards.
    for (const KeptStatement& k : m_kept)
        sqlite3_finalize(k.statement);
    m_kept.clear();
}

}
