/*
 * Runs one graphic print job on a single shared job state. Opening fills in defaults, opens either
 * a PDF file writer or a named system printer, and starts the painter scaled so that every later
 * position is in twips. The drawing functions use that painter and do nothing while it is not
 * active. Closing ends the painter and closes the file or printer. It then zeroes the job settings
 * so the next open takes the defaults again, may open the PDF written, and puts back the printer
 * that was current before the open. Only one job can be open at a time, and calls must run open,
 * draw, close.
 */
#include "output/StampaGrafica.h"

#include "output/PdfSuFile.h"
#include "output/StampantePredefinita.h"
#include "platform/Launcher.h"
#include "platform/MsgBox.h"
#include "shell/GestReg.h"
#include "shell/Global.h"
#include "shell/SubFile.h"
#include "shell/TastiFunzione.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QFontMetricsF>
#include <QImage>
#include <QPainter>
#include <QPdfWriter>
#include <memory>

namespace {

// 1440 twips to the inch, which is 20 to the point at 72 points to the inch; it scales the painter
// and converts pixel widths.
constexpr double kTwipsPerPollice = 1440;

// The state of the one open job, reached through lavoro(). ChiudiStampaGrafica zeroes the sizes,
// offsets and pen codes. The font cache, fill colour and pdfScritto are set again by each open.
struct LavoroGrafico {
    // Set only when the job goes to a system printer; on the PDF printer pdf is set instead.
    std::unique_ptr<DispositivoStampa> stampante;
    std::unique_ptr<PdfSuFile> pdf;       // the job's PDF file on the PDF printer
    bool pdfScritto = false;              // the last job's PDF reached its file whole
    bool apriPdf = false;                 // its file lies where the user has no folder to look in
    QPainter painter;
    // Replaced on each successful open by the resolution the device reports; twipsDaPixel divides
    // by it.
    double dpi = 600;
    float dimensione = 0;      // font size, points
    qint16 spessore = 0;       // default line width, pixels
    // Offsets in twips; negative values are raised to 0 on open.
    float origineSinistra = 0, origineAlto = 0, scartoX = 0, scartoY = 0;
    // Height of the text block in twips; 15020 when unset, then capped by CalcolaBloccoTesto.
    float altezzaTesto = 0;
    // Printable page height in twips, from the page layout on open; it is not cleared on close.
    float altezzaStampabile = 0;
    QString filePdf;           // full path of the PDF of the job
    QString famiglia;          // font name now set on the page
    // Size last asked of ImpostaCarattere; with famiglia it lets a repeated request return early.
    // Open sets it to 0 so the first font is always applied.
    float dimensionePagina = 0;
    // Width and style codes of the pen now on the painter; -1 matches no code, so the first line
    // or box sets the pen.
    qint16 penna = -1, tratto = -1, riempimento = -1;
    QColor coloreRiempimento;
};

// A function-local static, built on first use, so every function here shares the same job.
LavoroGrafico &lavoro()
{
    static LavoroGrafico l;
    return l;
}

// Upper-cases the name, so any spelling of the PDF printer's name matches.
bool suPdf() { return gmStampanteGrafica.toUpper() == QLatin1String("PDFCREATOR"); }

// Writes the auto-save file name for the PDF printer in the current user's settings and returns
// whether the write succeeded. Open writes the job's name; close writes "<Title>" back.
bool scriviNomePdf(const QString &valore)
{
    return ScriviValoreRegistro(RadiceRegistro::CurrentUser, kChiaveStampantePdf, QStringLiteral("AutosaveFilename"),
                                valore, TipoValore::Testo);
}

// Line widths are in printer pixels but the page is drawn in twips: 2 pixels at 600 dpi give 2 *
// 1440 / 600 = 4.8 twips.
double twipsDaPixel(double pixel) { return pixel * kTwipsPerPollice / lavoro().dpi; }

// Codes 1 to 5 pick a style; 0, negatives and anything above 5 draw solid.
Qt::PenStyle stile(qint16 tratto)
{
    switch (tratto) {
    case 1: return Qt::DashLine;
    case 2: return Qt::DotLine;
    case 3: return Qt::DashDotLine;
    case 4: return Qt::DashDotDotLine;
    case 5: return Qt::NoPen;
    default: return Qt::SolidLine;
    }
}

// Records the codes so StampaLinea and StampaRiquadro change the pen only when they differ. The
// flat cap stops the line at its end points instead of running half a width past them.
void penna(qint16 spessore, qint16 tratto)
{
    LavoroGrafico &l = lavoro();
    l.penna = spessore;
    l.tratto = tratto;
    QPen p(Qt::black, twipsDaPixel(spessore), stile(tratto));
    p.setCapStyle(Qt::FlatCap);
    l.painter.setPen(p);
}

// Red comes from the low byte, then green, then blue, and the top byte is ignored: 0x0000FF is
// pure red, 0xFF0000 pure blue.
QColor coloreRgb(qint32 rgb) { return QColor(rgb & 0xFF, (rgb >> 8) & 0xFF, (rgb >> 16) & 0xFF); }

// The fill styles of the printer object: 0 solid, 1 transparent, then the hatches, all in the
// job's fill colour.
QBrush pennello(qint16 riempimento)
{
    // Codes 2 to 7 index this table at riempimento - 2 (4 gives BDiagPattern); code 1 and any code
    // out of range give no fill.
    static const Qt::BrushStyle tratteggi[] = {Qt::HorPattern, Qt::VerPattern, Qt::BDiagPattern,
                                               Qt::FDiagPattern, Qt::CrossPattern, Qt::DiagCrossPattern};
    const QColor &colore = lavoro().coloreRiempimento;
    if (riempimento == 0)
        return QBrush(colore);
    if (riempimento >= 2 && riempimento <= 7)
        return QBrush(colore, tratteggi[riempimento - 2]);
    return Qt::NoBrush;
}

// True only between a successful begin and the end in ChiudiStampaGrafica.
bool attivo() { return lavoro().painter.isActive(); }

} // namespace

