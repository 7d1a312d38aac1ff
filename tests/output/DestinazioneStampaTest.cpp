// Where prints go: the printer chosen for a print, a printer that is gone or cannot take the job,
// the printer dialog's last pick, and the name each job carries.
#include "StampeProva.h"
#include "common/Seams.h"
#include "output/Gstampe.h"
#include "output/ReportEngine.h"
#include "output/StampaGrafica.h"
#include "shell/OpenSave.h"
#include "shell/SubFile.h"

#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

class DestinazioneStampa : public ::testing::Test {
protected:
    void SetUp() override
    {
        AmbienteStampa::crea(amb.cartella("generale") + "Cliente1.rpt");
        glTipoStampa = QStringLiteral("D");
        glStampante = QStringLiteral("Ufficio");
        StampanteSceltaNelDialogo().clear();
        gmAttesaFile = 0;
    }
    void stampa(const QString &tipo, const QString &stampante = QString())
    {
        glModuloStampa = QStringLiteral("Cliente1.rpt");
        glTipoStampa = tipo;
        Gstampe::Predefinita().plStampante = stampante;
        Gstampe::Stampa();
    }

    AmbienteStampa amb;
    ScriptedMsgBox box;
    RecordingLauncher lanci;
};

TEST_F(DestinazioneStampa, PrinterChosenForThePrintIsWhereEveryKindStarts)
{
    stampa("D", "magazzino");
    EXPECT_EQ(amb.motore->stampanteInStampa, "Magazzino");
    EXPECT_EQ(glStampanteDevice, "Magazzino");
    stampa("V", "Magazzino");
    EXPECT_EQ(amb.motore->stampanteProposta, "Magazzino");
    stampa("P", "Magazzino");  // cancelled
    EXPECT_EQ(amb.motore->stampanteProposta, "Magazzino");
    EXPECT_EQ(StampanteCorrente(), "Ufficio");
    EXPECT_TRUE(box.calls.empty());
    // The choice is the print's own: the next one goes to the report printer again.
    EXPECT_TRUE(Gstampe::Predefinita().plStampante.isEmpty());
    stampa("D");
    EXPECT_EQ(amb.motore->stampanteInStampa, "Ufficio");
}

TEST_F(DestinazioneStampa, PrinterThatIsGoneIsSaidAndNothingPrints)
{
    struct Caso {
        const char *nome;
        QString scelta;
        std::function<void(FakePrintSystem &)> guasto;
    };
    const Caso casi[] = {
        {"report printer removed", {}, [](FakePrintSystem &s) { s.printers.removeAll("Ufficio"); }},
        {"chosen printer removed", "Magazzino", [](FakePrintSystem &s) { s.printers.removeAll("Magazzino"); }},
        {"print system down", "Magazzino", [](FakePrintSystem &s) { s.down = true; }},
    };
    for (const Caso &c : casi) {
        SCOPED_TRACE(c.nome);
        amb.sistema.printers = QStringList{"Ufficio", "Magazzino"};
        amb.sistema.down = false;
        amb.motore->chiamate.clear();
        box.calls.clear();
        c.guasto(amb.sistema);
        stampa("D", c.scelta);
        EXPECT_TRUE(amb.motore->chiamate.empty());
        ASSERT_EQ(box.calls.size(), 1u);
        EXPECT_EQ(box.calls[0].text, "STAMPA NON ESEGUITA\nSTAMPANTE " + (c.scelta.isEmpty() ? QString("Ufficio") : c.scelta)
                                         + " NON DISPONIBILE" + (amb.sistema.down ? "\n" + kSistemaStampaNonRisponde : ""));
    }
    // A preview still shows, but says its printer is not there.
    amb.sistema.down = false;
    amb.sistema.printers.removeAll("Magazzino");
    box.calls.clear();
    stampa("V", "Magazzino");
    EXPECT_EQ(amb.motore->chiamate.size(), 1u);
    ASSERT_EQ(box.calls.size(), 1u);
    EXPECT_EQ(box.calls[0].text, "STAMPANTE Magazzino NON DISPONIBILE");
    amb.sistema.down = true;
    stampa("V", "Magazzino");
    ASSERT_EQ(box.calls.size(), 2u);
    EXPECT_EQ(box.calls[1].text, "STAMPANTE Magazzino NON DISPONIBILE\n" + kSistemaStampaNonRisponde);
}

