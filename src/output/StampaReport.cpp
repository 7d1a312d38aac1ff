#include "output/StampaReport.h"

#include "output/MotoreStampa.h"
#include "output/ReportDefinition.h"
#include "output/StampantePredefinita.h"
#include "platform/MsgBox.h"
#include "shell/Geometria.h"
#include "shell/Global.h"

#include <QFileInfo>
#include <cmath>

namespace {

// The twips value in pixels: rounded, then divided by the rounded twips per pixel (truncating).
int pixel(double twips, double perPixel)
{
    const qint64 t = std::llround(twips);
    const qint64 p = qMax<qint64>(1, std::llround(perPixel));
    return int(t / p);
}

} // namespace

QRect StampaReport::RettangoloAnteprima(int Preview, const Schermo &s)
{
    const double W = s.larghezza, H = s.altezza, p = s.twipsX;
    const double Bh = s.barraAltezza, Bw = s.barraLarghezza;
    const int pos = s.barraPosizione;
    double l = 0, t = 0, w = 0, h = 0;
    const double terzoW = 2 * (W / 3), terzoH = 2 * (H / 3);
    switch (Preview) {
    case 0:
        w = W - p; h = H;
        if (pos == 0) h -= Bh;
        else if (pos == 1) w -= Bw;
        else if (pos == 2) { t = Bh; h -= Bh; }
        else if (pos == 3) { l = Bw; w -= Bw; }
        break;
    case 1:
        w = W - p; h = H / 2;
        if (pos == 1) w -= Bw;
        else if (pos == 2) t = Bh;
        else if (pos == 3) { l = Bw; w -= Bw; }
        break;
    case 2:
        t = H / 4; w = W - p; h = H / 2;
        if (pos == 1) w -= Bw;
        else if (pos == 3) { l = Bw; w -= Bw; }
        break;
    case 3:
        t = H / 2; w = W - p; h = H / 2;
        if (pos == 0) t -= Bh;
        else if (pos == 1) w -= Bw;
        else if (pos == 3) { l = Bw; w -= Bw; }
        break;
    case 4:
        l = W / 6; w = terzoW; h = terzoH;
        if (pos == 2) t = Bh;
        break;
    case 5:
        l = W / 6; t = H / 6; w = terzoW; h = terzoH;
        break;
    case 6:
        l = W / 6; t = H / 3; w = terzoW; h = terzoH;
        if (pos == 0) t -= Bh;
        break;
    case 7:
        if (pos == 2) t = Bh;
        else if (pos == 3) l = Bw;
        break;
    default:
        break;
    }
    return QRect(pixel(l, s.twipsX), pixel(t, s.twipsY), pixel(w, s.twipsX), pixel(h, s.twipsY));
}

int StampaReport::ZoomAnteprima(int Zoom)
{
    return Zoom > 2 ? (Zoom - 3) * 25 + 50 : Zoom;
}

void StampaReport::lancioStampa()
{
    QString cercato;
    const QString percorso = PercorsoModulo(stNomeModuloStampa, &cercato);
    if (percorso.isEmpty()) {
        MsgBox(QStringLiteral("GESTORE REPORT ") + cercato + QStringLiteral(" INESISTENTE"), vb::OKOnly);
        return;
    }
    const QString precedente = StampanteCorrente();
    // The document's title (what the PDF printer names its file after) is the report's name.
    const QString titolo = QFileInfo(stNomeModuloStampa).completeBaseName();
    const int copie = stCopie <= 0 ? 1 : qMin(stCopie, 255);
    MotoreStampa &motore = Motore();
    try {
        auto annotaStampante = [] {
            glStampanteDevice = StampanteCorrente();
            glStampanteDriver.clear();
            glStampantePorta.clear();
        };
        if (stTipoStampa == QLatin1String("P")) {
            // The dialog offers what can be reached: when that is the PDF printer alone, it is said.
            SegnalaStampantiNonRaggiungibili();
            // The dialog starts from the printer chosen for the print, else from its own last pick.
            ProponiStampante(!stStampante.trimmed().isEmpty() ? stStampante : StampanteSceltaNelDialogo());
            const bool scelta = motore.dialogoStampante(stMask, stNomeModuloStampa);
            stMask = nullptr;
            if (scelta) {
                StampanteSceltaNelDialogo() = StampanteCorrente();
                annotaStampante();
                motore.stampa(percorso, titolo, copie);
            }
        } else if (stTipoStampa == QLatin1String("V")) {
            // The preview's print dialog starts from the printer of the print.
            const QString scelta = !stStampante.trimmed().isEmpty() ? stStampante : glStampante;
            if (!scelta.trimmed().isEmpty() && StampanteInstallata(scelta).isEmpty())
                MsgBox(StampanteNonDisponibile(scelta), vb::Exclamation);
            else if (scelta.trimmed().isEmpty())
                SegnalaStampantiNonRaggiungibili();
            ProponiStampante(scelta);
            LeggiBarraApplicazioni();
            Schermo s;
            s.larghezza = LarghezzaSchermo();
            s.altezza = AltezzaSchermo();
            s.twipsX = TwipsPerPixelX();
            s.twipsY = TwipsPerPixelY();
            s.barraAltezza = gmBarraAltezza;
            s.barraLarghezza = gmBarraLarghezza;
            s.barraPosizione = gmBarraPosizione;
            motore.anteprima(percorso, stIntestazioneVideo, RettangoloAnteprima(glPreview, s), ZoomAnteprima(glZoom));
        } else if (stTipoStampa == QLatin1String("D")) {
            const QString scelta = !stStampante.trimmed().isEmpty() ? stStampante
                                   : !glStampante.trimmed().isEmpty() ? glStampante
                                                                       : StampanteDiSistema();
            // A printer removed, or a print system down, is said: the report never goes elsewhere.
            const QString stampante = StampanteInstallata(scelta);
            if (stampante.isEmpty()) {
                MsgBox(TestoStampanteNonDisponibile(scelta), vb::Exclamation);
            } else {
                ImpostaStampantePredefinita(stampante);
                annotaStampante();
                motore.stampa(percorso, titolo, copie);
            }
        }
    } catch (const ReportError &e) {
        // A print that failed is said so: the user must not take it for a finished one.
        MsgBox(QStringLiteral("STAMPA NON ESEGUITA\n") + e.message(), vb::Exclamation);
    }
    ImpostaStampantePredefinita(precedente);
}
