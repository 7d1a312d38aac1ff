#pragma once
// Qt's print support is loaded with its own module the first time the program prints, not at
// start-up. This is what the module offers, found by the name of its one entry point, and all
// that the program and the module share: the module links none of the program's libraries.
// Painting stays in the program, on the QPagedPaintDevice the module hands out.
#include <QPageLayout>
#include <QRect>
#include <QString>
#include <QStringList>
#include <functional>

class QDialog;
class QPagedPaintDevice;
class QWidget;

// Settings of the program's printer as the print dialog shows and returns them (Qt's numbers:
// QPrinter::DuplexMode, QPageLayout::Orientation, QPageSize::PageSizeId, dots per inch,
// QPrinter::ColorMode, QPrinter::PaperSource).
struct ImpostazioniStampante {
    QString device;
    int copie = 1;
    int fronteRetro = 0;
    int orientamento = 0;
    int formato = 0;
    int qualita = 0;
    int colore = 1;
    int cassetto = 0;
};

// A job on a printer of the system: what is painted on pagine() is sent when the object goes.
class DispositivoStampa {
public:
    virtual ~DispositivoStampa() = default;
    virtual QPagedPaintDevice &pagine() = 0;
    // The page layout set afterwards counts from the paper's edge, with no margin of the printer's.
    virtual void paginaIntera() = 0;
    virtual QString stampante() const = 0;
    virtual int risoluzione() const = 0;
};

// Where a preview's print dialog starts from.
struct StampanteDiPartenza {
    QString lavoro;       // the job's name
    QString filePdf;      // the PDF file offered; "" leaves the dialog's own
    QString stampante;    // the printer of the system chosen; "" its default
    bool suFile = false;  // the PDF file chosen rather than a printer
};

struct RichiestaAnteprima {
    std::function<void(QPagedPaintDevice &)> dipingi;  // paints every page, at each request
    QPageLayout pagina;
    QWidget *genitore = nullptr;
    int zoom = 0;  // per cent; 0 fits the page width
    StampanteDiPartenza partenza;
};

struct ModuloStampa {
    int versione;  // kVersioneModuloStampa of the module's build
    QStringList (*stampanti)();
    QString (*predefinita)();
    // A high-resolution job named `lavoro` on the printer `nome`, with the copies given (at least
    // one), owned by the caller; nullptr when that printer cannot take it now.
    DispositivoStampa *(*dispositivo)(const QString &nome, const QString &lavoro, int copie);
    // The preview window with its own print button, not shown yet; its printer goes with it.
    QDialog *(*anteprima)(const RichiestaAnteprima &richiesta);
    // The print dialog over the settings given, not run yet; leggiDialogo reads an accepted one.
    QDialog *(*dialogoStampante)(QWidget *proprietario, const ImpostazioniStampante &impostazioni);
    void (*leggiDialogo)(QDialog *dialogo, ImpostazioniStampante &impostazioni);
    // Whether the system's print server answers now (a short wait at most). When it does not,
    // its printers are not listed, though they may all still be there.
    bool (*serverRisponde)();
};

constexpr int kVersioneModuloStampa = 2;
#define QUORVAN_ENTRATA_MODULO_STAMPA "quorvan_modulo_stampa"
