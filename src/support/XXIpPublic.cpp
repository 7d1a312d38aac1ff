#include "support/XXIpPublic.h"

#include "support/ModuloRete.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QLibrary>
#include <QSaveFile>
#include <QUrl>

namespace {

// The module's entry, loaded once; nullptr with the reason when it cannot be.
const ModuloRete *CaricaModuloRete(QString *motivo)
{
    static const ModuloRete *modulo = nullptr;
    static QString perche;
    static bool provato = false;
    if (!provato) {
        provato = true;
        const QString nome = QStringLiteral("quorvan-rete.so");
        // Beside the program; programs built elsewhere in the build tree (tests) find it where it was built.
        for (const QString &cartella : {QCoreApplication::applicationDirPath(), QStringLiteral(QUORVAN_CARTELLA_MODULI)}) {
            QLibrary libreria(cartella + QLatin1Char('/') + nome);
            if (!QFileInfo::exists(libreria.fileName()))
                continue;
            using Entrata = const ModuloRete *(*)();
            auto entrata = libreria.load() ? reinterpret_cast<Entrata>(libreria.resolve(QUORVAN_ENTRATA_MODULO_RETE)) : nullptr;
            const ModuloRete *m = entrata ? entrata() : nullptr;
            if (m && m->versione == kVersioneModuloRete) {
                modulo = m;
                break;
            }
            perche = libreria.isLoaded() ? QStringLiteral("componente di rete di un'altra versione: %1").arg(libreria.fileName())
                                         : libreria.errorString();
        }
        if (!modulo && perche.isEmpty())
            perche = QStringLiteral("componente di rete mancante: %1").arg(nome);
    }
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
    QSaveFile file(NomeFile);
    if (r.riuscita && r.stato >= 200 && r.stato <= 299 && file.open(QIODevice::WriteOnly) &&
        file.write(r.corpo) == r.corpo.size() && file.commit())
        return true;
    // The file is what was downloaded or nothing: no part of it, nor an older one, stays.
    QFile::remove(NomeFile);
    return false;
}
