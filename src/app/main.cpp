#include "app/AppVersion.h"
#include "app/Startup.h"

#include <QApplication>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    app.setApplicationVersion(QString::fromLatin1(kVersioneProgramma));
    if (!AvviaProgramma(RigaComando(app.arguments())))
        return 0;
    return app.exec();
}
