// Opening a file with the desktop: a file the desktop has no program for is not lost in silence.
#include "platform/Launcher.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

TEST(Launcher, AFileWithNoProgramToOpenItSaysWhereItIs)
{
    // A desktop that knows no program for any type.
    QTemporaryDir cartella;
    ASSERT_TRUE(cartella.isValid());
    QFile xdgMime(cartella.filePath(QStringLiteral("xdg-mime")));
    ASSERT_TRUE(xdgMime.open(QIODevice::WriteOnly));
    xdgMime.write("#!/bin/sh\nexit 0\n");
    xdgMime.close();
    xdgMime.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    const QByteArray path = qgetenv("PATH");
    qputenv("PATH", cartella.path().toUtf8() + ':' + path);

    const QString file = cartella.filePath(QStringLiteral("EXPGDistinte.csv"));
    const LaunchResult esito = Launcher::apri(file);
    qputenv("PATH", path);
    EXPECT_FALSE(esito.ok);
    EXPECT_TRUE(esito.error.contains(file)) << esito.error.toStdString();
}
