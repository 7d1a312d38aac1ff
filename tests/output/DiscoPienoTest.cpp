// Exports, PDFs and the settings they need on a full disk: the failure is told with the file's path,
// no partial file is left, a file written before stays as it was, and nothing is opened.
#include "StampeProva.h"
#include "common/CartellaPiena.h"
#include "common/Seams.h"
#include "output/EsportaCsv.h"
#include "output/PaginaProva.h"
#include "output/ReportEngine.h"
#include "output/StampaGrafica.h"
#include "platform/IniFile.h"
#include "shell/Global.h"
#include "shell/SubFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardItemModel>
#include <QTableView>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

class DiscoPienoTest : public ::testing::Test {
protected:
    void TearDown() override { glCartellaTemp.clear(); }
    // A grid of many rows: more than any space left.
    void riempiGriglia()
    {
        m.setHorizontalHeaderLabels({"A", "B"});
        for (int r = 0; r < 2000; ++r)
            m.appendRow({new QStandardItem(QStringLiteral("riga %1").arg(r)), new QStandardItem("valore")});
        g.setModel(&m);
    }
    CartellaPiena piena;
    ScriptedMsgBox box{vb::Cancel};
    RecordingLauncher lanci;
    QStandardItemModel m;
    QTableView g;
};

TEST_F(DiscoPienoTest, AnExportThatDoesNotFitIsToldRemovedAndNotOpened)
{
    riempiGriglia();
    glCartellaTemp = piena.percorso();
    const QString file = piena.percorso() + QStringLiteral("EXPPieno.csv");
    EsportaSituazione(&g, QStringLiteral("Pieno"));
    ASSERT_EQ(box.calls.size(), 1u);
    EXPECT_TRUE(box.calls[0].text.startsWith(QString::fromUtf8("Non c'è più spazio sul disco"))) << box.calls[0].text.toStdString();
    EXPECT_EQ(box.calls[0].title, QStringLiteral("Errori su  ") + file);
    EXPECT_EQ(box.calls[0].style, vb::RetryCancel | vb::Exclamation);
    EXPECT_TRUE(piena.file().isEmpty());
    EXPECT_TRUE(lanci.requests.empty());

    // Retry, once there is room again, writes the whole export and opens it.
    box.calls.clear();
    MsgBoxHandler prima = SetMsgBoxHandler([&](const MsgBoxCall &c) {
        box.calls.push_back(c);
        piena.libera();
        return int(vb::Retry);
    });
    EsportaSituazione(&g, QStringLiteral("Pieno"));
    SetMsgBoxHandler(prima);
    EXPECT_EQ(box.calls.size(), 1u);
    QFile scritto(file);
    ASSERT_TRUE(scritto.open(QIODevice::ReadOnly));
    EXPECT_EQ(scritto.readAll().count('\n'), 2001);
    ASSERT_EQ(lanci.requests.size(), 1u);
}

TEST_F(DiscoPienoTest, AGraphicPageThatDoesNotFitIsToldWithItsPathAsAFullDisk)
{
    AmbienteStampa amb;
    amb.pdfAutomatico(QStringLiteral("<Title>"), piena.percorso());
    gmAttesaFile = 0;
    // The page printed before stays until a new one is whole.
    const QByteArray precedente = "%PDF-1.4 la pagina di ieri";
    piena.libera();
    AmbienteStampa::crea(piena.percorso() + QStringLiteral("TestGrafica.pdf"), precedente);
    piena.lascia(256);
    PaginaProva();
    ASSERT_EQ(box.calls.size(), 1u);
    EXPECT_TRUE(box.calls[0].text.startsWith(QStringLiteral("IMPOSSIBILE SCRIVERE IL FILE ") + piena.percorso() +
                                             QStringLiteral("TestGrafica.pdf\n") +
                                             QString::fromUtf8("Non c'è più spazio sul disco")))
        << box.calls[0].text.toStdString();
    EXPECT_EQ(piena.file(), QStringList{QStringLiteral("TestGrafica.pdf")});
    QFile ieri(piena.percorso() + QStringLiteral("TestGrafica.pdf"));
    ASSERT_TRUE(ieri.open(QIODevice::ReadOnly));
    EXPECT_EQ(ieri.readAll(), precedente);
    EXPECT_TRUE(lanci.requests.empty());
    EXPECT_EQ(AmbienteStampa::valorePdf("AutosaveFilename"), "<Title>");
}

