/*
 * Tests for the graphic print jobs, the PDF printer settings and the text-block geometry.
 * AmbienteStampa::pdfAutomatico sets up the PDF printer's registry section. RecordingLauncher
 * captures the requests to open the finished file, and ScriptedMsgBox captures messages. A job
 * runs in order: ApriStampaGrafica, drawing calls such as StampaRiquadro, then
 * ChiudiStampaGrafica; PaginaProva runs a whole test page. ContenutoPagine and UltimoRiempimento
 * read a PDF's page content streams back, so the fill colour actually drawn can be compared.
 */
#include "StampeProva.h"
#include "common/Seams.h"
#include "output/PaginaProva.h"
#include "output/StampaGrafica.h"
#include "shell/SubFile.h"
#include "platform/Paths.h"
#include "shell/TastiFunzione.h"

#include <QColor>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// The page descriptions of a PDF, inflated: what the page draws, as text.
QByteArray ContenutoPagine(const QString &pdf)
{
    QFile f(pdf);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    const QByteArray dati = f.readAll();
    QByteArray testo;
    // Each match of "stream" opens a content stream. The search resumes after the previous
    // "endstream", so the "stream" inside that keyword is never taken as a new start.
    for (qsizetype da = dati.indexOf("stream"); da >= 0; da = dati.indexOf("stream", da)) {
        // 6 is the length of "stream". The end-of-line after the keyword, CRLF or LF, is not part
        // of the data.
        qsizetype inizio = da + 6;
        if (dati.mid(inizio, 2) == "\r\n")
            inizio += 2;
        else if (dati.at(inizio) == '\n')
            ++inizio;
        const qsizetype fine = dati.indexOf("endstream", inizio);
        // A stream with no "endstream" after it ends the scan, and the text gathered so far is
        // returned.
        if (fine < 0)
            break;
        QByteArray flusso = dati.mid(inizio, fine - inizio);
        // A zlib stream begins with the byte 0x78. Other streams are appended as they are.
        if (flusso.startsWith('\x78')) {
            // qUncompress wants the inflated size first; an upper bound serves.
            flusso.prepend(QByteArray::fromHex("00100000"));
            flusso = qUncompress(flusso);
        }
        testo += flusso;
        // 9 is the length of "endstream".
        da = fine + 9;
    }
    return testo;
}

// The fill colour of the last box of the page (solid or patterned).
QRgb UltimoRiempimento(const QString &pdf)
{
    // Matches a colour-space operator followed by three components and, for patterned fills, a
    // pattern name before "scn". Each match overwrites the last, so the final one wins, and 0 is
    // returned when nothing matches.
    static const QRegularExpression colore(QStringLiteral(R"(cs ([\d.]+) ([\d.]+) ([\d.]+) (/Pat\d+ )?scn)"));
    QRgb ultimo = 0;
    for (const auto &m : colore.globalMatch(QString::fromLatin1(ContenutoPagine(pdf))))
        ultimo = QColor::fromRgbF(m.captured(1).toFloat(), m.captured(2).toFloat(), m.captured(3).toFloat()).rgb();
    return ultimo;
}

TEST(StampaGraficaTest, TestPageLandsInThePdfFolderAndOpens)
{
    AmbienteStampa amb;
    amb.pdfAutomatico();
    RecordingLauncher lanci;
    ScriptedMsgBox box;
    ImpostaStampantePredefinita(QStringLiteral("Ufficio"));
    gmAttesaFile = 0;
    PaginaProva();
    const QString pdf = amb.cartella("pdf") + "TestGrafica.pdf";
    // After the page prints, the test expects several things to be restored: the autosave name
    // back to "<Title>", the default printer "Ufficio", gmFilePdf emptied and the orientation back
    // to 0.
    EXPECT_GT(QFileInfo(pdf).size(), 100);
    ASSERT_EQ(lanci.requests.size(), 1u);
    EXPECT_EQ(lanci.requests[0].kind, LaunchRequest::Open);
    EXPECT_EQ(lanci.requests[0].program, pdf);
    EXPECT_EQ(AmbienteStampa::valorePdf("AutosaveFilename"), "<Title>");
    EXPECT_EQ(StampanteCorrente(), "Ufficio");
    EXPECT_TRUE(gmFilePdf.isEmpty());
    EXPECT_EQ(gmOrientamento, 0);
    EXPECT_TRUE(box.calls.empty());
}

