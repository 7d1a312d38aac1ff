#include "platform/ProgramEnd.h"

#include <cstdlib>

namespace {
ProgramEnd::Handler &slot()
{
    static ProgramEnd::Handler handler;
    return handler;
}
}

void ProgramEnd::termina(int codice)
{
    if (slot()) {
        slot()(codice);
        return;
    }
    std::exit(codice);
}

ProgramEnd::Handler ProgramEnd::impostaHandler(Handler handler)
{
    Handler old = std::move(slot());
    slot() = std::move(handler);
    return old;
}
