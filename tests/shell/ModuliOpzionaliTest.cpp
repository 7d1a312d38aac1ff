// Companion programs started, brought forward or reported missing, coordinated through the
// settings file.
#include "common/Seams.h"
#include "platform/IniFile.h"
#include "platform/Paths.h"
#include "shell/Global.h"
#include "shell/ModuliOpzionali.h"

#include <QCoreApplication>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// Each test gets an empty settings file in a temporary folder. The companion's HANDLE and DITTA,
// and the APPLICATIVI command, are all read from and written to this file.
class ModuliOpzionaliTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        vecchioIni = glFileIni;
        glFileIni = dir.filePath(QStringLiteral("q.ini"));
    }
    void TearDown() override { glFileIni = vecchioIni; }
    // Returns "-" for an absent key, so "never written" differs from an empty value.
    QString leggi(const char *sezione, const char *chiave)
    {
        return ini::Leggi(glFileIni, QString::fromLatin1(sezione), QString::fromLatin1(chiave)).value_or(QStringLiteral("-"));
    }
    void attiva(const char *nome)
    {
        QString n = QString::fromLatin1(nome);
        AttivaModuloOpzionale(n);
    }
    QTemporaryDir dir;
    QString vecchioIni;
};

TEST_F(ModuliOpzionaliTest, StartThenBringForwardWhileItRuns)
{
    RecordingLauncher launcher;
    // Reporting this test's own pid makes the recorded HANDLE name a live process. The second
    // press can therefore see the companion as running.
    launcher.result.pid = QCoreApplication::applicationPid(); // a process that runs
    attiva("Zideviza");
    ASSERT_EQ(launcher.requests.size(), 1u);
    EXPECT_EQ(launcher.requests[0].kind, LaunchRequest::Start);
    // With no APPLICATIVI entry, the program is the companion's name inside the program folder,
    // started with no arguments.
    EXPECT_EQ(launcher.requests[0].program, Paths::cartellaProgramma() + QStringLiteral("Zideviza"));
    EXPECT_TRUE(launcher.requests[0].arguments.isEmpty());
    EXPECT_EQ(leggi("Zideviza", "HANDLE"), QString::number(QCoreApplication::applicationPid()));
    // DITTA records the company that was active at launch, empty here because BASE has none.
    EXPECT_EQ(leggi("Zideviza", "DITTA"), QString());
    EXPECT_EQ(glEsito, 0);

    attiva("Zideviza");
    // The process is alive and the company unchanged, so the press brings it forward and launches
    // nothing.
    EXPECT_EQ(launcher.requests.size(), 1u);

    // Another company: a second instance, then the company is recorded and the next press activates.
    ini::Scrivi(glFileIni, QStringLiteral("BASE"), QStringLiteral("DITTA"), QStringLiteral("ACME"));
    // A company different from the recorded one starts a second instance. Once ACME is stored, the
    // next press only activates.
    attiva("Zideviza");
    EXPECT_EQ(launcher.requests.size(), 2u);
    EXPECT_EQ(leggi("Zideviza", "DITTA"), QStringLiteral("ACME"));
    attiva("Zideviza");
    EXPECT_EQ(launcher.requests.size(), 2u);
}

TEST_F(ModuliOpzionaliTest, ClosedCompanionStartsAgainWithItsParameter)
{
    RecordingLauncher launcher;
    // The pid in HANDLE is assumed to name no running process, so the companion counts as closed
    // and is started again.
    launcher.result.pid = 0x7ffffff0; // no such process
    ini::Scrivi(glFileIni, QStringLiteral("Diverad"), QStringLiteral("HANDLE"), QStringLiteral("2147483632"));
    ini::Scrivi(glFileIni, QStringLiteral("APPLICATIVI"), QStringLiteral("Diverad"), QStringLiteral("/opt/diverad/run"));
    // Everything after '|' reaches the program as one argument, spaces and ';' included, not split
    // into words.
    attiva("Diverad|a b; rm x");
    ASSERT_EQ(launcher.requests.size(), 1u);
    EXPECT_EQ(launcher.requests[0].program, QStringLiteral("/opt/diverad/run"));
    EXPECT_EQ(launcher.requests[0].arguments, QStringList{QStringLiteral("a b; rm x")});
}

TEST_F(ModuliOpzionaliTest, WebAndMailTargetsOpenAsAddresses)
{
    RecordingLauncher launcher;
    struct Caso { const char *comando, *aperto; } casi[] = {
        {"www.esempio.it", "http://www.esempio.it"},
        {"Http://esempio.it/x", "Http://esempio.it/x"},
        {"mailto:a@b.it", "mailto:a@b.it"},
    };
    for (const Caso &c : casi) {
        // HANDLE is emptied every round so each press starts the companion instead of looking for
        // a running one.
        ini::Scrivi(glFileIni, QStringLiteral("APPLICATIVI"), QStringLiteral("Zideviza"), QString::fromLatin1(c.comando));
        ini::Scrivi(glFileIni, QStringLiteral("Zideviza"), QStringLiteral("HANDLE"), QString());
        launcher.requests.clear();
        attiva("Zideviza");
        ASSERT_EQ(launcher.requests.size(), 1u);
        EXPECT_EQ(launcher.requests[0].kind, LaunchRequest::Open);
        EXPECT_EQ(launcher.requests[0].program, QString::fromLatin1(c.aperto));
    }
}

TEST_F(ModuliOpzionaliTest, MissingProgramIsReported)
{
    RecordingLauncher launcher;
    // The first field false makes the launch fail.
    launcher.result = {false, 0, 0, QStringLiteral("x")};
    ScriptedMsgBox box;
    ini::Scrivi(glFileIni, QStringLiteral("APPLICATIVI"), QStringLiteral("Zideviza"), QStringLiteral("/no/zid"));
    attiva("Zideviza|p");
    ASSERT_EQ(box.calls.size(), 1u);
    // The message quotes the program, appends the parameter after '|', then "  NON TROVATO".
    // HANDLE is not written after a failed start.
    EXPECT_EQ(box.calls[0].text, QStringLiteral("\"/no/zid\" p  NON TROVATO"));
    EXPECT_EQ(glEsito, 1);
    EXPECT_EQ(leggi("Zideviza", "HANDLE"), QStringLiteral("-"));

    // The reminder program fails quietly.
    ini::Scrivi(glFileIni, QStringLiteral("APPLICATIVI"), QStringLiteral("Kelbor"), QStringLiteral("/x/KELBOR.EXE"));
    // For Kelbor the failure sets glEsito to 1 but shows no message.
    attiva("Kelbor");
    EXPECT_EQ(box.calls.size(), 1u);
    EXPECT_EQ(glEsito, 1);
}

} // namespace
