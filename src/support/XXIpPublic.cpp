#include "support/XXIpPublic.h"

#include <QEventLoop>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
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
    if (stato.isValid()) {
        // An error status with a body is still the server's answer.
        r.riuscita = true;
        r.stato = stato.toInt();
        r.corpo = risposta->readAll();
    } else {
        switch (risposta->error()) {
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
    if (!r.riuscita || r.stato < 200 || r.stato > 299)
        return false;
    QSaveFile file(NomeFile);
    return file.open(QIODevice::WriteOnly) && file.write(r.corpo) == r.corpo.size() && file.commit();
}
