#include "common/Seams.h"

#include <QPdfWriter>

ScriptedMsgBox::ScriptedMsgBox(int fallback_) : fallback(fallback_)
{
    // The handler holds this, so the object must stay where it was built while it is installed.
    // Queued answers are used in order, and once the queue is empty every box gets fallback.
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
        // The request is recorded first. It runs for real only when passThrough is set and accepts
        // it; otherwise result is returned.
        return passThrough && passThrough(r) ? Launcher::reale(r) : result;
    });
}
RecordingLauncher::~RecordingLauncher() { Launcher::impostaHandler(previous); }

FakeClock::FakeClock(QDateTime now_) : now(std::move(now_))
{
    // A wait of 250 ms adds 250 to waitedMs and moves now on by as much, without sleeping.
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
    // The no-op deleter leaves the object owning itself: the print system only refers to it until
    // the destructor puts the previous one back.
    previous = SistemaStampa::imposta(std::shared_ptr<SistemaStampa>(this, [](SistemaStampa *) {}));
}
FakePrintSystem::~FakePrintSystem() { SistemaStampa::imposta(previous); }

namespace {

// A job of the fake print system: its PDF file.
class FakeJob : public DispositivoStampa {
public:
    FakeJob(const QString &printer, const QString &name, const QString &file) : m_printer(printer), m_writer(file)
    {
        m_writer.setTitle(name);
        m_writer.setResolution(1200);
    }
    QPagedPaintDevice &pagine() override { return m_writer; }
    void paginaIntera() override {}
    QString stampante() const override { return m_printer; }
    int risoluzione() const override { return m_writer.resolution(); }

private:
    QString m_printer;
    QPdfWriter m_writer;
};

} // namespace

std::unique_ptr<DispositivoStampa> FakePrintSystem::dispositivo(const QString &nome, const QString &lavoro, int copie)
{
    if (down || !printers.contains(nome))
        return nullptr;
    // The folder is made at the first accepted job, so a system that prints nothing makes none.
    if (!folder)
        folder = std::make_unique<QTemporaryDir>();
    // A job on a broken printer is still recorded and counted. Other jobs are named by that count,
    // so the third job is job3.pdf.
    const QString file = broken.contains(nome) ? QStringLiteral("/nonexistent-printer/job.pdf")
                                               : folder->filePath(QStringLiteral("job%1.pdf").arg(jobs.size() + 1));
    // A copy count of 0 or less is recorded as 1.
    jobs.push_back(Job{nome, lavoro, file, qMax(1, copie)});
    return std::make_unique<FakeJob>(nome, lavoro, file);
}
