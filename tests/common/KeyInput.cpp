#include "common/KeyInput.h"

#include <QApplication>
#include <QTimer>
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

void quandoModale(std::function<void(QWidget *modale)> agisci)
{
    auto *attesa = new QTimer;
    attesa->setInterval(5);
    QObject::connect(attesa, &QTimer::timeout, [attesa, agisci, giri = 0, attivo = 0]() mutable {
        // Once the window has been active for a few turns: keys typed earlier would reach the
        // window below it, and its first focus handling may still be letting events run.
        QWidget *modale = QApplication::activeModalWidget();
        attivo = modale && modale->isActiveWindow() ? attivo + 1 : 0;
        if (attivo < 3)
            modale = nullptr;
        if (!modale && ++giri < 600)
            return;
        attesa->stop();
        attesa->deleteLater();
        if (modale)
            agisci(modale);
    });
    attesa->start();
}

}
