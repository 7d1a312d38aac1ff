// Compressing a folder with the zip program and mailing the zip: the real 7z, and zips that end
// slowly, never, or badly.
#include "AmbienteSupporto.h"
#include "common/Seams.h"
#include "shell/Global.h"
#include "support/ModuloZip.h"
#include "support/ZipMail.h"

#include <QDir>
#include <QFile>
#include <QFrame>
#include <QLabel>
#include <QPointer>
#include <QProcess>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

// Lists the archive's entries through "7z l -slt", waiting up to 30 seconds. Each entry's block
// has a "Path = " line, and the archive's own path, which ends in ".zip", is left out.
QStringList VociArchivio(const QString &zip)
{
    QProcess p;
    p.start("/usr/bin/7z", {"l", "-slt", zip});
    p.waitForFinished(30000);
    QStringList voci;
    for (const QString &riga : QString::fromUtf8(p.readAllStandardOutput()).split('\n'))
        if (riga.startsWith("Path = ") && !riga.endsWith(".zip"))
            voci << riga.mid(7).trimmed();
    return voci;
}

// A program that stands for the zip program: a script in the program's folder.
QString ScriptZip(const AmbienteSupporto &env, const QString &nome, const QByteArray &corpo)
{
    // The script is written with a shell line in front and given owner execute rights, so it can
    // be run as the zip program.
    const QString percorso = env.cartellaProgramma() + nome;
    ScriviFileProva(percorso, "#!/bin/sh\n" + corpo + "\n");
    QFile::setPermissions(percorso, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    return percorso;
}

// A zip program that never ends.
class ZipInfinito : public ProcessoAvviato {
public:
    // Runs until ferma is called, and its exit code stays -1.
    bool terminato() const override { return fermato; }
    int codiceUscita() const override { return -1; }
    void ferma() override { fermato = true; }
    bool fermato = false;
};

class ZippaEdInviaTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The folder to zip has a blank in its name and holds two files. The zip goes into a
        // subfolder that is created here, before any test writes to it.
        env.imposta("EMAIL", "SERVER", "127.0.0.1");
        env.imposta("EMAIL", "UTENTE", "studio");
        cartella = env.cartella.cartella("bolle del cliente");
        ScriviFileProva(cartella + "uno.txt", "uno");
        ScriviFileProva(cartella + "due.pdf", QByteArray(5000, 'x'));
        zip = env.cartella.percorso("uscita/BOLLE001.zip");
        QDir().mkpath(env.cartella.percorso("uscita"));
        // The zip programs run for real; the mail is only recorded.
        launcher.passThrough = [](const LaunchRequest &r) { return !r.program.endsWith("sendEmail"); };
    }
    ZipMail &mail(const QString &daZippare)
    {
        ZipMail &m = ZipMail::istanza();
        // Sets the folder, the zip and the recipient on the shared sender, with Timer1 at 100 ms.
        m.plDirToZip = daZippare;
        m.plZipFile = zip;
        m.pLMailTo = QStringLiteral("a@x.it");
        m.Timer1->setInterval(100);
        return m;
    }
    std::vector<LaunchRequest> mailInviate() const
    {
        std::vector<LaunchRequest> r;
        // Keeps only the sendEmail launches, leaving out the zip program's.
        for (const LaunchRequest &l : launcher.requests)
            if (l.program.endsWith("sendEmail"))
                r.push_back(l);
        return r;
    }
    AmbienteSupporto env;
    RecordingLauncher launcher;
    ScriptedMsgBox box;
    FakeClock orologio{QDateTime(QDate(2024, 3, 15), QTime(23, 59, 58))};
    QString cartella, zip;
};

TEST_F(ZippaEdInviaTest, AFolderWithABlankIsZippedAndMailed)
{
    // The archive still has the folder's name as its top entry, even though the folder is passed
    // without its trailing "/".
    ZipMail &m = mail(cartella.chopped(1)); // given without its final "/"
    m.zmZippaEdInvia();
    EXPECT_EQ(glEsito, 0) << m.statoTesto().toStdString();
    QStringList voci = VociArchivio(zip);
    voci.sort();
    EXPECT_EQ(voci, (QStringList{"bolle del cliente", "bolle del cliente/due.pdf", "bolle del cliente/uno.txt"}));
    const auto inviate = mailInviate();
    ASSERT_EQ(inviate.size(), 1u);
    EXPECT_EQ(inviate[0].arguments.value(inviate[0].arguments.indexOf("-a") + 1), zip);
    // The first launch is the zip: "a -tzip", the zip, the folder with its final "/" back, and
    // "-mx5".
    EXPECT_EQ(launcher.requests[0].arguments, (QStringList{"a", "-tzip", zip, cartella, "-mx5"}));
}

