/*
 * Starts a companion program, or leaves it alone when its recorded process still runs for the same
 * company as the caller. AttivaModuloOpzionale drives one ModuliOpzionali object in a fixed order:
 * split the name, set the caller to BASE, call attivaProcedura, then write ditta_ into the
 * companion's DITTA key. Every read and write goes to the local settings file through Leggi and
 * Scrivi. Both of these also record the key they last used in chiave_.
 */
#include "shell/ModuliOpzionali.h"

#include "platform/Launcher.h"
#include "platform/MsgBox.h"
#include "platform/Paths.h"
#include "shell/Global.h"
#include "shell/Settings.h"
#include "shell/SubRoutines.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <cerrno>
#include <csignal>

bool AttivaProcesso(qint64 Handle)
{
    // Signal 0 only checks that the process exists and may be signalled. The positive test keeps 0
    // and negative values, which kill treats as process groups, from being checked.
    return Handle > 0 && ::kill(pid_t(Handle), 0) == 0;
}

void ModuliOpzionali::nomeProceduraChiamata(const QString &Nome)
{
    // Cleared first, so that a name without "|" on a reused object carries no earlier parameter.
    // Only the first "|" splits: "PROG|A|B" gives companion "PROG" and parameter "A|B".
    parametro_.clear();
    const qsizetype barra = Nome.indexOf(QLatin1Char('|'));
    if (barra < 0) {
        chiamato_ = Nome;
        return;
    }
    chiamato_ = Nome.left(barra);
    parametro_ = Nome.mid(barra + 1);
}

void ModuliOpzionali::codiceDitta(const QString &)
{
    ditta_ = glOperatore;
}

QString ModuliOpzionali::Leggi(const QString &sezione, const QString &chiave)
{
    chiave_ = chiave;
    // A missing or blank key comes back as an empty string, because the default blank is trimmed
    // away.
    return ValoreTesto(LeggiIni(glFileIni, sezione, chiave, TipoIni::Testo), QStringLiteral(" ")).trimmed();
}

void ModuliOpzionali::Scrivi(const QString &sezione, const QString &chiave, const QString &valore)
{
    chiave_ = chiave;
    ScriviIni(glFileIni, sezione, chiave, valore);
}

void ModuliOpzionali::leggiCodiceSocieta() { ditta_ = Leggi(chiamato_, QStringLiteral("DITTA")); }
void ModuliOpzionali::scriviCodiceSocieta() { Scrivi(chiamato_, QStringLiteral("DITTA"), ditta_); }
void ModuliOpzionali::pulisciHandle() { Scrivi(chiamato_, QStringLiteral("HANDLE"), QString()); }
void ModuliOpzionali::scriviHandle()
{
    Scrivi(chiamato_, QStringLiteral("HANDLE"), QString::number(QCoreApplication::applicationPid()));
}
void ModuliOpzionali::leggiHandle() { handleTesto_ = Leggi(chiamato_, QStringLiteral("HANDLE")); }

void ModuliOpzionali::attivaProcedura()
{
    QString comando = Leggi(QStringLiteral("APPLICATIVI"), chiamato_);
    if (comando.isEmpty())
        comando = Paths::cartellaProgramma() + chiamato_;
    leggiHandle();
    // A running process is reused only when a HANDLE is recorded and both DITTA values match. A
    // HANDLE that is not a number reads as 0, which AttivaProcesso rejects, so the companion
    // starts again.
    if (!handleTesto_.isEmpty()) {
        ditta_ = Leggi(chiamante_, QStringLiteral("DITTA"));
        dittaChiamato_ = Leggi(chiamato_, QStringLiteral("DITTA"));
        handle_ = handleTesto_.toLongLong();
        if (ditta_ == dittaChiamato_) {
            if (!AttivaProcesso(handle_))
                lanciaProcedura(comando);
            return;
        }
    }
    lanciaProcedura(comando);
}

void ModuliOpzionali::lanciaProcedura(QString &Programma)
{
    // Built only for the error message. The launch itself passes the parameter as one argument and
    // does not split it.
    const QString rigaComando = QLatin1Char('"') + Programma + QStringLiteral("\" ") + parametro_;
    const QString prefisso = Programma.left(4).toUpper();
    LaunchResult esito;
    if (prefisso == QLatin1String("WWW.")) {
        esito = Launcher::apri(QStringLiteral("http://") + Programma);
    } else if (prefisso == QLatin1String("HTTP") || prefisso == QLatin1String("MAIL")) {
        esito = Launcher::apri(Programma);
    } else {
        esito = Launcher::avvia(Programma, parametro_.isEmpty() ? QStringList() : QStringList{parametro_});
    }
    if (!esito.ok) {
        // The reminder program starts silently or not at all; here its file may carry no ".exe".
        const bool promemoria = rigaComando.toUpper().contains(QLatin1String("KELBOR.EXE"))
                             || QFileInfo(Programma).fileName().compare(QLatin1String("KELBOR"), Qt::CaseInsensitive) == 0;
        if (!promemoria)
            MsgBox(rigaComando + QStringLiteral("  NON TROVATO"), vb::OKOnly);
        // Set on every failure, whether the message was shown or not.
        glEsito = 1;
        return;
    }
    // A document or address opened by the desktop leaves no process of ours to bring forward.
    handle_ = esito.pid;
    handleTesto_ = QString::number(handle_);
    // The new process id replaces the HANDLE, so the next call can check that process.
    Scrivi(chiamato_, QStringLiteral("HANDLE"), handleTesto_);
}

void AttivaModuloOpzionale(QString &Nome)
{
    MouseAttesa();
    // Reset before the run, so that only a failed start in lanciaProcedura leaves 1.
    glEsito = 0;
    {
        ModuliOpzionali modulo;
        modulo.nomeProceduraChiamata(Nome);
        modulo.nomeProceduraChiamante(QStringLiteral("BASE"));
        modulo.attivaProcedura();
        modulo.scriviCodiceSocieta();
    }
    MouseNormale();
}
