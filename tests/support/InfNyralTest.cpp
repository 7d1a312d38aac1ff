// The about window: its links and the search for the system-information program.
#include "common/Seams.h"
#include "platform/IniFile.h"
#include "shell/GestReg.h"
#include "support/InfNyral.h"

#include <QDir>
#include <QFile>
#include <QFontInfo>
#include <QLabel>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// Each test points XDG_CONFIG_HOME at a temporary folder and restores the earlier value in
// TearDown. The window is shown at a fixed 600x400, so label geometry is the same on every run.
class InfNyralTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        vecchio = qgetenv("XDG_CONFIG_HOME");
        qputenv("XDG_CONFIG_HOME", config.path().toUtf8());
        w.resize(600, 400);
        w.show();
    }
    void TearDown() override { qputenv("XDG_CONFIG_HOME", vecchio); }
    QTemporaryDir config;
    QByteArray vecchio;
    InfNyral w;
};

TEST_F(InfNyralTest, LinksLightUpOnlyWellInside)
{
    QLabel *sito = w.lbSito;
    // The cases assume 15 twips per pixel: (4,10) is 60 twips from the left and lights up, while
    // (1,10), only 15 twips in, does not. (148,10) is 30 twips from the right edge and stays off,
    // (140,10) is 150 twips from it and lights, and (50,1) is too near the top.
    sito->resize(150, 20); // 2250 x 300 twips
    struct Caso { int x, y; bool acceso; } casi[] = {
        {4, 10, true},    // 60 twips from the left edge
        {1, 10, false},   // 15 twips
        {148, 10, false}, // 30 twips from the right edge
        {140, 10, true},
        {50, 1, false},
    };
    for (const Caso &c : casi) {
        w.MouseSuLink(sito, c.x, c.y);
        EXPECT_EQ(sito->font().underline(), c.acceso) << c.x << "," << c.y;
        EXPECT_EQ(sito->font().bold(), c.acceso);
    }
    // The link is lit first, so the check below shows that RipristinaLink really takes the
    // underline away.
    w.MouseSuLink(sito, 50, 10);
    w.RipristinaLink();
    EXPECT_FALSE(sito->font().underline());
}

TEST_F(InfNyralTest, LinksOpenAsAddresses)
{
    RecordingLauncher launcher;
    w.ClickLink(w.lbSito);
    w.ClickLink(w.lbMail);
    ASSERT_EQ(launcher.requests.size(), 2u);
    EXPECT_EQ(launcher.requests[0].program, QStringLiteral("http://") + w.lbSito->text());
    EXPECT_EQ(launcher.requests[1].program, QStringLiteral("mailto:") + w.lbMail->text());
}

// With no MSINFO path stored, cmdInfoSys_Click searches the tree under cartellaRicerca. An empty
// tree gives one box with two spaces before "NON TROVATO" and no launch.
TEST_F(InfNyralTest, SystemInformationSearchedWhenNotRegistered)
{
    RecordingLauncher launcher;
    ScriptedMsgBox box;
    QTemporaryDir albero;
    w.cartellaRicerca = albero.path();
    QDir(albero.path()).mkpath(QStringLiteral("a/vuota"));
    QDir(albero.path()).mkpath(QStringLiteral("b/c"));
    w.cmdInfoSys_Click();
    ASSERT_EQ(box.calls.size(), 1u);
    EXPECT_EQ(box.calls[0].text, QStringLiteral("MSINFO32.EXE  NON TROVATO"));
    EXPECT_TRUE(launcher.requests.empty());

    QFile f(albero.filePath(QStringLiteral("b/c/MSINFO32.EXE")));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.close();
    // The file sits two levels down at b/c, so this also checks that the search enters subfolders.
    // The launch uses the full path found.
    w.cmdInfoSys_Click();
    // The count stays at one, so this second search showed no message.
    EXPECT_EQ(box.calls.size(), 1u);
    ASSERT_EQ(launcher.requests.size(), 1u);
    EXPECT_EQ(launcher.requests[0].program, f.fileName());

    // Registered: started from there, no search.
    RegistryScrivi(SezioneRegistro(RadiceRegistro::LocalMachine, QStringLiteral("SOFTWARE\\Microsoft\\Shared Tools\\MSINFO")),
                   QStringLiteral("PATH"), QStringLiteral("/usr/bin/sysinfo"));
    // Once a PATH is stored under the LocalMachine MSINFO key, that path is started directly as a
    // Start request, and the tree is not searched.
    w.cmdInfoSys_Click();
    ASSERT_EQ(launcher.requests.size(), 2u);
    EXPECT_EQ(launcher.requests[1].program, QStringLiteral("/usr/bin/sysinfo"));
    EXPECT_EQ(launcher.requests[1].kind, LaunchRequest::Start);
}

} // namespace

// Where the symbol font is missing, its decorative "C" must not read as a letter after the name.
TEST_F(InfNyralTest, TheDecorativeSymbolNeverShowsAsAPlainLetter)
{
    // Lb_adp is expected to hold four labels, and the last one is the decorative symbol.
    ASSERT_EQ(w.Lb_adp.size(), 4u);
    QLabel *simbolo = w.Lb_adp.back();
    // QFontInfo reports the family actually used after font substitution, not the one requested,
    // so this detects whether Wingdings is really present.
    const bool wingdings = QFontInfo(simbolo->font()).family().compare(QLatin1String("Wingdings"), Qt::CaseInsensitive) == 0;
    if (!wingdings)
        EXPECT_TRUE(simbolo->isHidden() || simbolo->text() != QLatin1String("C")) << simbolo->text().toStdString();
}
