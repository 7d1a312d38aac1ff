#include "platform/Clock.h"

#include <QThread>

namespace {
Clock::Handler &slot()
{
    static Clock::Handler handler;
    return handler;
}
}

QDateTime Clock::adesso() { return slot().adesso ? slot().adesso() : QDateTime::currentDateTime(); }
QDate Clock::oggi() { return adesso().date(); }
void Clock::attendi(int millisecondi)
{
    if (slot().attendi)
        slot().attendi(millisecondi);
    else if (millisecondi > 0)
        QThread::msleep(static_cast<unsigned long>(millisecondi));
}
void Clock::imposta(Handler handler) { slot() = std::move(handler); }
void Clock::ripristina() { slot() = Handler{}; }
