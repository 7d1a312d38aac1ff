// The assistance request: the picture on one PDF page, and the request as the user makes it, from
// Ctrl+1 to the mail received by a real SMTP server through the real mail sender.
#include "AmbienteSupporto.h"
#include "RichiestaProva.h"
#include "ServerProva.h"
#include "common/KeyInput.h"
#include "common/Seams.h"
#include "platform/MsgBox.h"
#include "shell/Global.h"
#include "shell/TastiFunzione.h"
#include "support/InviaHelp.h"
#include "output/StampaGrafica.h"
#include "support/XHelpByPDF.h"

#include <QApplication>
#include <QClipboard>
#include <QFile>
#include <QImage>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QScreen>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// AdattaAllaPagina is expected to leave a 300 margin on every side, scale without distortion and
// without enlarging, and centre the result. For 19200x15360 on a 16000x11000 page the space is
// 15400x10400. Height limits first: 19200*10400/15360 = 13000 wide, so x = 300+(15400-13000)/2 =
// 1500.
TEST(PaginaAssistenza, PictureFitsInsideTheMarginsNeverEnlarged)
{
    struct Caso {
        const char *nome;
        double W, H, pagL, pagA;
        RiquadroPagina atteso;
    };
    const Caso casi[] = {
        {"landscape screen shrunk by height", 19200, 15360, 16000, 11000, {1500, 300, 13000, 10400}},
        {"wide strip shrunk by width", 30000, 1000, 16000, 11000, {300, 300 + (10400 - 1000 * 15400.0 / 30000) / 2, 15400, 1000 * 15400.0 / 30000}},
        {"height first, then width", 40000, 20000, 16000, 11000, {300, 300 + (10400 - 7700) / 2.0, 15400, 7700}},
        {"tall window on a portrait page", 6000, 24000, 11000, 16000, {300 + (10400 - 6000 * 15400.0 / 24000) / 2, 300, 6000 * 15400.0 / 24000, 15400}},
        {"small window keeps its size, centred", 3000, 2000, 16000, 11000, {300 + (15400 - 3000) / 2.0, 300 + (10400 - 2000) / 2.0, 3000, 2000}},
    };
    for (const Caso &c : casi) {
        SCOPED_TRACE(c.nome);
        const RiquadroPagina r = AdattaAllaPagina(c.W, c.H, c.pagL, c.pagA);
        EXPECT_NEAR(r.x, c.atteso.x, 0.01);
        EXPECT_NEAR(r.y, c.atteso.y, 0.01);
        EXPECT_NEAR(r.larghezza, c.atteso.larghezza, 0.01);
        EXPECT_NEAR(r.altezza, c.atteso.altezza, 0.01);
    }
}

// The attachment of a MIME message, decoded.
QByteArray Allegato(const QByteArray &messaggio, const QByteArray &nome)
{
    // The attachment's part is found through its filename. Its content starts after the next blank
    // line and ends before the next CRLF followed by "--", the boundary. Returns empty if no part
    // has that name.
    const qsizetype dove = messaggio.indexOf("filename=\"" + nome + "\"");
    if (dove < 0)
        return {};
    const qsizetype inizio = messaggio.indexOf("\r\n\r\n", dove) + 4;
    const qsizetype fine = messaggio.indexOf("\r\n--", inizio);
    // QByteArray::fromBase64 by default skips the line breaks inside the encoded block.
    return QByteArray::fromBase64(messaggio.mid(inizio, fine - inizio));
}

int PaginePdf(const QByteArray &pdf)
{
    // "[^s]" keeps "/Type /Pages" tree nodes out of the count, so only page objects are counted.
    static const QRegularExpression pagina(QStringLiteral("/Type\\s*/Page[^s]"));
    return int(QString::fromLatin1(pdf).count(pagina));
}

