#pragma once
// Graphic printing: one page drawn on a printer named by the caller, in twips from the top-left
// corner of the printable area (line widths in printer pixels, 600 to the inch on the PDF
// printer). On the built-in PDF printer "PDFCreator" the page is saved as gmFilePdf in the
// printer's auto-save folder (the temporary folder when it has none, and then it is opened), and
// can be opened afterwards; a PDF that cannot be written whole (a full or read-only folder) is
// reported with its path and not opened, an earlier file of that name staying as it was. A printer
// that is not installed, or cannot take the job, is reported ("STAMPA NON ESEGUITA") and nothing
// is drawn.
//
//   gmStampanteGrafica = "PDFCreator"; gmFilePdf = "Grafico.pdf";
//   ApriStampaGrafica();
//   if (!gmStampantePdf.isEmpty()) { StampaTesto("Titolo", -1, 300, 0); ... }
//   ChiudiStampaGrafica(true);   // always, job or not
#include <QString>
#include <QtGlobal>

class QImage;

// Job settings; ChiudiStampaGrafica empties them, so the next job takes the defaults again.
inline QString gmStampanteGrafica;       // not reset
inline QString gmFilePdf;
inline qint16 gmOrientamento = 0;        // 1 portrait, 2 landscape
inline qint16 gmRighePagina = 0;
inline float gmAltezzaRiga = 0;          // twips
inline qint16 gmCaratteriRiga = 0;
inline float gmLarghezzaPagina = 0;      // printable width, twips
inline QString gmFontGrafico;
inline QString gmStampantePrecedente;

void ApriStampaGrafica();
void ImpostaCarattere(float Dimensione, QString &Carattere, const QString &Stile);
void ImpostaCarattere(float Dimensione, const QString &Carattere, const QString &Stile);
void StampaTesto(const QString &Testo, float X, float Y, qint16 Allinea);
void StampaLinea(float X1, float Y1, float X2, float Y2, qint16 &Spessore, qint16 Tratto);
void StampaRiquadro(float X1, float Y1, float &X2, float &Y2, qint16 Riempimento, qint16 &Spessore, qint16 Tratto);
// The fill colour of the following boxes, solid or hatched (an RGB value, red in the low byte);
// every job starts with RGB(240, 240, 240).
void ImpostaColoreRiempimento(qint32 Colore);
void StampaImmagine(const QString &NomeFile, bool Opzione, float X, float Y);
// A picture in memory drawn into the given box (twips).
void StampaImmagine(const QImage &Immagine, float X, float Y, float Larghezza, float Altezza);
// The printable height of the page of the open job, in twips (its width is gmLarghezzaPagina).
float AltezzaPaginaStampabile();
void ChiudiStampaGrafica(bool ApriPdf);

// The text block of a page: when the lines do not fit the printable height, the line height
// shrinks to fit and the top origin moves up by 170 twips; the text area is at most the
// printable height.
struct BloccoTesto {
    float altezzaRiga;
    float origineAlto;
    float altezzaTesto;
};
BloccoTesto CalcolaBloccoTesto(float AltezzaStampabile, int Righe, float AltezzaRiga, float OrigineAlto,
                               float AltezzaTesto);
