#pragma once
// Scripted stand-ins for the message box, the launcher and the clock. Each restores the real one
// when it goes out of scope.
#include "platform/Clock.h"
#include "platform/Launcher.h"
#include "platform/MsgBox.h"
#include "platform/ProgramEnd.h"
#include "platform/SistemaStampa.h"

#include <QTemporaryDir>
#include <deque>
#include <functional>
#include <vector>

// Records every box and answers from a queue (then with the fallback answer).
class ScriptedMsgBox {
public:
    explicit ScriptedMsgBox(int fallback = vb::OK);
    ~ScriptedMsgBox();
    ScriptedMsgBox &answer(int code) { answers.push_back(code); return *this; }
    std::vector<MsgBoxCall> calls;
    std::deque<int> answers;
    int fallback;
private:
    MsgBoxHandler previous;
};

// Records every launch and reports success (or what `result` says); a request that passThrough
// accepts also runs for real, and what really happened is reported.
class RecordingLauncher {
public:
    RecordingLauncher();
    ~RecordingLauncher();
    std::vector<LaunchRequest> requests;
    LaunchResult result{true, 0, 1, {}};
    std::function<bool(const LaunchRequest &)> passThrough;
    void passAll() { passThrough = [](const LaunchRequest &) { return true; }; }
private:
    LaunchHandler previous;
};

// A clock standing at `now`; waits advance it instead of sleeping.
class FakeClock {
public:
    explicit FakeClock(QDateTime now);
    ~FakeClock();
    QDateTime now;
    int waitedMs = 0;
};

// Records that the program would have ended, instead of ending the test process.
class RecordingProgramEnd {
public:
    RecordingProgramEnd();
    ~RecordingProgramEnd();
    int ends = 0;
    int lastCode = -1;
private:
    ProgramEnd::Handler previous;
};

// A print system with the printers given (none unless set), in place of the machine's: no test
// reaches a real printer, nor loads Qt's print support. Each job is written as a PDF file in a
// folder of its own and recorded; a printer listed in `broken` is offered but a job on it cannot
// start. `down` makes it a system whose server does not answer: it lists no printer.
class FakePrintSystem : public SistemaStampa {
public:
    explicit FakePrintSystem(QStringList printers = {}, QString defaultPrinter = {});
    ~FakePrintSystem() override;
    struct Job {
        QString printer, name, file;
        int copies = 0;
    };
    QStringList printers;
    QString defaultPrinter;
    QStringList broken;
    bool down = false;
    std::vector<Job> jobs;

    QStringList stampanti() override { return down ? QStringList() : printers; }
    QString predefinita() override { return down ? QString() : defaultPrinter; }
    QString guasto() override { return down ? kSistemaStampaNonRisponde : QString(); }
    std::unique_ptr<DispositivoStampa> dispositivo(const QString &nome, const QString &lavoro, int copie) override;

private:
    std::shared_ptr<SistemaStampa> previous;
    std::unique_ptr<QTemporaryDir> folder;
};
