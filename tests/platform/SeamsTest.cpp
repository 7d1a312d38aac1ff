/*
 * Checks three test seams: a message box that answers from a scripted queue and records each call,
 * a fake clock whose waits move its time forward, and a launcher that records each program and its
 * arguments.
 */
#include "common/Seams.h"

#include <gtest/gtest.h>

TEST(MsgBoxSeam, ScriptedAnswersAndDefaultTitle)
{
    ScriptedMsgBox box;
    box.answer(vb::No);
    EXPECT_EQ(MsgBox("FINE?", vb::YesNo + vb::Question, "T"), vb::No);
    EXPECT_EQ(MsgBox("ok"), vb::OK); // queue empty: fallback
    ASSERT_EQ(box.calls.size(), 2u);
    EXPECT_EQ(box.calls[0].style, vb::YesNo + vb::Question);
    EXPECT_EQ(box.calls[1].title, MsgBoxDefaultTitle());
}

TEST(ClockSeam, FakeClockAdvancesOnWait)
{
    FakeClock clock(QDateTime(QDate(2024, 2, 29), QTime(10, 0)));
    EXPECT_EQ(Clock::oggi(), QDate(2024, 2, 29));
    Clock::attendi(500);
    // attendi(500) moves the fake time forward by exactly 500 ms.
    EXPECT_EQ(Clock::adesso().time(), QTime(10, 0, 0, 500));
}

TEST(LauncherSeam, RecordsProgramAndArguments)
{
    RecordingLauncher rec;
    Launcher::avvia("zip", {"-r", "a b.zip", "x;y"});
    ASSERT_EQ(rec.requests.size(), 1u);
    // Arguments holding blanks or ';' stay separate items rather than being joined into one
    // command line.
    EXPECT_EQ(rec.requests[0].arguments, (QStringList{"-r", "a b.zip", "x;y"}));
}
