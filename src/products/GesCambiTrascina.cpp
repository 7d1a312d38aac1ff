// The exchange-rate window's currency order: moving a row, by hand with a drag or by call.
#include "products/GesCambi.h"

#include "products/ModelloCambi.h"

#include <QCoreApplication>
#include <QLabel>
#include <QMouseEvent>
#include <QTableView>


// Rows are 1-based. A source out of range does nothing; a negative destination becomes 1 and one
// past the end becomes n. The rows in between shift by one: from 2 to 4, rows 3 and 4 move up to 2
// and 3 and the held row goes to 4. The grid is then reread, the moved row made current and the
// new order saved.
void GesCambi::SpostaRiga(int Sorgente, int Destinazione)
{
    const int n = RigheCambi();
    if (Sorgente < 1 || Sorgente > n)
        return;
    if (Destinazione < 0)
        Destinazione = 1;
    if (Destinazione > n)
        Destinazione = n;
    if (Sorgente == Destinazione)
        return;
    const auto tenuta = m_righe[size_t(Sorgente)];
    if (Sorgente < Destinazione) {
        for (int i = Sorgente; i < Destinazione; ++i)
            m_righe[size_t(i)] = m_righe[size_t(i + 1)];
    } else {
        for (int i = Sorgente; i > Destinazione; --i)
            m_righe[size_t(i)] = m_righe[size_t(i - 1)];
    }
    m_righe[size_t(Destinazione)] = tenuta;
    m_modello->rilegge();
    tdbgCambi->setCurrentIndex(m_modello->index(Destinazione - 1, 0));
    // Lets the grid repaint before the save and again after it.
    QCoreApplication::processEvents();
    SalvaOrdineMonete();
    QCoreApplication::processEvents();
}

// ---------------------------------------------------------------------------------------------
// Drag of a row: Ctrl and a released button over a row picks it up; the bar follows the pointer
// and the next press over the grid drops it there.

int GesCambi::RigaDestinazione(int y) const
{
    // Gives the 1-based row under y, or n+1 below the last row, which SpostaRiga turns into n.
    // Where there is no row, such as in an empty grid, it gives -1.
    const int r = tdbgCambi->rowAt(y);
    if (r >= 0)
        return r + 1;
    // Below the last row: the last place.
    if (RigheCambi() > 0 && y > tdbgCambi->rowViewportPosition(RigheCambi() - 1))
        return RigheCambi() + 1;
    return -1;
}

// Label2 is laid over the picked row as the bar. The mouse is grabbed so moves outside the
// viewport still reach the filter.
void GesCambi::InizioTrascinamento(int riga)
{
    m_trascinamento = true;
    m_sorgente = riga;
    m_destinazione = riga;
    const int y = tdbgCambi->rowViewportPosition(riga - 1);
    Label2->setGeometry(0, y, tdbgCambi->viewport()->width(), tdbgCambi->rowHeight(riga - 1));
    Label2->show();
    Label2->raise();
    tdbgCambi->viewport()->grabMouse();
}

// Does nothing when no drag is running, so it can be called more than once.
void GesCambi::FineTrascinamento()
{
    if (!m_trascinamento)
        return;
    m_trascinamento = false;
    Label2->hide();
    tdbgCambi->viewport()->releaseMouse();
    tdbgCambi->viewport()->unsetCursor();
}

bool GesCambi::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == tdbgCambi->viewport()) {
        switch (event->type()) {
        case QEvent::MouseButtonRelease: {
            auto *me = static_cast<QMouseEvent *>(event);
            // Swallows the release that follows a drop, so it neither moves the current cell nor
            // starts a new drag.
            if (m_ignoraRilascio) {
                m_ignoraRilascio = false;
                return true;
            }
            const QPoint p = me->position().toPoint();
            const int riga = tdbgCambi->rowAt(p.y());
            const int colonna = tdbgCambi->columnAt(p.x());
            if (riga >= 0 && colonna >= 0) {
                tdbgCambi->setCurrentIndex(m_modello->index(riga, colonna));
                // Ctrl on release over a cell makes it current and picks up its row.
                if (me->modifiers() & Qt::ControlModifier) {
                    InizioTrascinamento(riga + 1);
                    return true;
                }
            }
            break;
        }
        case QEvent::MouseMove:
            if (m_trascinamento) {
                auto *me = static_cast<QMouseEvent *>(event);
                const QPoint p = me->position().toPoint();
                // Outside the grid only the cursor changes; the last destination is kept.
                if (!tdbgCambi->viewport()->rect().contains(p)) {
                    tdbgCambi->viewport()->setCursor(Qt::ForbiddenCursor);
                } else {
                    m_destinazione = RigaDestinazione(p.y());
                    tdbgCambi->viewport()->unsetCursor();
                    // Keeps the bar centred on the pointer.
                    Label2->move(0, p.y() - Label2->height() / 2);
                }
                return true;
            }
            break;
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonDblClick:
            if (m_trascinamento) {
                auto *me = static_cast<QMouseEvent *>(event);
                const QPoint p = me->position().toPoint();
                const bool sullaGriglia = tdbgCambi->viewport()->rect().contains(p);
                const int sorgente = m_sorgente;
                // A press outside the grid ends the drag with no move.
                const int destinazione = sullaGriglia ? RigaDestinazione(p.y()) : 0;
                FineTrascinamento();
                m_ignoraRilascio = true;
                if (sullaGriglia)
                    SpostaRiga(sorgente, destinazione);
                return true;
            }
            break;
        default:
            break;
        }
    }
    return FormBase::eventFilter(watched, event);
}
