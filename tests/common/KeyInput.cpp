#include "common/KeyInput.h"

#include <QApplication>
#include <QPointer>
#include <QElapsedTimer>
#include <QTimer>
#include <QWidget>
#include <memory>
#include <vector>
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
    for (const char32_t c : testo.toUcs4()) {
        if (c < 128) {
            QTest::keyClick(fuoco(), char(c));
        } else {
            // A key typing a letter beyond ASCII (an accented one, an emoji), as X delivers it.
            const QString carattere = QString::fromUcs4(&c, 1);
            const char32_t grande = carattere.size() == 1 ? QChar::toUpper(c) : c;
            const auto tasto = Qt::Key(grande <= 0xFF ? int(grande) : int(Qt::Key_unknown));
            QTest::sendKeyEvent(QTest::Click, fuoco(), tasto, carattere, Qt::NoModifier);
        }
        pump();
    }
}

void entraDueVolte(QWidget *campo, const QString &testo)
{
    for (int volta = 0; volta < 2; ++volta) {
        campo->setFocus();
        pump();
        if (volta == 0)
            tasti(testo);
        tasto(Qt::Key_Tab);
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

namespace {
std::vector<QPointer<QTimer>> &attese()
{
    static std::vector<QPointer<QTimer>> v;
    return v;
}
}

void annullaModali()
{
    for (const QPointer<QTimer> &t : attese())
        if (t) {
            t->stop();
            t->deleteLater();
        }
    attese().clear();
}

void quandoModale(std::function<void(QWidget *modale)> agisci, std::function<bool(QWidget *modale)> pronta)
{
    auto *attesa = new QTimer;
    attese().emplace_back(attesa);
    attesa->setInterval(5);
    auto attivata = std::make_shared<QPointer<QWidget>>();
    QElapsedTimer dall;
    dall.start();
    // A loaded machine (two cores running the whole suite) can take seconds to bring a window up.
    QObject::connect(attesa, &QTimer::timeout, [attesa, agisci, pronta, attivata, dall, attivo = 0]() mutable {
        QWidget *modale = QApplication::activeModalWidget();
        if (modale && *attivata != modale) {
            // Offscreen nothing activates a window by itself: the focus moves of its load need it.
            *attivata = modale;
            modale->activateWindow();
        }
        // Once the window has been active for a few turns: keys typed earlier would reach the
        // window below it, and its first focus handling may still be letting events run.
        attivo = modale && modale->isActiveWindow() ? attivo + 1 : 0;
        if (attivo < 3 || (pronta && !pronta(modale)))
            modale = nullptr;
        if (!modale && dall.elapsed() < 30000)
            return;
        attesa->stop();
        attesa->deleteLater();
        if (modale)
            agisci(modale);
    });
    attesa->start();
}

}
