#pragma once
// Servers on 127.0.0.1 for the support tests, each in a thread of its own so that they answer
// while the program under test waits: an SMTP sink that records what it receives, and an https
// server that serves pages from a table with a certificate made for the run.
#include <QByteArray>
#include <QMap>
#include <QMutex>
#include <QSemaphore>
#include <QString>
#include <QStringList>
#include <QThread>

// Speaks enough SMTP for a mail sender: EHLO with AUTH PLAIN and no STARTTLS, one message.
class SmtpSink : public QThread {
public:
    explicit SmtpSink(bool rifiuta = false);
    ~SmtpSink() override;
    quint16 porta() const { return porta_; }
    QByteArray dati() const;      // the message as received after DATA
    QString password() const;     // from AUTH PLAIN
    QString utente() const;
    QStringList comandi() const;  // every command line received

protected:
    void run() override;

private:
    bool rifiuta_;
    QSemaphore pronto_;
    quint16 porta_ = 0;
    mutable QMutex mutex_;
    QByteArray dati_;
    QString password_, utente_;
    QStringList comandi_;
};

struct PaginaProva {
    int stato = 200;
    QByteArray corpo;
    QByteArray intestazioni;   // further header lines, each ending with "\r\n"
    qint64 lunghezza = -1;     // the Content-Length announced, when not the body's own
};

// A self-signed certificate for 127.0.0.1 and its key, made with openssl in a folder.
struct CertificatoProva {
    QString certificato, chiave;
    bool ok = false;
};
CertificatoProva CreaCertificato(const QString &cartella, const QString &nome);

// Serves GET requests over TLS (in clear with an empty certificate); a path missing from the table
// gets 404 with an empty body.
class HttpsProva : public QThread {
public:
    explicit HttpsProva(const CertificatoProva &certificato);
    ~HttpsProva() override;
    quint16 porta() const { return porta_; }
    void pagina(const QString &percorso, int stato, const QByteArray &corpo);
    void pagina(const QString &percorso, const PaginaProva &p);
    QStringList richieste() const; // paths with their query, in order

protected:
    void run() override;

private:
    CertificatoProva certificato_;
    QSemaphore pronto_;
    quint16 porta_ = 0;
    mutable QMutex mutex_;
    QMap<QString, PaginaProva> pagine_;
    QStringList richieste_;
};

// Makes the certificate trusted by every TLS connection the program opens from now on.
void FidatiCertificato(const CertificatoProva &certificato);
