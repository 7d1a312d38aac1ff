#pragma once
// The one way the program starts external programs and opens files or addresses: a program and
// its argument list, never a shell string. Tests replace the handler with a recorder, which may
// hand the request on to the real launcher (Launcher::reale).
#include <QByteArray>
#include <QObject>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

struct LaunchRequest {
    // Followed: started without waiting, its end then polled or awaited through LaunchResult::processo.
    enum Kind { Start, StartAndWait, Open, Followed } kind = Start;
    QString program;        // Start/StartAndWait/Followed: the program; Open: a file path or a URL
    QStringList arguments;  // never logged: may carry a password
    QString workingFolder;
    // Followed only: written to the program's standard input, which is then closed. Secrets go
    // here rather than on the command line, where every user of the machine can read them.
    QByteArray input;
};

// A program started with LaunchRequest::Followed. Its output is discarded: it may echo what it
// was given.
class ProcessoAvviato : public QObject {
    Q_OBJECT
public:
    virtual bool terminato() const = 0;
    // The exit code once ended; -1 when it crashed or was stopped.
    virtual int codiceUscita() const = 0;
    virtual void ferma() = 0;
signals:
    void fine();
};

struct LaunchResult {
    bool ok = false;
    int exitCode = 0;   // StartAndWait only
    qint64 pid = 0;     // Start only
    QString error;      // what went wrong, in the system's own words
    std::shared_ptr<ProcessoAvviato> processo; // Followed only; none from a recorder that ran nothing
};

using LaunchHandler = std::function<LaunchResult(const LaunchRequest &)>;

namespace Launcher {
LaunchResult avvia(const QString &program, const QStringList &arguments = {}, const QString &workingFolder = {});
LaunchResult avviaEAttendi(const QString &program, const QStringList &arguments = {}, const QString &workingFolder = {});
LaunchResult avviaSeguito(const QString &program, const QStringList &arguments = {}, const QByteArray &input = {},
                          const QString &workingFolder = {});
// Opens a file with its default program, or an address (kept with its scheme) in the browser.
LaunchResult apri(const QString &fileOrUrl);
LaunchResult esegui(const LaunchRequest &request);

// Waits for a followed program while the event loop keeps turning; false when it had not ended
// within the given milliseconds.
bool attendiFine(ProcessoAvviato &processo, int millisecondi);
// The exit code of a followed start, waiting at most the given milliseconds: -1 when it did not
// start, crashed, or was still running (it is stopped then). A start that a recorder answered
// without a process counts as ended with the recorded exit code.
int esitoSeguito(const LaunchResult &avvio, int millisecondi);

LaunchHandler impostaHandler(LaunchHandler handler); // empty restores the real launcher
// The real launcher, whatever handler is installed.
LaunchResult reale(const LaunchRequest &request);
}
