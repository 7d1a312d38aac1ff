#pragma once
// The typing limit of a text box. What the user types, pastes or drops never makes the box longer
// than its limit; what the program writes into it stays whole. QLineEdit's own maximum length
// would cut a stored value longer than the box merely by showing it, and the cut value would then
// be saved as if the user had typed it.
//
// A box already holding more than its limit may be edited: typing may shorten it or keep its
// length, never lengthen it.
#include <QString>
#include <functional>

class QLineEdit;
class QPoint;

// Sets the limit of `campo` (0 or less: none). Boxes outside the entry-window framework get their
// keys, pastes and input-method text held to it here; the framework holds the boxes it manages to
// it itself, after its own key handling (a full box moves on before the next key is judged).
void ImpostaLimiteDigitazione(QLineEdit *campo, int limite);

// The limit of `campo`; without one, QLineEdit's maximum length (32767 unless set).
int LimiteDigitazione(const QLineEdit *campo);

// The part of `testo` that may be typed into `campo` now, at its cursor, in place of its
// selection.
QString ParteCheCiSta(const QLineEdit *campo, const QString &testo);
bool SuperaLimite(const QLineEdit *campo, int caratteri);

// Marks a box whose keys and pastes the entry-window framework filters and limits itself.
void SegnaCampoDelModulo(QLineEdit *campo);

// The box's standard context menu, its Paste handing the clipboard text to `incolla` instead of
// pasting it whole.
bool MenuContestualeCampo(QLineEdit *campo, const QPoint &globale, const std::function<void(const QString &)> &incolla);
