#pragma once
// The deletion of a client who co-holds mandates: the mandates listed with their number of
// movements and the question whether to delete them; CancellaMandati deletes the movements, the
// mandates and every co-holder row of those mandates.
//
// The caller sets glCliente, loads the window (Carica) and shows it when glEsito is above 0;
// afterwards glEsito is 0 when "&CANCELLA" was chosen (or there was nothing to delete), 1 when the
// window was left with "&U", the number of listed mandates when it was left with "&NON
// CANCELLARE". The caller then opens its transaction, runs CancellaMandati, and commits or rolls
// back: nothing is written while the window waits for the answer.
#include "platform/FormBase.h"

#include <QString>
#include <QStringList>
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
    // The mandates listed by Carica, in the order read.
    const QStringList &Mandati() const { return mandati_; }
    // The mandates the client co-holds now, in the order Carica reads them.
    static QStringList MandatiDi(qint32 Cliente);
    // Deletes movements, mandates and co-holder rows of the client's mandates. A failed step is
    // returned as its message, empty when every step went; the caller rolls back, then shows it
    // with ErroreCancellazione.
    static QString CancellaMandati(qint32 Cliente);
    static void ErroreCancellazione(const QString &Messaggio);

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

    QStringList mandati_;
};
