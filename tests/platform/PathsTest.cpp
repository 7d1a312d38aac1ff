/*
 * Checks how Paths maps Windows-style folders to Linux ones: the program folder, the disk root,
 * the temporary folder and the user name. It also checks the trailing-slash helper, which leaves
 * an empty path empty, and the config folder, which comes from XDG_CONFIG_HOME or, when that is
 * unset, from the home folder's .config.
 */
#include "platform/Paths.h"

#include <QCoreApplication>
#include <QDir>
#include <gtest/gtest.h>

TEST(PathsTest, WindowsFoldersMapToLinuxFolders)
{
    EXPECT_EQ(Paths::cartellaProgramma(), QCoreApplication::applicationDirPath() + QLatin1Char('/'));
    EXPECT_EQ(Paths::radiceDisco(QStringLiteral("/home/x")), QStringLiteral("/"));
    EXPECT_TRUE(Paths::cartellaTemporanea().endsWith(QLatin1Char('/')));
    EXPECT_FALSE(Paths::utenteWindows().isEmpty());
    EXPECT_EQ(Paths::conBarra(QStringLiteral("/a")), QStringLiteral("/a/"));
    EXPECT_EQ(Paths::conBarra(QStringLiteral("/a/")), QStringLiteral("/a/"));
    EXPECT_EQ(Paths::conBarra(QString()), QString());

    const QByteArray prima = qgetenv("XDG_CONFIG_HOME");
    qunsetenv("XDG_CONFIG_HOME");
    EXPECT_EQ(Paths::cartellaWindows(), QDir::homePath() + QStringLiteral("/.config/quorvan/"));
    qputenv("XDG_CONFIG_HOME", "/cfg");
    EXPECT_EQ(Paths::cartellaWindows(), QStringLiteral("/cfg/quorvan/"));
    qputenv("XDG_CONFIG_HOME", prima);
}
