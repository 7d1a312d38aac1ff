#pragma once
// The colour dialog with the sixteen custom colours kept in table Colori (one row per byte of
// glColoriPersonali), so that every window and every run sees the same ones.
#include <QString>

class QWidget;

// The chosen colour as the decimal number of its RGB value (red in the low byte), or "" when the
// user cancels. A failure in the table access reaches the caller.
QString ScegliColore(QWidget *&Proprietario);
