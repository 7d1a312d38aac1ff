#include "support/XXIpPublic.h"

#include "platform/FileIntero.h"
#include "platform/Moduli.h"
#include "platform/MsgBox.h"
#include "shell/SubFile.h"
#include "support/ModuloRete.h"

#include <QFile>
#include <QUrl>

namespace {

// The module's entry, loaded once; nullptr with the reason when it cannot be.
const ModuloRete *CaricaModuloRete(QString *motivo)
{
    static QString perche;
    static const ModuloRete *const modulo =
        CaricaModulo<ModuloRete>(QStringLiteral("quorvan-rete.so"), QUORVAN_ENTRATA_MODULO_RETE, kVersioneModuloRete,
                                 QStringLiteral("di rete"), CartelleModuli(), &perche);
    if (motivo)
        *motivo = perche;
    return modulo;
}

} // namespace

RispostaRete LeggiIndirizzo(const QString &Indirizzo, int LimiteMs)
{
    RispostaRete r;
    const QUrl url(Indirizzo, QUrl::StrictMode);
    if (!url.isValid() || url.scheme() != QLatin1String("https") || url.host().isEmpty()) {
        r.errore = erroreRete::IndirizzoErrato;
        r.descrizione = QStringLiteral("indirizzo errato");
        return r;
    }
    QString motivo;
    const ModuloRete *rete = CaricaModuloRete(&motivo);
    if (!rete) {
        r.errore = erroreRete::Scaricamento;
        r.descrizione = motivo;
        return r;
    }
    return rete->leggi(url, LimiteMs);
}

bool ScaricaFile(const QString &Indirizzo, const QString &NomeFile)
{
    const RispostaRete r = LeggiIndirizzo(Indirizzo, 120000);
    if (r.riuscita && r.stato >= 200 && r.stato <= 299) {
        const int errore = SostituisciFile(NomeFile, r.corpo);
        if (errore == 0)
            return true;
        // Downloaded but not saved (a full disk): said, for the user cannot tell it otherwise.
        MsgBox(TestoFileNonScritto(NomeFile, errore), vb::Exclamation);
    }
    // The file is what was downloaded or nothing: no part of it, nor an older one, stays.
    QFile::remove(NomeFile);
    return false;
}
