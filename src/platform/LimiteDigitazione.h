#pragma once
// The typing limit of a text box. What the user types, pastes or drops never makes the box longer
// than its limit; what the program writes into it stays whole. QLineEdit's own maximum length
// would cut a stored value longer than the box merely by showing it, and the cut value would then
// be saved as if the user had typed it.
//
// A box already holding more than its limit may be edited: typing may shorten it or keep its
// length, never lengthen it.
//
// Lengths count characters as the user sees them: a letter with its accents, an emoji, any
// character outside the basic plane is one, and none is ever cut in two. Whatever decides what fits
// a width decides it here.
#include <QString>
#include <functional>

class QLineEdit;
class QPoint;

// A field holding Qt's default maximum length counts as having none.
constexpr int kSenzaLunghezzaMassima = 32767;

// Sets the limit of `campo` (0 or less: none). Boxes outside the entry-window framework get their
// keys, pastes and input-method text held to it here; the framework holds the boxes it manages to
// it itself, after its own key handling (a full box moves on before the next key is judged).
void ImpostaLimiteDigitazione(QLineEdit *campo, int limite);

// The limit of `campo`; without one, QLineEdit's maximum length (32767 unless set).
int LimiteDigitazione(const QLineEdit *campo);

// The characters of `testo` as the user sees them.
int CaratteriVisti(const QString &testo);
// The first `caratteri` characters of `testo`, whole.
QString PrimiCaratteri(const QString &testo, int caratteri);
// `testo` cut or padded with blanks on the right to `caratteri` characters.
QString AllaLarghezza(const QString &testo, int caratteri);

// The part of `testo` (whole characters) that may be typed into `campo` now, at its cursor, in
// place of its selection.
QString ParteCheCiSta(const QLineEdit *campo, const QString &testo);
// `testo` typed into `campo` now would not go in whole.
bool SuperaLimite(const QLineEdit *campo, const QString &testo);
// The box holds exactly as many characters as its limit.
bool CampoPieno(const QLineEdit *campo);

// Marks a box whose keys and pastes the entry-window framework filters and limits itself.
void SegnaCampoDelModulo(QLineEdit *campo);

// The box's standard context menu, its Paste handing the clipboard text to `incolla` instead of
// pasting it whole.
bool MenuContestualeCampo(QLineEdit *campo, const QPoint &globale, const std::function<void(const QString &)> &incolla);
