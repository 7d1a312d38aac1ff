/*
 * Fits windows and panels inside their room: the room is found, a top-level window's frame is
 * added around its inside, and that outer rectangle is clamped into the room, then split back into
 * an inside size and a frame position. At show time a window is first widened for its title, and
 * the clamp may then shrink it again.
 */
#include "platform/Collocazione.h"

#include <QApplication>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QMargins>
#include <QMdiSubWindow>
#include <QScreen>
#include <QWidget>
#include <QWindow>

namespace {

// The frame a window has been given; none (null) while the window manager has not framed it.
QMargins BordiNoti(const QWidget *w)
{
    const QRect esterno = w->frameGeometry(), interno = w->geometry();
    const int sinistra = interno.left() - esterno.left(), sopra = interno.top() - esterno.top();
    // Each side is the gap between the two geometries; e.g. frame (0,0,810,630) around inside
    // (5,25,800,600) gives left 5, top 25, right 5, bottom 5.
    const QMargins bordi(sinistra, sopra, esterno.width() - interno.width() - sinistra,
                         esterno.height() - interno.height() - sopra);
    // A negative side means the two geometries disagree, so no frame is taken from them.
    if (bordi.left() < 0 || bordi.top() < 0 || bordi.right() < 0 || bordi.bottom() < 0)
        return {};
    return bordi;
}

} // namespace

QMargins BordiCornice(const QWidget *w)
{
    if (!w || !w->isWindow() || (w->windowFlags() & Qt::FramelessWindowHint))
        return {};
    QMargins bordi = BordiNoti(w);
    if (!bordi.isNull())
        return bordi;
    // A window not yet framed reports none, so the frame of the first other visible framed
    // top-level window stands in.
    for (const QWidget *altra : QApplication::topLevelWidgets()) {
        if (altra == w || !altra->isVisible() || (altra->windowFlags() & Qt::FramelessWindowHint))
            continue;
        bordi = BordiNoti(altra);
        if (!bordi.isNull())
            return bordi;
    }
    return {};
}

namespace {

// The frame's icon and buttons beside a window's title, and a window manager's title font larger than ours.
constexpr int kSpazioBottoniTitolo = 130;

bool FinestraVera(const QWidget *w)
{
    const Qt::WindowType tipo = w->windowType();
    return tipo == Qt::Window || tipo == Qt::Dialog || tipo == Qt::Tool;
}

bool StatoLibero(const QWidget *w)
{
    return !(w->windowState() & (Qt::WindowMaximized | Qt::WindowMinimized | Qt::WindowFullScreen));
}

} // namespace

QRect DentroArea(QRect r, const QRect &area, QSize minimo)
{
    if (area.isEmpty())
        return r;
    r.setSize(r.size().boundedTo(area.size()).expandedTo(minimo));
    // The upper bound never falls below the area's left, so a rectangle kept wider than the area
    // by its minimum sits at the left edge; e.g. area 0..1023, width 300 at left 900: bound 724,
    // moved there.
    r.moveLeft(qBound(area.left(), r.left(), qMax(area.left(), area.right() - r.width() + 1)));
    r.moveTop(qBound(area.top(), r.top(), qMax(area.top(), area.bottom() - r.height() + 1)));
    return r;
}

QRect SpazioDi(const QWidget *finestra)
{
    if (!finestra)
        return {};
    if (!finestra->isWindow())
        return finestra->parentWidget() ? finestra->parentWidget()->rect() : QRect();
    const QScreen *schermo = finestra->screen();
    if (!schermo)
        schermo = QGuiApplication::primaryScreen();
    return schermo ? schermo->availableGeometry() : QRect();
}

void TieniIntera(QWidget *finestra)
{
    if (!finestra || !StatoLibero(finestra))
        return;
    const QRect area = SpazioDi(finestra);
    if (area.isEmpty())
        return;
    if (!finestra->isWindow()) {
        const QRect r = finestra->geometry();
        const QRect dentro = DentroArea(r, area, finestra->minimumSize());
        if (dentro != r)
            finestra->setGeometry(dentro);
        return;
    }
    // A top-level window is placed by its frame (its position is the frame's) and sized by its inside.
    const QMargins bordi = BordiCornice(finestra);
    // pos() is the frame's top left, so the outer rectangle starts there with the inside size
    // grown by the frame.
    const QRect esterno(finestra->pos(), finestra->size().grownBy(bordi));
    const QRect dentro = DentroArea(esterno, area, finestra->minimumSize().grownBy(bordi));
    // Resized and moved only on a change, so a window already inside gets no geometry events.
    if (dentro.size() != esterno.size())
        finestra->resize(dentro.size().shrunkBy(bordi));
    if (dentro.topLeft() != esterno.topLeft())
        finestra->move(dentro.topLeft());
}

void TieniInteraAllaComparsa(QWidget *widget)
{
    if (!(widget->isWindow() ? FinestraVera(widget) : qobject_cast<QMdiSubWindow *>(widget) != nullptr))
        return;
    // Wide enough for its whole title beside the frame's icon and buttons, as far as its room allows.
    const QString titolo = widget->windowTitle().trimmed();
    if (!titolo.isEmpty() && StatoLibero(widget)) {
        QFont grassetto = QApplication::font();
        grassetto.setBold(true);
        // Title width plus room for the frame's icon and buttons, less the frame's sides because
        // resize sets the inside; e.g. title 200, frame 4+4: 322, capped by the maximum width.
        const int serve = QFontMetrics(grassetto).horizontalAdvance(titolo) + kSpazioBottoniTitolo;
        const int cornice = widget->isWindow() ? BordiCornice(widget).left() + BordiCornice(widget).right() : 0;
        const int larghezza = qMin(serve - cornice, widget->maximumWidth());
        if (widget->width() < larghezza)
            widget->resize(larghezza, widget->height());
    }
    TieniIntera(widget);
}
