/*
 * Converts between screen pixels and twips using the primary screen's logical DPI, and on that
 * base reads and sets window geometry through the widget that frames each window: its MDI
 * sub-window when there is one, otherwise the top-level window. LeggiGeometria and
 * ImpostaGeometria are the core pair that the rest build on. RipristinaPosizioneForm reads POSX,
 * POSY, DIMX, DIMY and WSTATE from the settings file under the form's name plus a suffix, places
 * and clamps the window, and SalvaPosizioneForm writes them back. LeggiBarraApplicazioni fills the
 * shared gmBarra* globals, which placement reads right after calling it.
 */
#include "shell/Geometria.h"

#include "platform/Collocazione.h"
#include "platform/LimiteDigitazione.h"
#include "shell/EntryForm.h"
#include "shell/Forms.h"
#include "shell/Global.h"
#include "shell/Settings.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMouseEvent>
#include <QPointer>
#include <QScreen>
#include <QStyle>
#include <QWidget>
#include <QWindow>
#include <cmath>
#include <cstdlib>

namespace {

// Every conversion and screen size below comes from the primary screen; it can be null, which
// callers turn into 15 twips per pixel or a zero size.
QScreen *Schermo()
{
    return QGuiApplication::primaryScreen();
}

// Both round to the nearest unit: at 96 logical DPI tpp is 1440/96 = 15, so 10 pixels give 150
// twips and 157 twips give lround(10.47) = 10 pixels.
qint32 Twips(double pixel, double tpp) { return qint32(std::lround(pixel * tpp)); }
int Pixel(qint32 twips, double tpp) { return int(std::lround(twips / tpp)); }

// The stored text goes through double and the cast truncates, so "1234.6" yields 1234; text that
// is not a number gives 0.
qint32 LeggiNumero(const QString &sezione, const char *chiave, quint8 tipo)
{
    return qint32(LeggiIni(glFileIni, sezione, QString::fromLatin1(chiave), tipo).toDouble());
}

// Follows the mouse with a panel until the button is released.
class Trascinamento : public QObject {
public:
    // Parented to the panel, so it is destroyed with it. presa is the cursor's offset inside the
    // panel, kept so the panel does not jump to put its corner under the cursor. Grabbing the
    // mouse sends every move and the release to the panel even when the cursor leaves it.
    Trascinamento(QWidget *pannello, QPoint presa) : QObject(pannello), pannello_(pannello), presa_(presa)
    {
        pannello->installEventFilter(this);
        pannello->grabMouse();
    }
    // Moves are mapped into the parent's coordinates (or kept global for a panel with no parent)
    // minus the grip offset. The release ends the drag and schedules this filter's deletion, which
    // also removes it from the panel. Both events are consumed, so the panel's own handlers do not
    // see them.
    bool eventFilter(QObject *, QEvent *e) override
    {
        if (e->type() == QEvent::MouseMove && pannello_) {
            const QPoint globale = static_cast<QMouseEvent *>(e)->globalPosition().toPoint();
            QWidget *genitore = pannello_->parentWidget();
            pannello_->move((genitore ? genitore->mapFromGlobal(globale) : globale) - presa_);
            return true;
        }
        if (e->type() == QEvent::MouseButtonRelease) {
            if (pannello_)
                pannello_->releaseMouse();
            deleteLater();
            return true;
        }
        return false;
    }
private:
    // Becomes null if the panel is destroyed during the drag, which the checks in eventFilter rely
    // on.
    QPointer<QWidget> pannello_;
    QPoint presa_;
};

MostraListaClientiHandler &mostraLista()
{
    // A function-local static, built on first use; it stays empty until ImpostaMostraListaClienti
    // installs a handler.
    static MostraListaClientiHandler handler;
    return handler;
}

} // namespace

double TwipsPerPixelX()
{
    QScreen *s = Schermo();
    // 1440 twips per inch over logical dots per inch: 96 DPI gives 15 and 120 DPI gives 12. With
    // no screen, 15 is used.
    return s ? 1440.0 / s->logicalDotsPerInchX() : 15.0;
}

double TwipsPerPixelY()
{
    QScreen *s = Schermo();
    return s ? 1440.0 / s->logicalDotsPerInchY() : 15.0;
}