// The fixture installs the function keys and the assistance request and writes the mail
// credentials. It shows the test window and gives its field the focus, so Ctrl+1 reaches the
// common key handler. pdf is where the PDF printer is expected to save.
class RichiestaAssistenzaTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        InstallaTastiFunzione();
        InstallaRichiestaAssistenza();
        env.imposta("EMAIL", "UTENTE", "studio");
        // The password contains a blank and a semicolon, so it must pass intact to the mail sender
        // and on to AUTH.
        env.imposta("EMAIL", "PASSWD", "pa ss;word");
        env.imposta("EMAIL", "IDFROM", "studio@example.com");
        f.show();
        f.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&f));
        f.campo->setFocus();
        tastiera::pump();
        pdf = env.cartellaPdf() + MsgBoxDefaultTitle() + ".pdf";
    }
    void TearDown() override
    {
        // The handlers are global, so clearing them keeps them out of tests that run later.
        FormBase::setCommonKeyHandler({});
        ImpostaServiziTasti({});
    }
    void server(quint16 porta)
    {
        env.imposta("EMAIL", "SERVER", "127.0.0.1");
        env.imposta("EMAIL", "NPORTA", QString::number(porta));
    }
    // Only Open requests, that is files or addresses given to the desktop.
    std::vector<LaunchRequest> aperture() const
    {
        std::vector<LaunchRequest> r;
        for (const LaunchRequest &l : launcher.requests)
            if (l.kind == LaunchRequest::Open)
                r.push_back(l);
        return r;
    }
    AmbienteSupporto env;
    RecordingLauncher launcher;
    ScriptedMsgBox box;
    FinestraRichiesta f;
    QString pdf;
};

TEST_F(RichiestaAssistenzaTest, CtrlOneMailsThePictureOfTheWindow)
{
    SmtpSink sink;
    server(sink.porta());
    // The mail sender runs for real; files and addresses to open are only recorded.
    launcher.passThrough = [](const LaunchRequest &r) { return r.kind == LaunchRequest::Followed; };
    // The sending window is modal, so the key press below does not return while it is open.
    // QuandoModale's timer finds the window from inside that modal loop, types two lines and
    // clicks send.
    QuandoModale<InviaHelp, std::function<void(InviaHelp *)>> invio([](InviaHelp *w) {
        EXPECT_EQ(w->windowTitle(), "INVIO FILE per Assistenza da NYRAL");
        w->Text1->setFocus();
        tastiera::pump();
        tastiera::tasti("Errore & ? = # % \"x\"");
        tastiera::tasto(Qt::Key_Return);
        tastiera::tasti("seconda riga");
        tastiera::clic(w->Command1[1]);
    });
    tastiera::tasto(Qt::Key_1, Qt::ControlModifier);

    EXPECT_TRUE(invio.trovata);
    EXPECT_EQ(glEsito, 0);
    ASSERT_EQ(box.calls.size(), 1u);
    EXPECT_EQ(box.calls[0].text, "Richiesta di Assistenza a NYRAL inviata correttamente");
    EXPECT_TRUE(aperture().empty());

    const QByteArray posta = sink.dati();
    EXPECT_TRUE(posta.contains("Subject: Richiesta assistenza: ")) << posta.left(600).toStdString();
    EXPECT_TRUE(posta.contains("X-Priority: 1"));
    EXPECT_TRUE(posta.contains("In allegato la Videata con gli errori\r\nErrore & ? = # % \"x\"\r\nseconda riga"));
    EXPECT_TRUE(sink.comandi().contains("RCPT TO:<" + QString::fromLatin1(kIndirizzoAssistenza) + ">"));
    EXPECT_EQ(sink.utente(), "studio");
    EXPECT_EQ(sink.password(), "pa ss;word");
    // No launch argument contains the password, so it never appears on a command line.
    for (const LaunchRequest &r : launcher.requests)
        EXPECT_FALSE(r.arguments.join(' ').contains("word"));

    const QByteArray allegato = Allegato(posta, MsgBoxDefaultTitle().toUtf8() + ".pdf");
    EXPECT_TRUE(allegato.startsWith("%PDF"));
    EXPECT_EQ(PaginePdf(allegato), 1);
    // The window is wider than tall: a landscape page.
    const QRegularExpressionMatch pagina = QRegularExpression(QStringLiteral("/MediaBox \\[0 0 ([\\d.]+) ([\\d.]+)\\]"))
                                               .match(QString::fromLatin1(allegato));
    ASSERT_TRUE(pagina.hasMatch());
    EXPECT_GT(pagina.captured(1).toDouble(), pagina.captured(2).toDouble());
    EXPECT_EQ(gmPdfNomeFile, MsgBoxDefaultTitle());
}

