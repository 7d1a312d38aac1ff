// Qt's own texts follow the user's language when the system carries Qt's translations.
#include "platform/TraduzioniQt.h"

#include <QCoreApplication>
#include <QDate>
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

// On an English or C desktop the program still starts Italian: its default locale, Qt's buttons,
// the print dialog and the calendar's month names.
TEST(TraduzioniQt, TheProgramStartsItalianWhateverTheDesktop)
{
    for (const QLocale &desktop : {QLocale::c(), QLocale(QLocale::English, QLocale::UnitedStates)}) {
        SCOPED_TRACE(desktop.name().toStdString());
        QLocale::setDefault(desktop);
        InstallaTraduzioniQt(desktop);
        const bool tradotto = ImpostaLinguaProgramma();
        EXPECT_EQ(QLocale().language(), QLocale::Italian);
        EXPECT_EQ(QLocale().toString(QDate(2026, 8, 1), QLocale::LongFormat), QString::fromUtf8("sabato 1 agosto 2026"));
        EXPECT_EQ(LocaleProgramma().toString(1500.5, 'f', 2), "1.500,50");
        if (!tradotto)
            GTEST_SKIP() << "Qt's translations are not installed";
        EXPECT_EQ(QCoreApplication::translate("QPlatformTheme", "&No"), QStringLiteral("&No"));
        EXPECT_EQ(QCoreApplication::translate("QPlatformTheme", "&Yes"), QString::fromUtf8("&Sì"));
        EXPECT_EQ(QCoreApplication::translate("QPrintDialog", "Print"), QStringLiteral("Stampa"));
    }
}
