// Followed programs: standard input, the exit code, the bounded wait and the pass-through.
#include "common/Seams.h"

#include <QElapsedTimer>
#include <QTimer>
#include <gtest/gtest.h>

TEST(LauncherFollowed, InputReachesTheProgramAndItsExitCodeIsRead)
{
    // The program succeeds only when it reads the secret and then the end of its input.
    const QString script = QStringLiteral("read -r x; read -r y && exit 3; [ \"$x\" = 's3cr et' ] || exit 4; exit 0");
    const LaunchResult buono = Launcher::avviaSeguito("/bin/sh", {"-c", script}, "s3cr et\n");
    EXPECT_EQ(Launcher::esitoSeguito(buono, 10000), 0);
    const LaunchResult sbagliato = Launcher::avviaSeguito("/bin/sh", {"-c", script}, "altro\n");
    EXPECT_EQ(Launcher::esitoSeguito(sbagliato, 10000), 4);
    EXPECT_FALSE(Launcher::avviaSeguito("/nonexistent/program").ok);
    EXPECT_EQ(Launcher::esitoSeguito(Launcher::avviaSeguito("/nonexistent/program"), 1000), -1);
}

TEST(LauncherFollowed, BoundedWaitKeepsTheEventLoopTurningAndStopsAProgramThatOverruns)
{
    const LaunchResult lungo = Launcher::avviaSeguito("/bin/sleep", {"30"});
    ASSERT_TRUE(lungo.ok);
    int scatti = 0;
    QTimer timer;
    QObject::connect(&timer, &QTimer::timeout, [&] { ++scatti; });
    timer.start(10);
    QElapsedTimer t;
    t.start();
    EXPECT_EQ(Launcher::esitoSeguito(lungo, 300), -1);
    EXPECT_LT(t.elapsed(), 5000);
    EXPECT_GT(scatti, 3);
    EXPECT_TRUE(lungo.processo->terminato());
}

TEST(LauncherFollowed, RecorderPassesThroughOrAnswersWithoutAProcess)
{
    RecordingLauncher rec;
    rec.result.exitCode = 7;
    EXPECT_EQ(Launcher::esitoSeguito(Launcher::avviaSeguito("/bin/false", {}, "pw\n"), 100), 7);
    rec.passAll();
    EXPECT_EQ(Launcher::esitoSeguito(Launcher::avviaSeguito("/bin/false"), 10000), 1);
    ASSERT_EQ(rec.requests.size(), 2u);
    EXPECT_EQ(rec.requests[0].input, QByteArray("pw\n"));
    EXPECT_EQ(rec.requests[1].kind, LaunchRequest::Followed);
}
