// The bare Qt program that whole-program start-up is measured against (StartupBench starts it): a
// program of its own, linked with Qt Widgets and SQLite only, that opens the four files given,
// reads their table definitions and shows one main window, painted, then ends.
#include <QApplication>
#include <QMainWindow>
#include <QMdiArea>
#include <cstdlib>
#include <sqlite3.h>

int main(int argc, char **argv)
{
    if (argc < 5)
        return 2;
    if (!std::getenv("QT_QPA_PLATFORM"))
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
    QApplication app(argc, argv);
    sqlite3 *h[4] = {};
    for (int i = 0; i < 4; ++i) {
        if (sqlite3_open_v2(argv[1 + i], &h[i], SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK)
            return 3;
        if (sqlite3_exec(h[i], "SELECT count(*) FROM sqlite_master", nullptr, nullptr, nullptr) != SQLITE_OK)
            return 4;
    }
    QMainWindow finestra;
    finestra.setCentralWidget(new QMdiArea);
    finestra.show();
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
    for (sqlite3 *x : h)
        sqlite3_close_v2(x);
    return 0;
}
