#pragma once
// The structure check of one database file (SQLite's quick check), run on a read-only connection
// of its own in a thread of its own, so that nobody waits for it unless they must: the workspace
// holds every statement that would write into the file until the check has passed.
#include <QString>

#include <atomic>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>

struct sqlite3;

namespace dao {

class FileCheck : public std::enable_shared_from_this<FileCheck> {
public:
    // done gets the outcome on the application's thread (through its event loop) once the check
    // ends, unless the check is dropped first.
    FileCheck(QString path, std::function<void(const QString& complaint)> done);
    // Stops a running check at once and waits for its thread.
    ~FileCheck();
    FileCheck(const FileCheck&) = delete;
    FileCheck& operator=(const FileCheck&) = delete;

    const QString& path() const { return m_path; }
    // Starts the thread; nothing when it has started already.
    void start();
    // The outcome, starting the check first when needed: SQLite's first complaint, empty when the
    // file is sound (or another program kept it locked for longer than a statement waits).
    QString wait();

private:
    void run();
    void deliver();

    const QString m_path;
    std::function<void(const QString&)> m_done;
    std::mutex m_mutex;
    std::condition_variable m_ended;
    std::thread m_thread;
    std::atomic<bool> m_stop{false};
    sqlite3* m_checking = nullptr;  // the check's connection while it runs
    bool m_started = false;
    bool m_finished = false;
    bool m_delivered = false;
    QString m_complaint;
};

}
