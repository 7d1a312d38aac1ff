#pragma once
// The deletion of a client who co-holds mandates: the mandates listed with their number of
// movements, and on "&CANCELLA" the movements, the mandates and every co-holder row of those
// mandates deleted.
//
// The caller sets glCliente, opens a transaction, loads the window (Carica) and shows it when
// glEsito is above 0; afterwards glEsito is 0 when the cascade ran (or there was nothing to
// delete), 1 when a step failed or the window was left with "&U", the number of listed mandates
// when it was left with "&NON CANCELLARE". The caller commits or rolls back.
#include "platform/FormBase.h"

#include <QString>
#include <QtGlobal>

class QLabel;
class QListWidget;
class QPushButton;

class CkDelCli : public FormBase {
    Q_OBJECT
public:
    explicit CkDelCli(QWidget *parent = nullptr);
    ~CkDelCli() override;

    // Fills the list from the client's co-holder rows; glEsito = number of lines.
    void Carica();
    // Deletes movements, mandates and co-holder rows of the client's mandates. False (and the
    // failure shown) when a step failed.
    static bool CancellaMandati(qint32 Cliente);

    QLabel *LbCod = nullptr;
    QLabel *lbNome = nullptr;
    QLabel *Label5 = nullptr;
    QListWidget *List1 = nullptr;
    QPushButton *Command1[2] = {};
    QPushButton *Command2 = nullptr;

protected:
    void Click(QAbstractButton *button) override;
    bool event(QEvent *event) override;

private:
    qint32 ContaMovimenti(const QString &Mandato);
};
