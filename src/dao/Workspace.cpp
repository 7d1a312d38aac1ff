#include "dao/Workspace.h"

#include "dao/DaoError.h"
#include "dao/Database.h"
#include "dao/Sqlite.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryFile>
#include <QUrl>

#include <sys/stat.h>

namespace dao {

namespace {
constexpr int kMaxNesting = 5;
}

Workspace::Workspace(Tag)
{
    // The main database: an empty private file, so that SQLite can keep a super-journal.
    QTemporaryFile file(QDir::tempPath() + QStringLiteral("/quorvan-ws-XXXXXX.db"));
    file.setAutoRemove(false);
    if (!file.open())
        raise(errCannotOpenFile, file.fileName());
    m_mainPath = file.fileName();
    file.close();
    const int rc = sqlite3_open_v2(QFile::encodeName(m_mainPath).constData(), &m_db,
                                   SQLITE_OPEN_READWRITE | SQLITE_OPEN_URI | SQLITE_OPEN_NOMUTEX, nullptr);
    if (rc != SQLITE_OK) {
        sqlite3_close_v2(m_db);
        m_db = nullptr;
        QFile::remove(m_mainPath);
        raise(errCannotOpenFile, m_mainPath);
    }
    sqlite3_extended_result_codes(m_db, 1);
    // Another program of the family may hold a file for a moment.
    sqlite3_busy_timeout(m_db, 3000);
    // The main file is new and ours, so it is in the engine's default rollback mode already.
}

Workspace::~Workspace()
{
    if (m_db)
        sqlite3_close_v2(m_db);
    QFile::remove(m_mainPath);
    QFile::remove(m_mainPath + QStringLiteral("-journal"));
}

WorkspacePtr Workspace::Create()
{
    return std::make_shared<Workspace>(Tag{});
}

WorkspacePtr Workspace::Default()
{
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
    if (!m_db)
        raise(errObjectInvalid);
    return m_db;
}

QString Workspace::uniqueSchema(const QString& path) const
{
    QString base;
    for (const QChar c : QFileInfo(path).completeBaseName())
        base += (c.isLetterOrNumber() && c.unicode() < 128) ? c : QLatin1Char('_');
    if (base.isEmpty() || base[0].isDigit())
        base.prepend(QLatin1String("db_"));
    auto taken = [&](const QString& name) {
        if (name.compare(QLatin1String("main"), Qt::CaseInsensitive) == 0
            || name.compare(QLatin1String("temp"), Qt::CaseInsensitive) == 0)
            return true;
        for (const auto& a : m_attached)
            if (a.schema.compare(name, Qt::CaseInsensitive) == 0)
                return true;
        return false;
    };
    QString name = base;
    for (int n = 2; taken(name); ++n)
        name = base + QLatin1Char('_') + QString::number(n);
    return name;
}

QString Workspace::attach(const QString& path)
{
    sqlite3* db = handle();
    const QFileInfo info(path);
    struct stat st {};
    if (::stat(QFile::encodeName(info.absoluteFilePath()).constData(), &st) != 0 || !S_ISREG(st.st_mode)) {
        if (!info.absoluteDir().exists())
            raise(errInvalidPath, path);
        raise(errFileNotFound, path);
    }
    for (auto& a : m_attached) {
        if (a.device == quint64(st.st_dev) && a.inode == quint64(st.st_ino)) {
            ++a.refs;
            return a.schema;
        }
    }
    detachUnused();
    const QString schema = uniqueSchema(path);
    const QString uri = QUrl::fromLocalFile(info.absoluteFilePath()).toString(QUrl::FullyEncoded) + QStringLiteral("?mode=rw");
    {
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
        sqlite3_exec(db, QStringLiteral("DETACH DATABASE %1").arg(quoteId(schema)).toUtf8().constData(),
                     nullptr, nullptr, nullptr);
        raise(e.Number() == errUnrecognizedFormat || e.Number() == errCorrupt ? e.Number() : errCannotOpenFile, path);
    }
    m_attached.push_back({quint64(st.st_dev), quint64(st.st_ino), schema, 1});
    touchSchema();
    return schema;
}

void Workspace::retain(const QString& schema)
{
    for (auto& a : m_attached)
        if (a.schema == schema)
            ++a.refs;
}

void Workspace::release(const QString& schema)
{
    for (auto& a : m_attached)
        if (a.schema == schema && a.refs > 0)
            --a.refs;
    detachUnused();
}

void Workspace::detachUnused()
{
    if (!m_db || m_level > 0)
        return;
    for (auto it = m_attached.begin(); it != m_attached.end();) {
        if (it->refs == 0) {
            // A file still read by a pending statement stays attached until the next try.
            const int rc = sqlite3_exec(m_db, QStringLiteral("DETACH DATABASE %1").arg(quoteId(it->schema)).toUtf8().constData(),
                                        nullptr, nullptr, nullptr);
            if (rc == SQLITE_OK) {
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
    try {
        db = std::make_shared<Database>(Database::Tag{}, shared_from_this(), path, schema);
        db->loadLinks();
    } catch (...) {
        if (db)
            db->Close();
        else
            release(schema);
        throw;
    }
    m_databases.push_back(db);
    return db;
}

void Workspace::forget(Database* db)
{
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
    exec(db, m_level == 0 ? QStringLiteral("BEGIN") : QStringLiteral("SAVEPOINT dao_%1").arg(m_level + 1));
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
            touch();
            raise(errReserved, QStringLiteral("transazione annullata dal motore"));
        }
        exec(db, QStringLiteral("COMMIT"));
    } else {
        exec(db, QStringLiteral("RELEASE dao_%1").arg(m_level));
    }
    --m_level;
    detachUnused();
}

void Workspace::Rollback()
{
    sqlite3* db = handle();
    if (m_level == 0)
        raise(errNoTransaction);
    touch();
    if (sqlite3_get_autocommit(db)) {
        m_level = 0;
    } else if (m_level == 1) {
        exec(db, QStringLiteral("ROLLBACK"));
        m_level = 0;
    } else {
        exec(db, QStringLiteral("ROLLBACK TO dao_%1; RELEASE dao_%1").arg(m_level));
        --m_level;
    }
    detachUnused();
}

void Workspace::Close()
{
    if (!m_db)
        return;
    const auto dbs = m_databases;
    for (const auto& w : dbs)
        if (auto d = w.lock())
            d->Close();
    m_databases.clear();
    if (m_level > 0 && !sqlite3_get_autocommit(m_db))
        sqlite3_exec(m_db, "ROLLBACK", nullptr, nullptr, nullptr);
    m_level = 0;
    sqlite3_close_v2(m_db);
    m_db = nullptr;
}

}
