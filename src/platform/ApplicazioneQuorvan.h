#pragma once
// The program's application object. A run-time error that escapes an event handler stops at the
// event dispatch: what the workspace had open is rolled back, the error is shown in the program's
// error box (number and description) once control is back in the event loop, and the program goes
// on. The program and every test program create this one.
#include <QApplication>
#include <QString>
#include <functional>

class ApplicazioneQuorvan : public QApplication {
public:
    ApplicazioneQuorvan(int &argc, char **argv);

    bool notify(QObject *receiver, QEvent *event) override;

    // What runs as soon as an error was caught, before its box: the data layer installs the
    // rollback of the open transaction. Returns the previous one.
    using Ripristino = std::function<void()>;
    static Ripristino ImpostaRipristino(Ripristino ripristino);

private:
    void ErroreCatturato(int numero, const QString &descrizione);
};