int PixelDaTwipsX(qint32 twips) { return Pixel(twips, TwipsPerPixelX()); }
int PixelDaTwipsY(qint32 twips) { return Pixel(twips, TwipsPerPixelY()); }

qint32 LarghezzaSchermo()
{
    QScreen *s = Schermo();
    // Uses the full screen geometry, panels included; 1920 pixels at 15 twips per pixel is 28800
    // twips. Gives 0 with no screen.
    return s ? Twips(s->geometry().width(), TwipsPerPixelX()) : 0;
}

qint32 AltezzaSchermo()
{
    QScreen *s = Schermo();
    return s ? Twips(s->geometry().height(), TwipsPerPixelY()) : 0;
}

// Only a form whose direct parent is an MDI sub-window gets the sub-window; any other form,
// including one nested deeper inside a sub-window, gets its top-level window.
QWidget *CorniceForm(QWidget *Frm)
{
    if (!Frm)
        return nullptr;
    if (auto *sub = qobject_cast<QMdiSubWindow *>(Frm->parentWidget()))
        return sub;
    return Frm->window();
}

bool FormRidimensionabile(const QWidget *Frm)
{
    // A form whose minimum and maximum sizes are equal, as after setFixedSize, counts as fixed.
    return Frm && Frm->minimumSize() != Frm->maximumSize();
}

bool FormConBordo(const QWidget *Frm)
{
    if (!Frm)
        return false;
    // Picks the same frame widget as CorniceForm; a frameless hint on that widget means no border.
    const QWidget *w = qobject_cast<const QMdiSubWindow *>(Frm->parentWidget()) ? Frm->parentWidget() : Frm->window();
    return !(w->windowFlags() & Qt::FramelessWindowHint);
}

GeometriaForm LeggiGeometria(QWidget *Frm)
{
    GeometriaForm g;
    QWidget *c = CorniceForm(Frm);
    if (!c)
        return g;
    const double tx = TwipsPerPixelX(), ty = TwipsPerPixelY();
    // A top-level window's outer rectangle is its pos (the frame's corner for a window) plus its
    // client size grown by the decoration margins from BordiCornice. A sub-window's geometry
    // already includes its own frame and is relative to the MDI area.
    const QRect esterno = c->isWindow() ? QRect(c->pos(), c->size().grownBy(BordiCornice(c))) : c->geometry();
    g.left = Twips(esterno.x(), tx);
    g.top = Twips(esterno.y(), ty);
    g.width = Twips(esterno.width(), tx);
    g.height = Twips(esterno.height(), ty);
    // The inside of the main window is its client area, below its menu bar.
    const auto *principale = qobject_cast<const QMainWindow *>(Frm);
    // Any other form's inner size is its own widget size, so for a form in a sub-window width
    // minus innerWidth is the sub-window's frame.
    const QSize interno = principale && principale->centralWidget() ? principale->centralWidget()->size() : Frm->size();
    g.innerWidth = Twips(interno.width(), tx);
    g.innerHeight = Twips(interno.height(), ty);
    return g;
}

void ImpostaGeometria(QWidget *Frm, qint32 left, qint32 top, qint32 width, qint32 height)
{
    QWidget *c = CorniceForm(Frm);
    if (!c)
        return;
    const double tx = TwipsPerPixelX(), ty = TwipsPerPixelY();
    // The frame's own borders: the size asked for is the outer one (also before the window has
    // been shown, or a stored size would grow by the frame at each opening).
    const QMargins cornice = BordiCornice(c);
    // Example: margins of 8,31,8,8 make bordi 16x39, so an outer 12000x9000 twips at 15 tpp
    // (800x600 px) resizes the widget to 784x561, and LeggiGeometria then grows it back to
    // 800x600.
    const QSize bordi(cornice.left() + cornice.right(), cornice.top() + cornice.bottom());
    c->move(Pixel(left, tx), Pixel(top, ty));
    c->resize(QSize(Pixel(width, tx), Pixel(height, ty)) - bordi);
    // A window not shown yet is kept whole as it shows.
    if (c->isVisible())
        TieniIntera(c);
}

