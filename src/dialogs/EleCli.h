#pragma once
// A pick list of clients whose lines the caller writes: the client code at the start of each line
// (the group-member list pads it to six characters), free text after it, in a fixed-pitch font.
//
// Caller: EleCli w(owner); w.setWindowTitle(...); w.Lista1->addItem(line) for each client;
// w.Mostra(owner). Afterwards glCliente.CliCodice differs from its earlier value when a client
// was chosen (loaded in full when glEsito was 0); the same value means nothing was chosen.
#include "platform/FormBase.h"

#include <QtGlobal>

class QListWidget;
class QPushButton;

class EleCli : public FormBase {
    Q_OBJECT
public:
    explicit EleCli(QWidget *parent = nullptr);
    ~EleCli() override;

    // Centres the window and runs it modally.
    int Mostra(QWidget *owner = nullptr);

    // The client code a line begins with: all its leading digits; 0 when it begins with none.
    static qint32 CodiceDiRiga(const QString &riga);

    QListWidget *Lista1 = nullptr;
    QPushButton *Cmde[2] = {};

protected:
    void GotFocus(QWidget *control, bool skipped) override;
    void KeyDown(int &keyCode, int shift) override;
    void resizeEvent(QResizeEvent *event) override;
    void done(int r) override;

private:
    void Conferma();
};
