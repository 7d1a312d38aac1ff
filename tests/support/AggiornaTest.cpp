// The update check against an https server of the test's own: the page variants and their
// panels, the list of family programs, the reminder, and the update program's signed manifest.
#include "AmbienteSupporto.h"
#include "ServerProva.h"
#include "common/CartellaPiena.h"
#include "common/KeyInput.h"
#include "common/Seams.h"
#include "dao/DaoTypes.h"
#include "platform/IniFile.h"
#include "platform/Paths.h"
#include "shell/Forms.h"
#include "shell/Geometria.h"
#include "shell/GestReg.h"
#include "shell/Global.h"
#include "support/Aggiorna.h"
#include "support/Aggiornamenti.h"
#include "support/FirmaAggiornamento.h"
#include "support/XXIpPublic.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>
#include <memory>

namespace {

// Runs the openssl command-line tool with these arguments and gives true only when it finishes
// within 30 seconds, exits normally and returns code 0; a tool that cannot be started makes
// waitForFinished return false, so false too.
bool Openssl(const QStringList &argomenti)
{
    QProcess p;
    p.start("openssl", argomenti);
    return p.waitForFinished(30000) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
}

// The whole content of the file; a file that cannot be opened reads as an empty array.
QByteArray LeggiFileAgg(const QString &percorso)
{
    QFile f(percorso);
    f.open(QIODevice::ReadOnly);
    return f.readAll();
}

// The fixed day the fake clock stands on; reminder days and the dates of the list entries are
// measured against it.
const QDate kOggi(2024, 3, 15);

class AggiornaTest : public ::testing::Test {
protected:
    // Keys and certificates are made once for the whole suite in one temporary folder: the
    // "fidato" certificate is made trusted, "estraneo" is not, and three Ed25519 steps make the
    // maker's key pair and a foreign private key. The && chain stops at the first failing step,
    // and firmaPronta keeps the result so each test fails at its own SetUp rather than here.
    static void SetUpTestSuite()
    {
        chiavi = new QTemporaryDir;
        fidato = CreaCertificato(chiavi->path(), "fidato");
        estraneo = CreaCertificato(chiavi->path(), "estraneo");
        FidatiCertificato(fidato);
        firmaPrivata = chiavi->path() + "/firma.key";
        firmaPubblica = chiavi->path() + "/firma.pub";
        estranea = chiavi->path() + "/estranea.key";
        firmaPronta = Openssl({"genpkey", "-algorithm", "ed25519", "-out", firmaPrivata}) &&
                      Openssl({"pkey", "-in", firmaPrivata, "-pubout", "-out", firmaPubblica}) &&
                      Openssl({"genpkey", "-algorithm", "ed25519", "-out", estranea});
    }
    // Deleting the temporary folder removes every key and certificate in it.
    static void TearDownTestSuite() { delete chiavi; }

