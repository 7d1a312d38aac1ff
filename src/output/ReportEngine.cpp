#include "output/ReportEngine.h"

#include "output/PdfSuFile.h"
#include "output/ReportLayout.h"

#include "platform/SistemaStampa.h"

#include <QDialog>
#include <QGuiApplication>
#include <QPainter>
#include <QPdfWriter>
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
    // A report that stops midway (a page that cannot be added, a read of its rows that fails and
    // throws) leaves an earlier file of that name as it was.
    if (!paintStreamed(m_def, data, writer)) {
        file.abbandona();
        throw ReportError(file.messaggio());
    }
    if (!file.chiudi())
        throw ReportError(file.messaggio());
}

void ReportEngine::print(const ReportData &data, DispositivoStampa &printer) const
{
    printer.paginaIntera();
    if (!paintStreamed(m_def, data, printer.pagine()))
        throw ReportError(QStringLiteral("STAMPANTE %1 NON DISPONIBILE").arg(printer.stampante()));
}

QDialog *ReportEngine::preview(const ReportData &data, const QString &title, QWidget *parent, const QRect &geometry,
                               int zoomPercent, const std::optional<StampanteDiPartenza> &printer) const
{
    QString motivo;
    const ModuloStampa *modulo = ModuloDiStampa(&motivo);
    if (!modulo)
        throw ReportError(motivo);
    auto doc = std::make_shared<const ReportDocument>(layout(data));
    RichiestaAnteprima richiesta;
    richiesta.dipingi = [doc](QPagedPaintDevice &p) { doc->paintAll(p); };
    richiesta.pagina = doc->pageLayout();
    richiesta.genitore = parent;
    richiesta.zoom = zoomPercent;
    richiesta.partenza = printer.value_or(StampanteDiPartenza{title});
    QDialog *dialog = modulo->anteprima(richiesta);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setWindowTitle(title);
    QRect posto = geometry.isValid() && !geometry.isEmpty() ? geometry : QRect(QPoint(), dialog->sizeHint());
    if (const QScreen *schermo = parent ? parent->screen() : QGuiApplication::primaryScreen()) {
        // Inside the screen, with room for the frame the window manager adds.
        const QRect libero = schermo->availableGeometry();
        posto.setSize(posto.size().boundedTo(libero.size() * 9 / 10));
        if (!libero.contains(posto))
            posto.moveCenter(libero.center());
    }
    dialog->setGeometry(posto);
    dialog->show();
    return dialog;
}
