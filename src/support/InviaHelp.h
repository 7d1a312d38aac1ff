#pragma once
// The sending window of the assistance request: the user may add a free text, then the file is
// mailed to the maker's assistance through the mail sender, or offered in a new mail message when
// no sender is installed. It sends at most once. The outcome is left in glEsito: 2 left without
// sending, 0 sent, 9 the send failed.
//
//   InviaHelp w(owner);
//   w.plMailFile = pdf; w.plFreeText = true; w.plNote = "Richiesta assistenza";
//   w.Form_Load();
//   EseguiModale(&w);
#include "platform/FormBase.h"

#include <QString>
#include <vector>

class QLabel;
class QPlainTextEdit;
class QPushButton;

class InviaHelp : public FormBase {
    Q_OBJECT
public:
    explicit InviaHelp(QWidget *parent = nullptr);

    QString plMailFile;      // the file to send
    bool plFreeText = false; // true: the user writes a text and sends; false: sends at once
    QString plNote;          // shown while sending

    void Form_Load();
    void InviaFile();
    void Command1_Click(int Index);

    QLabel *lbMess = nullptr;
    QLabel *lbNote = nullptr;
    QPlainTextEdit *Text1 = nullptr;
    QWidget *Picture1 = nullptr;
    std::vector<QPushButton *> Command1; // 0 "&USCITA", 1 "&INVIA"

protected:
    void showEvent(QShowEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void Click(QAbstractButton *button) override;

private:
    void Form_Resize();
    bool inviato_ = false;
};
