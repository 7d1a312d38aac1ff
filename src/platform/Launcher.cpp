#include "platform/Launcher.h"

#include <QDesktopServices>
#include <QFileInfo>
#include <QProcess>
#include <QUrl>

namespace {
LaunchHandler &launchSlot()
{
    static LaunchHandler handler;
    return handler;
}

LaunchResult realLaunch(const LaunchRequest &r)
{
    LaunchResult res;
    if (r.kind == LaunchRequest::Open) {
        QUrl url(r.program);
        if (url.scheme().size() <= 1) // no scheme, or a drive-like letter: a local file
            url = QUrl::fromLocalFile(QFileInfo(r.program).absoluteFilePath());
        res.ok = QDesktopServices::openUrl(url);
        if (!res.ok)
            res.error = QStringLiteral("Impossibile aprire ") + r.program;
        return res;
    }
    if (r.kind == LaunchRequest::StartAndWait) {
        QProcess p;
        if (!r.workingFolder.isEmpty())
            p.setWorkingDirectory(r.workingFolder);
        p.start(r.program, r.arguments);
        if (!p.waitForStarted()) {
            res.error = QStringLiteral("Impossibile avviare ") + r.program;
            return res;
        }
        p.waitForFinished(-1);
        res.ok = p.exitStatus() == QProcess::NormalExit;
        res.exitCode = p.exitCode();
        return res;
    }
    qint64 pid = 0;
    res.ok = QProcess::startDetached(r.program, r.arguments, r.workingFolder, &pid);
    res.pid = pid;
    if (!res.ok)
        res.error = QStringLiteral("Impossibile avviare ") + r.program;
    return res;
}
}

LaunchResult Launcher::esegui(const LaunchRequest &request)
{
    return launchSlot() ? launchSlot()(request) : realLaunch(request);
}
LaunchResult Launcher::avvia(const QString &program, const QStringList &arguments, const QString &workingFolder)
{
    return esegui({LaunchRequest::Start, program, arguments, workingFolder});
}
LaunchResult Launcher::avviaEAttendi(const QString &program, const QStringList &arguments, const QString &workingFolder)
{
    return esegui({LaunchRequest::StartAndWait, program, arguments, workingFolder});
}
LaunchResult Launcher::apri(const QString &fileOrUrl)
{
    return esegui({LaunchRequest::Open, fileOrUrl, {}, {}});
}
LaunchHandler Launcher::impostaHandler(LaunchHandler handler)
{
    LaunchHandler old = std::move(launchSlot());
    launchSlot() = std::move(handler);
    return old;
}