// Example: a printable height of 15000 with 72 lines of 215 and top 0 gives 15480, which does not
// fit. The line height becomes int(15000 / 72) = 208, the top -170, and the text 72 * 208 = 14976.
BloccoTesto CalcolaBloccoTesto(float AltezzaStampabile, int Righe, float AltezzaRiga, float OrigineAlto,
                               float AltezzaTesto)
{
    BloccoTesto b{AltezzaRiga, OrigineAlto, AltezzaTesto};
    if (AltezzaStampabile < Righe * AltezzaRiga + OrigineAlto) {
        // Truncating to whole twips keeps Righe * altezzaRiga within the space left below the top
        // origin.
        b.altezzaRiga = float(int((AltezzaStampabile - OrigineAlto) / Righe));
        b.origineAlto = OrigineAlto - 170;
        b.altezzaTesto = Righe * b.altezzaRiga;
    }
    // Applies when the lines fit as well: the default text height 15020 on a page 15000 high
    // becomes 15000.
    if (AltezzaStampabile < b.altezzaTesto)
        b.altezzaTesto = AltezzaStampabile;
    return b;
}

// Every failure returns with the painter inactive, so later drawing calls do nothing.
// ChiudiStampaGrafica must still follow.
void ApriStampaGrafica()
{
    LavoroGrafico &l = lavoro();
    // Saved before anything changes, so the close puts this printer back even when the open fails.
    gmStampantePrecedente = StampanteCorrente();
    ImpostaStampantePredefinita(gmStampanteGrafica);
    if (suPdf()) {
        // It empties gmStampantePdf when the PDF printer is missing or has auto-save off; an empty
        // value means no job.
        VerificaPDFCreator();
        if (gmStampantePdf.isEmpty())
            return;
    } else {
        // Any other printer sets gmStampantePdf too, so callers can test one value for both kinds
        // of job.
        gmStampantePdf = kStampantePdf;
    }
    // The close zeroes these settings, so each job not set by its caller gets these defaults.
    if (gmFontGrafico.trimmed().isEmpty())
        gmFontGrafico = QStringLiteral("Courier New");
    if (l.dimensione == 0)
        l.dimensione = 11;
    if (gmOrientamento == 0)
        gmOrientamento = 1;
    if (gmRighePagina <= 0)
        gmRighePagina = 72;
    if (l.altezzaTesto <= 0)
        l.altezzaTesto = 15020;
    if (gmAltezzaRiga <= 0)
        gmAltezzaRiga = 215;
    l.origineSinistra = qMax(0.f, l.origineSinistra);
    l.origineAlto = qMax(0.f, l.origineAlto);
    l.scartoX = qMax(0.f, l.scartoX);
    l.scartoY = qMax(0.f, l.scartoY);
    if (l.spessore <= 0)
        l.spessore = 2;

    // A4 with 5 mm margins on all sides; only orientation 2 gives landscape.
    const QPageLayout pagina(QPageSize(QPageSize::A4),
                             gmOrientamento == 2 ? QPageLayout::Landscape : QPageLayout::Portrait,
                             QMarginsF(5, 5, 5, 5), QPageLayout::Millimeter);
    // Stays false until a close writes the file whole, so the close never opens a file left by an
    // earlier job.
    l.pdfScritto = false;
    QPagedPaintDevice *dispositivo = nullptr;
    if (suPdf()) {
        // The PDF printer takes the job's name from the settings store: a store that cannot be
        // written (which has just been said) gives no job.
        if (!scriviNomePdf(gmFilePdf))
            return;
        // An earlier file of that name stays until the new one is whole: a job that fails keeps it.
        l.filePdf = FileStampantePdf(gmFilePdf, &l.apriPdf);
        l.pdf = std::make_unique<PdfSuFile>(l.filePdf);
        if (!l.pdf->aperto()) {
            MsgBox(l.pdf->messaggio(), vb::Exclamation);
            l.pdf.reset();
            return;
        }
        QPdfWriter &pdf = l.pdf->writer();
        pdf.setCreator(QStringLiteral("Quorvan"));
        pdf.setTitle(gmFilePdf);
        pdf.setResolution(600);
        pdf.setPageLayout(pagina);
        // The resolution is read back from the writer, not assumed, because the twips scale
        // depends on it.
        l.dpi = pdf.resolution();
        dispositivo = &pdf;
    } else {
        // The job goes to the printer named, or nowhere: never to the default in its place.
        l.stampante = ApriStampante(gmStampanteGrafica, QFileInfo(gmFilePdf).completeBaseName());
        if (!l.stampante) {
            MsgBox(TestoStampanteNonDisponibile(gmStampanteGrafica), vb::Exclamation);
            return;
        }
        l.stampante->pagine().setPageLayout(pagina);
        l.dpi = l.stampante->risoluzione();
        dispositivo = &l.stampante->pagine();
    }
    if (!l.painter.begin(dispositivo)) {
        // Nothing can be drawn: said now, not discovered later as a missing page. On the PDF
        // printer it is its file that failed, and nothing of it is left.
        if (l.pdf) {
            l.pdf->abbandona();
            MsgBox(l.pdf->messaggio(), vb::Exclamation);
        } else {
            MsgBox(TestoStampanteNonDisponibile(l.stampante->stampante()), vb::Exclamation);
        }
        // Both are dropped, so the close finds no file or printer to finish.
        l.pdf.reset();
        l.stampante.reset();
        return;
    }
    // Positions in twips from here on.
    l.painter.scale(l.dpi / kTwipsPerPollice, l.dpi / kTwipsPerPollice);
    // Set after scaling, so the pen width is turned into twips on the scaled page.
    penna(l.spessore, 0);
    l.painter.setBrush(Qt::NoBrush);
    l.coloreRiempimento = QColor(240, 240, 240);
    l.famiglia.clear();
    l.dimensionePagina = 0;
    // This picks the overload taking a modifiable name, because gmFontGrafico is not const. With
    // dimensionePagina just cleared, the font is always applied here.
    ImpostaCarattere(l.dimensione, gmFontGrafico, QString());

    // The area inside the margins: A4 portrait is 200 by 287 mm, about 11339 by 16271 twips. At
    // that height the default 72 lines of 215 (15480) fit unchanged.
    const QRectF area = pagina.paintRect(QPageLayout::Inch);
    gmLarghezzaPagina = float(area.width() * kTwipsPerPollice);
    l.altezzaStampabile = float(area.height() * kTwipsPerPollice);
    const BloccoTesto b = CalcolaBloccoTesto(l.altezzaStampabile, gmRighePagina, gmAltezzaRiga, l.origineAlto,
                                             l.altezzaTesto);
    gmAltezzaRiga = b.altezzaRiga;
    l.origineAlto = b.origineAlto;
    l.altezzaTesto = b.altezzaTesto;
    l.origineSinistra = 0;
}

