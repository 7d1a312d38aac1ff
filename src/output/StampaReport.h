#pragma once
// The report launcher: runs one ".rpt" report file over the report work tables to a preview
// window ("V", placed by glPreview and zoomed by glZoom), to a printer chosen in the printer
// dialog ("P") or to the report printer glStampante ("D"), then puts back the printer that was
// current before. A printer the caller chose for the print (stStampante) takes the place of the
// report printer, and the preview's and the printer dialog start from it; a direct print whose
// printer is not installed is reported and not done.
//
//   StampaReport s;  s.stTipoStampa = "V";  s.stNomeModuloStampa = "DistXcli.rpt";  s.lancioStampa();
#include <QRect>
#include <QString>
#include <QtGlobal>

class QWidget;

class StampaReport {
public:
    QWidget *stMask = nullptr;      // owner of the printer dialog; emptied after the dialog
    QString stTipoStampa;           // "P", "V" or "D"
    int stCopie = 1;                // 0 prints one copy
    QString stNomeModuloStampa;     // report file name with extension
    QString stStringaSQL;           // kept for the callers: the reports select from the work tables
    QString stIntestazioneVideo;    // title of the preview window
    QString stStampante;            // printer chosen for this print; blank: glStampante

    void lancioStampa();

    // The preview window's rectangle in pixels for a placement code, from the screen size and
    // the taskbar (gmBarra...), all in twips, and the twips per pixel across and down.
    struct Schermo {
        double larghezza = 0, altezza = 0, twipsX = 15, twipsY = 15;
        double barraAltezza = 0, barraLarghezza = 0;
        int barraPosizione = 0; // 0 bottom, 1 right, 2 top, 3 left
    };
    static QRect RettangoloAnteprima(int Preview, const Schermo &s);
    // The zoom the preview is given for glZoom: 3 gives 50, 5 gives 100; 0 to 2 stay.
    static int ZoomAnteprima(int Zoom);
};
