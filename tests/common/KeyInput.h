#pragma once
// Driving a window as a user would, one key or click at a time, letting the events of each step
// run before the next.
#include <QApplication>
#include <QString>
#include <QTimer>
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
// Plays `agisci` on the next modal window once it is up, activated and, where `pronta` is given,
// once it says the window has finished loading (its own focus handlers may still be running when
// it first shows); `agisci` runs inside that window's own event loop and is to close it. Gives up
// after a few seconds without a modal window.
void quandoModale(std::function<void(QWidget *modale)> agisci,
                  std::function<bool(QWidget *modale)> pronta = {});
// Stops the waits of quandoModale still pending (at the end of each test).
void annullaModali();

// Drives the next modal window of type T that comes up while this lives: once it is the active
// modal window, `passi` runs on it, one time only.
template <class T>
class GuidaModale {
public:
    explicit GuidaModale(std::function<void(T *)> passi) : passi_(std::move(passi))
    {
        timer_.setInterval(20);
        QObject::connect(&timer_, &QTimer::timeout, [this] {
            auto *finestra = qobject_cast<T *>(QApplication::activeModalWidget());
            if (!finestra || fatto_)
                return;
            fatto_ = true;
            timer_.stop();
            passi_(finestra);
        });
        timer_.start();
    }
    bool fatto() const { return fatto_; }

private:
    std::function<void(T *)> passi_;
    QTimer timer_;
    bool fatto_ = false;
};

}
