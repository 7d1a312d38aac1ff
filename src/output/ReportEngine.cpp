#include "output/ReportEngine.h"

#include "output/PdfSuFile.h"
#include "output/ReportLayout.h"

#include <QChildEvent>
#include <QComboBox>
#include <QFile>
#include <QGuiApplication>
#include <QPainter>
#include <QPdfWriter>
#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QScreen>
#include <QWidget>
#include <memory>

namespace {

// Lays the report out and paints each page as soon as it is complete, so that no more than one
// page is held. False when the device could not be painted on.
bool paintStreamed(const ReportDefinition &def, const ReportData &data, QPagedPaintDevice &device)
{
    device.setPageLayout(ReportDocument::pageLayout(def.pageSize, def.orientation));
    QPainter painter;
    if (!painter.begin(&device))
        return false;
    ReportPagePainter pages(painter, def.fonts);
    bool ok = true;
    ReportLayout::stream(def, data, [&](std::vector<ReportOp> &ops, int index) {
        if (index > 0 && !device.newPage())
            return ok = false;
        pages.paint(ops);
        return true;
    });
    return painter.end() && ok;
}

// Qt's print dialog starts from a printer of the system even when the printer it is given writes
// a PDF file (it picks its first printer before it lists the file entry). On a preview whose
// printer writes a file, the dialog's file entry, its last one, is chosen each time it shows.
class PrintToFileChoice : public QObject {
public:
    explicit PrintToFileChoice(QObject *preview) : QObject(preview) { preview->installEventFilter(this); }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::ChildAdded && watched == parent())
            static_cast<QChildEvent *>(event)->child()->installEventFilter(this);
        else if (event->type() == QEvent::Show && qobject_cast<QPrintDialog *>(watched))
            if (auto *printers = watched->findChild<QComboBox *>(QStringLiteral("printers")))
                printers->setCurrentIndex(printers->count() - 1);
        return false;
    }
};

} // namespace

ReportEngine::ReportEngine(ReportDefinition definition) : m_def(std::move(definition)) {}

ReportEngine ReportEngine::fromFile(const QString &path)
{
    return ReportEngine(ReportDefinition::fromFile(path));
}

ReportDocument ReportEngine::layout(const ReportData &data) const
{
    return ReportLayout::run(m_def, data);
}

void ReportEngine::toPdf(const ReportData &data, const QString &path, const QString &title) const
{
    PdfSuFile file(path);
    if (!file.aperto())
        throw ReportError(file.messaggio());
    QPdfWriter &writer = file.writer();
    writer.setCreator(QStringLiteral("Quorvan"));
    writer.setTitle(title);
    writer.setResolution(600);
    const bool dipinto = paintStreamed(m_def, data, writer);
    if (!file.chiudi())
        throw ReportError(file.messaggio());
    if (!dipinto) {
        QFile::remove(path);
        throw ReportError(QStringLiteral("IMPOSSIBILE SCRIVERE IL FILE %1").arg(path));
    }
}

void ReportEngine::print(const ReportData &data, QPrinter &printer) const
{
    printer.setFullPage(true);
    if (!paintStreamed(m_def, data, printer))
        throw ReportError(QStringLiteral("STAMPANTE %1 NON DISPONIBILE").arg(printer.printerName()));
}

QPrintPreviewDialog *ReportEngine::preview(const ReportData &data, const QString &title, QWidget *parent,
                                           const QRect &geometry, int zoomPercent,
                                           std::unique_ptr<QPrinter> printer) const
{
    auto doc = std::make_shared<const ReportDocument>(layout(data));
    if (!printer) {
        printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
        printer->setDocName(title);
    }
    printer->setFullPage(true);
    printer->setPageLayout(doc->pageLayout());
    QPrinter *device = printer.release();
    auto *dialog = new QPrintPreviewDialog(device, parent);
    if (device->outputFormat() == QPrinter::PdfFormat)
        new PrintToFileChoice(dialog);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setWindowTitle(title);
    QObject::connect(dialog, &QObject::destroyed, [device] { delete device; });
    QObject::connect(dialog, &QPrintPreviewDialog::paintRequested, dialog, [doc](QPrinter *p) {
        p->setFullPage(true);
        doc->paintAll(*p);
    });
    QRect posto = geometry.isValid() && !geometry.isEmpty() ? geometry : QRect(QPoint(), dialog->sizeHint());
    if (const QScreen *schermo = parent ? parent->screen() : QGuiApplication::primaryScreen()) {
        // Inside the screen, with room for the frame the window manager adds.
        const QRect libero = schermo->availableGeometry();
        posto.setSize(posto.size().boundedTo(libero.size() * 9 / 10));
        if (!libero.contains(posto))
            posto.moveCenter(libero.center());
    }
    dialog->setGeometry(posto);
    if (auto *view = dialog->findChild<QPrintPreviewWidget *>()) {
        if (zoomPercent > 0) {
            view->setZoomMode(QPrintPreviewWidget::CustomZoom);
            view->setZoomFactor(zoomPercent / 100.0);
        } else {
            view->setZoomMode(QPrintPreviewWidget::FitToWidth);
        }
    }
    dialog->show();
    return dialog;
}
