#include "output/Gstampe.h"

#include "output/MotoreStampa.h"
#include "output/StampaReport.h"
#include "output/StampantePredefinita.h"
#include "platform/Clock.h"
#include "platform/MsgBox.h"
#include "shell/Global.h"
#include "shell/Settings.h"
#include "shell/SubRoutines.h"

#include <QApplication>
#include <QCoreApplication>

Gstampe &Gstampe::Predefinita()
{
    static Gstampe g;
    return g;
}

void Gstampe::Stampa()
{
    Predefinita().Form_Load();
    glEsito = 0;
}

void Gstampe::Form_Load()
{
    MouseAttesa();
    if (plTipoPrt.trimmed().isEmpty())
        plTipoPrt = glTipoStampa;
    const QString precedente = StampanteCorrente();
    m_errore.clear();

    if (glModuloStampa.toUpper().indexOf(QLatin1String(".RPT")) >= 0)
        glModuloStampa = glModuloStampa.left(glModuloStampa.trimmed().size() - 4);

    const QString gesStampe = LeggiIni(glFileIni, QStringLiteral("PARAMETRI"), QStringLiteral("GesStampe"),
                                       TipoIni::NumeroZero);
    bool fatta = false;
    // Report Manager prints on the current printer: the one chosen for the print, when it is
    // installed; one that is not is left to the launcher, which says so.
    const QString scelta = StampanteInstallata(plStampante);
    if (gesStampe.toDouble() == 1 && (plStampante.trimmed().isEmpty() || !scelta.isEmpty())) {
        ProponiStampante(scelta);
        fatta = StampaReportMan() != 0;
        if (!fatta && !m_errore.trimmed().isEmpty())
            MsgBox(m_errore, vb::OKOnly);
    }
    if (!fatta)
        StampaCrystal();

    if (StampanteCorrente() != precedente)
        ImpostaStampantePredefinita(precedente);
    plTipoPrt.clear();
    plStampante.clear();
    glEsito = 0;
    MouseNormale();
}

int Gstampe::StampaReportMan()
{
    QString cercato;
    const QString percorso = PercorsoModulo(glModuloStampa + QStringLiteral(".rep"), &cercato);
    if (percorso.isEmpty())
        return 0;
    MotoreStampa &motore = Motore();
    const int handle = motore.rpOpen(percorso);
    if (handle == 0) {
        m_errore = motore.rpLastError();
        return 0;
    }
    if (plPathDB.trimmed().isEmpty())
        plPathDB = glPathDbLavoro;
    motore.rpSetAdoConnectionString(handle, QStringLiteral("VARNIX"),
                                    QStringLiteral("Provider=Microsoft.Jet.OLEDB.4.0;Data Source=") + plPathDB
                                        + QStringLiteral(";Persist Security Info=False"));
    // The printer dialog starts from the printer chosen for the print, else from its last pick.
    const bool dialogo = glTipoStampa == QLatin1String("P");
    // A printer is chosen in a dialog (the printer dialog, the preview's): when it can offer the PDF
    // printer alone, it is said.
    if (glTipoStampa != QLatin1String("D"))
        SegnalaStampantiNonRaggiungibili();
    if (dialogo && plStampante.trimmed().isEmpty())
        ProponiStampante(StampanteSceltaNelDialogo());
    int esito = 0;
    for (int tentativi = 0;;) {
        QCoreApplication::processEvents();
        if (glTipoStampa == QLatin1String("V"))
            esito = motore.rpPreview(handle, glModuloStampa);
        else if (glTipoStampa == QLatin1String("P"))
            esito = motore.rpPrint(handle, glModuloStampa, 0, 1);
        else if (glTipoStampa == QLatin1String("D"))
            esito = motore.rpPrint(handle, glModuloStampa, 0, 0);
        // A negative result (a cancelled printer dialog) is final: asking again would reopen it.
        if (esito != 0 || ++tentativi > 2)
            break;
        Clock::attendi(500);
    }
    if (esito == 0)
        m_errore = motore.rpLastError();
    else if (dialogo && esito > 0)
        StampanteSceltaNelDialogo() = StampanteCorrente();
    motore.rpClose(handle);
    return esito;
}

void Gstampe::StampaCrystal()
{
    StampaReport s;
    s.stTipoStampa = plTipoPrt;
    s.stIntestazioneVideo = QStringLiteral("Modulo:  '") + glModuloStampa + QLatin1Char('\'');
    s.stNomeModuloStampa = glModuloStampa + QStringLiteral(".rpt");
    s.stCopie = 1;
    s.stStringaSQL.clear();
    s.stMask = QApplication::activeWindow();
    s.stStampante = plStampante;
    s.lancioStampa();
}
