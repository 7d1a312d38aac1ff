/*
 * Works out the installed date of a program listed on the versions page, hands an https address to
 * the browser, and switches a wait cursor that also covers the main window. DataVersioneInstallata
 * tries the settings store for family programs, then the executable's file version, and finally
 * the file's modification date. MouseAttesaAgg and MouseNormaleAgg go in pairs: the first keeps
 * the active window in gmFormAttesaAgg, the second restores that window's cursor and clears it.
 */
#include "support/Aggiornamenti.h"

#include "dao/DaoTypes.h"
#include "platform/Launcher.h"
#include "platform/MsgBox.h"
#include "shell/Forms.h"
#include "shell/GestReg.h"
#include "shell/SubRoutines.h"

#include <QDate>
#include <QFileInfo>

qint32 DataVersioneInstallata(const QStringList &Campi, const QString &Cartella)
{
    // A list entry with fewer than four fields has no name or suffix to work with.
    if (Campi.size() < 4)
        return 0;
    const QString nome = Campi.at(2);
    const QString suffisso = Campi.at(3).trimmed();
    // With name "Prog": suffix "?" gives "/Prog", ".exe" gives "/Prog.exe", and an empty suffix
    // gives nothing, so the folder itself is checked.
    const QString relativo = suffisso.isEmpty() ? QString() : QLatin1Char('/') + QString(nome + suffisso).remove(QLatin1Char('?'));
    const bool famiglia = suffisso == QLatin1String("?");
    const QString sezione = QStringLiteral("Setting");

    QString base;
    if (famiglia)
        base = LeggiImpostazione(nome, sezione, QStringLiteral("ExePath")).trimmed();
    if (base.isEmpty())
        base = Cartella.trimmed();
    // Drops a trailing slash so that the leading slash of relativo is not doubled.
    if (base.endsWith(QLatin1Char('/')))
        base = base.chopped(1).trimmed();
    if (base.isEmpty())
        return 0;

    QDate data;
    if (famiglia) {
        QString v = LeggiImpostazione(nome, sezione, QStringLiteral("ExeVersion"));
        if (!v.trimmed().isEmpty()) {
            const QStringList parti = v.trimmed().split(QLatin1Char('.'));
            if (parti.size() >= 3)
                v = parti.at(2) + QLatin1Char('/') + parti.at(1) + QLatin1Char('/') + parti.at(0);
        } else {
            // Executables here carry no extension.
            const QString versione = LeggiVersioneFile(base + relativo);
            if (!versione.isEmpty())
                v = versione.right(2) + QLatin1Char('/') + versione.mid(2, 2) + QLatin1Char('/') + versione.left(2);
        }
        // Text that gives no date falls through to the file's modification date.
        if (DataDaTesto(v, &data))
            return qint32(dao::dayNumber(data));
    }
    const QFileInfo file(base + relativo);
    if (file.exists())
        return qint32(dao::dayNumber(file.lastModified().date()));
    return 0;
}

void ScaricaConBrowser(const QString &Indirizzo)
{
    if (Indirizzo.trimmed().isEmpty())
        return;
    // Downloads go over https only: a plain http address could be altered on its way.
    if (!Indirizzo.startsWith(QLatin1String("https:/"))) {
        MsgBox(QStringLiteral("indirizzo errato"), vb::OKOnly);
        return;
    }
    Launcher::apri(Indirizzo);
}

void MouseAttesaAgg()
{
    gmFormAttesaAgg = FinestraAttiva();
    if (QWidget *principale = FormPrincipale())
        principale->setCursor(Qt::WaitCursor);
    MouseAttesa();
}

void MouseNormaleAgg()
{
    if (gmFormAttesaAgg)
        gmFormAttesaAgg->unsetCursor();
    MouseNormale();
    gmFormAttesaAgg = nullptr;
}
