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

// One key pressed on the focused widget.
void tasto(Qt::Key key, Qt::KeyboardModifiers mods = Qt::NoModifier);

// A left click in the middle of `w`, press and release as two steps.
void clic(QWidget *w);
// Plays `agisci` on the next modal window once it is up, inside that window's own event loop;
// `agisci` is to close it. Gives up after a few seconds without a modal window.
void quandoModale(std::function<void(QWidget *modale)> agisci);

}
