#include "common/Seams.h"

#include <QPrinter>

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

FakePrintSystem::FakePrintSystem(QStringList printers_, QString defaultPrinter_)
    : printers(std::move(printers_)), defaultPrinter(std::move(defaultPrinter_))
{
    previous = SistemaStampa::imposta(std::shared_ptr<SistemaStampa>(this, [](SistemaStampa *) {}));
}
FakePrintSystem::~FakePrintSystem() { SistemaStampa::imposta(previous); }

std::unique_ptr<QPrinter> FakePrintSystem::dispositivo(const QString &nome, const QString &lavoro, int copie)
{
    if (!printers.contains(nome))
        return nullptr;
    if (!folder)
        folder = std::make_unique<QTemporaryDir>();
    auto p = std::make_unique<QPrinter>(QPrinter::HighResolution);
    p->setOutputFormat(QPrinter::PdfFormat);
    const QString file = broken.contains(nome) ? QStringLiteral("/nonexistent-printer/job.pdf")
                                               : folder->filePath(QStringLiteral("job%1.pdf").arg(jobs.size() + 1));
    p->setOutputFileName(file);
    p->setDocName(lavoro);
    p->setCopyCount(qMax(1, copie));
    jobs.push_back(Job{nome, lavoro, file, qMax(1, copie)});
    return p;
}