    // Each test gets a fresh https server with the trusted certificate, and its host:port goes to
    // AGGIORNA/SITO so the window reads from it. The running version is fixed at 15.1.22, shown as
    // 15.01.22, so page versions compare with a known value. The end-of-program handler and the
    // update key are swapped for the test's, keeping the previous ones for TearDown.
    void SetUp() override
    {
        // Without both certificates and the signing keys no case below can mean anything.
        ASSERT_TRUE(fidato.ok && estraneo.ok && firmaPronta);
        server = std::make_unique<HttpsProva>(fidato);
        sito = "127.0.0.1:" + QString::number(server->porta());
        env.imposta("AGGIORNA", "SITO", sito);
        versione = QCoreApplication::applicationVersion();
        QCoreApplication::setApplicationVersion("15.1.22");
        // The executable's name, trimmed and in capitals: the key of this program's entries in the
        // page and of its reminder setting.
        chiave = Paths::nomeEseguibile().trimmed().toUpper();
        fine = ImpostaChiudiProgramma([this] { ++fini; });
        chiaveMaker = ImpostaChiaveAggiornamenti(LeggiFileAgg(firmaPubblica));
    }
    // Puts back, in reverse order, what SetUp replaced, so later tests see the previous key,
    // handler and version.
    void TearDown() override
    {
        ImpostaChiaveAggiornamenti(chiaveMaker);
        ImpostaChiudiProgramma(fine);
        QCoreApplication::setApplicationVersion(versione);
    }
    // The versions page, with the marker as its title; the small-letter marker case shows that the
    // title must match in capitals.
    QByteArray pagina(const QString &voci, const char *marcatore = "NYRAL") const
    {
        return ("<HTML><HEAD><TITLE>" + QString(marcatore) + "</TITLE></HEAD><BODY>" + voci + "</BODY></HTML>").toUtf8();
    }
    // "KEY=value" is this program's version entry; elenco's "KEY:value" is one entry of the list
    // of other programs.
    QString voce(const QString &valore) const { return "<P>" + chiave + "=" + valore + "</P>"; }
    QString elenco(const QString &valore) const { return "<P>" + chiave + ":" + valore + "</P>"; }
    // Replaces the versions page at its default path; later readings get the new body and status.
    void servi(const QByteArray &corpo, int stato = 200) { server->pagina("/Aggiornamenti/Versioni.htm", stato, corpo); }
    // informa 1 is a check asked for by the user, 0 the automatic one that the reminder day can
    // hold back. Form_Load runs the whole check, so the outcome, the panels and the requests are
    // ready on return.
    std::unique_ptr<Aggiorna> carica(qint16 informa = 1)
    {
        auto w = std::make_unique<Aggiorna>();
        w->AgInforma = informa;
        w->cartellaProgramma = env.cartellaProgramma();
        w->Form_Load();
        return w;
    }
    // The manifest of a program, as the maker publishes it beside the program.
    static QByteArray manifesto(const QByteArray &programma, const QString &versione,
                                const QString &nome = "NyralSWAgg.exe")
    {
        // Four lines, each ending in a newline: name, version, size in bytes and the lowercase hex
        // SHA-256 of the program; a 5-byte program gives DIMENSIONE=5.
        return "NOME=" + nome.toUtf8() + "\nVERSIONE=" + versione.toUtf8() + "\nDIMENSIONE=" +
               QByteArray::number(programma.size()) + "\nSHA256=" +
               QCryptographicHash::hash(programma, QCryptographicHash::Sha256).toHex() + "\n";
    }
    // The raw signature of the text with the private key in a file.
    static QByteArray firma(const QByteArray &testo, const QString &chiavePrivata)
    {
        // The text goes through a file because openssl signs files; -rawin signs the message
        // whole, as Ed25519 needs. The same two file names are overwritten on every call.
        const QString dati = chiavi->path() + "/da-firmare", uscita = chiavi->path() + "/firmato";
        QFile f(dati);
        f.open(QIODevice::WriteOnly);
        f.write(testo);
        f.close();
        // EXPECT rather than ASSERT, since a function that returns a value cannot use ASSERT; a
        // failed signing returns what the output file holds.
        EXPECT_TRUE(Openssl({"pkeyutl", "-sign", "-inkey", chiavePrivata, "-rawin", "-in", dati, "-out", uscita}));
        return LeggiFileAgg(uscita);
    }
    // Index of the one visible panel among the first three, or -1 if none is; isVisibleTo works
    // before the window is shown, and two visible panels fail the test.
    static int pannello(Aggiorna &w)
    {
        int visibile = -1;
        for (int i = 0; i < 3; ++i)
            if (w.Picture1[size_t(i)]->isVisibleTo(&w)) {
                EXPECT_EQ(visibile, -1) << "two panels";
                visibile = i;
            }
        return visibile;
    }
    // The height from the window's saved geometry.
    static qint32 altezza(Aggiorna &w) { return LeggiGeometria(&w).height; }
    // The day number the settings use for reminder days.
    qint32 oggi() const { return qint32(dao::dayNumber(kOggi)); }

    // Static so the keys made once in SetUpTestSuite serve every test.
    static inline QTemporaryDir *chiavi = nullptr;
    static inline CertificatoProva fidato, estraneo;
    static inline QString firmaPrivata, firmaPubblica, estranea;
    static inline bool firmaPronta = false;