void RipristinaPosizioneForm(QWidget *Frm, bool UsaPosizioneSalvata, qint32 PosX, qint32 PosY, const QString &Suffisso)
{
    QWidget *c = CorniceForm(Frm);
    if (!c)
        return;
    // The section is the form's name plus the suffix, so one form can keep several placements.
    const QString sezione = NomeForm(Frm) + Suffisso;
    const qint32 stato = LeggiNumero(sezione, "WSTATE", TipoIni::NumeroZero);
    // SalvaPosizioneForm writes 2 for both minimised and maximised; either is restored as
    // maximised, and no stored position or size is read.
    if (stato == 2) {
        c->setWindowState(Qt::WindowMaximized);
        return;
    }
    const GeometriaForm attuale = LeggiGeometria(Frm);
    // A child of the main window is held inside the main window's area as a window is held inside
    // the screen (an area not laid out yet holds nothing back).
    QWidget *area = c->isWindow() ? nullptr : c->parentWidget();
    if (area && area->size().isEmpty())
        area = nullptr;
    // The bounds are the parent area's size for a sub-window, otherwise the whole primary screen,
    // in twips.
    const qint32 schermoL = area ? Twips(area->width(), TwipsPerPixelX()) : LarghezzaSchermo();
    const qint32 schermoA = area ? Twips(area->height(), TwipsPerPixelY()) : AltezzaSchermo();
    const bool sizable = FormRidimensionabile(Frm);

    // Only sizable forms take a stored size. A missing or non-positive value keeps the current
    // size, and either way the size is capped at the bounds.
    qint32 width = sizable ? LeggiNumero(sezione, "DIMX", TipoIni::Numero) : 0;
    if (width < 1)
        width = attuale.width;
    if (width > schermoL)
        width = schermoL;
    qint32 height = sizable ? LeggiNumero(sezione, "DIMY", TipoIni::Numero) : 0;
    if (height < 1)
        height = attuale.height;
    if (height > schermoA)
        height = schermoA;

    // A positive PosX or PosY overrides the stored coordinate. A negative result centres on that
    // axis: bounds of 28800 and a width of 12000 give left 8400.
    qint32 left = LeggiNumero(sezione, "POSX", TipoIni::Numero);
    if (PosX > 0)
        left = PosX;
    // The value before centring is kept, because the test below treats a stored 0,0 with WSTATE 0
    // as no saved position.
    const qint32 leftLetto = left;
    if (left < 0)
        left = (schermoL - width) / 2;
    qint32 top = LeggiNumero(sezione, "POSY", TipoIni::Numero);
    if (PosY > 0)
        top = PosY;
    const qint32 topLetto = top;
    if (top < 0)
        top = (schermoA - height) / 2;

    // Unless a saved placement is wanted and exists, the window goes relative to the caller
    // (glFormChiamante, else the main window). It is offset from the caller's left by PosX or half
    // the frame-to-inside width difference, and from its top by PosY or the height difference
    // minus 90 twips. glFormChiamante is cleared here, so it serves one opening only.
    if (!(UsaPosizioneSalvata && (stato != 0 || leftLetto != 0 || topLetto != 0))) {
        QWidget *chiamante = glFormChiamante ? glFormChiamante.data() : FormPrincipale();
        if (chiamante && chiamante != Frm) {
            GeometriaForm g = LeggiGeometria(chiamante);
            QWidget *cc = CorniceForm(chiamante);
            // A caller and a window framed in different places: positions through the screen.
            if (cc && cc->parentWidget() != c->parentWidget()) {
                // A top-level caller's frame corner is already global; a sub-window's position is
                // mapped to global through its MDI area, then into this window's parent when it
                // has one.
                const QPoint schermo = cc->isWindow() ? cc->frameGeometry().topLeft()
                                                      : cc->parentWidget()->mapToGlobal(cc->pos());
                const QPoint qui = c->isWindow() || !c->parentWidget() ? schermo : c->parentWidget()->mapFromGlobal(schermo);
                g.left = Twips(qui.x(), TwipsPerPixelX());
                g.top = Twips(qui.y(), TwipsPerPixelY());
            }
            // Example: a caller at 1500,1200 with width 12000, innerWidth 11760, height 9000,
            // innerHeight 8415 and no PosX or PosY gives left 1500 + 120 = 1620 and top 1200 + 585
            // - 90 = 1695.
            left = g.left + (PosX != 0 ? PosX : std::abs(g.width - g.innerWidth) / 2);
            top = g.top + (PosY != 0 ? PosY : std::abs(g.height - g.innerHeight) - 90);
        }
        glFormChiamante = nullptr;
    }

    // Refreshes the gmBarra* globals that the screen case below reads.
    LeggiBarraApplicazioni();
    if (area) {
        // Inside an area there is no panel to avoid: top and left are only pushed back to lie
        // between 0 and the room that the (already capped) size leaves.
        top = std::max(0, std::min(top, schermoA - height));
        left = std::max(0, std::min(left, schermoL - width));
        ImpostaGeometria(Frm, left, top, width, height);
        return;
    }
    // Only a bottom panel reduces the usable height. A window that still overflows is lifted, but
    // never above 0.
    const qint32 sottoBarra = gmBarraPosizione == 0 ? gmBarraAltezza : 0;
    if (top + height > schermoA - sottoBarra) {
        top = schermoA - height - sottoBarra;
        if (top < 0)
            top = 0;
    }
    // A right panel lowers the right limit and a left panel (3) raises the left one. A top panel
    // (2) is not avoided.
    const qint32 destraBarra = gmBarraPosizione == 1 ? gmBarraLarghezza : 0;
    if (left + width > schermoL - destraBarra)
        left = schermoL - width - destraBarra;
    if (gmBarraPosizione == 3 && left < gmBarraLarghezza)
        left = gmBarraLarghezza;
    ImpostaGeometria(Frm, left, top, width, height);
}

