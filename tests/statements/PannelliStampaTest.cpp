// The printer of the statement window's two panels: the statement and the chart go to the printer
// chosen there, on a print system of the test's own; one that is gone is said, and the panel
// offers the printers there are.
#include "statements/GesIntMd.h"
#include "common/DbFixture.h"
#include "common/KeyInput.h"
#include "common/Seams.h"
#include "dao/Database.h"
#include "output/Gstampe.h"
#include "output/StampeProva.h"
#include "platform/IniFile.h"
#include "shell/Global.h"
#include "shell/SubFile.h"

#include <QApplication>
#include <QComboBox>
#include <QFileInfo>
#include <QFrame>
#include <QLineEdit>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <gtest/gtest.h>

namespace {

class PannelliStampa : public DbTest {
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        ImpostaMotore(nullptr);  // the real report engine, on the fake print system
        amb.pdfAutomatico();
        glCartellaModuli = QStringLiteral(QUORVAN_REPORTS_DIR "/");
        glStampante = QStringLiteral("Ufficio");
        glTipoStampa = QStringLiteral("D");
        gmAttesaFile = 0;
        glDbOperativo->Execute("INSERT INTO Clienti (CliCodice, CliRagsoc) VALUES (12, 'ROSSI')");
        glDbOperativo->Execute("INSERT INTO DistCausali (Codice, Descrizione, Segno) VALUES ('VER', 'Versamento', '+')");
        for (auto [n, data] : {std::pair{1, 40010}, {2, 40400}})
            glDbOperativo->Execute("INSERT INTO Distinte04 (dstCodice, dstCliente, dstData, dstCausale, dstMoneta,"
                                   " dstImporto, dstDitta, dstCodP, dstTrasfer) VALUES (?, 12, ?, 'VER', 'EUR', 500,"
                                   " 'BETA', 'P1', 0)",
                                   {n, data});
    }
    void TearDown() override
    {
        for (QWidget *w : QApplication::topLevelWidgets())
            if (qobject_cast<QPrintPreviewDialog *>(w))
                w->close();
        if (w) {
            w->close();
            delete w;
        }
    }
    // The window with the client's rows listed.
    void carica()
    {
        glAvvioAutonomo = true;
        w = GesIntMd::Carica();
        ASSERT_EQ(glEsito, 0);
        for (auto [campo, testo] : {std::pair{13, "1"}, {14, "1"}, {15, "2011"}, {18, "EUR"}, {19, "1500"}, {20, "12"}})
            w->Txt[size_t(campo)]->setText(QString::fromLatin1(testo));
        w->PremiComando(1);
    }
    void scegli(const QString &stampante)
    {
        const int i = w->cbPrinter->findText(stampante);
        ASSERT_GE(i, 0) << stampante.toStdString();
        w->cbPrinter->setCurrentIndex(i);
        emit w->cbPrinter->activated(i);
    }
    QStringList offerte() const
    {
        QStringList nomi;
        for (int i = 0; i < w->cbPrinter->count(); ++i)
            nomi << w->cbPrinter->itemText(i);
        return nomi;
    }
    QPrintPreviewDialog *anteprima() const
    {
        for (QWidget *w : QApplication::topLevelWidgets())
            if (auto *d = qobject_cast<QPrintPreviewDialog *>(w); d && d->isVisible())
                return d;
        return nullptr;
    }

    AmbienteStampa amb;
    ScriptedMsgBox box;
    RecordingLauncher lanci;
    GesIntMd *w = nullptr;
};

