/*
 * Tests Gstampe::Stampa, which reads the report from glModuloStampa, the print type from
 * glTipoStampa and the GesStampe switch from the ini file, then either drives the report manager
 * or falls back to the launcher. AmbienteStampa supplies the operator and general folders and a
 * fake engine that records each call as a string. ScriptedMsgBox records boxes and FakeClock
 * records waits, so each test checks calls, boxes, waits and the globals left behind. The last
 * test checks the preview rectangle and zoom that StampaReport derives from screen measures.
 */
#include "StampeProva.h"
#include "common/Seams.h"
#include "output/Gstampe.h"
#include "output/StampaReport.h"
#include "platform/IniFile.h"

#include <gtest/gtest.h>

namespace {

class GstampeTest : public ::testing::Test {
protected:
    // glEsito starts at 5, so reading 0 afterwards shows that Stampa set it; Ufficio is the
    // default printer that later tests expect back.
    void SetUp() override
    {
        glModuloStampa = QStringLiteral("Cliente1.rpt");
        glTipoStampa = QStringLiteral("V");
        glStampante.clear();
        glPathDbLavoro = QStringLiteral("/dati/WorkKZ.mdb");
        glEsito = 5;
        ImpostaStampantePredefinita(QStringLiteral("Ufficio"));
    }
    // Only the value "1" turns the report manager on in these tests.
    void gesStampe(const QString &valore) { ini::Scrivi(glFileIni, "PARAMETRI", "GesStampe", valore); }
    std::vector<QString> &chiamate() { return amb.motore->chiamate; }