// A PDF printer saving automatically into no folder: the page goes to the temporary folder under
// its own name, and is opened there, the user having no folder to look in.
TEST(StampaGraficaTest, TestPageWithoutAFolderOpensFromTheTemporaryFolder)
{
    AmbienteStampa amb;
    amb.pdfAutomatico();
    RegistryScrivi(SezioneRegistro(RadiceRegistro::CurrentUser, kChiaveStampantePdf), "AutosaveDirectory", "");
    QTemporaryDir temporanea;
    // TMPDIR is saved and restored around PaginaProva, so only this job sees the temporary folder.
    const QByteArray tmpdir = qgetenv("TMPDIR");
    qputenv("TMPDIR", QFile::encodeName(temporanea.path()));
    RecordingLauncher lanci;
    ScriptedMsgBox box;
    gmAttesaFile = 0;
    PaginaProva();
    qputenv("TMPDIR", tmpdir);
    const QString pdf = temporanea.filePath(QStringLiteral("TestGrafica.pdf"));
    EXPECT_GT(QFileInfo(pdf).size(), 100);
    ASSERT_EQ(lanci.requests.size(), 1u);
    EXPECT_EQ(lanci.requests[0].program, pdf);
    EXPECT_TRUE(box.calls.empty());
}

// Without pdfAutomatico no PDF printer is found: gmStampantePdf stays empty, nothing is written
// and nothing is opened.
TEST(StampaGraficaTest, WithoutAutosaveThereIsNoJob)
{
    AmbienteStampa amb;
    RecordingLauncher lanci;
    ImpostaStampantePredefinita(QStringLiteral("Ufficio"));
    PaginaProva();
    EXPECT_TRUE(gmStampantePdf.isEmpty());
    EXPECT_TRUE(lanci.requests.empty());
    EXPECT_FALSE(QFileInfo::exists(amb.cartella("pdf") + "TestGrafica.pdf"));
    EXPECT_EQ(StampanteCorrente(), "Ufficio");
}

TEST(StampaGraficaTest, ForeignFileNamePatternKeepsTheFolderUnknown)
{
    AmbienteStampa amb;
    // With "<Author>" as the autosave pattern, the test expects the folder to stay unknown and
    // gmFilePdf to be written as the autosave name for the job.
    amb.pdfAutomatico(QStringLiteral("<Author>"));
    RecordingLauncher lanci;
    gmStampanteGrafica = QStringLiteral("pdfcreator");
    gmFilePdf = QStringLiteral("Grafico.pdf");
    ApriStampaGrafica();
    EXPECT_EQ(gmStampantePdf, "PDFCreator");
    EXPECT_TRUE(gmPdfCartella.isEmpty());
    EXPECT_EQ(AmbienteStampa::valorePdf("AutosaveFilename"), "Grafico.pdf");
    // A negative corner is a size from the first one, written back.
    float x2 = -500, y2 = 2000;
    qint16 spessore = 0;
    // x2 of -500 is taken as a width from x1 = 1000, giving 1500. y2 is positive, so it is left as
    // given. A thickness of 0 is expected to come back as 2.
    StampaRiquadro(1000, 1000, x2, y2, 1, spessore, 0);
    EXPECT_EQ(x2, 1500);
    EXPECT_EQ(spessore, 2);
    // With no known folder, closing with true is expected to open nothing, and the autosave name
    // goes back to "<Title>".
    ChiudiStampaGrafica(true);
    EXPECT_TRUE(lanci.requests.empty());
    EXPECT_EQ(AmbienteStampa::valorePdf("AutosaveFilename"), "<Title>");
}

