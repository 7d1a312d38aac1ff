#pragma once
// Every window of the program with a way to open it as its own callers do, minus the modal run:
// the window is loaded and shown, so that a test can look at it and drive it. Open a BaseDiProva
// (common/DbFixture.h) and call PreparaBaseFinestre first; each opener works on the databases open
// at the time. The zip-and-mail progress window is not listed: it runs its job as soon as shown.
#include <QString>
#include <functional>
#include <vector>

class QWidget;

struct FinestraDiProva {
    QString nome;
    std::function<QWidget *()> apri;  // the window loaded and shown; null when it could not load
};

const std::vector<FinestraDiProva> &OgniFinestra();

// What the windows need to open without a message: a client, an intervention, the mail settings
// (written into glFileIni, which the caller points at a file of its own).
void PreparaBaseFinestre();

// Closes a window an opener gave and unloads every window still loaded, so that the next opener
// starts from what the program has at start-up.
void ChiudiFinestraDiProva(QWidget *finestra);
