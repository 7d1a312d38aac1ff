// The requests over the network, in a module of their own so that the network library loads with
// it, on the first request, and not with the program.
#include "support/ModuloRete.h"

#include <QEventLoop>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QUrl>

namespace {

RispostaRete Leggi(const QUrl &url, int LimiteMs)
{
    RispostaRete r;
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

const ModuloRete kModulo{kVersioneModuloRete, &Leggi};

} // namespace

extern "C" Q_DECL_EXPORT const ModuloRete *quorvan_modulo_rete() { return &kModulo; }
