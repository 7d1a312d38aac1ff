// The statement window's prints and export: the statement and chart panels, their printer and
// fill sample, and the list to a file.
#include "statements/GesIntMd.h"

#include "dao/DaoError.h"
#include "dao/DaoTypes.h"
#include "dao/Database.h"
#include "dao/Recordset.h"
#include "data/Cambi.h"
#include "data/ScegliColore.h"
#include "output/EsportaCsv.h"
#include "output/StampaGrafica.h"
#include "output/StampantePredefinita.h"
#include "platform/MsgBox.h"
#include "register04/Registro04.h"
#include "shell/Geometria.h"
#include "shell/Global.h"
#include "shell/Settings.h"
#include "shell/SubRoutines.h"
#include "statements/GraficoAnnuale.h"
#include "statements/StampaInteressi.h"

#include <QComboBox>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QRadioButton>

namespace {

// Unpacks a colour with red in the low byte, green in the next byte and blue in the third. For
// example, 0x00FF8000 gives red 0x00, green 0x80 and blue 0xFF.
QColor coloreRgb(qint32 c) { return QColor(c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF); }

}  // namespace

// The balance typed in field 19 is divided by the rate of field 18's currency on the period end
// and rounded to 2 decimals. The shared printer list then moves into the statement panel, and the
// list behind that panel is disabled until cmdInterMed.
void GesIntMd::ApriStampa()
{
    if (!ClienteESaldo())
        return;
    // A negative balance converts like a positive one.
    saldoFinale_ = ArrotondaComeTesto(saldoFinale_ / LeggiCambio(Txt[18]->text().trimmed(), dataFine_), 2);
    RiempiStampanti();
    // The same printer combo serves both panels and is reparented to whichever one is shown.
    // cmdInterMed puts it back in the chart panel.
    cbPrinter->setParent(pctInterMed);
    cbPrinter->move(84, 80);
    cbPrinter->show();
    MostraPannelloDentro(pctInterMed);
    pctLista->setEnabled(false);
    cmdInterMedB[0]->setFocus();
}

void GesIntMd::RiempiStampanti()
{
    cbPrinter->clear();
    cbPrinter->addItems(StampantiInstallate());
    // The last case-insensitive match wins. When gmStampanteGrafica is not installed, -1 leaves
    // the list with no selection.
    int indice = -1;
    for (int i = 0; i < cbPrinter->count(); ++i)
        if (cbPrinter->itemText(i).compare(gmStampanteGrafica, Qt::CaseInsensitive) == 0)
            indice = i;
    cbPrinter->setCurrentIndex(indice);
}

bool GesIntMd::StampanteDisponibile()
{
    if (!StampanteInstallata(gmStampanteGrafica).isEmpty())
        return true;
    // The printer was removed, or the print system is down: said, and the panel offers the
    // printers there are now, so that another can be chosen.
    MsgBox(TestoStampanteNonDisponibile(gmStampanteGrafica), vb::Exclamation);
    RiempiStampanti();
    cbPrinter->setFocus();
    return false;
}

// On 0 with the printer missing, the function returns early and the panel stays open for another
// choice. Otherwise Option1[0] picks the average statement over the cumulative one.
void GesIntMd::cmdInterMed(int indice)
{
    if (indice == 0 && !StampanteDisponibile())
        return;
    if (indice == 0) {
        statements::DatiStampaInteressi d;
        d.queryLista = queryLista_;
        d.dataFine = dataFine_;
        d.saldoFinale = saldoFinale_;
        d.gruppo = lbTeam->text();
        d.nomeCliente = Txt[21]->text();
        d.ditta = cmbSoc[1]->currentText();
        d.stampante = gmStampanteGrafica;
        const QString elenco = statements::ElencoGruppo(gruppo(), membri_);
        const statements::RisultatoStampa r = Option1[0]->isChecked()
                                                  ? statements::StampaInteressiMedi(d, elenco)
                                                  : statements::StampaInteressiCumulati(d, elenco);
        // A positive start date reported by the print replaces the window's period start.
        if (r.dataInizio > 0)
            dataInizio_ = r.dataInizio;
    }
    pctLista->setEnabled(true);
    pctInterMed->hide();
    cbPrinter->setParent(pctGrafico);
    cbPrinter->move(70, 205);
    cbPrinter->show();
    // The printer setting is written on both buttons, whether or not anything was printed.
    ScriviIni(glFileIni, kSezione, QStringLiteral("STAMPANTE"), gmStampanteGrafica);
    // DopoControllo compares a checked filter with glValorePrecedente to decide whether the print
    // and chart buttons stay visible.
    glValorePrecedente = Txt[10]->text().trimmed();
}