    AmbienteStampa amb;
    ScriptedMsgBox box;
    FakeClock orologio{QDateTime(QDate(2024, 3, 1), QTime(9, 0))};
};

TEST_F(GstampeTest, WithoutReportManagerOnlyTheLauncherRuns)
{
    AmbienteStampa::crea(amb.cartella("generale") + "Cliente1.rpt");
    AmbienteStampa::crea(amb.cartella("generale") + "Cliente1.rep");
    // A null value writes nothing, so the key is absent; "0" and "x" count as off, and each case
    // previews the general folder's .rpt through the launcher.
    for (const QString &valore : {QString(), QStringLiteral("0"), QStringLiteral("x")}) {
        SCOPED_TRACE(valore.toStdString());
        if (!valore.isNull())
            gesStampe(valore);
        chiamate().clear();
        // Reset on each pass because Stampa strips the extension from glModuloStampa.
        glModuloStampa = QStringLiteral("Cliente1.rpt");
        Gstampe::Stampa();
        EXPECT_EQ(chiamate(), std::vector<QString>{"anteprima " + amb.cartella("generale")
                                                   + "Cliente1.rpt Modulo:  'Cliente1' 0"});
        EXPECT_EQ(glModuloStampa, "Cliente1");
        EXPECT_EQ(glEsito, 0);
    }
    EXPECT_TRUE(box.calls.empty());
}

TEST_F(GstampeTest, ReportManagerTakesTheOperatorsFileFirst)
{
    gesStampe("1");
    AmbienteStampa::crea(amb.cartella("operatore") + "Cliente1.rep");
    AmbienteStampa::crea(amb.cartella("generale") + "Cliente1.rep");
    Gstampe::Stampa();
    // The operator's .rep wins over the general one: opened, connected to the database in
    // glPathDbLavoro, previewed under the bare name and closed, with no wait.
    const std::vector<QString> attese{
        "rpOpen " + amb.cartella("operatore") + "Cliente1.rep",
        "rpConn VARNIX Provider=Microsoft.Jet.OLEDB.4.0;Data Source=/dati/WorkKZ.mdb;Persist Security Info=False",
        "rpPreview Cliente1", "rpClose"};
    EXPECT_EQ(chiamate(), attese);
    EXPECT_TRUE(box.calls.empty());
    EXPECT_EQ(orologio.waitedMs, 0);
    EXPECT_EQ(glEsito, 0);
}

TEST_F(GstampeTest, ReportManagerWithoutRepFileFallsBackSilently)
{
    gesStampe("1");
    AmbienteStampa::crea(amb.cartella("operatore") + "Cliente1.rpt");
    Gstampe::Stampa();
    EXPECT_EQ(chiamate(), std::vector<QString>{"anteprima " + amb.cartella("operatore")
                                               + "Cliente1.rpt Modulo:  'Cliente1' 0"});
    EXPECT_TRUE(box.calls.empty());
}

TEST_F(GstampeTest, ThreeRefusalsShowTheErrorThenTheLauncherRuns)
{
    gesStampe("1");
    glTipoStampa = QStringLiteral("D");
    AmbienteStampa::crea(amb.cartella("generale") + "Cliente1.rep");
    AmbienteStampa::crea(amb.cartella("generale") + "Cliente1.rpt");
    // Three results of 0 are three refusals; type D prints rather than previews, so after open and
    // connect come three rpPrint calls, close, and then the launcher's print.
    amb.motore->risultati = {0, 0, 0};
    Gstampe::Stampa();
    ASSERT_EQ(chiamate().size(), 7u);
    for (int i = 2; i < 5; ++i)
        EXPECT_EQ(chiamate()[size_t(i)], "rpPrint Cliente1 0");
    EXPECT_EQ(chiamate()[5], "rpClose");
    EXPECT_EQ(chiamate()[6], "stampa " + amb.cartella("generale") + "Cliente1.rpt Cliente1 1");
    // The retries waited 1000 ms in all on the fake clock.
    EXPECT_EQ(orologio.waitedMs, 1000);
    ASSERT_EQ(box.calls.size(), 1u);
    EXPECT_EQ(box.calls[0].text, "REPORT RIFIUTATO");
    EXPECT_EQ(box.calls[0].style, vb::OKOnly);
}

TEST_F(GstampeTest, SuccessAtTheThirdTryNeedsNoFallback)
{
    gesStampe("1");
    AmbienteStampa::crea(amb.cartella("generale") + "Cliente1.rep");
    // The third try returns 1, so it stops there after the same 1000 ms and shows no box.
    amb.motore->risultati = {0, 0, 1};
    Gstampe::Stampa();
    EXPECT_EQ(std::count(chiamate().begin(), chiamate().end(), QString("rpPreview Cliente1")), 3);
    EXPECT_EQ(chiamate().back(), "rpClose");
    EXPECT_EQ(orologio.waitedMs, 1000);
    EXPECT_TRUE(box.calls.empty());
}

TEST_F(GstampeTest, ReportNameLosesItsExtension)
{
    // Only the last extension is cut, in any case: "a.RPT.old" keeps "a.RPT".
    const struct { const char *nome, *atteso; } casi[] = {
        {"Cliente1.rpt", "Cliente1"}, {"Cliente1", "Cliente1"}, {"CLIENTE1.RPT", "CLIENTE1"}, {"a.RPT.old", "a.RPT"}};
    for (const auto &c : casi) {
        glModuloStampa = QString::fromLatin1(c.nome);
        Gstampe::Stampa();
        EXPECT_EQ(glModuloStampa, QString::fromLatin1(c.atteso));
    }
}

TEST_F(GstampeTest, PrinterChosenForThePrintIsPutBack)
{
    AmbienteStampa::crea(amb.cartella("generale") + "Cliente1.rpt");
    glTipoStampa = QStringLiteral("D");
    glStampante = QStringLiteral("Magazzino");
    Gstampe::Stampa();
    EXPECT_EQ(amb.motore->stampanteInStampa, "Magazzino");
    EXPECT_EQ(glStampanteDevice, "Magazzino");
    // The engine printed on the chosen printer, yet the system default is Ufficio again
    // afterwards.
    EXPECT_EQ(StampanteCorrente(), "Ufficio");

    glTipoStampa = QStringLiteral("P");
    amb.motore->sceltaDialogo = QStringLiteral("PDFCreator");
    Gstampe::Stampa();
    EXPECT_EQ(amb.motore->stampanteInStampa, "PDFCreator");
    EXPECT_EQ(StampanteCorrente(), "Ufficio");
    EXPECT_EQ(glEsito, 0);
}

TEST_F(GstampeTest, CancelledPrinterDialogPrintsNothing)
{
    AmbienteStampa::crea(amb.cartella("generale") + "Cliente1.rpt");
    // With nothing chosen in the dialog, the dialog is the only recorded call.
    glTipoStampa = QStringLiteral("P");
    Gstampe::Stampa();
    EXPECT_EQ(chiamate(), std::vector<QString>{"dialogo Cliente1.rpt"});
    EXPECT_TRUE(box.calls.empty());
}

TEST_F(GstampeTest, MissingOrUnsafeReportFileIsNamedInTheBox)
{
    // Each name is refused with a box, even with a Cliente1.rpt one level above the general
    // folder, and no engine call is made.
    for (const char *nome : {"Cliente1.rpt", "../Cliente1.rpt", "sub/Cliente1.rpt"}) {
        glModuloStampa = QString::fromLatin1(nome);
        // A copy one folder up must not be reached through the name.
        AmbienteStampa::crea(amb.cartella("generale") + "../Cliente1.rpt");
        Gstampe::Stampa();
    }
    EXPECT_TRUE(chiamate().empty());
    ASSERT_EQ(box.calls.size(), 3u);
    EXPECT_EQ(box.calls[0].text, "GESTORE REPORT " + amb.cartella("generale") + "Cliente1.rpt INESISTENTE");
    EXPECT_EQ(glEsito, 0);
}

TEST(StampaReportTest, PreviewPlacementAndZoom)
{
    StampaReport::Schermo s;
    s.larghezza = 19200; s.altezza = 14400; s.twipsX = 15; s.twipsY = 15;
    s.barraAltezza = 600; s.barraLarghezza = 900;
    s.barraPosizione = 2; // top
    // At 15 twips per pixel the screen is 1280×960 with a 40-pixel bar on top, so mode 0 fills the
    // width below the bar, 960 − 40 = 920 high.
    EXPECT_EQ(StampaReport::RettangoloAnteprima(0, s), QRect(0, 40, 1279, 920));
    // Mode 5 is 853×640, centred: (1280 − 853) / 2 = 213, (960 − 640) / 2 = 160.
    EXPECT_EQ(StampaReport::RettangoloAnteprima(5, s), QRect(213, 160, 853, 640));
    s.barraPosizione = 0; // bottom
    // With the bar at the bottom, mode 3 is 480 high and ends at 440 + 480 = 920, where the bar
    // starts.
    EXPECT_EQ(StampaReport::RettangoloAnteprima(3, s), QRect(0, 440, 1279, 480));
    EXPECT_EQ(StampaReport::RettangoloAnteprima(9, s), QRect(0, 0, 0, 0));
    EXPECT_EQ(StampaReport::ZoomAnteprima(2), 2);
    EXPECT_EQ(StampaReport::ZoomAnteprima(3), 50);
    EXPECT_EQ(StampaReport::ZoomAnteprima(17), 400);
}

} // namespace
