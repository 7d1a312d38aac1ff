#include "support/XHelpByPDF.h"

#include "data/ListeFisse.h"
#include "output/StampaGrafica.h"
#include "platform/Clock.h"
#include "platform/Launcher.h"
#include "platform/Modal.h"
#include "platform/MsgBox.h"
#include "shell/Geometria.h"
#include "shell/Global.h"
#include "shell/Settings.h"
#include "shell/SubFile.h"
#include "shell/SubRoutines.h"
#include "shell/TastiFunzione.h"
#include "support/Aggiornamenti.h"
#include "support/InviaHelp.h"

#include <QApplication>
#include <QClipboard>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QPixmap>
#include <QScreen>
#include <QWidget>

namespace {
constexpr double kMarginePagina = 300;
// 0.00022 of a day.
constexpr qint64 kAttesaPdfMs = 19008;

// The picture's size in twips.
void MisuraImmagine(const QImage &immagine, double &W, double &H)
{
    const double rapporto = immagine.devicePixelRatio() > 0 ? immagine.devicePixelRatio() : 1;
    W = immagine.width() / rapporto * TwipsPerPixelX();
    H = immagine.height() / rapporto * TwipsPerPixelY();
}

// One page on the PDF printer with the clipboard's picture, centred inside the margins.
void StampaImmagineAssistenza(const QImage &immagine)
{
    double W = 0, H = 0;
    MisuraImmagine(immagine, W, H);
    // The printer the user chose for the charts comes back after the page: a chart printed
    // later, and the settings that remember that choice, must not get the PDF printer.
    const QString stampantePrima = gmStampanteGrafica;
    gmStampanteGrafica = gmStampantePdf;
    gmFilePdf = gmPdfNomeFile + QStringLiteral(".pdf");
    gmOrientamento = H > W ? 1 : 2;
    ApriStampaGrafica();
    if (!gmStampantePdf.isEmpty() && !immagine.isNull()) {
        const RiquadroPagina r = AdattaAllaPagina(W, H, gmLarghezzaPagina, AltezzaPaginaStampabile());
        StampaImmagine(immagine, float(r.x), float(r.y), float(r.larghezza), float(r.altezza));
    }
    ChiudiStampaGrafica(false);
    gmStampanteGrafica = stampantePrima;
}

bool PdfLeggibile(const QString &percorso)
{
    QFile f(percorso);
    return f.open(QIODevice::ReadOnly);
}

// Opened as the exports open their files: where nothing can open it, the user is told where it is.
void ApriPdf()
{
    QString programma, documento = gmFilePdfAssistenza, opzioni;
    LanciaApplicativo(programma, documento, opzioni);
}
}

RiquadroPagina AdattaAllaPagina(double W, double H, double Larghezza, double Altezza)
{
    const double PW = Larghezza - 2 * kMarginePagina;
    const double PH = Altezza - 2 * kMarginePagina;
    if (H > PH && H > 0) {
        W = W * PH / H;
        H = PH;
    }
    if (W > PW && W > 0) {
        H = H * PW / W;
        W = PW;
    }
    return {kMarginePagina + (PW - W) / 2, kMarginePagina + (PH - H) / 2, W, H};
}

void CatturaSchermo(int &Finestra)
{
    QImage immagine;
    if (Finestra == 0) {
        if (QScreen *schermo = QGuiApplication::primaryScreen())
            immagine = schermo->grabWindow(0).toImage();
    } else if (QWidget *attiva = QApplication::activeWindow()) {
        immagine = attiva->grab().toImage();
    }
    QClipboard *appunti = QGuiApplication::clipboard();
    // An old picture must not be sent in place of one that could not be taken.
    if (immagine.isNull())
        appunti->clear();
    else
        appunti->setImage(immagine);
    QCoreApplication::processEvents();
}

bool InviaRichiestaAssistenza(int &Finestra)
{
    Q_UNUSED(Finestra);
    MouseAttesaAgg();
    const QString titolo = MsgBoxDefaultTitle();
    gmPdfNomeFile = titolo;
    gmFilePdfAssistenza = gmPdfCartella + QLatin1Char('/') + gmPdfNomeFile + QStringLiteral(".pdf");
    CancellaFile(gmFilePdfAssistenza);

    StampaImmagineAssistenza(QGuiApplication::clipboard()->image());
    // The printer's start-up settings are read again by the job: the request's name stays.
    gmPdfNomeFile = titolo;

    Clock::attendiFinche([] { return QFileInfo::exists(gmFilePdfAssistenza); }, kAttesaPdfMs);
    Clock::attendiFinche([] { return PdfLeggibile(gmFilePdfAssistenza); }, kAttesaPdfMs);

    const QString server = LeggiIni(glFileIni, QStringLiteral("EMAIL"), QStringLiteral("SERVER"), TipoIni::Testo);
    const bool senzaServer = server.isEmpty() || server == QLatin1String("~");
    const QFileInfo pdf(gmFilePdfAssistenza);
    if (!pdf.isFile() || pdf.size() == 0) {
        // Nothing to send: said, rather than a request without its picture reported as sent.
        glEsito = 1;
    } else if (senzaServer) {
        ApriPdf();
        MouseNormaleAgg();
        return true;
    } else {
        InviaHelp invio(QApplication::activeWindow());
        invio.plNote = QStringLiteral("Richiesta assistenza");
        invio.plFreeText = true;
        invio.plMailFile = gmFilePdfAssistenza;
        invio.Form_Load();
        EseguiModale(&invio);
    }

    glMessaggio = QStringLiteral("ERRORE in fase di invio della richiesta di Assistenza a NYRAL");
    switch (glEsito) {
    case 0:
        MsgBox(QStringLiteral("Richiesta di Assistenza a NYRAL inviata correttamente"), vb::OKOnly, titolo);
        break;
    case 1:
        MsgBox(glMessaggio + QStringLiteral("\nnon esiste il file :") + gmFilePdfAssistenza, vb::OKOnly, titolo);
        break;
    case 2:
        MsgBox(QStringLiteral("Invio di richiesta di Assistenza a NYRAL annullato"), vb::OKOnly, titolo);
        break;
    case 9:
        MsgBox(glMessaggio, vb::OKOnly, titolo);
        ApriPdf();
        break;
    default:
        break;
    }
    MouseNormaleAgg();
    return true;
}

void InstallaRichiestaAssistenza()
{
    ServiziTasti servizi = ServiziTastiInstallati();
    servizi.catturaSchermo = [](int finestra) { CatturaSchermo(finestra); };
    servizi.inviaRichiestaAssistenza = [](int finestra) { return InviaRichiestaAssistenza(finestra); };
    ImpostaServiziTasti(std::move(servizi));
}
