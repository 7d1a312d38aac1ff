/*
 * Test servers, each running in its own QThread with its own event loop. A constructor starts the
 * thread and blocks on pronto_ until run() has bound a free localhost port, so porta() is valid
 * once construction returns. A destructor ends the loop and joins the thread. The socket handlers
 * write what they receive on the server thread, and the test thread reads it, so that state sits
 * behind mutex_ and is handed out as copies. The https server answers from a page table that the
 * test fills through pagina().
 */
#include "ServerProva.h"

#include <QEventLoop>
#include <QFile>
#include <QMutexLocker>
#include <QProcess>
#include <QSemaphore>
#include <QSslCertificate>
#include <QSslConfiguration>
#include <QSslKey>
#include <QSslServer>
#include <QSslSocket>
#include <QTcpServer>
#include <QTcpSocket>
#include <QUrl>
#include <memory>

// With rifiuta_ set, MAIL is answered with 550 and the message is never accepted.
SmtpSink::SmtpSink(bool rifiuta) : rifiuta_(rifiuta)
{
    start();
    pronto_.acquire(); // the port is known once the server listens
}

SmtpSink::~SmtpSink()
{
    // quit() ends exec() in run(), and wait() joins the thread before members such as mutex_ are
    // destroyed.
    quit();
    wait();
}

// Copies taken under the lock, because the server thread may be appending at the same moment.
QByteArray SmtpSink::dati() const { QMutexLocker l(&mutex_); return dati_; }
QString SmtpSink::password() const { QMutexLocker l(&mutex_); return password_; }
QString SmtpSink::utente() const { QMutexLocker l(&mutex_); return utente_; }
QStringList SmtpSink::comandi() const { QMutexLocker l(&mutex_); return comandi_; }

void SmtpSink::run()
{
    QTcpServer server;
    // Port 0 lets the system pick a free port, which is read back only after listen().
    server.listen(QHostAddress::LocalHost, 0);
    porta_ = server.serverPort();
    pronto_.release();
    // The lambdas capture server by reference; it stays alive because exec() keeps run()'s frame
    // open until quit.
    QObject::connect(&server, &QTcpServer::newConnection, [&] {
        QTcpSocket *s = server.nextPendingConnection();
        // Per-connection state lives in shared_ptrs owned by the readyRead lambda, so each
        // connection has its own DATA flag and its own partial-line buffer.
        auto inDati = std::make_shared<bool>(false);
        auto buffer = std::make_shared<QByteArray>();
        s->write("220 sink ESMTP\r\n");
        QObject::connect(s, &QTcpSocket::disconnected, s, &QObject::deleteLater);
        QObject::connect(s, &QTcpSocket::readyRead, [this, s, inDati, buffer] {
            *buffer += s->readAll();
            qsizetype fine;
            // Only complete CRLF lines are handled, and the rest waits for the next read. For
            // example, "EHLO x\r\nMAI" handles EHLO and keeps "MAI".
            while ((fine = buffer->indexOf("\r\n")) >= 0) {
                const QByteArray riga = buffer->left(fine);
                buffer->remove(0, fine + 2);
                if (*inDati) {
                    // A lone "." ends the message. A line starting ".." loses its first dot,
                    // undoing SMTP dot-stuffing, and message lines never reach comandi_.
                    if (riga == ".") {
                        *inDati = false;
                        s->write("250 queued\r\n");
                    } else {
                        QMutexLocker l(&mutex_);
                        dati_ += (riga.startsWith("..") ? riga.mid(1) : riga) + "\r\n";
                    }
                    continue;
                }
                {
                    QMutexLocker l(&mutex_);
                    comandi_ << QString::fromLatin1(riga);
                }
                const qsizetype spazio = riga.indexOf(' ');
                // The verb is the text before the first blank, upper-cased, so "ehlo" and "EHLO"
                // are treated alike.
                const QByteArray comando = (spazio < 0 ? riga : riga.left(spazio)).toUpper();
                if (comando == "EHLO") {
                    // Only AUTH PLAIN is offered, with no STARTTLS, so the client sends its
                    // credentials in this one line.
                    s->write("250-sink\r\n250-AUTH PLAIN\r\n250 OK\r\n");
                } else if (comando == "AUTH") {
                    // mid(11) skips "AUTH PLAIN ". The decoded payload is authorisation id, user
                    // and password separated by NULs. Thus "\0studio\0pa ss;word" gives user
                    // "studio", and a missing part becomes empty through value().
                    const QList<QByteArray> parti = QByteArray::fromBase64(riga.mid(11)).split('\0');
                    QMutexLocker l(&mutex_);
                    utente_ = QString::fromUtf8(parti.value(1));
                    password_ = QString::fromUtf8(parti.value(2));
                    s->write("235 OK\r\n");
                } else if (comando == "MAIL") {
                    s->write(rifiuta_ ? "550 refused\r\n" : "250 OK\r\n");
                } else if (comando == "DATA") {
                    *inDati = true;
                    s->write("354 go ahead\r\n");
                } else if (comando == "QUIT") {
                    s->write("221 bye\r\n");
                    // Disconnecting after the reply triggers deleteLater through the disconnected
                    // connection.
                    s->disconnectFromHost();
                } else {
                    // Every other verb, RCPT among them, is simply accepted.
                    s->write("250 OK\r\n");
                }
            }
        });
    });
    exec();
}

