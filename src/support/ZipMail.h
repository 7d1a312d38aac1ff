#pragma once
// The mail sender: one mail through a command-line mail program, "blat" when it is in the
// program's folder and no password is set (it only takes one on its command line), otherwise the
// packaged sendEmail, which reads the password from its standard input. The send counts as done
// when the program ends with exit code 0.
//
// Callers set the public members of the one instance and call zmLanciaMail; shown, the window
// compresses plDirToZip into plZipFile with the zip program first and mails the zip
// (zmZippaEdInvia), leaving the outcome in glEsito: 0 sent, 1 missing folder or mail program,
// 2 zip not finished in time, 9 send failed, other a run-time error number.
//
// Settings, section [EMAIL] of the local settings file: SERVER, UTENTE, PASSWD, NPORTA (default
// "25"), IDFROM (default the built-in sender address).
#include <QDialog>
#include <QString>
#include <vector>

class QFrame;
class QLabel;
class QLineEdit;
class QTimer;

class ZipMail : public QDialog {
    Q_OBJECT
public:
    // The loaded instance, loaded on first use; Scarica unloads it, emptying its members.
    static ZipMail &istanza();
    static void Scarica();

    explicit ZipMail(QWidget *parent = nullptr);
    ~ZipMail() override;

    QString plMailAllTxt;  // further text attachments, ","-separated
    QString plMailAllBin;  // further binary attachments, ","-separated
    QString plDirToZip;    // folder to compress before sending, "" for none
    QString plZipFile;     // the attachment
    QString plMailFrom;
    QString pLMailTo;
    QString pLMailCc;
    QString pLMailBcc;
    QString plMailSubject; // "~" marks a line break
    QString plMailTesto;   // "~" and line breaks mark line breaks
    QString plMailBody;
    QString plSMTPServer;
    QString plSMTPUser;
    QString plSMTPPasswd;  // always the setting PASSWD; never shown nor put on a command line
    QString plSMTPPorta;
    QString plCliCod;

    void zmZippaEdInvia();
    // Starts the mail program and waits for its end: above 32 when it sent, -1 when it started
    // nothing, 32 or less when it failed.
    qint32 zmLanciaMail();
    // The mail program's path, "" when there is none.
    QString zmExeMail();

    // Where the mail programs are looked for (tests point them elsewhere): "blat" in the program's
    // folder (empty: the executable's folder), and the packaged sendEmail.
    static inline QString cartellaBlat;
    static inline QString programmaSendEmail = QStringLiteral("/usr/bin/sendEmail");
    // The longest wait for the mail program to end.
    static inline int attesaInvioMs = 120000;

    QLabel *Label1 = nullptr;
    QWidget *Picture1 = nullptr;
    std::vector<QFrame *> Shape1; // 0 the design block, 1..60 the progress blocks
    QTimer *Timer1 = nullptr;
    QLineEdit *Text1 = nullptr;

    // The reason of the last outcome of zmZippaEdInvia.
    QString statoTesto() const { return stato_; }
    int contaTick() const { return tick_; }

protected:
    void showEvent(QShowEvent *event) override;

private:
    QStringList OpzioniAllegati();
    void MostraStato(int fase);
    void Timer1_Timer();

    bool finito_ = false;
    bool zipFallito_ = false;
    int tick_ = 0;
    QString stato_;
    QString programmaMail_;
    QString separatore_;
    bool avviato_ = false;
};

// The sender address when the settings name none.
inline constexpr const char *kMittentePredefinito = "quorvan@nyral.it";
