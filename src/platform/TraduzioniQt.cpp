/*
 * Sets the program's fixed Italian locale as Qt's default and installs Qt's base translations for
 * a given locale. A static holds at most one installed translator and replaces it on each call.
 */
#include "platform/TraduzioniQt.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>
#include <memory>

QLocale LocaleProgramma() { return QLocale(QLocale::Italian, QLocale::Italy); }

bool ImpostaLinguaProgramma()
{
    QLocale::setDefault(LocaleProgramma());
    return InstallaTraduzioniQt(LocaleProgramma());
}

bool InstallaTraduzioniQt(const QLocale &locale)
{
    static std::unique_ptr<QTranslator> installato;
    // The old translator is removed before the new one is loaded. If that load then fails, Qt is
    // left with no translator and shows its untranslated texts.
    if (installato) {
        QCoreApplication::removeTranslator(installato.get());
        installato.reset();
    }
    auto nuovo = std::make_unique<QTranslator>();
    if (!nuovo->load(locale, QStringLiteral("qtbase"), QStringLiteral("_"),
                     QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        return false;
    QCoreApplication::installTranslator(nuovo.get());
    installato = std::move(nuovo);
    return true;
}
