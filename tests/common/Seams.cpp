#include "common/Seams.h"

ScriptedMsgBox::ScriptedMsgBox(int fallback_) : fallback(fallback_)
{
    previous = SetMsgBoxHandler([this](const MsgBoxCall &c) {
        calls.push_back(c);
        if (answers.empty())
            return fallback;
        int a = answers.front();
        answers.pop_front();
        return a;
    });
}
ScriptedMsgBox::~ScriptedMsgBox() { SetMsgBoxHandler(previous); }

RecordingLauncher::RecordingLauncher()
{
    previous = Launcher::impostaHandler([this](const LaunchRequest &r) {
        requests.push_back(r);
        return passThrough && passThrough(r) ? Launcher::reale(r) : result;
    });
}
RecordingLauncher::~RecordingLauncher() { Launcher::impostaHandler(previous); }

FakeClock::FakeClock(QDateTime now_) : now(std::move(now_))
{
    Clock::imposta({[this] { return now; }, [this](int ms) { waitedMs += ms; now = now.addMSecs(ms); }});
}
FakeClock::~FakeClock() { Clock::ripristina(); }

RecordingProgramEnd::RecordingProgramEnd()
{
    previous = ProgramEnd::impostaHandler([this](int code) {
        ++ends;
        lastCode = code;
    });
}
RecordingProgramEnd::~RecordingProgramEnd() { ProgramEnd::impostaHandler(previous); }