    AmbienteSupporto env;
    // The clock the window reads stands at 10:00 on the fixed day.
    FakeClock orologio{QDateTime(kOggi, QTime(10, 0))};
    // Records each start or open request; the update test lets start requests through so the
    // downloaded program really runs.
    RecordingLauncher launcher;
    // Records each message box in calls.
    ScriptedMsgBox box;
    std::unique_ptr<HttpsProva> server;
    QString sito, versione, chiave;
    QByteArray chiaveMaker;
    // The end handler in place before SetUp, put back by TearDown.
    FineProgrammaHandler fine;
    // How many times the window asked the program to end.
    int fini = 0;
};

// One row per page variant: the outcome in gmEsitoAggiornamento, the visible panel, the height,
// the title and the published version shown.
TEST_F(AggiornaTest, PageVariantsGiveTheirOutcomeAndPanel)
{
    struct Caso {
        const char *nome;
        QByteArray corpo;
        int stato;
        qint32 esito;
        int pannello;
        qint32 altezza; // 0: not checked
        // The published version as the page writes it, "Non trovata" when the program has no
        // entry, empty on an error.
        QString titolo, pubblicata;
    };
    const QString nuova = " DISPONIBILE NUOVO AGGIORNAMENTO", aggiornato = " IL PROGRAMMA E' AGGIORNATO";
    // The 404 rows show that the body decides, not the status: a real page under 404 is read like
    // a 200 one. In the last row the entry with a longer key that ends with ours comes first and
    // its 16.0.0 is the one shown.
    const Caso casi[] = {
        {"newer version", pagina(voce("15.01.23#Prog/p.htm")), 200, 0, 0, 0, nuova, "15.01.23"},
        {"same version, zero-padded", pagina(voce("15.01.22#Prog/p.htm")), 200, -1, 1, 2800, aggiornato, "15.01.22"},
        {"same version as written", pagina(voce("15.1.22#Prog/p.htm")), 200, -1, 1, 2800, aggiornato, "15.1.22"},
        {"program not in the page", pagina("<P>ALTRO=99.0.0#x</P>"), 200, -1, 1, 2900, "NUOVA VERSIONE", "Non trovata"},
        {"marker in small letters", pagina(voce("16.0.0#x"), "nyral"), 200, 0, 2, 3600, " ERRORE IN AGGIORNAMENTO", ""},
        {"error status with the page as body", pagina(voce("15.1.22#x")), 404, -1, 1, 2800, aggiornato, "15.1.22"},
        {"error status with another body", "<HTML>Not Found</HTML>", 404, 0, 2, 3600, " ERRORE IN AGGIORNAMENTO", ""},
        {"a longer key ending with ours comes first",
         pagina("<P>X" + chiave + "=16.0.0#a</P>" + voce("15.1.22#b")), 200, 0, 0, 0, nuova, "16.0.0"},
    };
    // Same server for all rows; each window is destroyed at the end of its row.
    for (const Caso &c : casi) {
        SCOPED_TRACE(c.nome);
        servi(c.corpo, c.stato);
        auto w = carica();
        EXPECT_EQ(gmEsitoAggiornamento, c.esito);
        EXPECT_EQ(pannello(*w), c.pannello);
        EXPECT_EQ(w->windowTitle(), c.titolo);
        // The running version is always shown zero-padded: 15.1.22 gives 15.01.22.
        EXPECT_EQ(w->lbVersion[0]->text(), "15.01.22");
        EXPECT_EQ(w->lbVersion[1]->text(), c.pubblicata);
        // Heights are checked within 15 units.
        if (c.altezza) {
            EXPECT_NEAR(altezza(*w), c.altezza, 15);
        }
        if (c.pannello == 2) {
            EXPECT_EQ(w->lbMessErr->text(), "Non trovato il file con nuove Versioni");
        }
        if (QString(c.nome) == "program not in the page") {
            EXPECT_EQ(w->lbMess[0]->text(), "Errore in estrazione nuova versione");
        }
    }
    // Each reading asked for the page with a query that changes.
    const QStringList r = server->richieste();
    // One request per row, error rows included; only the first query is matched.
    ASSERT_EQ(r.size(), 8);
    EXPECT_TRUE(QRegularExpression("^/Aggiornamenti/Versioni\\.htm\\?cb=[0-9.]+$").match(r[0]).hasMatch()) << r[0].toStdString();
}

TEST_F(AggiornaTest, ConnectionFailuresGiveTheConnectionPanel)
{
    // Listening on port 0 takes a free port; closing it leaves a port nothing answers on.
    QTcpServer chiusa;
    chiusa.listen(QHostAddress::LocalHost, 0);
    const quint16 portaChiusa = chiusa.serverPort();
    chiusa.close();
    // Its certificate was never made trusted, so the https handshake fails.
    HttpsProva sconosciuto(estraneo);
    sconosciuto.pagina("/Aggiornamenti/Versioni.htm", 200, pagina(voce("16.0.0#x")));
    struct Caso {
        const char *nome;
        quint16 porta;
        qint32 esito;
    } casi[] = {
        {"closed port", portaChiusa, erroreRete::NonConnesso},
        {"certificate not trusted", sconosciuto.porta(), erroreRete::Sicurezza},
    };
    for (const Caso &c : casi) {
        SCOPED_TRACE(c.nome);
        // The site of SetUp's server is replaced, so only the port of the row is tried.
        env.imposta("AGGIORNA", "SITO", "127.0.0.1:" + QString::number(c.porta));
        auto w = carica();
        EXPECT_EQ(gmEsitoAggiornamento, c.esito);
        EXPECT_EQ(pannello(*w), 2);
        EXPECT_EQ(w->windowTitle(), " ERRORE IN CONNESSIONE");
        EXPECT_NEAR(altezza(*w), 3600, 15);
        if (c.esito == erroreRete::NonConnesso) {
            EXPECT_EQ(w->lbMessErr->text(), "INTERNET non connesso");
        } else {
            // The text comes from the TLS failure, so only its presence is checked.
            EXPECT_FALSE(w->lbMessErr->text().isEmpty());
        }
    }
    EXPECT_TRUE(sconosciuto.richieste().isEmpty()); // refused before any request was sent
}

// The setting under this program's key holds the day of the next reminder.
TEST_F(AggiornaTest, TheReminderDayHoldsOnlyTheAutomaticCheck)
{
    servi(pagina(voce("16.0.0#x")));
    // Tomorrow: the automatic check is held, with outcome -2, no request and no panel.
    env.imposta("AGGIORNA", chiave, QString::number(oggi() + 1));
    auto w = carica(0);
    EXPECT_EQ(gmEsitoAggiornamento, -2);
    EXPECT_TRUE(server->richieste().isEmpty());
    EXPECT_EQ(pannello(*w), -1);

    // Asked by the user the check runs anyway, and the reminder button is not offered.
    w = carica(1);
    EXPECT_EQ(gmEsitoAggiornamento, 0);
    EXPECT_FALSE(w->pctRicorda->isVisibleTo(w.get()));

    // Today, 0 and empty all let the automatic check run and show the reminder button.
    for (const QString &giorno : {QString::number(oggi()), QString("0"), QString()}) {
        env.imposta("AGGIORNA", chiave, giorno);
        w = carica(0);
        EXPECT_EQ(gmEsitoAggiornamento, 0) << giorno.toStdString();
        EXPECT_TRUE(w->pctRicorda->isVisibleTo(w.get()));
    }
    // One request for the user's check and one for each of the three days.
    EXPECT_EQ(server->richieste().size(), 4);
}

TEST_F(AggiornaTest, ASecondReadingFollowsTheSettings)
{
    // The first page has the wrong marker, which alone would give the error panel.
    servi(pagina(voce("16.0.0#x"), "nyral"));
    server->pagina("/specchio/Altro/V2.htm", 200, pagina(voce("15.1.22#x")));
    // The second reading's address is AGGIORNAMENTI and NYRAL joined by "/": here
    // /specchio/Altro/V2.htm, whose page gives "up to date", outcome -1.
    env.imposta("AGGIORNA", "NYRAL", "Altro/V2.htm");
    env.imposta("AGGIORNA", "AGGIORNAMENTI", sito + "/specchio");
    auto w = carica();
    EXPECT_EQ(gmEsitoAggiornamento, -1);
    EXPECT_EQ(pannello(*w), 1);
    const QStringList r = server->richieste();
    ASSERT_EQ(r.size(), 2);
    EXPECT_TRUE(r[1].startsWith("/specchio/Altro/V2.htm?cb="));

    // The built-in values again: no second reading.
    env.imposta("AGGIORNA", "NYRAL", "Aggiornamenti/Versioni.htm");
    // With the built-in values there is no second reading: the wrong marker stays an error, and
    // only one more request is made.
    env.imposta("AGGIORNA", "AGGIORNAMENTI", sito + "/");
    w = carica();
    EXPECT_EQ(pannello(*w), 2);
    EXPECT_EQ(server->richieste().size(), 3);
}

TEST_F(AggiornaTest, TheListHoldsNewerProgramsFromTheSiteOnly)
{
    // ProgA and ProgB are older than the fixed day, ProgC is dated on it.
    const QString p = env.cartellaProgramma();
    ScriviFileProva(p + "ProgA.dat", "a");
    DataModificaProva(p + "ProgA.dat", QDate(2024, 3, 1));
    ScriviFileProva(p + "ProgB.dat", "b");
    DataModificaProva(p + "ProgB.dat", QDate(2024, 3, 1));
    ScriviFileProva(p + "ProgC.dat", "c");
    DataModificaProva(p + "ProgC.dat", kOggi);
    const QString dati = p.chopped(1) + "dati"; // "$X\dati": the folder's name directly followed by "dati"
    QDir().mkpath(dati);
    // The data folder is dated older than its entry's date.
    DataModificaProva(dati, QDate(2024, 1, 10));
    // FamigliaH is found through its saved program path and version, not in the program folder.
    SalvaImpostazione("FamigliaH", "Setting", "ExePath", env.cartella.percorso("famiglia"));
    SalvaImpostazione("FamigliaH", "Setting", "ExeVersion", "15.1.22");
    // An older update program kept here goes before anything is offered.
    ScriviFileProva(p + "NyralSWAgg.exe", "vecchio");

    // Entries with a date that cannot be read, an address going up or to another site, or a name
    // going up are not listed; ProgB's date is no newer than its file. The list expected is ProgA,
    // ProgC, FamigliaH and dati, in page order.
    servi(pagina(voce("16.0.0#Prog/p.htm") + "NYRALSWAGG=160000" +
                 elenco("15/03/2024#Download/a.zip#ProgA#.dat#descr#$X\\") +
                 elenco("01/03/2024#Download/b.zip#ProgB#.dat#d#$X\\") +
                 elenco("15/03/2024#Download/c.zip#ProgC#.dat#d#$X\\") +
                 elenco("non una data#Download/d.zip#ProgD#.dat#d#$X\\") +
                 elenco("15/03/2024#../e.zip#ProgE##d#$X\\") +
                 elenco("15/03/2024#https://altro.example/f.zip#ProgF##d#$X\\") +
                 elenco("15/03/2024#Download/g.zip#../ProgG##d#$X\\") +
                 elenco("15/03/2024#Download/h.zip#FamigliaH#?#d#") +
                 elenco("15/03/2024#Download/i.zip#dati##d#$X\\dati")));
    auto w = carica();
    EXPECT_EQ(gmEsitoAggiornamento, 0);
    // The older update program was removed while the page was read.
    EXPECT_FALSE(QFile::exists(p + "NyralSWAgg.exe"));
    ASSERT_EQ(w->numeroElenco, 4);
    const char *attesi[][2] = {{"ProgA.dat", "Download/a.zip"}, {"ProgC.dat", "Download/c.zip"},
                               {"FamigliaH", "Download/h.zip"}, {"dati", "Download/i.zip"}};
    // List labels start at index 1: the name padded to 17 characters, a tab and the site path in
    // brackets; the address is https, the site, "/" and that path.
    for (int i = 1; i <= 4; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(w->lbAgg[size_t(i)]->text(),
                  QString(attesi[i - 1][0]).leftJustified(17) + "\t (" + attesi[i - 1][1] + ")");
        EXPECT_EQ(w->indirizziElenco[size_t(i)], "https://" + sito + "/" + attesi[i - 1][1]);
        EXPECT_TRUE(w->lbAgg[size_t(i)]->isVisibleTo(w.get()));
    }
    // The list panel and its button show, and the reminder button does not.
    EXPECT_TRUE(w->Picture1[3]->isVisibleTo(w.get()));
    EXPECT_TRUE(w->cmdAggiorna[1]->isVisibleTo(w.get()));
    EXPECT_FALSE(w->pctRicorda->isVisibleTo(w.get()));

    // A double click downloads the program with the browser.
    w->show();
    // The second label is ProgC's, so its address goes to the launcher.
    QTest::mouseDClick(w->lbAgg[2], Qt::LeftButton);
    ASSERT_EQ(launcher.requests.size(), 1u);
    EXPECT_EQ(launcher.requests[0].program, "https://" + sito + "/Download/c.zip");
}

TEST_F(AggiornaTest, TenProgramsAtMost)
{
    // Twelve entries named P01 to P12, zero-padded so the names sort as written.
    QString voci = voce("16.0.0#x");
    for (int i = 1; i <= 12; ++i)
        voci += elenco(QString("15/03/2024#Download/p%1.zip#P%1##d#").arg(i, 2, 10, QLatin1Char('0')));
    servi(pagina(voci));
    auto w = carica();
    ASSERT_EQ(w->numeroElenco, 10);
    // Only the first ten are kept, in page order.
    EXPECT_TRUE(w->lbAgg[10]->text().startsWith("P10"));
}

TEST_F(AggiornaTest, ClicksOfTheNewVersionPanel)
{
    servi(pagina(voce("16.0.0#Prog/p.htm") + elenco("15/03/2024#Download/a.zip#ProgA#.dat#d#")));
    // Shown and active so the key presses below reach the combo box.
    auto w = carica(0);
    w->show();
    w->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(w.get()));

