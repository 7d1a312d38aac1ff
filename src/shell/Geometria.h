#pragma once
// Sizes and places the program's windows. Sizes and positions are in twips (1440 to the inch)
// unless pixels are named. A window's geometry is its frame's: for a child of the main window the
// sub-window that frames it (positions inside the main window's area), otherwise the top-level
// window (screen positions). A window is sizable when its minimum and maximum sizes differ.
//
// The taskbar of the original is here the desktop's panel: the strip of the primary screen
// outside its available area.
#include <QString>
#include <QtGlobal>
#include <functional>

class QComboBox;
class QLineEdit;
class QWidget;

// Taskbar: top and left edge in pixels, height and width in twips, and its screen edge
// (0 bottom, 1 right, 2 top, 3 left).
inline qint32 gmBarraTop = 0;
inline qint32 gmBarraLeft = 0;
inline qint32 gmBarraAltezza = 0;
inline qint32 gmBarraLarghezza = 0;
inline quint8 gmBarraPosizione = 0;

double TwipsPerPixelX();
double TwipsPerPixelY();
// Twips as whole pixels across and down.
int PixelDaTwipsX(qint32 twips);
int PixelDaTwipsY(qint32 twips);
// The primary screen's size in twips (32-bit: common screens overflow 16 bits).
qint32 LarghezzaSchermo();
qint32 AltezzaSchermo();

// The widget that carries the window's geometry (see above).
QWidget *CorniceForm(QWidget *Frm);
bool FormRidimensionabile(const QWidget *Frm);
bool FormConBordo(const QWidget *Frm);
// Frame left, top, width, height and the inner width and height, in twips.
struct GeometriaForm {
    qint32 left = 0, top = 0, width = 0, height = 0, innerWidth = 0, innerHeight = 0;
};
GeometriaForm LeggiGeometria(QWidget *Frm);
// Moves and sizes the frame in one operation.
void ImpostaGeometria(QWidget *Frm, qint32 left, qint32 top, qint32 width, qint32 height);

void RipristinaPosizioneForm(QWidget *Frm, bool UsaPosizioneSalvata, qint32 PosX, qint32 PosY,
                             const QString &Suffisso = QString());
void SalvaPosizioneForm(QWidget *Frm, const QString &Suffisso = QString());
void LeggiBarraApplicazioni();
void CentraForm(QWidget *Frm);
void ImponiDimensioniMinime(QWidget *Frm, qint32 &LarghezzaMinima, qint32 &AltezzaMinima);
// The resize rule of the list windows (nothing while the main window is minimised): the main
// window held at least LarghezzaMinima x AltezzaMinima twips when Finestra is its child, Lista
// filling Finestra, and Griglia reaching to Finestra's bottom less 50 twips and across its width
// less 20.
void AdattaListaAllaFinestra(QWidget *Finestra, QWidget *Lista, QWidget *Griglia, qint32 LarghezzaMinima,
                             qint32 AltezzaMinima);
void ImpostaInPrimoPiano(QWidget *Frm, bool InPrimoPiano);
// Shows a panel on top of its window, moved only as far as it takes to lie whole inside it.
void MostraPannelloDentro(QWidget *Pannello);
// Call from the mouse press on the panel's title: the panel follows the mouse until the button
// is released.
void TrascinaFinestra(QWidget *Pannello);
void ApriTendinaCombo(QWidget *Frm, QComboBox *Combo);
// A short code's box as wide as its typing limit in its own font, where the limit is short: a
// layout would otherwise stretch it over the room its neighbours need.
void LarghezzaDalLimite(QLineEdit *Casella);

// Places the client pick list at the given left and top (twips) and shows it modally; installed
// by the pick list's layer. Without it PosizionaListaClienti does nothing but repaint.
using MostraListaClientiHandler = std::function<void(qint32 posX, qint32 posY)>;
MostraListaClientiHandler ImpostaMostraListaClienti(MostraListaClientiHandler handler);
void PosizionaListaClienti(QWidget *Frm, int Modo, float Scarto);