void GesIntMd::ApriGrafico()
{
    if (!ClienteESaldo())
        return;
    for (int i = 0; i < 3; ++i)
        TxtGrf[size_t(i)]->setText(titoli_[size_t(i)]);
    RiempiStampanti();
    // Style indexes 0-7 match the order of the brush table in DisegnaCampione.
    cbStyle->setCurrentIndex(stileRiempimento_);
    DisegnaCampione();
    MostraPannelloDentro(pctGrafico);
    pctLista->setEnabled(false);
    // The list it covers is disabled: the keyboard goes to the panel, as for the print panel.
    cmdGraficoB[0]->setFocus();
}

// On 0 with the printer installed, the titles, fill style and colour are saved to the settings
// before drawing. Without an extraction query the settings are still saved but nothing is drawn.
void GesIntMd::cmdGrafico(int indice)
{
    if (indice == 0 && !StampanteDisponibile())
        return;
    if (indice == 0) {
        for (int i = 0; i < 3; ++i) {
            titoli_[size_t(i)] = TxtGrf[size_t(i)]->text().trimmed();
            ScriviIni(glFileIni, kSezione, QStringLiteral("Titolo%1").arg(i + 1), titoli_[size_t(i)]);
        }
        ScriviIni(glFileIni, kSezione, QStringLiteral("FILLSTYLE"), QString::number(stileRiempimento_));
        ScriviIni(glFileIni, kSezione, QStringLiteral("FILLCOLOR"), QString::number(coloreRiempimento_));
        if (!queryLista_.isEmpty()) {
            statements::DatiGrafico d;
            d.righe = statements::LeggiRighe(queryLista_);
            for (int i = 0; i < 3; ++i)
                d.titoli[i] = titoli_[size_t(i)];
            d.stileRiempimento = stileRiempimento_;
            d.coloreRiempimento = coloreRiempimento_;
            d.cliente = glCliente.CliCodice;
            d.nomeCliente = Txt[21]->text();
            d.monetaSaldo = Txt[18]->text();
            // ApriGrafico left saldoFinale_ in field 18's currency, so here it is converted and
            // rounded in the same way as ApriStampa does.
            d.saldoFinale = ArrotondaComeTesto(
                saldoFinale_ / LeggiCambio(Txt[18]->text().trimmed(), dataFine_), 2);
            d.cambi = statements::ValuteCorrenti();
            statements::StampaGraficoAnnuale(d);
        }
    }
    pctLista->setEnabled(true);
    pctGrafico->hide();
    ScriviIni(glFileIni, kSezione, QStringLiteral("STAMPANTE"), gmStampanteGrafica);
}

void GesIntMd::DisegnaCampione()
{
    // qMax keeps the pixmap at least 1x1 while the label still has no size.
    QPixmap p(qMax(1, pctBarra->width()), qMax(1, pctBarra->height()));
    p.fill(Qt::white);
    QPainter painter(&p);
    const int stile = stileRiempimento_;
    // Indexed by the fill style. Style 1 is drawn as plain white rather than with NoBrush, and any
    // other value is clamped to 0-7, so for example 7 gives a diagonal cross in the chosen colour.
    static const Qt::BrushStyle tratteggi[] = {Qt::SolidPattern, Qt::NoBrush, Qt::HorPattern, Qt::VerPattern,
                                               Qt::BDiagPattern, Qt::FDiagPattern, Qt::CrossPattern,
                                               Qt::DiagCrossPattern};
    if (stile == 1)
        painter.setBrush(QBrush(Qt::white));
    else
        painter.setBrush(QBrush(coloreRgb(coloreRiempimento_), tratteggi[qBound(0, stile, 7)]));
    // The outline is drawn one pixel short so that it stays inside the pixmap.
    painter.drawRect(0, 0, p.width() - 1, p.height() - 1);
    painter.end();
    pctBarra->setPixmap(p);
}

void GesIntMd::ClickBarra()
{
    QWidget *proprietario = this;
    QString scelto;
    try {
        scelto = ScegliColore(proprietario);
    } catch (const dao::Error &e) {
        registro04::MostraErroreArchivio(e);
        return;
    }
    if (scelto.isEmpty())
        return;
    // The chooser returns the colour as numeric text, and an empty result keeps the current
    // colour.
    coloreRiempimento_ = qint32(TestoInDouble(scelto));
    DisegnaCampione();
}

void GesIntMd::EsportaLista()
{
    if (queryLista_.isEmpty())
        return;
    // Exports a snapshot of the last extraction query, which is closed once the export is done.
    RecordsetPtr rs = glDbLavoro->OpenRecordset(queryLista_, dao::dbOpenSnapshot);
    EsportaRecordset(*rs, QStringLiteral("InterMed"), -1);
    rs->Close();
}
