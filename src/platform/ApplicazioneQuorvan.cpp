#include "platform/ApplicazioneQuorvan.h"
#include "platform/Collocazione.h"
#include "platform/ErroreNumerato.h"
#include "platform/MsgBox.h"

#include <QPointer>
#include <QWidget>
#include <deque>
#include <utility>

namespace {

ApplicazioneQuorvan::Ripristino &ripristinoInstallato()
{
    static ApplicazioneQuorvan::Ripristino r;
    return r;
}

struct ErroreDaMostrare {
    int numero;
    QString descrizione;
};

// Errors caught and not shown yet; the boxes come one after the other.
std::deque<ErroreDaMostrare> &inAttesa()
{
    static std::deque<ErroreDaMostrare> coda;
    return coda;
}
bool mostraInCorso = false;

void mostraErroriInAttesa()
{
    if (mostraInCorso)
        return;
    mostraInCorso = true;
    while (!inAttesa().empty()) {
        const ErroreDaMostrare e = inAttesa().front();
        inAttesa().pop_front();
        // The executable's name in capitals and the operation, as every error box of the program.
        const QString nome = MsgBoxDefaultTitle().toUpper();
        const QString titolo = e.numero != 0 ? nome + QStringLiteral(" -ERRORE N. ") + QString::number(e.numero)
                                             : nome + QStringLiteral(" -ERRORE");
        MsgBox(e.descrizione, vb::Critical + vb::OKOnly, titolo);
    }
    mostraInCorso = false;
}

} // namespace

ApplicazioneQuorvan::ApplicazioneQuorvan(int &argc, char **argv) : QApplication(argc, argv) {}

ApplicazioneQuorvan::Ripristino ApplicazioneQuorvan::ImpostaRipristino(Ripristino ripristino)
{
    return std::exchange(ripristinoInstallato(), std::move(ripristino));
}

bool ApplicazioneQuorvan::notify(QObject *receiver, QEvent *event)
{
    try {
        if (event->type() != QEvent::Show || !receiver->isWidgetType())
            return QApplication::notify(receiver, event);
        // Every window lies whole on the screen: placed after its own show handler, which may
        // still move it.
        QPointer<QWidget> finestra(static_cast<QWidget *>(receiver));
        const bool fatto = QApplication::notify(receiver, event);
        if (finestra)
            TieniInteraAllaComparsa(finestra);
        return fatto;
    } catch (const ErroreNumerato &e) {
        ErroreCatturato(e.Numero(), e.Descrizione());
    } catch (const std::exception &e) {
        ErroreCatturato(0, QString::fromLocal8Bit(e.what()));
    } catch (...) {
        ErroreCatturato(0, QStringLiteral("ERRORE IMPREVISTO"));
    }
    return false;
}

void ApplicazioneQuorvan::ErroreCatturato(int numero, const QString &descrizione)
{
    // Nothing may stay half-written: what the failed handler began is undone before anything else runs.
    if (const Ripristino &r = ripristinoInstallato()) {
        try {
            r();
        } catch (...) {
        }
    }
    inAttesa().push_back({numero, descrizione});
    // Shown from the event loop, not from inside the dispatch (a paint or a focus change) that failed.
    QMetaObject::invokeMethod(this, [] { mostraErroriInAttesa(); }, Qt::QueuedConnection);
}