    // The program's page address goes to the browser.
    tastiera::clic(w->cmdAggiorna[0]);
    ASSERT_EQ(launcher.requests.size(), 1u);
    EXPECT_EQ(launcher.requests[0].program, "https://" + sito + "/Prog/p.htm");

    EXPECT_EQ(w->cmdRicorda->text(), "&RICORDAMI AD OGNI AVVIO");
    // Five presses down choose 5 days, and the button's text follows the choice.
    w->cmbNum->setFocus();
    for (int i = 0; i < 5; ++i)
        tastiera::tasto(Qt::Key_Down);
    EXPECT_EQ(w->cmdRicorda->text(), "&RICORDAMI FRA  5  GIORNI");
    // The reminder stores the fixed day plus 5 under this program's key and hides the window
    // without ending the program.
    tastiera::clic(w->cmdRicorda);
    EXPECT_EQ(ini::Leggi(glFileIni, "AGGIORNA", chiave).value_or(""), QString::number(oggi() + 5));
    EXPECT_FALSE(w->isVisible());
    EXPECT_EQ(fini, 0);
}

// The update program runs only when a manifest signed with the key built into the program names
// it, with its size, its SHA-256 and a version newer than the running one, all fetched whole over
// https.
TEST_F(AggiornaTest, TheUpdateProgramStartsOnlyWhenItsSignedManifestHoldsAndIsNewer)
{
    // The update program is a shell script writing its first argument into "avviato" beside
    // itself, so that file proves it ran from the program folder with that argument.
    const QString programma = env.cartella.percorso("NyralSWAgg.exe");
    ScriviFileProva(programma, "#!/bin/sh\necho \"$1\" > \"$(dirname \"$0\")/avviato\"\n");
    const QByteArray corpo = LeggiFileAgg(programma);
    const QString indirizzo = "https://" + sito + "/Programmi/NyralSWAgg.exe";
    const QString scaricato = env.cartellaProgramma() + "NyralSWAgg.exe";
    const QString segno = env.cartellaProgramma() + "avviato";
    servi(pagina(voce("16.0.0#x") + elenco("15/03/2024#Download/a.zip#ProgA##d#")));
    // Start requests really run; open requests stay recorded only.
    launcher.passThrough = [](const LaunchRequest &r) { return r.kind == LaunchRequest::Start; };
    // A server with no certificate, answering in plain http.
    HttpsProva inChiaro(CertificatoProva{});
    inChiaro.pagina("/Programmi/NyralSWAgg.exe", 200, corpo);
    const QString sitoInChiaro = "127.0.0.1:" + QString::number(inChiaro.porta());

    const QByteArray genuino = manifesto(corpo, "16.0.0");
    enum Esito { Avviato, Rifiutato, Vecchio };
    struct Caso {
        const char *nome;
        QByteArray manifesto, firma;
        PaginaProva programma;
        Esito esito;
        QString sito;      // empty: the https server
        QString scaricata; // the version told of an older one
    } casi[] = {
        {"genuine", genuino, firma(genuino, firmaPrivata), {200, corpo}, Avviato},
        {"signed with another key, named in the settings", genuino, firma(genuino, estranea), {200, corpo}, Rifiutato},
        {"another file's signature", genuino, firma(manifesto("altro", "16.0.0"), firmaPrivata), {200, corpo}, Rifiutato},
        {"altered on the way", genuino, firma(genuino, firmaPrivata), {200, corpo + "rm -rf /tmp/nulla\n"}, Rifiutato},
        {"manifest of another name", manifesto(corpo, "16.0.0", "Altro.exe"),
         firma(manifesto(corpo, "16.0.0", "Altro.exe"), firmaPrivata), {200, corpo}, Rifiutato},
        {"older version", manifesto(corpo, "15.1.20"), firma(manifesto(corpo, "15.1.20"), firmaPrivata), {200, corpo}, Vecchio,
         "", "15.01.20"},
        {"the running version", manifesto(corpo, "15.1.22"), firma(manifesto(corpo, "15.1.22"), firmaPrivata), {200, corpo},
         Vecchio, "", "15.01.22"},
        {"truncated", genuino, firma(genuino, firmaPrivata), {200, corpo.left(20), {}, corpo.size()}, Rifiutato},
        {"redirect to http", genuino, firma(genuino, firmaPrivata),
         {302, {}, "Location: http://" + sitoInChiaro.toUtf8() + "/Programmi/NyralSWAgg.exe\r\n"}, Rifiutato},
        {"plain http", genuino, firma(genuino, firmaPrivata), {200, corpo}, Rifiutato, sitoInChiaro},
    };
    // The foreign public key is named in the settings, and its signature is still refused: that
    // setting does not replace the key the program holds.
    const QString chiaveEstranea = chiavi->path() + "/estranea.pub";
    ASSERT_TRUE(Openssl({"pkey", "-in", estranea, "-pubout", "-out", chiaveEstranea}));
    env.imposta("AGGIORNA", "CHIAVE", chiaveEstranea);
    for (const Caso &c : casi) {
        SCOPED_TRACE(c.nome);
        launcher.requests.clear();
        box.calls.clear();
        fini = 0;
        QFile::remove(segno);
        // Program, manifest and signature are served side by side, the last two under the
        // program's path plus .manifest and .manifest.sig.
        server->pagina("/Programmi/NyralSWAgg.exe", c.programma);
        server->pagina("/Programmi/NyralSWAgg.exe.manifest", 200, c.manifesto);
        server->pagina("/Programmi/NyralSWAgg.exe.manifest.sig", 200, c.firma);
        // Put back each time, as the plain http row changes it.
        env.imposta("AGGIORNA", "SITO", sito);
        auto w = carica();
        w->show();
        // Changed after the page was read, so only the download goes to the plain server.
        if (!c.sito.isEmpty())
            env.imposta("AGGIORNA", "SITO", c.sito);
        tastiera::clic(w->cmdAggiorna[1]);
        if (c.esito == Avviato) {
            EXPECT_EQ(fini, 1);
            ASSERT_EQ(launcher.requests.size(), 1u);
            EXPECT_EQ(launcher.requests[0].kind, LaunchRequest::Start);
            EXPECT_EQ(launcher.requests[0].program, scaricato);
            EXPECT_EQ(launcher.requests[0].arguments, QStringList{chiave});
            // The script runs on its own, so its file is awaited up to 10 seconds.
            EXPECT_TRUE(QTest::qWaitFor([&] { return QFile(segno).size() > 0; }, 10000));
            EXPECT_EQ(LeggiFileAgg(segno), chiave.toUtf8() + "\n");
            EXPECT_TRUE(box.calls.empty());
            // Downloaded files removed so the next row starts with none.
            for (const char *f : {"", ".manifest", ".manifest.sig"})
                QFile::remove(scaricato + f);
            continue;
        }
        if (c.esito == Vecchio) {
            // Told in the program's words; the program goes on.
            EXPECT_EQ(fini, 0);
            EXPECT_TRUE(launcher.requests.empty());
            ASSERT_EQ(box.calls.size(), 1u);
            // Both versions shown zero-padded: 15.1.20 gives 15.01.20.
            EXPECT_EQ(box.calls[0].text, "La versione scaricata (" + c.scaricata +
                                             ") non è più recente di quella in uso (15.01.22)\nAggiornamento non eseguito");
            EXPECT_EQ(box.calls[0].title, " ERRORE IN AGGIORNAMENTO");
            EXPECT_EQ(box.calls[0].style, vb::OKOnly | vb::Exclamation);
        } else {
            // As for a failed download: the address goes to the browser and the program ends.
            EXPECT_EQ(fini, 1);
            ASSERT_EQ(launcher.requests.size(), 1u);
            EXPECT_EQ(launcher.requests[0].kind, LaunchRequest::Open);
            EXPECT_EQ(launcher.requests[0].program, "https://" + (c.sito.isEmpty() ? sito : c.sito) + "/Programmi/NyralSWAgg.exe");
        }
        // No case but the genuine one may leave the script run or any of the three files.
        EXPECT_FALSE(QFile::exists(segno));
        for (const char *f : {"", ".manifest", ".manifest.sig"})
            EXPECT_FALSE(QFile::exists(scaricato + f)) << f;
    }
    // Nothing was ever asked in clear: the https client refuses a plain server and a redirect to it.
    EXPECT_TRUE(inChiaro.richieste().isEmpty());
}

