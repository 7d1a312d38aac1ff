/*
 * Sets the graphic printer and the PDF file name, then opens the graphic print. When that yields a
 * PDF printer, it draws fifteen vertical lines of widths 1 to 15 at x = 10, 110, … 1410, then five
 * lines and five boxes with widths 1, 9, 20, 40 and 1. The print is closed with true either way.
 */
#include "output/PaginaProva.h"

#include "output/StampaGrafica.h"
#include "shell/TastiFunzione.h"

#include <QCoreApplication>

void PaginaProva()
{
    gmStampanteGrafica = QStringLiteral("PDFCReator");
    gmFilePdf = QStringLiteral("TestGrafica.pdf");
    ApriStampaGrafica();
    if (!gmStampantePdf.isEmpty()) {
        for (qint16 i = 1; i <= 15; ++i) {
            const float x = 10 + 100 * (i - 1);
            qint16 spessore = i;
            StampaLinea(x, 10, x, 500, spessore, 0);
        }
        const float y[] = {1000, 2500, 4500, 6500, 8500};
        const qint16 spessori[] = {1, 9, 20, 40, 1};
        for (int i = 0; i < 5; ++i) {
            qint16 spessore = spessori[i];
            StampaLinea(1000, y[i], 1000, y[i] + 1000, spessore, 0);
        }
        for (int i = 0; i < 5; ++i) {
            qint16 spessore = spessori[i];
            float x2 = -1000, y2 = -1000;
            StampaRiquadro(3000, y[i], x2, y2, 1, spessore, 0);
        }
    }
    QCoreApplication::processEvents();
    ChiudiStampaGrafica(true);
}
