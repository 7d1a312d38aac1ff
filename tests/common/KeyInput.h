#pragma once
// Driving a window as a user would, one key or click at a time, letting the events of each step
// run before the next.
#include <QString>
#include <Qt>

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

}
