// Qt's print support, in a module of its own so that it loads with the first print and not with
// the program: the system's printers, a job's device, the preview window and the print dialog.
#include "platform/ModuloStampa.h"

#include <QChildEvent>
#include <QComboBox>
#include <QLibrary>
#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QPrinterInfo>
#include <memory>
#include <sys/socket.h>

namespace {

class DispositivoQt : public DispositivoStampa {
public:
    explicit DispositivoQt(std::unique_ptr<QPrinter> printer) : m_printer(std::move(printer)) {}
    QPagedPaintDevice &pagine() override { return *m_printer; }
    void paginaIntera() override { m_printer->setFullPage(true); }
    QString stampante() const override { return m_printer->printerName(); }
    int risoluzione() const override { return m_printer->resolution(); }

private:
    std::unique_ptr<QPrinter> m_printer;
};

QStringList Stampanti() { return QPrinterInfo::availablePrinterNames(); }

QString Predefinita() { return QPrinterInfo::defaultPrinterName(); }

// Qt's print support lists the printers of CUPS, and lists none, without a word, when the CUPS
// server does not answer. The server is asked with the calls of the CUPS library itself (the one
// Qt's support loads), so that it is found where Qt finds it (CUPS_SERVER, the client settings,
// the local socket). Without that library Qt has no server to ask either.
bool ServerRisponde()
{
    struct Cups {
        const char *(*server)() = nullptr;
        int (*porta)() = nullptr;
        void *(*connetti)(const char *, int, void *, int, int, int, int, int *) = nullptr;
        void (*chiudi)(void *) = nullptr;
    };
    static const Cups cups = [] {
        Cups c;
        QLibrary libreria(QStringLiteral("cups"), 2);
        if (libreria.load()) {
            c.server = reinterpret_cast<decltype(c.server)>(libreria.resolve("cupsServer"));
            c.porta = reinterpret_cast<decltype(c.porta)>(libreria.resolve("ippPort"));
            c.connetti = reinterpret_cast<decltype(c.connetti)>(libreria.resolve("httpConnect2"));
            c.chiudi = reinterpret_cast<decltype(c.chiudi)>(libreria.resolve("httpClose"));
        }
        return c;
    }();
    if (!cups.server || !cups.porta || !cups.connetti || !cups.chiudi)
        return true;
    // Only whether it answers: a plain connection (no encryption asked), waiting 3 s at most.
    constexpr int kNessunaCifratura = 0, kAttesaMs = 3000;
    void *connessione =
        cups.connetti(cups.server(), cups.porta(), nullptr, AF_UNSPEC, kNessunaCifratura, 1, kAttesaMs, nullptr);
    if (!connessione)
        return false;
    cups.chiudi(connessione);
    return true;
}

DispositivoStampa *Dispositivo(const QString &nome, const QString &lavoro, int copie)
{
    if (nome.isEmpty())
        return nullptr;
    auto p = std::make_unique<QPrinter>(QPrinter::HighResolution);
    p->setPrinterName(nome);
    // A name the system does not know leaves Qt's printer on another one, or writing a PDF
    // when the system has no printer at all: neither is the job asked for.
    if (!p->isValid() || p->outputFormat() != QPrinter::NativeFormat || p->printerName() != nome)
        return nullptr;
    p->setDocName(lavoro);
    p->setCopyCount(qMax(1, copie));
    return new DispositivoQt(std::move(p));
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

QDialog *Anteprima(const RichiestaAnteprima &r)
{
    auto *printer = new QPrinter(QPrinter::HighResolution);
    const StampanteDiPartenza &da = r.partenza;
    printer->setDocName(da.lavoro);
    if (!da.filePdf.isEmpty()) {
        // Without a file the dialog offers the job's name in the home folder.
        printer->setOutputFileName(da.filePdf);
        if (!da.suFile) {
            printer->setOutputFormat(QPrinter::NativeFormat);
            if (!da.stampante.isEmpty())
                printer->setPrinterName(da.stampante);
        }
    }
    printer->setFullPage(true);
    printer->setPageLayout(r.pagina);
    auto *dialog = new QPrintPreviewDialog(printer, r.genitore);
    if (printer->outputFormat() == QPrinter::PdfFormat)
        new PrintToFileChoice(dialog);
    QObject::connect(dialog, &QObject::destroyed, [printer] { delete printer; });
    QObject::connect(dialog, &QPrintPreviewDialog::paintRequested, dialog, [dipingi = r.dipingi](QPrinter *p) {
        p->setFullPage(true);
        dipingi(*p);
    });
    if (auto *view = dialog->findChild<QPrintPreviewWidget *>()) {
        if (r.zoom > 0) {
            view->setZoomMode(QPrintPreviewWidget::CustomZoom);
            view->setZoomFactor(r.zoom / 100.0);
        } else {
            view->setZoomMode(QPrintPreviewWidget::FitToWidth);
        }
    }
    return dialog;
}

QDialog *DialogoStampante(QWidget *proprietario, const ImpostazioniStampante &imp)
{
    auto *printer = new QPrinter;
    if (!imp.device.isEmpty())
        printer->setPrinterName(imp.device);
    printer->setCopyCount(qMax(1, imp.copie));
    printer->setDuplex(QPrinter::DuplexMode(imp.fronteRetro));
    printer->setPageOrientation(QPageLayout::Orientation(imp.orientamento));
    printer->setPageSize(QPageSize(QPageSize::PageSizeId(imp.formato)));
    printer->setColorMode(QPrinter::ColorMode(imp.colore));
    printer->setPaperSource(QPrinter::PaperSource(imp.cassetto));
    auto *dialogo = new QPrintDialog(printer, proprietario);
    QObject::connect(dialogo, &QObject::destroyed, [printer] { delete printer; });
    return dialogo;
}

void LeggiDialogo(QDialog *dialogo, ImpostazioniStampante &imp)
{
    const QPrinter *printer = static_cast<QPrintDialog *>(dialogo)->printer();
    imp.device = printer->printerName();
    imp.copie = printer->copyCount();
    imp.fronteRetro = int(printer->duplex());
    imp.orientamento = int(printer->pageLayout().orientation());
    imp.formato = int(printer->pageLayout().pageSize().id());
    imp.qualita = printer->resolution();
    imp.colore = int(printer->colorMode());
    imp.cassetto = int(printer->paperSource());
}

const ModuloStampa kModuloStampa{kVersioneModuloStampa, &Stampanti,        &Predefinita,  &Dispositivo,
                                 &Anteprima,            &DialogoStampante, &LeggiDialogo, &ServerRisponde};

} // namespace

extern "C" Q_DECL_EXPORT const ModuloStampa *quorvan_modulo_stampa() { return &kModuloStampa; }