// An empty name is filled with gmFontGrafico and handed back to the caller. Only size and family
// are compared, so a call that changes only Stile with the same size and family returns before the
// style is applied.
void ImpostaCarattere(float Dimensione, QString &Carattere, const QString &Stile)
{
    LavoroGrafico &l = lavoro();
    if (Carattere.isEmpty())
        Carattere = gmFontGrafico;
    if (!attivo() || (l.dimensionePagina == Dimensione && l.famiglia == Carattere))
        return;
    // Starts from the current font, so bold and underline carry over unless Stile's lower-case
    // letters clear them.
    QFont f = l.painter.font();
    f.setFamily(Carattere);
    // Sizes in twips: the page is drawn in twips, 20 to the point.
    f.setPixelSize(qMax(1, qRound(Dimensione * 20)));
    // Upper-case letters set and lower-case clear; when both appear, the lower-case letter wins
    // because it is checked later.
    if (Stile.contains(QLatin1Char('B')))
        f.setBold(true);
    if (Stile.contains(QLatin1Char('S')))
        f.setUnderline(true);
    if (Stile.contains(QLatin1Char('b')))
        f.setBold(false);
    if (Stile.contains(QLatin1Char('s')))
        f.setUnderline(false);
    l.painter.setFont(f);
    l.famiglia = Carattere;
    l.dimensionePagina = Dimensione;
    // Stores the size that was really set: 10.53 points round to 211 pixels, giving back 10.55.
    l.dimensione = f.pixelSize() / 20.f;
}

