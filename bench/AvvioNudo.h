#pragma once
// The work of a bare Qt program at start-up, once for the two programs that do it (StartupBench's
// child and NudoQt): the four files given opened with their table definitions read, one main
// window shown and painted; ConMenu: with a menu bar of one menu and the program's window size, the
// least a program's main window shows (its text is the first the process draws). 0 when done, else the file that failed plus 3.
#include <QCoreApplication>
#include <QMainWindow>
#include <QMdiArea>
#include <QMenuBar>
#include <QScreen>
#include <cstdint>
#include <ctime>
#include <fcntl.h>
#include <sqlite3.h>
#include <unistd.h>

// The file descriptor on which a child started by StartupBench tells when its window has been
// painted, so that start-up is timed to that moment and not to the end of the process.
constexpr int kFdDipinta = 3;

inline std::int64_t OraMonotonaNs()
{
    timespec t{};
    clock_gettime(CLOCK_MONOTONIC, &t);
    return std::int64_t(t.tv_sec) * 1'000'000'000 + t.tv_nsec;
}

// Says the window is painted, when started with kFdDipinta open (StartupBench's children).
inline void SegnaDipinta()
{
    if (fcntl(kFdDipinta, F_GETFD) == -1)
        return;
    const std::int64_t ora = OraMonotonaNs();
    if (write(kFdDipinta, &ora, sizeof ora) != sizeof ora)
        return;
}

inline int AvvioNudo(char *const file[4], bool ConMenu = false)
{
    sqlite3 *h[4] = {};
    int esito = 0;
    for (int i = 0; i < 4 && esito == 0; ++i)
        if (sqlite3_open_v2(file[i], &h[i], SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK ||
            sqlite3_exec(h[i], "SELECT count(*) FROM sqlite_master", nullptr, nullptr, nullptr) != SQLITE_OK)
            esito = 3 + i;
    if (esito == 0) {
        QMainWindow finestra;
        finestra.setCentralWidget(new QMdiArea);
        if (ConMenu) {
            finestra.menuBar()->addMenu(QStringLiteral("&Uscita"));
            // The program's main window takes most of the screen: the same area to paint.
            if (const QScreen *schermo = finestra.screen())
                finestra.resize(schermo->availableGeometry().size() * 9 / 10);
        }
        finestra.show();
        QCoreApplication::processEvents();
        QCoreApplication::processEvents();
        SegnaDipinta();
    }
    for (sqlite3 *x : h)
        sqlite3_close_v2(x);
    return esito;
}
