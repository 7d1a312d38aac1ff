#include "dao/FileCheck.h"

#include "dao/DaoError.h"
#include "dao/Workspace.h"

#include <QCoreApplication>
#include <QFile>
#include <QMetaObject>
#include <sqlite3.h>

#include <chrono>
#include <sys/stat.h>

namespace dao {

namespace {

// The application the outcomes are handed to, while it is there: a thread ending as the program
// ends must not post to an application that is being torn down.
std::mutex gmApplicationMutex;
QCoreApplication* gmApplication = nullptr;

void applicationGone()
{
    std::lock_guard lock(gmApplicationMutex);
    gmApplication = nullptr;
}

void followApplication()
{
    std::lock_guard lock(gmApplicationMutex);
    QCoreApplication* app = QCoreApplication::instance();
    if (app && gmApplication != app) {
        gmApplication = app;
        qAddPostRoutine(applicationGone);
    }
}

// The file at a path compared with the one a workspace holds.
enum class AtPath { Held, Missing, Other };

AtPath fileAtPath(const QString& path, FileCheck::Identity held)
{
    struct stat st {};
    if (::stat(QFile::encodeName(path).constData(), &st) != 0)
        return AtPath::Missing;
    if (held.known() && (quint64(st.st_dev) != held.device || quint64(st.st_ino) != held.inode))
        return AtPath::Other;
    return AtPath::Held;
}

FileCheck::Verdict unknownVerdict(int error, const QString& reason, bool replaced = false)
{
    FileCheck::Verdict v;
    v.error = error;
    v.reason = reason;
    v.replaced = replaced;
    return v;
}

FileCheck::Verdict verdictAt(AtPath at)
{
    return at == AtPath::Missing ? unknownVerdict(errCannotOpenFile, QStringLiteral("file inesistente"))
                                 : unknownVerdict(errReadOnly, QStringLiteral("file sostituito"), true);
}

}

FileCheck::FileCheck(QString path, Identity held, std::function<void(const Verdict&)> done)
    : m_path(std::move(path)), m_held(held), m_done(std::move(done))
{
}

FileCheck::~FileCheck()
{
    m_stop = true;
    if (!m_thread.joinable())
        return;
    {
        // SQLite checks a file's pages inside one step of its program, where no progress handler
        // runs; an interrupt stops it. One given just before the step starts is forgotten, so it
        // is given again until the thread has ended.
        std::unique_lock lock(m_mutex);
        while (!m_finished) {
            if (m_checking)
                sqlite3_interrupt(m_checking);
            m_ended.wait_for(lock, std::chrono::milliseconds(5));
        }
    }
    m_thread.join();
}

void FileCheck::start()
{
    std::lock_guard lock(m_mutex);
    if (m_started)
        return;
    m_started = true;
    ++m_round;
    followApplication();
    m_thread = std::thread([this] { run(); });
}

FileCheck::Verdict FileCheck::wait()
{
    start();
    std::unique_lock lock(m_mutex);
    m_ended.wait(lock, [this] { return m_finished; });
    return m_verdict;
}

FileCheck::Verdict FileCheck::conclude()
{
    {
        std::unique_lock lock(m_mutex);
        if (m_finished && m_verdict.outcome == Outcome::Unknown && !m_verdict.replaced) {
            lock.unlock();
            m_thread.join();
            lock.lock();
            m_finished = false;
            ++m_round;
            followApplication();
            m_thread = std::thread([this] { run(); });
        }
    }
    return wait();
}

bool FileCheck::started() const
{
    std::lock_guard lock(m_mutex);
    return m_started;
}

bool FileCheck::finished() const
{
    std::lock_guard lock(m_mutex);
    return m_finished;
}

void FileCheck::run()
{
    Verdict verdict;
    sqlite3* db = nullptr;
    if (const AtPath at = fileAtPath(m_path, m_held); at != AtPath::Held) {
        verdict = verdictAt(at);
    } else {
        // Read and write, as any reader of the file opens it: a journal that a writer killed in
        // the middle of its transaction left behind is rolled back as the file is first read. A
        // read-only connection could not, and could not read the file at all. The check itself
        // writes nothing.
        int rc = sqlite3_open_v2(QFile::encodeName(m_path).constData(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX,
                                 nullptr);
        QString row;
        if (rc == SQLITE_OK) {
            sqlite3_extended_result_codes(db, 1);
            // Another program's write is waited for as a statement of the program waits, unless the
            // check is dropped meanwhile.
            sqlite3_busy_handler(db, [](void* p, int tries) {
                if (static_cast<FileCheck*>(p)->m_stop)
                    return 0;
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
                return tries * 10 < Workspace::kBusyTimeoutMs ? 1 : 0;
            }, this);
            sqlite3_progress_handler(db, 1000, [](void* p) { return static_cast<FileCheck*>(p)->m_stop ? 1 : 0; }, this);
            {
                std::lock_guard lock(m_mutex);
                m_checking = db;
            }
            sqlite3_stmt* s = nullptr;
            rc = m_stop ? SQLITE_INTERRUPT : sqlite3_prepare_v2(db, "PRAGMA quick_check(1)", -1, &s, nullptr);
            if (rc == SQLITE_OK) {
                rc = sqlite3_step(s);
                if (rc == SQLITE_ROW)
                    row = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(s, 0)));
            }
            sqlite3_finalize(s);
            if (rc != SQLITE_ROW && db)
                rc = sqlite3_extended_errcode(db);
        }
        const QString message = QString::fromUtf8(db ? sqlite3_errmsg(db) : sqlite3_errstr(rc));
        switch (rc & 0xff) {
        case SQLITE_ROW:
            if (row.compare(QLatin1String("ok"), Qt::CaseInsensitive) == 0)
                verdict.outcome = Outcome::Sound;
            else
                verdict = {Outcome::Damaged, row, errCorrupt, false};
            break;
        case SQLITE_CORRUPT:
        case SQLITE_NOTADB:
            verdict = {Outcome::Damaged, message, errCorrupt, false};
            break;
        default: {
            // Kept busy by another program, not opened, or dropped: that says nothing about the
            // structure.
            QString object;
            verdict = unknownVerdict(numberForSqlite(rc, message, &object), message);
            break;
        }
        }
        // Replaced while it was being checked: the verdict is not about the file held.
        if (const AtPath at = fileAtPath(m_path, m_held); at != AtPath::Held)
            verdict = verdictAt(at);
    }
    {
        std::lock_guard lock(m_mutex);
        m_checking = nullptr;
    }
    sqlite3_close_v2(db);
    {
        std::lock_guard lock(m_mutex);
        m_verdict = verdict;
        m_finished = true;
        // Posted before anyone waiting wakes up: whoever waited and then lets the event loop turn
        // sees the verdict delivered.
        std::lock_guard application(gmApplicationMutex);
        if (gmApplication && !m_stop)
            QMetaObject::invokeMethod(gmApplication, [check = weak_from_this(), round = m_round] {
                if (auto c = check.lock())
                    c->deliver(round);
            }, Qt::QueuedConnection);
    }
    m_ended.notify_all();
}

void FileCheck::deliver(int round)
{
    Verdict verdict;
    {
        std::lock_guard lock(m_mutex);
        // A later run delivers its own verdict.
        if (!m_done || round != m_round || round <= m_delivered)
            return;
        m_delivered = round;
        verdict = m_verdict;
    }
    // The callback may drop this check (a new one for the same file): keep it alive meanwhile.
    const auto self = shared_from_this();
    m_done(verdict);
}

}