TEST_F(ZippaEdInviaTest, OutcomesOfTheZip)
{
    struct Caso {
        const char *nome;
        QByteArray script;   // empty: the real 7z
        QString cartella;    // empty: the test's folder
        int esito;
        const char *stato;   // start of the reason
        bool mail;
    };
    // A script that sleeps one second and then runs the real 7z succeeds and mails. One that exits
    // with 2 gives 75 and no mail. A missing folder gives 1, and its reason shows the folder with
    // a "/" added. A program name without a path gives 53.
    const Caso casi[] = {
        {"a slow zip is waited for", "sleep 1\nexec /usr/bin/7z \"$@\"", {}, 0, "", true},
        {"a zip that fails is no zip", "exit 2", {}, 75, "ZIP: ERRORE compressione", false},
        {"a missing folder", {}, "/nonexistent/folder", 1, "Questa cartella non esiste: /nonexistent/folder/", false},
        {"no zip program", {}, {}, 53, "File non trovato", false},
    };
    for (const Caso &c : casi) {
        SCOPED_TRACE(c.nome);
        launcher.requests.clear();
        // Removes a zip left by an earlier case, so that it cannot pass as this case's output.
        QFile::remove(zip);
        ZipMail::Scarica();
        // The empty setting in the last branch is the one that runs the real 7z.
        if (!c.script.isEmpty())
            env.imposta("ZIP", "PROGRAMMA", ScriptZip(env, "lentozip", c.script));
        else if (QString(c.nome) == "no zip program")
            env.imposta("ZIP", "PROGRAMMA", "7z"); // not a full path: never looked up
        else
            env.imposta("ZIP", "PROGRAMMA", "");
        ZipMail &m = mail(c.cartella.isEmpty() ? cartella : c.cartella);
        m.zmZippaEdInvia();
        EXPECT_EQ(glEsito, c.esito);
        EXPECT_TRUE(*c.stato ? m.statoTesto().startsWith(c.stato) : m.statoTesto().isEmpty())
            << m.statoTesto().toStdString();
        EXPECT_EQ(mailInviate().size(), c.mail ? 1u : 0u);
        if (c.esito != 0) {
            // Every failing outcome also sets this text on Label1.
            EXPECT_EQ(m.Label1->text(), "Compressione ed Invio con ERRORI");
        }
    }
    // None of these outcomes shows a message box.
    EXPECT_TRUE(box.calls.empty());
}

TEST_F(ZippaEdInviaTest, AZipThatNeverEndsAsksEachMinute)
{
    // Nothing runs for real: each launch gets back a process that never ends.
    auto infinito = std::make_shared<ZipInfinito>();
    launcher.passThrough = nullptr;
    launcher.result.processo = infinito;
    ZipMail &m = mail(cartella);
    // At 2 ms the blocks are counted fast. The first question must come with block 60 already
    // shown.
    m.Timer1->setInterval(2);
    QPointer<QFrame> primoBlocco;
    int domande = 0;
    bool bloccoRifatto = false;
    SetMsgBoxHandler([&](const MsgBoxCall &c) {
        EXPECT_EQ(c.title, "FASE DI COMPRESSIONE");
        EXPECT_EQ(c.text, "COMPRESSIONE NON ANCORA CONCLUSA\nVuoi attendere un altro minuto");
        ++domande;
        if (domande == 1) {
            // The QPointer turns null if the frame is deleted, which shows whether Yes removed the
            // blocks.
            primoBlocco = m.Shape1[1];
            EXPECT_TRUE(m.Shape1[60] && m.Shape1[60]->isVisibleTo(m.Picture1));
            return vb::Yes;
        }
        // Yes took the blocks away and counted again from the start.
        bloccoRifatto = !primoBlocco && m.Shape1[1];
        return vb::No;
    });
    // A Yes and then a No give two questions. The No stops the process and ends with 2 and the
    // TimeOut reason, with no mail sent.
    m.zmZippaEdInvia();
    EXPECT_EQ(domande, 2);
    EXPECT_TRUE(bloccoRifatto);
    EXPECT_EQ(glEsito, 2);
    EXPECT_EQ(m.statoTesto(), "ZIP: ERRORE compressione oltre il TimeOut");
    EXPECT_TRUE(infinito->fermato);
    EXPECT_TRUE(mailInviate().empty());
}

TEST_F(ZippaEdInviaTest, NothingToZipMailsAtOnce)
{
    // With a blank folder nothing is zipped: the zip named below is mailed at once, and the mail
    // is the only launch.
    ZipMail &m = mail("  ");
    m.plZipFile = env.cartella.percorso("gia pronto.zip");
    m.zmZippaEdInvia();
    EXPECT_EQ(glEsito, 0);
    EXPECT_EQ(mailInviate().size(), 1u);
    EXPECT_EQ(launcher.requests.size(), 1u);
}

} // namespace