// Works on a copy, so the caller's name is never filled in.
void ImpostaCarattere(float Dimensione, const QString &Carattere, const QString &Stile)
{
    QString c = Carattere;
    ImpostaCarattere(Dimensione, c, Stile);
}

// A negative X centres the text on gmLarghezzaPagina. A non-zero Allinea makes X the right edge.
// Example: text 2000 wide on a page 11339 wide starts at 4669.5. Y is the top of the text: the
// ascent is added because drawText takes the baseline.
void StampaTesto(const QString &Testo, float X, float Y, qint16 Allinea)
{
    if (!attivo())
        return;
    QPainter &p = lavoro().painter;
    const QFontMetricsF m(p.font(), p.device());
    const double larghezza = m.horizontalAdvance(Testo);
    double x = X < 0 ? (gmLarghezzaPagina - larghezza) / 2 : X;
    if (Allinea != 0)
        x -= larghezza;
    p.drawText(QPointF(x, Y + m.ascent()), Testo);
}

// A Spessore of 0 becomes the job's default width and is written back to the caller, even when
// nothing is drawn.
void StampaLinea(float X1, float Y1, float X2, float Y2, qint16 &Spessore, qint16 Tratto)
{
    if (Spessore == 0)
        Spessore = lavoro().spessore;
    if (!attivo())
        return;
    LavoroGrafico &l = lavoro();
    if (l.penna != Spessore || l.tratto != Tratto)
        penna(Spessore, Tratto);
    // For widths of 10 and up, both ends move up and left by half the width value: with 20, each
    // point moves by 10.
    if (Spessore >= 10) {
        const float d = Spessore / 2.f;
        X1 -= d; Y1 -= d; X2 -= d; Y2 -= d;
    }
    l.painter.drawLine(QPointF(X1, Y1), QPointF(X2, Y2));
}

// A negative X2 or Y2 is a size rather than a corner: X1 1000 with X2 -500 gives X2 1500. The
// result is written back to the caller, even when nothing is drawn.
void StampaRiquadro(float X1, float Y1, float &X2, float &Y2, qint16 Riempimento, qint16 &Spessore, qint16 Tratto)
{
    if (Spessore == 0)
        Spessore = lavoro().spessore;
    if (X2 < 0)
        X2 = X1 - X2;
    if (Y2 < 0)
        Y2 = Y1 - Y2;
    if (!attivo())
        return;
    LavoroGrafico &l = lavoro();
    if (l.penna != Spessore || l.tratto != Tratto)
        penna(Spessore, Tratto);
    float x1 = X1, y1 = Y1, x2 = X2, y2 = Y2;
    if (Spessore >= 10) {
        const float d = Spessore / 2.f;
        x1 -= d; y1 -= d; x2 -= d; y2 -= d;
    }
    // The brush is put back to none right after, so only this box is filled.
    l.painter.setBrush(pennello(Riempimento));
    l.painter.drawRect(QRectF(QPointF(x1, y1), QPointF(x2, y2)));
    l.painter.setBrush(Qt::NoBrush);
}

void ImpostaColoreRiempimento(qint32 Colore) { lavoro().coloreRiempimento = coloreRgb(Colore); }