// Boxes take the job's fill colour, set by the caller, solid and hatched alike; a new job starts
// with the light grey again.
TEST(StampaGraficaTest, BoxesAreFilledInTheChosenColour)
{
    AmbienteStampa amb;
    amb.pdfAutomatico();
    RecordingLauncher lanci;
    gmAttesaFile = 0;
    const QString pdf = amb.cartella("pdf") + "Colore.pdf";
    struct Caso {
        bool imposta;
        qint16 riempimento;
        QRgb atteso;
    };
    // Fill 0 is solid and fill 7 is hatched. Both take the chosen colour, and the case without
    // ImpostaColoreRiempimento expects the light grey 240,240,240.
    const Caso casi[] = {
        {true, 0, qRgb(51, 102, 153)},
        {true, 7, qRgb(51, 102, 153)},
        {false, 0, qRgb(240, 240, 240)},
    };
    for (const Caso &c : casi) {
        SCOPED_TRACE(c.riempimento);
        gmStampanteGrafica = QStringLiteral("PDFCreator");
        gmFilePdf = QStringLiteral("Colore.pdf");
        ApriStampaGrafica();
        ASSERT_FALSE(gmStampantePdf.isEmpty());
        if (c.imposta)
            ImpostaColoreRiempimento(51 + 102 * 256 + 153 * 65536);  // red in the low byte
        float x2 = 3000, y2 = 3000;
        qint16 spessore = 0;
        StampaRiquadro(1000, 1000, x2, y2, c.riempimento, spessore, 0);
        ChiudiStampaGrafica(false);
        EXPECT_EQ(UltimoRiempimento(pdf), c.atteso);
    }
}

TEST(StampaGraficaTest, TextBlockShrinksToThePrintableHeight)
{
    // In the first case the text height equals 72 lines of the shrunk row height: 72 × 194 =
    // 13968. With 16000 the row height stays 215 and the text height is 15020.
    const BloccoTesto b = CalcolaBloccoTesto(14000, 72, 215, 0, 15020);
    EXPECT_EQ(b.altezzaRiga, 194);
    EXPECT_EQ(b.origineAlto, -170);
    EXPECT_EQ(b.altezzaTesto, 13968);
    const BloccoTesto c = CalcolaBloccoTesto(16000, 72, 215, 0, 15020);
    EXPECT_EQ(c.altezzaRiga, 215);
    EXPECT_EQ(c.altezzaTesto, 15020);
}

TEST(StampanteTest, PdfPrinterSettings)
{
    AmbienteStampa amb;
    const QString sezione = SezioneRegistro(RadiceRegistro::CurrentUser, kChiaveStampantePdf);
    amb.pdfAutomatico();
    // The trailing backslash of the folder is expected to be dropped. Of the substitutions, only
    // "Stampa" is expected to end up as the file name.
    RegistryScrivi(sezione, "AutosaveDirectory", "C:\\Pdf\\");
    RegistryScrivi(sezione, "FilenameSubstitutions", "Microsoft Word - |\\" + Paths::nomeEseguibile() + " - |Stampa\\x|y");
    VerificaPDFCreator();
    EXPECT_EQ(gmStampantePdf, "PDFCreator");
    EXPECT_EQ(gmPdfCartella, "C:\\Pdf");
    EXPECT_EQ(gmPdfNomeFile, "Stampa");
    // Turning UseAutosave off is expected to clear the PDF printer on the next check.
    RegistryScrivi(sezione, "UseAutosave", "0");
    VerificaPDFCreator();
    EXPECT_TRUE(gmStampantePdf.isEmpty());

    // Case-insensitive choice; an unknown name changes nothing.
    ImpostaStampantePredefinita(QStringLiteral("Ufficio"));
    SelezionaStampante(QStringLiteral("MAGAZZINO"));
    EXPECT_EQ(StampanteCorrente(), "Magazzino");
    // Once a printer has been chosen, setting the default, even to a case variant of "Ufficio", is
    // expected to leave "Magazzino" current.
    ImpostaStampantePredefinita(QStringLiteral("ufficio"));
    EXPECT_EQ(StampanteCorrente(), "Magazzino");
    ImpostaStampantePredefinita(QStringLiteral("Altrove"));
    EXPECT_EQ(StampanteCorrente(), "Magazzino");
}

} // namespace