// The test page on a disk too full for the settings store itself: said once, the PDF printer's
// settings kept whole, no page. With room again the next page lands in its folder and opens.
TEST_F(DiscoPienoTest, ATestPageThatCannotRecordItsNameIsSaidAndKeepsThePrinterSettings)
{
    piena.libera();
    AmbienteStampa amb;
    amb.pdfAutomatico();
    gmAttesaFile = 0;
    QFile registro(RegistryFile());
    ASSERT_TRUE(registro.open(QIODevice::ReadOnly));
    const QByteArray impostazioni = registro.readAll();
    registro.close();
    piena.lascia(64);
    PaginaProva();
    piena.libera();
    ASSERT_EQ(box.calls.size(), 1u);
    EXPECT_TRUE(box.calls[0].text.startsWith(QStringLiteral("IMPOSSIBILE SCRIVERE IL FILE ") + RegistryFile() + "\n" +
                                             QString::fromUtf8("Non c'è più spazio sul disco")))
        << box.calls[0].text.toStdString();
    ASSERT_TRUE(registro.open(QIODevice::ReadOnly));
    EXPECT_EQ(registro.readAll(), impostazioni);
    registro.close();
    EXPECT_TRUE(QDir(amb.cartella("pdf")).isEmpty());
    EXPECT_TRUE(lanci.requests.empty());

    PaginaProva();
    EXPECT_EQ(box.calls.size(), 1u);
    const QString pdf = amb.cartella("pdf") + QStringLiteral("TestGrafica.pdf");
    EXPECT_GT(QFileInfo(pdf).size(), 100);
    ASSERT_EQ(lanci.requests.size(), 1u);
    EXPECT_EQ(lanci.requests[0].program, pdf);
    EXPECT_EQ(AmbienteStampa::valorePdf("AutosaveFilename"), "<Title>");
}

TEST_F(DiscoPienoTest, AReportPdfThatDoesNotFitIsAnErrorNamingTheFile)
{
    // More lines than the room left holds.
    QString righe;
    for (int i = 0; i < 6000; ++i)
        righe += QStringLiteral("text 0 %1 190 \"RIGA DI PROVA NUMERO %2 DEL RAPPORTO\"\n").arg(i % 60 * 4).arg(i);
    const ReportEngine motore(ReportDefinition::parse(
        QStringLiteral("[report]\npage = A4 portrait\n\n[title]\n") + righe));
    const QString file = piena.percorso() + QStringLiteral("r.pdf");
    const QByteArray precedente = "%PDF-1.4 il rapporto di ieri";
    piena.libera();
    AmbienteStampa::crea(file, precedente);
    // However little room is left, and whether or not part of the file got in, a full disk is told
    // as such, and the report printed before stays as it was.
    for (rlim_t liberi : {0, 256, 40 * 1024}) {
        SCOPED_TRACE(liberi);
        piena.lascia(liberi);
        try {
            motore.toPdf(ReportData(), file);
            ADD_FAILURE() << "no error";
        } catch (const ReportError &e) {
            EXPECT_TRUE(e.message().startsWith(QStringLiteral("IMPOSSIBILE SCRIVERE IL FILE ") + file + "\n" +
                                               QString::fromUtf8("Non c'è più spazio sul disco")))
                << e.message().toStdString();
        }
        EXPECT_EQ(piena.file(), QStringList{QStringLiteral("r.pdf")});
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        EXPECT_EQ(f.readAll(), precedente);
    }
    // With room, the same report is written whole.
    piena.libera();
    motore.toPdf(ReportData(), file);
    EXPECT_GT(QFileInfo(file).size(), 64 * 1024);
}

} // namespace