void SalvaPosizioneForm(QWidget *Frm, const QString &Suffisso)
{
    QWidget *c = CorniceForm(Frm);
    if (!c)
        return;
    const QString sezione = NomeForm(Frm) + Suffisso;
    // Minimised and maximised both save state 2 and leave the stored position and size untouched,
    // so a later normal restore uses the last normal placement.
    const int stato = c->isMinimized() || c->isMaximized() ? 2 : 0;
    if (stato == 0) {
        const GeometriaForm g = LeggiGeometria(Frm);
        // Fixed-size forms never store DIMX/DIMY, which matches RipristinaPosizioneForm reading
        // them only for sizable forms.
        if (FormRidimensionabile(Frm)) {
            ScriviIni(glFileIni, sezione, QStringLiteral("DIMX"), QString::number(g.width));
            ScriviIni(glFileIni, sezione, QStringLiteral("DIMY"), QString::number(g.height));
        }
        ScriviIni(glFileIni, sezione, QStringLiteral("POSX"), QString::number(g.left));
        ScriviIni(glFileIni, sezione, QStringLiteral("POSY"), QString::number(g.top));
    }
    ScriviIni(glFileIni, sezione, QStringLiteral("WSTATE"), QString::number(stato));
}

void LeggiBarraApplicazioni()
{
    // Resets every global first, so with no screen or no panel all sizes are 0 and the position is
    // 2, which no placement rule acts on.
    gmBarraTop = gmBarraLeft = gmBarraAltezza = gmBarraLarghezza = 0;
    gmBarraPosizione = 2; // no panel: nothing to keep clear of
    QScreen *s = Schermo();
    if (!s)
        return;
    const QRect tutto = s->geometry(), libero = s->availableGeometry();
    const double tx = TwipsPerPixelX(), ty = TwipsPerPixelY();
    // The edges are tested in the order bottom, right, top, left, and only the first edge where
    // the available area stops short is recorded. Top and left stay in pixels, while height and
    // width become twips. Example: a screen bottom of 1079 and an available bottom of 1039 give a
    // panel top of 1040 and a height of 40 px, which is 600 twips at 15 tpp.
    if (libero.bottom() < tutto.bottom()) {
        gmBarraPosizione = 0;
        gmBarraTop = libero.bottom() + 1;
        gmBarraLeft = tutto.left();
        gmBarraAltezza = Twips(tutto.bottom() - libero.bottom(), ty);
        gmBarraLarghezza = Twips(tutto.width(), tx);
    } else if (libero.right() < tutto.right()) {
        gmBarraPosizione = 1;
        gmBarraTop = tutto.top();
        gmBarraLeft = libero.right() + 1;
        gmBarraAltezza = Twips(tutto.height(), ty);
        gmBarraLarghezza = Twips(tutto.right() - libero.right(), tx);
    } else if (libero.top() > tutto.top()) {
        gmBarraTop = tutto.top();
        gmBarraLeft = tutto.left();
        gmBarraAltezza = Twips(libero.top() - tutto.top(), ty);
        gmBarraLarghezza = Twips(tutto.width(), tx);
    } else if (libero.left() > tutto.left()) {
        gmBarraPosizione = 3;
        gmBarraTop = tutto.top();
        gmBarraLeft = tutto.left();
        gmBarraAltezza = Twips(tutto.height(), ty);
        gmBarraLarghezza = Twips(libero.left() - tutto.left(), tx);
    }
}

