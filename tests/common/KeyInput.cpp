#include "common/KeyInput.h"

#include <QApplication>
#include <QWidget>
#include <QtTest/QTest>

namespace tastiera {

void pump()
{
    for (int i = 0; i < 10; ++i)
        QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

QWidget *fuoco() { return QApplication::focusWidget(); }

void tasti(const QString &testo)
{
    for (QChar c : testo) {
        QTest::keyClick(fuoco(), c.toLatin1());
        pump();
    }
}

void tasto(Qt::Key key, Qt::KeyboardModifiers mods)
{
    QTest::keyClick(fuoco(), key, mods);
    pump();
}

void clic(QWidget *w)
{
    const QPoint centro = w->rect().center();
    QTest::mousePress(w, Qt::LeftButton, {}, centro);
    pump();
    QTest::mouseRelease(w, Qt::LeftButton, {}, centro);
    pump();
}

}
