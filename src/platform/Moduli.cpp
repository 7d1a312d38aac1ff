/*
 * Looks for a module file through a list of folders, calls its named entry point and returns the
 * table it gives once the caller's check accepts it. The folder list is the program's own folder
 * unless ImpostaCartellaModuli chose another.
 */
#include "platform/Moduli.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QLibrary>

namespace {

QString &cartellaScelta()
{
    static QString c;
    return c;
}

} // namespace

QStringList CartelleModuli()
{
    return {cartellaScelta().isEmpty() ? QCoreApplication::applicationDirPath() : cartellaScelta()};
}

void ImpostaCartellaModuli(const QString &cartella)
{
    cartellaScelta() = cartella;
}

const void *CaricaModulo(const QString &nome, const char *entrata, const std::function<bool(const void *)> &accetta,
                         const QString &componente, const QStringList &cartelle, QString *motivo)
{
    QString perche;
    for (const QString &cartella : cartelle) {
        QLibrary libreria(cartella + QLatin1Char('/') + nome);
        // Folders without the file set no reason, so the "mancante" message comes only when no
        // folder holds it.
        if (!QFileInfo::exists(libreria.fileName()))
            continue;
        using Entrata = const void *(*)();
        auto chiamata = libreria.load() ? reinterpret_cast<Entrata>(libreria.resolve(entrata)) : nullptr;
        const void *tabella = chiamata ? chiamata() : nullptr;
        // Returning leaves the library loaded, since QLibrary's destructor does not unload it, so
        // the table stays usable.
        if (tabella && accetta(tabella))
            return tabella;
        // Each failing folder overwrites the reason, so the last folder holding the file is the
        // one reported; a loaded file with no table, or one refused, counts as another version.
        perche = libreria.isLoaded()
                     ? QStringLiteral("componente %1 di un'altra versione: %2").arg(componente, libreria.fileName())
                     : QStringLiteral("componente %1 non caricabile: %2").arg(componente, libreria.errorString());
    }
    if (perche.isEmpty())
        perche = QStringLiteral("componente %1 mancante: %2").arg(componente, nome);
    if (motivo)
        *motivo = perche;
    return nullptr;
}
