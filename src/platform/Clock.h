#pragma once
// Today, now and waiting, behind one seam that tests replace so that nothing depends on the
// machine's clock or sleeps for real.
#include <QDateTime>
#include <functional>

namespace Clock {
QDateTime adesso();
QDate oggi();
// Blocks for the given milliseconds (the original's Sleep); a fake clock just advances.
void attendi(int millisecondi);

// Milliseconds on a steady clock, for measuring waits apart from the time of day (a wait begun just
// before midnight still lasts its time); with a fake clock set, that clock's time.
qint64 millisecondi();
// Lets the event loop run, with short pauses, until the condition holds (true) or the given
// milliseconds have passed (false). The condition is tested first.
bool attendiFinche(const std::function<bool()> &condizione, qint64 limiteMs);

struct Handler {
    std::function<QDateTime()> adesso;
    std::function<void(int)> attendi;
};
// Replaces the clock; an empty member keeps the real behaviour for that call.
void imposta(Handler handler);
void ripristina();
}