TEST_F(RichiestaAssistenzaTest, ARefusedMailIsAFailureAndOpensThePdf)
{
    // The sink refuses at MAIL, so sending fails. The user gets the error box and the PDF is
    // opened once instead.
    SmtpSink sink(true);
    server(sink.porta());
    launcher.passThrough = [](const LaunchRequest &r) { return r.kind == LaunchRequest::Followed; };
    QuandoModale<InviaHelp, std::function<void(InviaHelp *)>> invio([](InviaHelp *w) { tastiera::clic(w->Command1[1]); });
    tastiera::tasto(Qt::Key_1, Qt::ControlModifier);
    ASSERT_EQ(box.calls.size(), 1u);
    EXPECT_EQ(box.calls[0].text, "ERRORE in fase di invio della richiesta di Assistenza a NYRAL");
    ASSERT_EQ(aperture().size(), 1u);
    EXPECT_EQ(aperture()[0].program, pdf);
    EXPECT_EQ(glEsito, 0); // the key handler's reset
}

TEST_F(RichiestaAssistenzaTest, LeavingTheSendingWindowCancels)
{
    env.imposta("EMAIL", "SERVER", "127.0.0.1");
    // Command1[0] leaves the window. Only the cancel box follows, with no mail and no PDF opened.
    QuandoModale<InviaHelp, std::function<void(InviaHelp *)>> invio([](InviaHelp *w) { tastiera::clic(w->Command1[0]); });
    tastiera::tasto(Qt::Key_1, Qt::ControlModifier);
    ASSERT_EQ(box.calls.size(), 1u);
    EXPECT_EQ(box.calls[0].text, "Invio di richiesta di Assistenza a NYRAL annullato");
    EXPECT_TRUE(launcher.requests.empty());
}

TEST_F(RichiestaAssistenzaTest, WithoutAMailServerThePdfOpens)
{
    // An empty value, "~", a blank value and a missing settings file all count as no server. Each
    // opens the PDF without a box, and a size above 1000 bytes shows the PDF was really written.
    for (const char *valore : std::initializer_list<const char *>{"", "~", "   ", nullptr}) {
        SCOPED_TRACE(valore ? valore : "missing");
        if (valore)
            env.imposta("EMAIL", "SERVER", valore);
        else
            QFile::remove(glFileIni);
        launcher.requests.clear();
        box.calls.clear();
        tastiera::tasto(Qt::Key_1, Qt::ControlModifier);
        EXPECT_TRUE(box.calls.empty());
        ASSERT_EQ(launcher.requests.size(), 1u);
        EXPECT_EQ(launcher.requests[0].kind, LaunchRequest::Open);
        EXPECT_EQ(launcher.requests[0].program, pdf);
        EXPECT_GT(QFileInfo(pdf).size(), 1000);
    }
}

// The charts print where the user chose, and that choice is what their settings keep.
TEST_F(RichiestaAssistenzaTest, TheChartPrinterComesBackAfterTheRequest)
{
    // The Ctrl+1 request must leave the user's chart printer as it found it.
    gmStampanteGrafica = QStringLiteral("Laser Ufficio");
    tastiera::tasto(Qt::Key_1, Qt::ControlModifier);
    ASSERT_EQ(aperture().size(), 1u);
    EXPECT_GT(QFileInfo(pdf).size(), 1000);
    EXPECT_EQ(gmStampanteGrafica, QStringLiteral("Laser Ufficio"));
    // Cleared by hand, because the global outlives the fixture.
    gmStampanteGrafica.clear();
}

