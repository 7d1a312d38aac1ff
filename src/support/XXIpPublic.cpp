#include "support/XXIpPublic.h"

#include <QEventLoop>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QFile>
#include <QSaveFile>
#include <QUrl>

RispostaRete LeggiIndirizzo(const QString &Indirizzo, int LimiteMs)
{
    RispostaRete r;
    const QUrl url(Indirizzo, QUrl::StrictMode);
    if (!url.isValid() || url.scheme() != QLatin1String("https") || url.host().isEmpty()) {
        r.errore = erroreRete::IndirizzoErrato;
        r.descrizione = QStringLiteral("indirizzo errato");
        return r;
    }
    QNetworkAccessManager rete;
    QNetworkRequest richiesta(url);
    richiesta.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::NoLessSafeRedirectPolicy);
    richiesta.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
    richiesta.setTransferTimeout(LimiteMs);
    QNetworkReply *risposta = rete.get(richiesta);
    QEventLoop attesa;
    QObject::connect(risposta, &QNetworkReply::finished, &attesa, &QEventLoop::quit);
    if (!risposta->isFinished())
        attesa.exec(QEventLoop::ExcludeUserInputEvents);

    const QVariant stato = risposta->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    // A connection that failed after the status line (a body cut short) is a failed request, not
    // an answer; a redirect that is not followed is the server's answer.
    const QNetworkReply::NetworkError errore = risposta->error();
    const bool interrotta = errore != QNetworkReply::NoError && errore < QNetworkReply::ContentAccessDenied &&
                            errore != QNetworkReply::TooManyRedirectsError &&
                            errore != QNetworkReply::InsecureRedirectError;
    if (stato.isValid() && !interrotta) {
        // An error status with a body is still the server's answer.
        r.riuscita = true;
        r.stato = stato.toInt();
        r.corpo = risposta->readAll();
    } else {
        switch (errore) {
        case QNetworkReply::ConnectionRefusedError:
        case QNetworkReply::RemoteHostClosedError:
        case QNetworkReply::HostNotFoundError:
        case QNetworkReply::TimeoutError:
        case QNetworkReply::OperationCanceledError:
        case QNetworkReply::TemporaryNetworkFailureError:
        case QNetworkReply::NetworkSessionFailedError:
        case QNetworkReply::UnknownNetworkError:
        case QNetworkReply::ProxyConnectionRefusedError:
        case QNetworkReply::ProxyNotFoundError:
        case QNetworkReply::ProxyTimeoutError:
            r.errore = erroreRete::NonConnesso;
            r.descrizione = QStringLiteral("INTERNET non connesso");
            break;
        case QNetworkReply::SslHandshakeFailedError:
            r.errore = erroreRete::Sicurezza;
            r.descrizione = risposta->errorString();
            break;
        default:
            r.errore = erroreRete::Scaricamento;
            r.descrizione = risposta->errorString();
            break;
        }
    }
    delete risposta;
    return r;
}

bool ScaricaFile(const QString &Indirizzo, const QString &NomeFile)
{
    const RispostaRete r = LeggiIndirizzo(Indirizzo, 120000);
    QSaveFile file(NomeFile);
    if (r.riuscita && r.stato >= 200 && r.stato <= 299 && file.open(QIODevice::WriteOnly) &&
        file.write(r.corpo) == r.corpo.size() && file.commit())
        return true;
    // The file is what was downloaded or nothing: no part of it, nor an older one, stays.
    QFile::remove(NomeFile);
    return false;
}
