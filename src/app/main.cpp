#include "app/AppVersion.h"
#include "app/Startup.h"
#include "platform/TraduzioniQt.h"

#include "platform/ApplicazioneQuorvan.h"
#include <QApplication>
#include <QLocale>

int main(int argc, char **argv)
{
    ApplicazioneQuorvan app(argc, argv);
    app.setApplicationVersion(QString::fromLatin1(kVersioneProgramma));
    InstallaTraduzioniQt(QLocale::system());
    if (!AvviaProgramma(RigaComando(app.arguments())))
        return 0;
    return app.exec();
}
