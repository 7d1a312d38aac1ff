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

struct Handler {
    std::function<QDateTime()> adesso;
    std::function<void(int)> attendi;
};
// Replaces the clock; an empty member keeps the real behaviour for that call.
void imposta(Handler handler);
void ripristina();
}