void CentraForm(QWidget *Frm)
{
    GeometriaForm g = LeggiGeometria(Frm);
    // The size is capped at the screen. A non-zero glLarghezzaSchermo or glAltezzaSchermo replaces
    // the span used for centring; otherwise 120 twips are added to the screen size. Example: 28800
    // + 120 with a width of 12000 gives left 8460.
    g.width = std::min(g.width, LarghezzaSchermo());
    g.height = std::min(g.height, AltezzaSchermo());
    const qint32 schermoL = glLarghezzaSchermo ? glLarghezzaSchermo : LarghezzaSchermo() + 120;
    const qint32 schermoA = glAltezzaSchermo ? glAltezzaSchermo : AltezzaSchermo() + 120;
    ImpostaGeometria(Frm, (schermoL - g.width) / 2, (schermoA - g.height) / 2, g.width, g.height);
}

void ImponiDimensioniMinime(QWidget *Frm, qint32 &LarghezzaMinima, qint32 &AltezzaMinima)
{
    // At most one thing changes per call. A screen narrower or lower than the minimum lowers that
    // minimum to the screen and leaves the form alone; otherwise only the width is raised when too
    // small, else the height.
    if (LarghezzaSchermo() < LarghezzaMinima) {
        LarghezzaMinima = LarghezzaSchermo();
        return;
    }
    if (AltezzaSchermo() < AltezzaMinima) {
        AltezzaMinima = AltezzaSchermo();
        return;
    }
    const GeometriaForm g = LeggiGeometria(Frm);
    if (g.width < LarghezzaMinima)
        ImpostaGeometria(Frm, g.left, g.top, LarghezzaMinima, g.height);
    else if (g.height < AltezzaMinima)
        ImpostaGeometria(Frm, g.left, g.top, g.width, AltezzaMinima);
}

void AdattaListaAllaFinestra(QWidget *Finestra, QWidget *Lista, QWidget *Griglia, qint32 LarghezzaMinima,
                             qint32 AltezzaMinima)
{
    QWidget *principale = Finestra->window();
    // A minimised main window is left as it is.
    if (principale->isMinimized())
        return;
    if (principale != Finestra) {
        // ImponiDimensioniMinime raises one side per call (and never past the screen).
        qint32 larghezza = LarghezzaMinima, altezza = 0;
        // A zero on the other side never triggers its check, so the first call deals only with
        // width and the second only with height.
        ImponiDimensioniMinime(principale, larghezza, altezza);
        larghezza = 0;
        altezza = AltezzaMinima;
        ImponiDimensioniMinime(principale, larghezza, altezza);
    }
    // The list covers the whole of Finestra. The grid's margins are converted at the current
    // density: 20 and 50 twips at 15 tpp round to 1 and 3 pixels. The grid size never goes below
    // 0.
    Lista->setGeometry(Finestra->rect());
    Griglia->resize(qMax(0, Finestra->width() - qRound(20 / TwipsPerPixelX())),
                    qMax(0, Finestra->height() - Griglia->y() - qRound(50 / TwipsPerPixelY())));
}