// The operator's module folder is searched before the general one. In each folder ".gif", ".jpg"
// and ".bmp" are tried in that order, and the first file that exists is used. Folder and name are
// joined as they stand. A picture that is not found or does not load draws nothing.
void StampaImmagine(const QString &NomeFile, bool Opzione, float X, float Y)
{
    if (!attivo())
        return;
    QString nome = NomeFile.trimmed();
    // Any three-letter extension is dropped: "Logo.bmp" becomes "Logo" and is first tried as
    // "Logo.gif".
    if (nome.size() >= 4 && nome[nome.size() - 4] == QLatin1Char('.'))
        nome.chop(4);
    QString trovato;
    for (const QString &cartella : {glCartellaModuliOperatore, glCartellaModuli}) {
        if (cartella.isEmpty())
            continue;
        for (const char *estensione : {".gif", ".jpg", ".bmp"}) {
            QString percorso = cartella + nome + QLatin1String(estensione);
            if (EsistePercorso(percorso, 0, true)) {
                trovato = percorso;
                break;
            }
        }
        if (!trovato.isEmpty())
            break;
    }
    QImage immagine;
    if (trovato.isEmpty() || !immagine.load(trovato))
        return;
    LavoroGrafico &l = lavoro();
    if (Opzione) {
        // Its own size: the picture's resolution, 96 to the inch when it names none.
        const double dpiX = immagine.dotsPerMeterX() > 0 ? immagine.dotsPerMeterX() * 0.0254 : 96;
        const double dpiY = immagine.dotsPerMeterY() > 0 ? immagine.dotsPerMeterY() * 0.0254 : 96;
        l.painter.drawImage(QRectF(X, Y, immagine.width() * kTwipsPerPollice / dpiX,
                                   immagine.height() * kTwipsPerPollice / dpiY), immagine);
    } else {
        // Without Opzione, X and Y are ignored and the picture is stretched over the text block at
        // the job's offsets.
        l.painter.drawImage(QRectF(l.origineSinistra + l.scartoX, l.origineAlto + l.scartoY, gmLarghezzaPagina,
                                   l.altezzaTesto), immagine);
    }
}

void StampaImmagine(const QImage &Immagine, float X, float Y, float Larghezza, float Altezza)
{
    if (!attivo() || Immagine.isNull())
        return;
    lavoro().painter.drawImage(QRectF(X, Y, Larghezza, Altezza), Immagine);
}

// Meaningful only once a job has been opened; the close leaves the last value.
float AltezzaPaginaStampabile() { return lavoro().altezzaStampabile; }

// Works after an open that failed as well: each step checks the painter, file or printer it
// finishes.
void ChiudiStampaGrafica(bool ApriPdf)
{
    LavoroGrafico &l = lavoro();
    if (l.painter.isActive())
        l.painter.end();
    if (l.pdf) {
        // A PDF that could not be written whole is said, and there is nothing to wait for.
        l.pdfScritto = l.pdf->chiudi();
        if (!l.pdfScritto)
            MsgBox(l.pdf->messaggio(), vb::Exclamation);
    }
    l.pdf.reset();
    l.stampante.reset();
    QCoreApplication::processEvents();

    // Zeroed so the next ApriStampaGrafica takes its defaults again.
    gmFontGrafico.clear();
    l.dimensione = 0;
    gmOrientamento = 0;
    gmRighePagina = 0;
    gmCaratteriRiga = 0;
    gmAltezzaRiga = 0;
    l.spessore = 0;
    l.origineSinistra = l.origineAlto = l.scartoX = l.scartoY = 0;
    l.altezzaTesto = 0;
    l.penna = l.tratto = l.riempimento = -1;

    if (suPdf()) {
        // The file written is the one opened: in the auto-save folder, or the temporary folder
        // when the printer has none.
        if (ApriPdf && l.pdfScritto && (!gmPdfCartella.isEmpty() || l.apriPdf) && AttendiFile(l.filePdf)) {
            const LaunchResult aperto = Launcher::apri(l.filePdf);
            if (!aperto.ok)
                MsgBox(aperto.error, vb::Exclamation);
        }
        // Puts back "<Title>": VerificaPDFCreator reads the auto-save folder only when the file
        // name is exactly that.
        scriviNomePdf(QStringLiteral("<Title>"));
    }
    l.filePdf.clear();
    l.apriPdf = false;
    gmFilePdf.clear();
    // The printer saved at open becomes current again.
    ImpostaStampantePredefinita(gmStampantePrecedente);
    QCoreApplication::processEvents();
}