// A reply cut short is a failed download, not a short file: nothing of it stays, nor an older file
// of that name; nor of one that could not be saved whole, which is said. A versions page cut short
// is a failed reading.
TEST_F(AggiornaTest, ADownloadCutShortIsAFailureAndLeavesNoFile)
{
    // 5000 bytes whole; the short reply declares that size but sends only 1000.
    const QByteArray intero(5000, 'x');
    server->pagina("/intero", 200, intero);
    server->pagina("/tronco", PaginaProva{200, intero.left(1000), {}, intero.size()});
    const QString file = env.cartella.percorso("scaricato");
    ASSERT_TRUE(ScaricaFile("https://" + sito + "/intero", file));
    EXPECT_EQ(LeggiFileAgg(file), intero);
    // The failed download also removes the whole file saved by the call before.
    EXPECT_FALSE(ScaricaFile("https://" + sito + "/tronco", file));
    EXPECT_FALSE(QFile::exists(file));
    // Received whole but not saved whole (a full disk): said, naming the file, and nothing stays.
    ScriptedMsgBox box;
    {
        // Space is limited to 1000 bytes inside this block, too little for the 5000 received.
        CartellaPiena piena(1000);
        EXPECT_FALSE(ScaricaFile("https://" + sito + "/intero", file));
    }
    ASSERT_EQ(box.calls.size(), 1u);
    EXPECT_TRUE(box.calls[0].text.startsWith("IMPOSSIBILE SCRIVERE IL FILE " + file + "\n" +
                                             QString::fromUtf8("Non c'è più spazio sul disco")))
        << box.calls[0].text.toStdString();
    EXPECT_FALSE(QFile::exists(file));

    // The page declares 100000 bytes but sends fewer: the reading fails as if there were no
    // connection.
    server->pagina("/Aggiornamenti/Versioni.htm", PaginaProva{200, pagina(voce("16.0.0#x")), {}, 100000});
    auto w = carica();
    EXPECT_EQ(pannello(*w), 2);
    EXPECT_EQ(w->windowTitle(), " ERRORE IN CONNESSIONE");
    EXPECT_EQ(w->lbMessErr->text(), "INTERNET non connesso");
    EXPECT_EQ(gmEsitoAggiornamento, erroreRete::NonConnesso);
}

