#pragma once
class QDialog;
class QWidget;

// Runs a modal window and gives the activation back to its owner afterwards: without that the
// owner's focus changes surface late and out of order (see the entry-field event model).
int EseguiModale(QDialog *dialog, QWidget *owner = nullptr);

// How many modal windows are running now (their loops nest); a window closing still counts until
// its caller has it back.
int ModaliInCorso();