TEST_F(PannelliStampa, StatementGoesToThePrinterChosenInItsPanel)
{
    // The report printer of the settings is another: the panel's choice wins.
    carica();
    w->PremiComando(2);
    scegli("Magazzino");
    w->cmdInterMed(0);
    EXPECT_TRUE(box.calls.empty());
    ASSERT_EQ(amb.sistema.jobs.size(), 1u);
    EXPECT_EQ(amb.sistema.jobs[0].printer, "Magazzino");
    EXPECT_EQ(amb.sistema.jobs[0].name, "InterMed1");
    EXPECT_GT(QFileInfo(amb.sistema.jobs[0].file).size(), 100);
    EXPECT_TRUE(w->pctInterMed->isHidden());
    EXPECT_EQ(ini::Leggi(glFileIni, "INTERMED", "STAMPANTE").value_or(QString()), "Magazzino");
    EXPECT_EQ(StampanteCorrente(), "Ufficio");

    // The program's PDF printer: the statement is its file, and nothing reaches the system.
    const QString pdf = amb.cartella("pdf") + "InterMed1.pdf";
    w->PremiComando(2);
    scegli(kStampantePdf);
    w->cmdInterMed(0);
    EXPECT_GT(QFileInfo(pdf).size(), 100);
    EXPECT_EQ(amb.sistema.jobs.size(), 1u);

    // A preview's print dialog starts from the panel's printer, the job named by the report.
    glTipoStampa = QStringLiteral("V");
    QFile::remove(pdf);
    w->PremiComando(2);
    w->cmdInterMed(0);
    QPrintPreviewDialog *d = anteprima();
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->printer()->outputFormat(), QPrinter::PdfFormat);
    EXPECT_EQ(d->printer()->outputFileName(), pdf);
    EXPECT_EQ(d->printer()->docName(), "InterMed1");
    EXPECT_TRUE(box.calls.empty());
}

TEST_F(PannelliStampa, PrinterThatIsGoneIsSaidAndThePanelOffersThePrintersThereAre)
{
    struct Caso {
        const char *nome;
        int pulsante;       // 2 statement, 4 chart
        bool sistemaFermo;  // the print system down, else the printer removed
        const char *file;   // what the PDF printer writes afterwards
    };
    const Caso casi[] = {
        {"statement, printer removed", 2, false, "InterMed1.pdf"},
        {"statement, print system down", 2, true, "InterMed1.pdf"},
        {"chart, printer removed", 4, false, "InterMedGrafico.pdf"},
        {"chart, print system down", 4, true, "InterMedGrafico.pdf"},
    };
    for (const Caso &c : casi) {
        SCOPED_TRACE(c.nome);
        amb.sistema.printers = QStringList{"Ufficio", "Magazzino"};
        amb.sistema.defaultPrinter = "Ufficio";
        amb.sistema.down = false;
        amb.sistema.jobs.clear();
        box.calls.clear();
        QFile::remove(amb.cartella("pdf") + c.file);
        ini::Scrivi(glFileIni, "INTERMED", "STAMPANTE", "Magazzino");
        carica();
        ASSERT_TRUE(offerte().contains("Magazzino"));
        // Gone after the window was opened.
        if (c.sistemaFermo) {
            amb.sistema.down = true;
        } else {
            amb.sistema.printers.removeAll("Magazzino");
        }
        w->PremiComando(c.pulsante);
        QFrame *pannello = c.pulsante == 2 ? w->pctInterMed : w->pctGrafico;
        EXPECT_FALSE(offerte().contains("Magazzino"));
        EXPECT_EQ(w->cbPrinter->currentIndex(), -1);
        if (c.pulsante == 2)
            w->cmdInterMed(0);
        else
            w->cmdGrafico(0);
        ASSERT_EQ(box.calls.size(), 1u);
        EXPECT_EQ(box.calls[0].text, "STAMPA NON ESEGUITA\nSTAMPANTE Magazzino NON DISPONIBILE"
                                         + (c.sistemaFermo ? "\n" + kSistemaStampaNonRisponde : QString()));
        EXPECT_TRUE(amb.sistema.jobs.empty());
        EXPECT_FALSE(QFileInfo::exists(amb.cartella("pdf") + c.file));
        EXPECT_FALSE(pannello->isHidden());
        // Another printer chosen from the list offered: printed, the panel closed.
        scegli(kStampantePdf);
        if (c.pulsante == 2)
            w->cmdInterMed(0);
        else
            w->cmdGrafico(0);
        EXPECT_EQ(box.calls.size(), 1u);
        EXPECT_TRUE(QFileInfo::exists(amb.cartella("pdf") + c.file));
        EXPECT_TRUE(pannello->isHidden());
        w->close();
        delete std::exchange(w, nullptr);
    }
}

} // namespace
