#pragma once
// The report engine of the program: a definition read from a report file, run over the rows of
// the report work tables, to a PDF file, a printer or a preview window.
//
//   ReportEngine engine = ReportEngine::fromFile(folder + "DistXcli.rpt");  // throws ReportError
//   engine.toPdf(data, "/tmp/out.pdf");            // or print(data, printer), preview(...)
#include "output/ReportData.h"
#include "output/ReportDefinition.h"
#include "output/ReportDocument.h"
#include "platform/ModuloStampa.h"

#include <QRect>
#include <QString>
#include <optional>

class QDialog;
class QWidget;

class ReportEngine
{
public:
    explicit ReportEngine(ReportDefinition definition);
    static ReportEngine fromFile(const QString &path);

    const ReportDefinition &definition() const { return m_def; }
    ReportDocument layout(const ReportData &data) const;

    // The PDF file and the printer are painted a page at a time as the layout completes each page,
    // so that a report holds no more than one page (the body rows of data.rows read as it goes).
    // Throws ReportError naming the file when it cannot be written whole; an earlier file of that
    // name is then left as it was.
    void toPdf(const ReportData &data, const QString &path, const QString &title = QString()) const;
    // On a printer the caller has chosen and set up (name, copies); throws ReportError on failure.
    void print(const ReportData &data, DispositivoStampa &printer) const;
    // Shows a preview window (not modal; it deletes itself when closed) with its own print button.
    // `geometry` in screen pixels, an empty one leaves the window's default; either way the window
    // stays inside the screen. `zoomPercent` 0 fits the page width. `printer` is where its print
    // dialog starts from (printer chosen, job name, PDF file offered). Without one the dialog
    // starts from the system's default printer, the job named `title`. Throws ReportError saying
    // why when the print system cannot be loaded.
    QDialog *preview(const ReportData &data, const QString &title, QWidget *parent = nullptr,
                     const QRect &geometry = QRect(), int zoomPercent = 0,
                     const std::optional<StampanteDiPartenza> &printer = std::nullopt) const;

private:
    ReportDefinition m_def;
};
