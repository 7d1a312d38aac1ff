#include "app/AppVersion.h"
#include "app/Startup.h"
#include "data/SubVarnix.h"
#include "platform/Clock.h"
#include "platform/MsgBox.h"
#include "platform/Paths.h"
#include "platform/ProgramEnd.h"
#include "shell/Forms.h"
#include "shell/Geometria.h"
#include "shell/GestReg.h"
#include "shell/Global.h"
#include "shell/ModuliOpzionali.h"
#include "shell/Settings.h"
#include "shell/SubRoutines.h"


namespace {
// Windows unloaded by the end may ask for the end themselves: that asks nothing more.
bool gmChiusuraInCorso = false;

QString GeometriaPrincipale(Startup *principale)
{
    if (principale->isMaximized())
        return QStringLiteral("M");
    const GeometriaForm g = LeggiGeometria(principale);
    QString testo;
    for (qint32 v : {g.left, g.top, g.width, g.height})
        testo += QString::number(v) + QLatin1Char('|');
    return testo;
}
}

void ChiusuraProgramma()
{
    if (gmChiusuraInCorso)
        return;
    if (Startup *principale = Startup::istanza())
        ScriviIni(glFileIni, QStringLiteral("PARAMETRI"), QStringLiteral("StartUp"), GeometriaPrincipale(principale));

    const std::vector<QWidget *> forms = FormsCaricati();
    const QString titolo = QStringLiteral("CHIUDURA DI ") + Paths::nomeEseguibile();
    // A window holding changes not yet saved asks on its own, by the caption the user sees, and
    // No is the default: the end would drop the changes.
    for (size_t i = 1; i < forms.size(); ++i)
        if (ConModificheNonSalvate(forms[i])) {
            const QString testo = QStringLiteral("ATTENZIONE: la finestra \"") + forms[i]->windowTitle().trimmed() +
                                  QStringLiteral("\" ha modifiche non salvate\n\nConfermi la chiusura?\n"
                                                 "Se confermi le modifiche andranno perse");
            if (MsgBox(testo, vb::YesNo | vb::Question | vb::DefaultButton2, titolo) != vb::Yes) {
                glEsito = 1;
                return;
            }
        }
    // The first three windows are the main window, the client pick list and the window whose
    // closing asked for the end.
    if (forms.size() > 3) {
        QString testo = QStringLiteral("ATTENZIONE: sono ancora aperti i seguenti programmi\n");
        for (size_t i = 3; i < forms.size(); ++i)
            testo += QStringLiteral("  -  ") + NomeForm(forms[i]) + QLatin1Char('\n');
        testo += QStringLiteral("\nConfermi la chiusura?\nSe confermi verranno chiusi automaticamente");
        if (MsgBox(testo, vb::YesNo | vb::Question | vb::DefaultButton1, titolo) == vb::No) {
            glEsito = 1;
            return;
        }
    }

    gmChiusuraInCorso = true;
    for (size_t i = forms.size(); i-- > 1;)
        ScaricaForm(forms[i]);

    const QString kelbor =
        ValoreTesto(LeggiIni(glFileIni, QStringLiteral("KELBOR"), QStringLiteral("HANDLE"), TipoIni::Testo),
                    QStringLiteral(" ")).trimmed();
    if (!kelbor.isEmpty() && AttivaProcesso(kelbor.toLongLong()))
        MsgBox(QStringLiteral("KELBOR ANCORA ATTIVO"), vb::OKOnly);

    if (Startup::servizi().chiudiMotoreStampa)
        Startup::servizi().chiudiMotoreStampa();
    ChiudiDatabase();

    const QString applicazione = QString::fromLatin1(kNomeProdotto);
    const QString sezione = QStringLiteral("Setting");
    // The folder as the family's programs read it: without a closing separator.
    QString cartella = Paths::cartellaProgramma();
    if (cartella.size() > 1 && cartella.endsWith(QLatin1Char('/')))
        cartella.chop(1);
    SalvaImpostazione(applicazione, sezione, QStringLiteral("ExePath"), cartella);
    const QDateTime adesso = Clock::adesso();
    SalvaImpostazione(applicazione, sezione, QStringLiteral("ExeRun"),
                      FormattaDataOra(adesso));
    SalvaImpostazione(applicazione, sezione, QStringLiteral("ExeVersion"), QString::fromLatin1(kVersioneProgramma));

    ProgramEnd::termina(0);
    gmChiusuraInCorso = false; // only reached when the end is recorded instead of done
}
