#pragma once
#include <functional>

class QDialog;
class QObject;
class QWidget;

// Runs a modal window and gives the activation back to its owner afterwards: without that the
// owner's focus changes surface late and out of order (see the entry-field event model).
int EseguiModale(QDialog *dialog, QWidget *owner = nullptr);

// How many modal windows are running now (their loops nest); a window closing still counts until
// its caller has it back.
int ModaliInCorso();

// What an item model's or delegate's commit has to show (a message box, an editor opened again)
// runs here, once the commit has returned: a modal loop run inside the commit takes the focus from
// the cell's editor, and the view then commits and closes an editor it is still handling. Nothing
// runs when `contesto` (a model, its view or their window) is gone by then.
void DopoIlCommit(const QObject *contesto, std::function<void()> azione);
