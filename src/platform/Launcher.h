#pragma once
// The one way the program starts external programs and opens files or addresses: a program and
// its argument list, never a shell string. Tests replace the handler with a recorder.
#include <QString>
#include <QStringList>
#include <functional>

struct LaunchRequest {
    enum Kind { Start, StartAndWait, Open } kind = Start;
    QString program;        // Start/StartAndWait: the program; Open: a file path or a URL
    QStringList arguments;  // never logged: may carry a password
    QString workingFolder;
};

struct LaunchResult {
    bool ok = false;
    int exitCode = 0;   // StartAndWait only
    qint64 pid = 0;     // Start only
    QString error;      // what went wrong, in the system's own words
};

using LaunchHandler = std::function<LaunchResult(const LaunchRequest &)>;

namespace Launcher {
LaunchResult avvia(const QString &program, const QStringList &arguments = {}, const QString &workingFolder = {});
LaunchResult avviaEAttendi(const QString &program, const QStringList &arguments = {}, const QString &workingFolder = {});
// Opens a file with its default program, or an address (kept with its scheme) in the browser.
LaunchResult apri(const QString &fileOrUrl);
LaunchResult esegui(const LaunchRequest &request);

LaunchHandler impostaHandler(LaunchHandler handler); // empty restores the real launcher
}
