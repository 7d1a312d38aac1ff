#pragma once
// The structure check of one database file (SQLite's quick check), run on a connection of its own
// in a thread of its own, so that nobody waits for it unless they must: the workspace holds every
// statement that would write into the file until the check has found it sound.
//
// A check ends sound, damaged, or without knowing: a file that another program keeps busy, that
// cannot be opened, or that is no longer the file the workspace holds says nothing about its
// structure. A check that did not know runs again when a write needs to know, unless the path
// leads to another file than the one held (only a new start can use that one).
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
    enum class Outcome { Unknown, Sound, Damaged };
    struct Verdict {
        Outcome outcome = Outcome::Unknown;
        // Damaged: SQLite's first complaint. Unknown: why the check could not tell.
        QString reason;
        // Unknown: the engine error a write into the file meets meanwhile (3260 busy, 3051 cannot
        // be opened, 3027 read-only or replaced).
        int error = 0;
        // Unknown because the path now leads to another file than the one held open: checking
        // again cannot tell more about the file held.
        bool replaced = false;
    };
    // The file as the workspace holds it; a check finding another file at the path says so.
    struct Identity {
        quint64 device = 0, inode = 0;
        bool known() const { return device || inode; }
    };

    // done gets the verdict of each run on the application's thread (through its event loop),
    // unless the check is dropped first.
    FileCheck(QString path, Identity held, std::function<void(const Verdict&)> done);
    // Stops a running check at once and waits for its thread.
    ~FileCheck();
    FileCheck(const FileCheck&) = delete;
    FileCheck& operator=(const FileCheck&) = delete;

    const QString& path() const { return m_path; }
    // Starts the thread; nothing when it has started already.
    void start();
    // The verdict, starting the check first when needed.
    Verdict wait();
    // A verdict that can be acted on: waits as wait() does; when the check ended earlier without
    // knowing (not because of a replaced file), runs it again first.
    Verdict conclude();
    bool started() const;
    bool finished() const;

private:
    void run();
    void deliver(int round);

    const QString m_path;
    const Identity m_held;
    std::function<void(const Verdict&)> m_done;
    mutable std::mutex m_mutex;
    std::condition_variable m_ended;
    std::thread m_thread;
    std::atomic<bool> m_stop{false};
    sqlite3* m_checking = nullptr;  // the check's connection while it runs
    bool m_started = false;
    bool m_finished = false;
    int m_round = 0;  // runs started so far
    int m_delivered = 0;  // the last run whose verdict done got
    Verdict m_verdict;
};

}
