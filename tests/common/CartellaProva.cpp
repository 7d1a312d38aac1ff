/*
 * Sets up the test folder: the constructor records XDG_CONFIG_HOME, creates config/quorvan in the
 * temporary folder and points the variable at its config subfolder, and the destructor restores
 * it. The path helpers build on percorso.
 */
#include "common/CartellaProva.h"

#include <QDateTime>
#include <QDir>
#include <QFile>

#include <sys/time.h>

CartellaProva::CartellaProva()
{
    // The flag is kept apart from the value because a variable set to an empty value and one not
    // set at all are restored differently.
    aveva_ = qEnvironmentVariableIsSet("XDG_CONFIG_HOME");
    xdg_ = qgetenv("XDG_CONFIG_HOME");
    QDir().mkpath(dir_.path() + QStringLiteral("/config/quorvan"));
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(dir_.path() + QStringLiteral("/config")));
}

CartellaProva::~CartellaProva()
{
    if (aveva_)
        qputenv("XDG_CONFIG_HOME", xdg_);
    else
        qunsetenv("XDG_CONFIG_HOME");
}

QString CartellaProva::percorso(const QString &relativo) const
{
    return relativo.isEmpty() ? dir_.path() : dir_.path() + QLatin1Char('/') + relativo;
}

QString CartellaProva::cartella(const QString &relativo) const
{
    const QString c = percorso(relativo);
    QDir().mkpath(c);
    return c.endsWith(QLatin1Char('/')) ? c : c + QLatin1Char('/');
}

QString CartellaProva::fileImpostazioni() const { return percorso(QStringLiteral("config/quorvan/quorvan.ini")); }

bool ScriviFileProva(const QString &percorso, const QByteArray &contenuto)
{
    QFile f(percorso);
    return f.open(QIODevice::WriteOnly) && f.write(contenuto) == contenuto.size();
}

void DataModificaProva(const QString &percorso, const QDate &giorno)
{
    // The access time and the modification time both get the same second, noon in local time, and
    // a failure of utimes is not reported.
    const qint64 s = QDateTime(giorno, QTime(12, 0)).toSecsSinceEpoch();
    const timeval t[2] = {{s, 0}, {s, 0}};
    utimes(QFile::encodeName(percorso).constData(), t);
}