// The print system stopped after the start, the report printer being the system's default: a
// print never goes to the PDF printer in its place, and what is said is that the system does not
// answer. A printer dialog, which can then offer the PDF printer alone, says so first.
TEST_F(DestinazioneStampa, PrintSystemThatDoesNotAnswerIsSaidAndNothingGoesElsewhere)
{
    amb.pdfAutomatico();
    glStampante.clear();
    amb.sistema.down = true;
    stampa("D");
    EXPECT_TRUE(amb.motore->chiamate.empty());
    ASSERT_EQ(box.calls.size(), 1u);
    EXPECT_EQ(box.calls[0].text, "STAMPA NON ESEGUITA\n" + kSistemaStampaNonRisponde);
    EXPECT_EQ(box.calls[0].style, vb::Exclamation);
    EXPECT_TRUE(lanci.requests.empty());
    // Nor is the PDF printer the program's printer meanwhile (Report Manager prints on that one).
    EXPECT_EQ(StampanteCorrente(), "");

    box.calls.clear();
    stampa("P");
    ASSERT_EQ(box.calls.size(), 1u);
    EXPECT_EQ(box.calls[0].text, kSistemaStampaNonRisponde + QString::fromUtf8("\nSOLO LA STAMPANTE PDFCreator È DISPONIBILE"));
    EXPECT_EQ(amb.motore->chiamate, std::vector<QString>{"dialogo Cliente1.rpt"});

    // Answering again: printed on its default, nothing said.
    amb.sistema.down = false;
    box.calls.clear();
    stampa("D");
    EXPECT_TRUE(box.calls.empty());
    EXPECT_EQ(amb.motore->stampanteInStampa, "Ufficio");
    EXPECT_EQ(StampanteCorrente(), "Ufficio");
}

TEST_F(DestinazioneStampa, PrinterDialogStartsFromItsLastPick)
{
    amb.motore->sceltaDialogo = QStringLiteral("Magazzino");
    stampa("P");
    EXPECT_EQ(amb.motore->stampanteProposta, "Ufficio");
    EXPECT_EQ(amb.motore->stampanteInStampa, "Magazzino");
    EXPECT_EQ(StampanteCorrente(), "Ufficio");
    amb.motore->sceltaDialogo.clear();  // looked at, then cancelled
    stampa("P");
    EXPECT_EQ(amb.motore->stampanteProposta, "Magazzino");
    // Report Manager's dialog too.
    ini::Scrivi(glFileIni, "PARAMETRI", "GesStampe", "1");
    AmbienteStampa::crea(amb.cartella("generale") + "Cliente1.rep");
    stampa("P");
    EXPECT_EQ(amb.motore->stampanteProposta, "Magazzino");
    EXPECT_EQ(StampanteCorrente(), "Ufficio");
}

// The graphic printing on the print system itself: the job on the printer named, named by its
// report; one that cannot start is said.
TEST_F(DestinazioneStampa, JobsReachTheirPrinterNamedByTheirReport)
{
    for (const bool guasta : {false, true}) {
        SCOPED_TRACE(guasta);
        amb.sistema.jobs.clear();
        amb.sistema.broken = guasta ? QStringList{"Magazzino"} : QStringList{};
        box.calls.clear();
        gmStampanteGrafica = QStringLiteral("Magazzino");
        gmFilePdf = QStringLiteral("InterMedGrafico.pdf");
        ApriStampaGrafica();
        StampaTesto(QStringLiteral("Titolo"), -1, 300, 0);
        ChiudiStampaGrafica(true);
        ASSERT_EQ(amb.sistema.jobs.size(), 1u);
        EXPECT_EQ(amb.sistema.jobs[0].printer, "Magazzino");
        EXPECT_EQ(amb.sistema.jobs[0].name, "InterMedGrafico");
        if (guasta) {
            ASSERT_EQ(box.calls.size(), 1u);
            EXPECT_EQ(box.calls[0].text, "STAMPA NON ESEGUITA\nSTAMPANTE Magazzino NON DISPONIBILE");
        } else {
            EXPECT_TRUE(box.calls.empty());
            EXPECT_GT(QFileInfo(amb.sistema.jobs[0].file).size(), 100);
        }
        EXPECT_TRUE(lanci.requests.empty());
        EXPECT_EQ(StampanteCorrente(), "Ufficio");
    }
}