void ImpostaInPrimoPiano(QWidget *Frm, bool InPrimoPiano)
{
    QWidget *w = Frm ? Frm->window() : nullptr;
    if (!w)
        return;
    // Changing window flags hides a visible window, so it is shown again. WA_ShowWithoutActivating
    // keeps that re-show from taking focus, and it is cleared afterwards so later shows activate
    // normally.
    const bool visibile = w->isVisible();
    w->setWindowFlag(Qt::WindowStaysOnTopHint, InPrimoPiano);
    w->setAttribute(Qt::WA_ShowWithoutActivating, true);
    if (visibile)
        w->show();
    w->setAttribute(Qt::WA_ShowWithoutActivating, false);
}

void MostraPannelloDentro(QWidget *Pannello)
{
    TieniIntera(Pannello);
    Pannello->show();
    Pannello->raise();
}

void TrascinaFinestra(QWidget *Pannello)
{
    if (!Pannello)
        return;
    // Top-level windows are moved by the window system's own move. A child panel gets a
    // Trascinamento holding the cursor's offset within it, and that object deletes itself on
    // release.
    if (Pannello->isWindow()) {
        if (QWindow *finestra = Pannello->windowHandle())
            finestra->startSystemMove();
        return;
    }
    new Trascinamento(Pannello, Pannello->mapFromGlobal(QCursor::pos()));
}

void ApriTendinaCombo(QWidget *Frm, QComboBox *Combo)
{
    if (!Combo)
        return;
    const double ty = TwipsPerPixelY();
    const qint32 topTwips = Twips(Combo->mapToGlobal(QPoint(0, 0)).y(), ty);
    const qint32 schermoA = AltezzaSchermo();
    // The list takes the roomier side: a combo in the upper half of the screen gets the space
    // below it, otherwise the space above, less 300 twips. Example: a screen of 16200 twips and a
    // combo at 3000 at 15 tpp leave 12900 twips = 860 px, and rows of 20 px allow 43 items.
    const qint32 libero = schermoA / 2 > topTwips ? schermoA - topTwips : topTwips;
    const int altezzaLista = Pixel(libero - 300, ty);
    // Keeps a zero row height from dividing by zero; at least one item is always visible.
    const int riga = std::max(1, Combo->view()->sizeHintForRow(0));
    Combo->setMaxVisibleItems(std::max(1, altezzaLista / riga));
    Combo->showPopup();
}

MostraListaClientiHandler ImpostaMostraListaClienti(MostraListaClientiHandler handler)
{
    // Moves out the current handler and returns it, so the caller can put the previous one back.
    MostraListaClientiHandler vecchio = std::move(mostraLista());
    mostraLista() = std::move(handler);
    return vecchio;
}

void PosizionaListaClienti(QWidget *Frm, int Modo, float Scarto)
{
    if (!Frm)
        return;
    const GeometriaForm g = LeggiGeometria(Frm);
    qint32 top = g.top;
    // Scarto is added as a float and the sum truncated. With Modo 0 only an EntryForm with a first
    // field moves the list below that field; any other form keeps the form's top.
    if (Modo != 0) {
        top = qint32(g.top + 380 + Scarto);
    } else if (auto *entry = qobject_cast<EntryForm *>(Frm); entry && !entry->Txt.empty() && entry->Txt[0]) {
        const QLineEdit *campo = entry->Txt[0];
        top = qint32(g.top + Twips(campo->y(), TwipsPerPixelY()) + Twips(campo->height(), TwipsPerPixelY()) + 350 + Scarto);
    }
    const qint32 left = g.left + 60;
    // Without an installed handler nothing is shown; the form is repainted either way.
    if (mostraLista())
        mostraLista()(left, top);
    Frm->update();
}

void LarghezzaDalLimite(QLineEdit *Casella)
{
    if (!Casella)
        return;
    const int limite = LimiteDigitazione(Casella);
    // Boxes with no limit, or a limit of 20 or more, are left to the layout.
    if (limite <= 0 || limite >= 20)
        return;
    // One character more than the limit, for the cursor and the box's inner margins, plus the frame.
    const int carattere = Casella->fontMetrics().horizontalAdvance(QLatin1Char('W'));
    // Example: a 'W' advance of 10 px, a limit of 5 and a frame of 1 give 10*6 + 2 + 4 = 66
    // pixels.
    Casella->setFixedWidth(carattere * (limite + 1) + 2 * Casella->style()->pixelMetric(QStyle::PM_DefaultFrameWidth) + 4);
}
