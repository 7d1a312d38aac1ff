#pragma once
// Where windows lie: each whole inside its room. The room of a top-level window is the free area
// of its screen (the desktop's panels left clear), its frame included; that of a window framed
// inside another (a child of the main window's area) or of a panel is its parent's rectangle.
// A window larger than its room shrinks to it, never below its least size; one that still does not
// fit keeps its top left corner, and with it its title bar, inside the room.
//
// Every window passes here as it is shown (the application object calls TieniInteraAllaComparsa)
// and so does every placement the program makes.
#include <QMargins>
#include <QRect>

class QWidget;

// The rectangle moved, and shrunk when larger, to lie whole inside the area.
QRect DentroArea(QRect rettangolo, const QRect &area, QSize minimo = {});

// The window manager's frame around a top-level window: its own once shown, else that of a window
// already on the screen (the frame it will get is drawn alike); none for other widgets.
QMargins BordiCornice(const QWidget *finestra);

// The window's room (see above); empty when there is none yet (a parent not laid out).
QRect SpazioDi(const QWidget *finestra);

// Moves and, where needed, shrinks the window or panel to lie whole inside its room. Maximised,
// minimised and full-screen windows are left as they are.
void TieniIntera(QWidget *finestra);

// For the show event of any widget: top-level windows and the frames inside the main window are
// made wide enough for their title and kept whole; anything else is left alone.
void TieniInteraAllaComparsa(QWidget *widget);
