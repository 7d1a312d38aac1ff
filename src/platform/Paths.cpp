/*
 * Maps the Windows folders and names of the program to Linux ones through Qt and the POSIX user
 * database. Each folder is passed through conBarra, so it ends with "/", except an empty one.
 */
#include "platform/Paths.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

#include <pwd.h>
#include <unistd.h>

namespace Paths {

QString conBarra(const QString &cartella)
{
    // An empty folder stays empty, so it never turns into the root "/". "a/" is returned as it is,
    // and "a" becomes "a/".
    if (cartella.isEmpty() || cartella.endsWith(QLatin1Char('/')))
        return cartella;
    return cartella + QLatin1Char('/');
}

QString cartellaProgramma()
{
    return conBarra(QCoreApplication::applicationDirPath());
}

QString cartellaWindows()
{
    QString config = qEnvironmentVariable("XDG_CONFIG_HOME");
    // A relative XDG_CONFIG_HOME is not valid under the XDG base directory rules, so ~/.config is
    // used instead.
    if (config.isEmpty() || !QDir::isAbsolutePath(config))
        config = QDir::homePath() + QStringLiteral("/.config");
    return conBarra(config) + QStringLiteral("quorvan/");
}

// The argument is ignored, because every folder has the same root on Linux.
QString radiceDisco(const QString &)
{
    return QStringLiteral("/");
}

QString utenteWindows()
{
    // The login of a running process does not change; the user database is read once.
    static const QString utente = [] {
        // Takes the name of the effective user from the passwd database. When that lookup fails or
        // gives an empty name, $USER is used, which may itself be empty.
        if (const passwd *pw = getpwuid(geteuid()); pw && pw->pw_name && *pw->pw_name)
            return QString::fromLocal8Bit(pw->pw_name);
        return qEnvironmentVariable("USER");
    }();
    return utente;
}

QString cartellaTemporanea()
{
    return conBarra(QDir::tempPath());
}

QString nomeEseguibile()
{
    // completeBaseName keeps everything before the last dot, so "quorvan.bin" gives "quorvan".
    return QFileInfo(QCoreApplication::applicationFilePath()).completeBaseName();
}

} // namespace Paths
