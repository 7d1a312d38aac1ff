/*
 * Runs programs and opens files or addresses for the windows, all through esegui: it passes a
 * request to the handler installed with impostaHandler, or to realLaunch while none is set.
 * realLaunch handles four kinds. Followed keeps a ProcessoReale that the caller waits on with
 * attendiFine or esitoSeguito. StartAndWait blocks until the program exits. Open goes to the
 * desktop. Every other kind starts detached.
 */
#include "platform/Launcher.h"

#include <QDesktopServices>
#include <QEventLoop>
#include <QFileInfo>
#include <QMimeDatabase>
#include <QProcess>
#include <QStandardPaths>
#include <QTimer>
#include <QUrl>

namespace {
// Created on first use. While it tests false, esegui falls back to realLaunch.
LaunchHandler &launchSlot()
{
    static LaunchHandler handler;
    return handler;
}

class ProcessoReale : public ProcessoAvviato {
public:
    ProcessoReale()
    {
        // Nothing reads the child's output, so both streams are thrown away.
        processo_.setStandardOutputFile(QProcess::nullDevice());
        processo_.setStandardErrorFile(QProcess::nullDevice());
        // Relays the end of the process as fine, the signal attendiFine waits on.
        QObject::connect(&processo_, &QProcess::finished, this, &ProcessoAvviato::fine);
    }
    ~ProcessoReale() override
    {
        // A child still running when its owner goes is killed, with at most two seconds spent
        // waiting for it to end.
        if (processo_.state() != QProcess::NotRunning) {
            processo_.kill();
            processo_.waitForFinished(2000);
        }
    }
    bool avvia(const LaunchRequest &r)
    {
        if (!r.workingFolder.isEmpty())
            processo_.setWorkingDirectory(r.workingFolder);
        processo_.start(r.program, r.arguments);
        // Input is written only once the child has started; the write channel is then closed so
        // the child sees the end of its input.
        if (!processo_.waitForStarted())
            return false;
        if (!r.input.isEmpty())
            processo_.write(r.input);
        processo_.closeWriteChannel();
        return true;
    }
    bool terminato() const override { return processo_.state() == QProcess::NotRunning; }
    int codiceUscita() const override
    {
        // -1 while the child still runs or after it crashed, so a crash is never mistaken for an
        // exit code.
        return terminato() && processo_.exitStatus() == QProcess::NormalExit ? processo_.exitCode() : -1;
    }
    void ferma() override
    {
        if (!terminato()) {
            processo_.kill();
            processo_.waitForFinished(2000);
        }
    }

private:
    QProcess processo_;
};

// Whether the desktop has a program for the file's type; true when it cannot be asked.
bool apribile(const QString &file)
{
    const QString xdgMime = QStandardPaths::findExecutable(QStringLiteral("xdg-mime"));
    // With no xdg-mime to ask, the open is still tried.
    if (xdgMime.isEmpty())
        return true;
    QProcess domanda;
    domanda.start(xdgMime, {QStringLiteral("query"), QStringLiteral("default"),
                            QMimeDatabase().mimeTypeForFile(file).name()});
    // A query that times out after five seconds or fails also lets the open go ahead.
    if (!domanda.waitForFinished(5000) || domanda.exitStatus() != QProcess::NormalExit || domanda.exitCode() != 0)
        return true;
    // An empty answer means the desktop has no default program for that type.
    return !domanda.readAllStandardOutput().trimmed().isEmpty();
}

LaunchResult realLaunch(const LaunchRequest &r)
{
    LaunchResult res;
    if (r.kind == LaunchRequest::Followed) {
        auto processo = std::make_shared<ProcessoReale>();
        res.ok = processo->avvia(r);
        if (res.ok)
            res.processo = std::move(processo);
        else
            res.error = QStringLiteral("Impossibile avviare ") + r.program;
        return res;
    }
    if (r.kind == LaunchRequest::Open) {
        QUrl url(r.program);
        if (url.scheme().size() <= 1) { // no scheme, or a drive-like letter: a local file
            const QString file = QFileInfo(r.program).absoluteFilePath();
            // The desktop hands a file it has no program for to a helper that fails later, out of
            // sight: asked first, so that the user learns where the file is.
            res.ok = apribile(file) && QDesktopServices::openUrl(QUrl::fromLocalFile(file));
            if (!res.ok)
                res.error = QStringLiteral("NESSUN PROGRAMMA PER APRIRE IL FILE:\n") + file;
            return res;
        }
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
        // Waits with no limit. ok means a normal exit; a crash gives false alongside whatever code
        // Qt reports.
        p.waitForFinished(-1);
        res.ok = p.exitStatus() == QProcess::NormalExit;
        res.exitCode = p.exitCode();
        return res;
    }
    // Start, and any kind not handled above, runs detached; the pid is recorded and no exit code
    // is known.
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
LaunchResult Launcher::avviaSeguito(const QString &program, const QStringList &arguments, const QByteArray &input,
                                    const QString &workingFolder)
{
    return esegui({LaunchRequest::Followed, program, arguments, workingFolder, input});
}
LaunchResult Launcher::apri(const QString &fileOrUrl)
{
    return esegui({LaunchRequest::Open, fileOrUrl, {}, {}});
}
bool Launcher::attendiFine(ProcessoAvviato &processo, int millisecondi)
{
    if (processo.terminato())
        return true;
    QEventLoop attesa;
    // The connection is made before the second check, so an end that comes after it still stops
    // the loop; the one-shot timer stops it at the limit.
    QObject::connect(&processo, &ProcessoAvviato::fine, &attesa, &QEventLoop::quit);
    QTimer limite;
    limite.setSingleShot(true);
    QObject::connect(&limite, &QTimer::timeout, &attesa, &QEventLoop::quit);
    limite.start(millisecondi);
    if (!processo.terminato())
        attesa.exec();
    return processo.terminato();
}

int Launcher::esitoSeguito(const LaunchResult &avvio, int millisecondi)
{
    // -1 when the program never started, or when it ran past the limit and was stopped. A result
    // with no process gives back the code that StartAndWait stored.
    if (!avvio.ok)
        return -1;
    if (!avvio.processo)
        return avvio.exitCode;
    if (!attendiFine(*avvio.processo, millisecondi)) {
        avvio.processo->ferma();
        return -1;
    }
    return avvio.processo->codiceUscita();
}

LaunchResult Launcher::reale(const LaunchRequest &request) { return realLaunch(request); }

LaunchHandler Launcher::impostaHandler(LaunchHandler handler)
{
    // Hands back the previous handler so a caller can put it back later.
    LaunchHandler old = std::move(launchSlot());
    launchSlot() = std::move(handler);
    return old;
}
