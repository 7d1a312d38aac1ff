#pragma once
// Driving a window as a user would, one key or click at a time, letting the events of each step
// run before the next.
#include <QString>
#include <Qt>
#include <functional>

class QWidget;

namespace tastiera {

// Runs the pending events, deferred deletions included.
void pump();

// The widget holding the keyboard focus.
QWidget *fuoco();

// Each character typed into the focused widget.
void tasti(const QString &testo);

// Gives `campo` the focus, types `testo` there and leaves it with Tab; then enters it once more
// and leaves it untouched, as a user passing over a field again does.
void entraDueVolte(QWidget *campo, const QString &testo = QString());

// One key pressed on the focused widget.
void tasto(Qt::Key key, Qt::KeyboardModifiers mods = Qt::NoModifier);

// A left click in the middle of `w`, press and release as two steps.
void clic(QWidget *w);
// Plays `agisci` on the next modal window once it is up, activated and, where `pronta` is given,
// once it says the window has finished loading (its own focus handlers may still be running when
// it first shows); `agisci` runs inside that window's own event loop and is to close it. Gives up
// after half a minute without a modal window.
void quandoModale(std::function<void(QWidget *modale)> agisci,
                  std::function<bool(QWidget *modale)> pronta = {});
// Stops the waits of quandoModale still pending (at the end of each test).
void annullaModali();

}