TEST_F(DestinazioneStampa, PreviewDialogStartsFromThePrinterOfThePrint)
{
    amb.pdfAutomatico();
    const StampanteDiPartenza pdf = StampanteAnteprima(QStringLiteral("pdfcreator"), QStringLiteral("DistXdit"));
    EXPECT_TRUE(pdf.suFile);
    EXPECT_EQ(pdf.filePdf, amb.cartella("pdf") + "DistXdit.pdf");
    EXPECT_EQ(pdf.lavoro, "DistXdit");
    // A printer of the system: the dialog still offers the PDF file under the report's name.
    const StampanteDiPartenza sistema = StampanteAnteprima(QStringLiteral("magazzino"), QStringLiteral("DistXdit"));
    EXPECT_FALSE(sistema.suFile);
    EXPECT_EQ(sistema.stampante, "Magazzino");
    EXPECT_EQ(sistema.lavoro, "DistXdit");
    EXPECT_EQ(sistema.filePdf, amb.cartella("pdf") + "DistXdit.pdf");
}

// Without Qt's print support (its module missing, or a file in its place that is not one) every
// way to a printer says so and why; nothing is printed and nothing breaks.
TEST_F(DestinazioneStampa, PrintSupportThatCannotBeLoadedIsSaid)
{
    QTemporaryDir vuota, guasta;
    AmbienteStampa::crea(guasta.filePath(QStringLiteral("quorvan-stampa.so")), "non una libreria\n");
    struct Caso {
        const char *nome;
        QString cartella;
        QString motivo;
    };
    const Caso casi[] = {
        {"module missing", vuota.path(), "componente di stampa mancante: quorvan-stampa.so"},
        {"not a module", guasta.path(), "componente di stampa non caricabile: "},
    };
    // The machine's print system, its module looked for where the case says.
    struct Ripristino {
        std::shared_ptr<SistemaStampa> finta;
        ~Ripristino()
        {
            CercaModuloStampaIn({});
            SistemaStampa::imposta(finta);
        }
    } ripristino{SistemaStampa::imposta(nullptr)};
    const ReportEngine engine(ReportDefinition::parse(QStringLiteral("[body]\ntext 0 0 50 \"RIGA\"\n")));
    for (const Caso &c : casi) {
        SCOPED_TRACE(c.nome);
        CercaModuloStampaIn({c.cartella});
        box.calls.clear();
        amb.motore->chiamate.clear();
        stampa("D");
        EXPECT_TRUE(amb.motore->chiamate.empty());
        ASSERT_EQ(box.calls.size(), 1u);
        EXPECT_TRUE(box.calls[0].text.startsWith("STAMPA NON ESEGUITA\nSTAMPANTE Ufficio NON DISPONIBILE\n" + c.motivo))
            << box.calls[0].text.toStdString();
        try {
            engine.preview(ReportData(), QStringLiteral("Anteprima"));
            ADD_FAILURE() << "a preview without its module";
        } catch (const ReportError &e) {
            EXPECT_TRUE(e.message().startsWith(c.motivo)) << e.message().toStdString();
        }
        ImpostazioniStampante impostazioni;
        EXPECT_EQ(Dialoghi().stampante(nullptr, 0, impostazioni), 0);
        ASSERT_EQ(box.calls.size(), 2u);
        EXPECT_TRUE(box.calls[1].text.startsWith("STAMPA NON ESEGUITA\n" + c.motivo)) << box.calls[1].text.toStdString();
    }
}

} // namespace
