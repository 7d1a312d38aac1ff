#include "dao/FileCheck.h"

#include "dao/Workspace.h"

#include <QCoreApplication>
#include <QFile>
#include <QMetaObject>
#include <sqlite3.h>

#include <chrono>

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

}

FileCheck::FileCheck(QString path, std::function<void(const QString&)> done)
    : m_path(std::move(path)), m_done(std::move(done))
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
    followApplication();
    m_thread = std::thread([this] { run(); });
}

QString FileCheck::wait()
{
    start();
    std::unique_lock lock(m_mutex);
    m_ended.wait(lock, [this] { return m_finished; });
    return m_complaint;
}

void FileCheck::run()
{
    QString complaint;
    sqlite3* db = nullptr;
    int rc = sqlite3_open_v2(QFile::encodeName(m_path).constData(), &db, SQLITE_OPEN_READONLY | SQLITE_OPEN_NOMUTEX,
                             nullptr);
    if (rc == SQLITE_OK) {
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
            if (rc == SQLITE_ROW) {
                const QString row = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(s, 0)));
                if (row.compare(QLatin1String("ok"), Qt::CaseInsensitive) != 0)
                    complaint = row;
            }
        }
        sqlite3_finalize(s);
    }
    switch (rc & 0xff) {
    case SQLITE_OK:
    case SQLITE_ROW:
    case SQLITE_DONE:
    case SQLITE_INTERRUPT:
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
        // Dropped, or kept busy by another program: that says nothing about the file.
        break;
    default:
        complaint = QString::fromUtf8(db ? sqlite3_errmsg(db) : sqlite3_errstr(rc));
        break;
    }
    {
        std::lock_guard lock(m_mutex);
        m_checking = nullptr;
    }
    sqlite3_close_v2(db);
    {
        std::lock_guard lock(m_mutex);
        m_complaint = complaint;
        m_finished = true;
        // Posted before anyone waiting wakes up: whoever waited and then lets the event loop turn
        // sees the outcome delivered.
        std::lock_guard application(gmApplicationMutex);
        if (gmApplication && !m_stop)
            QMetaObject::invokeMethod(gmApplication, [check = weak_from_this()] {
                if (auto c = check.lock())
                    c->deliver();
            }, Qt::QueuedConnection);
    }
    m_ended.notify_all();
}

void FileCheck::deliver()
{
    if (m_delivered || !m_done)
        return;
    m_delivered = true;
    QString complaint;
    {
        std::lock_guard lock(m_mutex);
        complaint = m_complaint;
    }
    // The callback may drop this check (a new one for the same file): keep it alive meanwhile.
    const auto self = shared_from_this();
    m_done(complaint);
}

}
