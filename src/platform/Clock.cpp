/*
 * Answers now, today and waits from the handler tests install, each member falling back on its own
 * to the system clock or a real sleep; the handler is one static that imposta replaces and
 * ripristina empties.
 */
#include "platform/Clock.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QThread>

namespace {
Clock::Handler &clockSlot()
{
    static Clock::Handler handler;
    return handler;
}
}

QDateTime Clock::adesso() { return clockSlot().adesso ? clockSlot().adesso() : QDateTime::currentDateTime(); }
QDate Clock::oggi() { return adesso().date(); }
void Clock::attendi(int millisecondi)
{
    if (clockSlot().attendi)
        clockSlot().attendi(millisecondi);
    else if (millisecondi > 0)
        QThread::msleep(static_cast<unsigned long>(millisecondi));
}
qint64 Clock::millisecondi()
{
    if (clockSlot().adesso)
        return clockSlot().adesso().toMSecsSinceEpoch();
    // Started on the first call made without a fake clock, so only differences between its
    // readings mean anything.
    static QElapsedTimer orologio = [] {
        QElapsedTimer t;
        t.start();
        return t;
    }();
    return orologio.elapsed();
}

bool Clock::attendiFinche(const std::function<bool()> &condizione, qint64 limiteMs)
{
    const qint64 inizio = millisecondi();
    for (;;) {
        if (condizione())
            return true;
        QCoreApplication::processEvents();
        if (millisecondi() - inizio > limiteMs)
            return false;
        attendi(20);
    }
}

void Clock::imposta(Handler handler) { clockSlot() = std::move(handler); }
void Clock::ripristina() { clockSlot() = Handler{}; }
