/*
 * Compresses a folder into a zip file by starting an outside program without waiting for it to
 * end. LeggiProgrammaZip must run first, because it fills gmProgrammaZip and gmTipoZip, which
 * ZippaCartella and LanciaZip read. ZippaCartella removes any older zip, checks the folder and
 * calls LanciaZip. LanciaZip builds the command line in one of two forms, the second assembled by
 * OpzioniWinZip from the gm...Zip option globals. It keeps the started process in gmProcessoZip so
 * that callers can poll for its end.
 */
#include "support/ModuloZip.h"

#include "shell/Global.h"
#include "shell/Settings.h"
#include "shell/SubFile.h"
#include "shell/SubRoutines.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

void LeggiProgrammaZip()
{
    const QString sezione = QStringLiteral("ZIP");
    // The text read is passed to ValoreTesto along with kProgrammaZipPredefinito, and the result
    // is trimmed so that surrounding spaces cannot make the path fail LanciaZip's absolute-path
    // check.
    gmProgrammaZip = ValoreTesto(LeggiIni(glFileIni, sezione, QStringLiteral("PROGRAMMA"), TipoIni::Testo),
                                 QString::fromLatin1(kProgrammaZipPredefinito)).trimmed();
    // TIPO is read as a number; any value other than 0 selects the second command form.
    gmTipoZip = qint16(LeggiIni(glFileIni, sezione, QStringLiteral("TIPO"), TipoIni::NumeroZero).toDouble());
}

QString ZippaCartella(QString &Cartella, QString &FileZip)
{
    // Checked before the branch, as a file (Tipo 2), so that both forms remove an older FileZip.
    const bool esiste = EsisteElemento(FileZip, 2);
    // The second form resets its options on each call. Action 1 falls to the default "-a",
    // compression 1 gives " -ex" and paths 1 gives " -r", so OpzioniWinZip returns " -a -ex -r ".
    if (gmTipoZip != 0) {
        gmNascostiZip = 0;
        gmAzioneZip = 1;
        gmPercorsiZip = 1;
        gmCompressioneZip = 1;
        if (esiste)
            QFile::remove(FileZip);
    } else if (esiste) {
        CancellaFile(FileZip);
    }
    // With Tipo 1, Cartella gets a final '/' in place, in the caller's string too. The second form
    // relies on that slash to build Cartella + "*.*".
    if (!EsisteElemento(Cartella, 1))
        return QStringLiteral("Questa cartella non esiste: ") + Cartella;
    // An empty return means the program was started; when it cannot start, LanciaZip throws
    // ErroreZip instead of returning.
    LanciaZip(Cartella, FileZip);
    return QString();
}

void LanciaZip(const QString &Cartella, const QString &FileZip)
{
    // Cleared first so that after a throw, gmProcessoZip holds no earlier process that a poller
    // could take for this one.
    gmProcessoZip.reset();
    // Only an absolute path to an existing file is run, so the program is never looked up in the
    // current folder or the PATH.
    if (!QDir::isAbsolutePath(gmProgrammaZip) || !QFileInfo(gmProgrammaZip).isFile())
        throw ErroreZip{53, QStringLiteral("File non trovato: ") + gmProgrammaZip};
    QStringList argomenti;
    if (gmTipoZip == 0) {
        argomenti << QStringLiteral("a") << QStringLiteral("-tzip") << FileZip << Cartella << QStringLiteral("-mx5");
    } else {
        // The option string has spaces at both ends and between options; SkipEmptyParts drops the
        // empty pieces they would produce.
        argomenti = OpzioniWinZip().split(QLatin1Char(' '), Qt::SkipEmptyParts);
        argomenti << FileZip << Cartella + QStringLiteral("*.*");
    }
    LaunchResult avvio = Launcher::avviaSeguito(gmProgrammaZip, argomenti);
    if (!avvio.ok)
        throw ErroreZip{75, QStringLiteral("Impossibile avviare ") + gmProgrammaZip};
    gmProcessoZip = std::move(avvio.processo);
}

QString OpzioniWinZip()
{
    QString azione;
    switch (gmAzioneZip) {
    case 2: azione = QStringLiteral("-f"); break;
    case 3: azione = QStringLiteral("-u"); break;
    case 4: azione = QStringLiteral("-m"); break;
    default: azione = QStringLiteral("-a"); break;
    }
    QString compressione;
    switch (gmCompressioneZip) {
    case 1: compressione = QStringLiteral(" -ex"); break;
    case 3: compressione = QStringLiteral(" -ef"); break;
    case 4: compressione = QStringLiteral(" -es"); break;
    case 5: compressione = QStringLiteral(" -e0"); break;
    default: compressione = QStringLiteral(" -en"); break;
    }
    const QString nascosti = gmNascostiZip == 1 ? QStringLiteral(" -hs") : QString();
    const QString percorsi = gmPercorsiZip == 2 ? QStringLiteral(" -p") : QStringLiteral(" -r");
    const QString password = gmPasswordZip == QLatin1String("1") ? QStringLiteral(" -s") : QString();
    return QLatin1Char(' ') + azione + compressione + nascosti + percorsi + password + QLatin1Char(' ');
}

bool EsisteElemento(QString &Elemento, qint32 Tipo)
{
    if (Tipo == 1) {
        if (!Elemento.endsWith(QLatin1Char('/')))
            Elemento += QLatin1Char('/');
        return QFileInfo(Elemento).isDir();
    }
    if (Tipo == 2)
        return QFileInfo(Elemento).isFile();
    return false;
}
