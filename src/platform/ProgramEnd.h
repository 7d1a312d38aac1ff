#pragma once
// Ending the program at once (the original's End): one seam, so that a test can see that the
// program would end without its own process ending.
#include <functional>

namespace ProgramEnd {
// Ends the process now with the given code; with a handler installed, calls it instead and returns.
void termina(int codice = 0);
using Handler = std::function<void(int)>;
Handler impostaHandler(Handler handler); // empty restores the real end
}
