// The bare Qt program that whole-program start-up is measured against (StartupBench starts it): a
// program of its own, linked with Qt Widgets and SQLite only, doing AvvioNudo on the four files
// given; a fifth argument "menu" gives its window a menu bar.
#include "AvvioNudo.h"

#include <QApplication>
#include <cstdlib>
#include <string>

int main(int argc, char **argv)
{
    if (argc < 5)
        return 2;
    if (!std::getenv("QT_QPA_PLATFORM"))
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
    QApplication app(argc, argv);
    return AvvioNudo(argv + 1, argc > 5 && std::string(argv[5]) == "menu");
}