CertificatoProva CreaCertificato(const QString &cartella, const QString &nome)
{
    CertificatoProva c;
    c.certificato = cartella + QLatin1Char('/') + nome + QStringLiteral(".crt");
    c.chiave = cartella + QLatin1Char('/') + nome + QStringLiteral(".key");
    QProcess openssl;
    openssl.start(QStringLiteral("openssl"),
                  {"req", "-x509", "-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:prime256v1", "-nodes", "-keyout",
                   c.chiave, "-out", c.certificato, "-days", "2", "-subj", "/CN=127.0.0.1", "-addext",
                   "subjectAltName=IP:127.0.0.1"});
    c.ok = openssl.waitForFinished(30000) && openssl.exitStatus() == QProcess::NormalExit && openssl.exitCode() == 0;
    return c;
}

void FidatiCertificato(const CertificatoProva &certificato)
{
    QSslConfiguration conf = QSslConfiguration::defaultConfiguration();
    // The certificate joins the CA list of the default configuration, which reaches only sockets
    // created from now on.
    conf.addCaCertificates(certificato.certificato);
    QSslConfiguration::setDefaultConfiguration(conf);
}

HttpsProva::HttpsProva(const CertificatoProva &certificato) : certificato_(certificato)
{
    start();
    pronto_.acquire(); // the port is known once the server listens
}

HttpsProva::~HttpsProva()
{
    quit();
    wait();
}

void HttpsProva::pagina(const QString &percorso, int stato, const QByteArray &corpo)
{
    // Shorthand for a page with no extra headers whose announced length is the body's own.
    pagina(percorso, PaginaProva{stato, corpo});
}

void HttpsProva::pagina(const QString &percorso, const PaginaProva &p)
{
    QMutexLocker l(&mutex_);
    // A second page for the same path replaces the first.
    pagine_[percorso] = p;
}

QStringList HttpsProva::richieste() const
{
    QMutexLocker l(&mutex_);
    return richieste_;
}

void HttpsProva::run()
{
    QSslServer sicuro;
    QTcpServer inChiaro;
    // Both servers are built; an empty certificate path selects the plain TCP one through the
    // reference.
    QTcpServer &server = certificato_.certificato.isEmpty() ? inChiaro : sicuro;
    if (!certificato_.certificato.isEmpty()) {
        QSslConfiguration conf = QSslConfiguration::defaultConfiguration();
        QFile crt(certificato_.certificato), key(certificato_.chiave);
        crt.open(QIODevice::ReadOnly);
        key.open(QIODevice::ReadOnly);
        conf.setLocalCertificate(QSslCertificate(&crt, QSsl::Pem));
        conf.setPrivateKey(QSslKey(&key, QSsl::Ec, QSsl::Pem));
        conf.setPeerVerifyMode(QSslSocket::VerifyNone);
        sicuro.setSslConfiguration(conf);
    }
    server.listen(QHostAddress::LocalHost, 0);
    porta_ = server.serverPort();
    pronto_.release();
    // Connections are drained in a loop on pendingConnectionAvailable. For a QSslServer that
    // signal comes once the handshake has finished.
    QObject::connect(&server, &QTcpServer::pendingConnectionAvailable, [&] {
        while (QTcpSocket *s = server.nextPendingConnection()) {
            auto buffer = std::make_shared<QByteArray>();
            QObject::connect(s, &QTcpSocket::disconnected, s, &QObject::deleteLater);
            const auto rispondi = [this, s, buffer] {
                *buffer += s->readAll();
                // Anything but a request (a TLS handshake sent to the server in clear) is dropped.
                if (buffer->size() >= 4 && !buffer->startsWith("GET ")) {
                    s->abort();
                    return;
                }
                // Nothing is answered until the whole header block has arrived; any body is
                // ignored.
                if (!buffer->contains("\r\n\r\n"))
                    return;
                // From "GET /a?b=1 HTTP/1.1" the target is "/a?b=1". The table is looked up by the
                // path "/a", while richieste_ keeps the full target with its query.
                const QList<QByteArray> prima = buffer->left(buffer->indexOf("\r\n")).split(' ');
                const QString bersaglio = QString::fromLatin1(prima.value(1));
                const QString percorso = QUrl(bersaglio).path();
                // A path missing from the table gets 404 with an empty body.
                PaginaProva p{404, {}, {}, -1};
                {
                    QMutexLocker l(&mutex_);
                    richieste_ << bersaglio;
                    p = pagine_.value(percorso, p);
                }
                // lunghezza lets a page announce a length other than its body's. For example, a
                // body "abc" with lunghezza 10 announces 10 but sends 3 bytes.
                const qint64 lunghezza = p.lunghezza >= 0 ? p.lunghezza : p.corpo.size();
                s->write("HTTP/1.1 " + QByteArray::number(p.stato) + " X\r\nContent-Type: text/html\r\nContent-Length: " +
                         QByteArray::number(lunghezza) + "\r\n" + p.intestazioni + "Connection: close\r\n\r\n" + p.corpo);
                // One request per connection, matching the "Connection: close" header.
                s->disconnectFromHost();
            };
            QObject::connect(s, &QTcpSocket::readyRead, rispondi);
            // The request may have come with the end of the handshake, before this connection.
            if (s->bytesAvailable() > 0)
                rispondi();
        }
    });
    exec();
}
