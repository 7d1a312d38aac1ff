#include "platform/Clock.h"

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
void Clock::imposta(Handler handler) { clockSlot() = std::move(handler); }
void Clock::ripristina() { clockSlot() = Handler{}; }
