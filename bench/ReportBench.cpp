// A 1,000-row remittance list rendered to PDF by the report engine, against the same rows written
// as plain text lines with QPainter on a QPdfWriter (no report logic). Goal: at most 1.5 times.
#include "output/ReportEngine.h"

#include <benchmark/benchmark.h>

#include <QDir>
#include <QFileInfo>
#include <QFont>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QLocale>
#include <QPainter>
#include <QPdfWriter>
#include <QTemporaryDir>

#include <cstdlib>

namespace {

const ReportData &remittances()
{
    static const ReportData data = [] {
        ReportData d;
        d.header.push_back(ReportRecord{{"TCampo1", "01/01/2024"}, {"TCampo2", "31/12/2024"}, {"TCampo4", "ALFA SPA"},
                                        {"TNumero1", 0.0}});
        for (int i = 0; i < 1000; ++i) {
            d.body.push_back(ReportRecord{
                {"CNumero1", 100000 + i}, {"CNumero2", 1000.0 + i * 37.25}, {"CNumero3", double(i % 7)},
                {"CCampo1", QStringLiteral("%1/%2/24").arg(i % 28 + 1, 2, 10, QLatin1Char('0')).arg(i % 12 + 1, 2, 10, QLatin1Char('0'))},
                {"CCampo2", QStringLiteral("CLIENTE NUMERO %1").arg(i)}, {"CCampo3", "*FND001"}, {"CCampo4", "POL22"},
                {"CCampo5", ""}, {"CCampo6", ""}, {"CCampo8", "VERSAMENTO"}, {"CCampo9", QString::number(5550000 + i)},
                {"CCampo10", "BANCA DI ROMA"}, {"CCampo12", "EUR"}, {"CCampo13", "+"}, {"CCampo14", " "}});
        }
        return d;
    }();
    return data;
}

QString reportsDir()
{
    return QFileInfo(QStringLiteral(__FILE__)).dir().absoluteFilePath(QStringLiteral("../reports"));
}

void ReportEngineToPdf(benchmark::State &state)
{
    const ReportEngine engine = ReportEngine::fromFile(reportsDir() + QStringLiteral("/DistXdit.rpt"));
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("report.pdf"));
    for (auto _ : state)
        engine.toPdf(remittances(), path);
}
BENCHMARK(ReportEngineToPdf)->Unit(benchmark::kMillisecond);

// The layout alone: how much of the report's time is report logic.
void ReportEngineLayout(benchmark::State &state)
{
    const ReportEngine engine = ReportEngine::fromFile(reportsDir() + QStringLiteral("/DistXdit.rpt"));
    for (auto _ : state)
        benchmark::DoNotOptimize(engine.layout(remittances()));
}
BENCHMARK(ReportEngineLayout)->Unit(benchmark::kMillisecond);

void PlainLinesToPdf(benchmark::State &state)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("plain.pdf"));
    const QLocale loc;
    for (auto _ : state) {
        QPdfWriter writer(path);
        writer.setResolution(600);
        writer.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Landscape, QMarginsF()));
        QPainter p(&writer);
        QFont font(QStringLiteral("DejaVu Sans"));
        font.setPointSizeF(7.5);
        p.setFont(font);
        const double mm = writer.logicalDpiY() / 25.4;
        const double ascent = QFontMetricsF(font, &writer).ascent();
        double y = 10;
        for (const ReportRecord &r : remittances().body) {
            if (y + 4 > 200) {
                writer.newPage();
                y = 10;
            }
            QString line;
            for (int i = 0; i < r.size(); ++i) {
                const QVariant &v = r.at(i).second;
                line += v.typeId() == QMetaType::Double ? loc.toString(v.toDouble(), 'f', 2) : v.toString();
                line += QLatin1Char(' ');
            }
            p.drawText(QPointF(10 * mm, y * mm + ascent), line);
            y += 4;
        }
    }
}
BENCHMARK(PlainLinesToPdf)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    if (!std::getenv("QT_QPA_PLATFORM"))
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
    QGuiApplication app(argc, argv);
    QLocale::setDefault(QLocale(QLocale::Italian, QLocale::Italy));
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
