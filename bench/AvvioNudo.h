#pragma once
// The work of a bare Qt program at start-up, once for the two programs that do it (StartupBench's
// child and NudoQt): the four files given opened with their table definitions read, one main
// window shown and painted. 0 when done, else the file that failed plus 3.
#include <QCoreApplication>
#include <QMainWindow>
#include <QMdiArea>
#include <sqlite3.h>

inline int AvvioNudo(char *const file[4])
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
        finestra.show();
        QCoreApplication::processEvents();
        QCoreApplication::processEvents();
    }
    for (sqlite3 *x : h)
        sqlite3_close_v2(x);
    return esito;
}