// No mail server and nothing on the desktop that opens a PDF: the user is told where the file is.
TEST_F(RichiestaAssistenzaTest, WithoutAMailServerOrAViewerThePdfIsNamed)
{
    env.imposta("EMAIL", "SERVER", "");
    // A failing launch carries its own message, and both Ctrl+0 and Ctrl+1 are expected to show
    // that text as the single box.
    launcher.result = {false, 0, 0, "NESSUN PROGRAMMA PER APRIRE IL FILE:\n" + pdf, {}};
    for (Qt::Key tasto : {Qt::Key_0, Qt::Key_1}) {
        box.calls.clear();
        tastiera::tasto(tasto, Qt::ControlModifier);
        ASSERT_EQ(box.calls.size(), 1u);
        EXPECT_EQ(box.calls[0].text, "NESSUN PROGRAMMA PER APRIRE IL FILE:\n" + pdf);
        EXPECT_GT(QFileInfo(pdf).size(), 1000);
    }
}

TEST_F(RichiestaAssistenzaTest, APdfThatIsNotWrittenIsReported)
{
    env.imposta("EMAIL", "SERVER", "127.0.0.1");
    // The printer saves elsewhere than the request looks.
    gmPdfCartella = env.cartella.percorso("altrove");
    FakeClock orologio(QDateTime(QDate(2024, 3, 15), QTime(23, 59, 50)));
    tastiera::tasto(Qt::Key_1, Qt::ControlModifier);
    ASSERT_EQ(box.calls.size(), 1u);
    EXPECT_EQ(box.calls[0].text, "ERRORE in fase di invio della richiesta di Assistenza a NYRAL\nnon esiste il file :" +
                                     env.cartella.percorso("altrove") + "/" + MsgBoxDefaultTitle() + ".pdf");
    EXPECT_TRUE(launcher.requests.empty());
}

TEST_F(RichiestaAssistenzaTest, WithoutThePdfPrinterANewMailOpens)
{
    // Without the PDF printer only a bare mailto to the assistance address is opened. The
    // clipboard must still hold a picture the size of the window.
    gmStampantePdf.clear();
    tastiera::tasto(Qt::Key_1, Qt::ControlModifier);
    ASSERT_EQ(launcher.requests.size(), 1u);
    EXPECT_EQ(launcher.requests[0].program, "mailto:" + QString::fromLatin1(kIndirizzoAssistenza));
    // The picture was taken all the same.
    EXPECT_EQ(QGuiApplication::clipboard()->image().size(), f.grab().size());
}

// Under a real X server (its own ctest entry): Ctrl+0 takes the screen.
TEST(SchermoXvfb, CtrlZeroGivesAPictureOfTheScreenThatIsNotBlank)
{
    // Needs the xcb platform; under any other platform the test is skipped.
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
        GTEST_SKIP() << "needs an X server";
    AmbienteSupporto env;
    // With no PDF printer only the picture and the new mail are made, so no PDF step runs.
    gmStampantePdf.clear(); // only the picture and the new mail
    RecordingLauncher launcher;
    InstallaTastiFunzione();
    InstallaRichiestaAssistenza();
    FinestraRichiesta f;
    f.show();
    f.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&f));
    f.campo->setFocus();
    tastiera::pump();
    QTest::keyClick(f.campo, Qt::Key_0, Qt::ControlModifier);
    tastiera::pump();
    const QImage immagine = QGuiApplication::clipboard()->image();
    // The expected picture covers the whole primary screen in device pixels, so its geometry is
    // scaled by the device pixel ratio.
    EXPECT_EQ(immagine.size(), QGuiApplication::primaryScreen()->geometry().size() *
                                   QGuiApplication::primaryScreen()->devicePixelRatio());
    bool uniforme = true;
    const QRgb primo = immagine.pixel(0, 0);
    // Sampling every fourth pixel in each direction is enough to find one that differs from the
    // first, which a blank capture would not have.
    for (int y = 0; y < immagine.height() && uniforme; y += 4)
        for (int x = 0; x < immagine.width() && uniforme; x += 4)
            uniforme = immagine.pixel(x, y) == primo;
    EXPECT_FALSE(uniforme);
    // Reset by hand because this test has no fixture TearDown.
    FormBase::setCommonKeyHandler({});
    ImpostaServiziTasti({});
}

} // namespace
