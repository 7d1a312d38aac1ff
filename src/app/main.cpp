/*
 * Creates the application, sets its version and language, runs the start, and enters the event
 * loop unless that start ended the program.
 */
#include "app/AppVersion.h"
#include "app/Startup.h"
#include "platform/TraduzioniQt.h"

#include "platform/ApplicazioneQuorvan.h"
#include <QApplication>

int main(int argc, char **argv)
{
    ApplicazioneQuorvan app(argc, argv);
    app.setApplicationVersion(QString::fromLatin1(kVersioneProgramma));
    ImpostaLinguaProgramma();
    if (!AvviaProgramma(RigaComando(app.arguments())))
        return 0;
    return app.exec();
}