TEST_F(AggiornaTest, TheBuiltInKeyIsTheMakersAndRefusesATestSignature)
{
    // Setting an empty key brings back the built-in one and returns the test key, restored at
    // once.
    const QByteArray chiaveProva = ImpostaChiaveAggiornamenti({});
    const QByteArray incorporata = ChiaveAggiornamenti();
    ImpostaChiaveAggiornamenti(chiaveProva);
    EXPECT_TRUE(incorporata.startsWith("-----BEGIN PUBLIC KEY-----")) << incorporata.toStdString();
    EXPECT_NE(incorporata, chiaveProva);

    const QString file = env.cartella.percorso("NyralSWAgg.exe");
    ScriviFileProva(file, "programma");
    const QByteArray m = manifesto(LeggiFileAgg(file), "16.0.0");
    ScriviFileProva(file + ".manifest", m);
    QFile sig(file + ".manifest.sig");
    ASSERT_TRUE(sig.open(QIODevice::WriteOnly));
    sig.write(firma(m, firmaPrivata));
    sig.close();
    // The test key accepts the signature; the built-in key, set next, refuses the very same files.
    ASSERT_TRUE(VerificaAggiornamento(file, file + ".manifest", file + ".manifest.sig"));
    ImpostaChiaveAggiornamenti(incorporata);
    EXPECT_FALSE(VerificaAggiornamento(file, file + ".manifest", file + ".manifest.sig"));
}

} // namespace
