// Qt's own texts follow the user's language when the system carries Qt's translations.
#include "platform/TraduzioniQt.h"

#include <QCoreApplication>
#include <QLocale>
#include <gtest/gtest.h>

TEST(TraduzioniQt, StandardButtonsSpeakTheUsersLanguage)
{
    if (!InstallaTraduzioniQt(QLocale(QLocale::Italian, QLocale::Italy)))
        GTEST_SKIP() << "Qt's translations are not installed";
    EXPECT_EQ(QCoreApplication::translate("QPlatformTheme", "&Yes"), QStringLiteral("&Sì"));
    EXPECT_EQ(QCoreApplication::translate("QPrintDialog", "Print"), QStringLiteral("Stampa"));
    // A language without translations takes the earlier ones away: Qt speaks English again.
    EXPECT_FALSE(InstallaTraduzioniQt(QLocale::c()));
    EXPECT_EQ(QCoreApplication::translate("QPlatformTheme", "&Yes"), QStringLiteral("&Yes"));
}
