/*
 * Keeps one optional end handler in a function-local static. termina calls that handler and
 * returns when one is set, and otherwise exits the process.
 */
#include "platform/ProgramEnd.h"

#include <cstdlib>

namespace {
ProgramEnd::Handler &endSlot()
{
    static ProgramEnd::Handler handler;
    return handler;
}
}

void ProgramEnd::termina(int codice)
{
    if (endSlot()) {
        endSlot()(codice);
        return;
    }
    std::exit(codice);
}

ProgramEnd::Handler ProgramEnd::impostaHandler(Handler handler)
{
    Handler old = std::move(endSlot());
    endSlot() = std::move(handler);
    return old;
}
