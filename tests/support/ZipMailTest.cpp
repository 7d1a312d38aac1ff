// The mail sender: the command lines of both mail programs, the password kept off them, and the
// outcome read from the program's exit.
#include "AmbienteSupporto.h"
#include "common/Seams.h"
#include "support/ZipMail.h"

#include <QFile>
#include <gtest/gtest.h>

namespace {

class ZipMailTest : public ::testing::Test {
protected:
    // Each test gets a server, a user and a sender in the settings, and a one-line PDF attachment
    // inside a folder whose name holds blanks. The launcher and message box members record calls,
    // so nothing is really sent or shown.
    void SetUp() override
    {
        env.imposta("EMAIL", "SERVER", "127.0.0.1");
        env.imposta("EMAIL", "UTENTE", "studio");
        env.imposta("EMAIL", "IDFROM", "studio@example.com");
        pdf = env.cartella.percorso("allegati con blank/Videata.pdf");
        // The folder has to exist before the attachment is written into it.
        env.cartella.cartella("allegati con blank");
        ScriviFileProva(pdf, "%PDF-1.4");
    }
    // Sets the members, sends, and returns the one launch.
    LaunchRequest invia(const QString &testo, const QString &oggetto = QStringLiteral("Oggetto"))
    {
        // The sender is reached through istanza(), so values set here stay on it; the loops below
        // call Scarica after each settings change before sending again.
        ZipMail &m = ZipMail::istanza();
        m.pLMailTo = QStringLiteral("a@x.it;b@y.it");
        m.plMailSubject = oggetto;
        m.plMailTesto = testo;
        m.plZipFile = pdf;
        risultato = m.zmLanciaMail();
        // Each send must start exactly one program; the empty fallback keeps a failed count from
        // reading past an empty list.
        EXPECT_EQ(launcher.requests.size(), 1u);
        return launcher.requests.empty() ? LaunchRequest{} : launcher.requests.back();
    }
    AmbienteSupporto env;
    RecordingLauncher launcher;
    ScriptedMsgBox box;
    QString pdf;
    qint32 risultato = 0;
};

TEST_F(ZipMailTest, SendEmailCommandLines)
{
    // One case per input text, subject and server, with the full argument list expected for
    // sendEmail.
    struct Caso {
        const char *nome;
        QString testo, oggetto, server;
        QStringList attesi;
    };
    // Shortens the "-o" option, which each expected list repeats twice.
    const QString x = QStringLiteral("-o");
    const Caso casi[] = {
        {"lines joined by backslash-n, subject ~ too, default port, local server",
         "riga 1\nriga 2\r\nriga 3~fine", "A~B", "127.0.0.1",
         {"-f", "studio@example.com", "-t", "a@x.it;b@y.it", "-u", "A\\nB", "-m", "riga 1\\nriga 2\\nriga 3\\nfine",
          "-a", "", x, "message-header=X-Priority: 1", "-s", "127.0.0.1:25", "-xu", "studio", x, "tls=auto", "-v",
          "-q"}},
        {"empty text: Cordiali Saluti; remote server: TLS required", "", "Oggetto", "mail.example.com",
         {"-f", "studio@example.com", "-t", "a@x.it;b@y.it", "-u", "Oggetto", "-m", "Cordiali Saluti", "-a", "", x,
          "message-header=X-Priority: 1", "-s", "mail.example.com:25", "-xu", "studio", x, "tls=yes", "-v", "-q"}},
        {"blank text and subject: neither option", "   ", "  ", "localhost",
         {"-f", "studio@example.com", "-t", "a@x.it;b@y.it", "-a", "", x, "message-header=X-Priority: 1", "-s",
          "localhost:25", "-xu", "studio", x, "tls=auto", "-v", "-q"}},
        {"a text with quotes and options stays one argument", "dice \"-xp x\" e \\\" fine", "Oggetto", "127.0.0.1",
         {"-f", "studio@example.com", "-t", "a@x.it;b@y.it", "-u", "Oggetto", "-m", "dice \"-xp x\" e \\\" fine",
          "-a", "", x, "message-header=X-Priority: 1", "-s", "127.0.0.1:25", "-xu", "studio", x, "tls=auto", "-v",
          "-q"}},
    };
    for (const Caso &c : casi) {
        SCOPED_TRACE(c.nome);
        // Cleared so that the count checked in invia covers only this case.
        launcher.requests.clear();
        env.imposta("EMAIL", "SERVER", c.server);
        ZipMail::Scarica();
        QStringList attesi = c.attesi;
        // The slot after "-a" is left empty in the table and filled here with the attachment path,
        // which SetUp builds.
        attesi[attesi.indexOf("-a") + 1] = pdf;
        const LaunchRequest r = invia(c.testo, c.oggetto);
        EXPECT_EQ(r.program, "/usr/bin/sendEmail");
        EXPECT_EQ(r.kind, LaunchRequest::Followed);
        EXPECT_EQ(r.arguments, attesi);
        // A good send reports a value above 32; AFailedSendIsNotASuccess checks the other side.
        EXPECT_GT(risultato, 32);
    }
    EXPECT_TRUE(box.calls.empty());
}

// Only a server on this machine may take the credentials without TLS.
TEST_F(ZipMailTest, OnlyALoopbackServerDoesWithoutTls)
{
    // Each server is paired with whether it counts as this machine. Any 127.x.y.z counts, as do
    // ::1 with or without brackets, the IPv4-mapped loopback, and localhost in any case. A name
    // that only begins with a loopback form counts as remote.
    const std::pair<const char *, bool> casi[] = {
        {"localhost", true}, {"LocalHost", true}, {"127.0.0.1", true}, {"127.8.9.10", true}, {"::1", true},
        {"[::1]", true}, {"::ffff:127.0.0.1", true}, {"128.0.0.1", false}, {"10.0.0.1", false}, {"::2", false},
        {"::ffff:10.0.0.1", false}, {"127.0.0.1.example.com", false}, {"localhost.example.com", false},
    };
    for (const auto &[server, locale] : casi) {
        SCOPED_TRACE(server);
        launcher.requests.clear();
        env.imposta("EMAIL", "SERVER", server);
        ZipMail::Scarica();
        const QStringList argomenti = invia("testo").arguments;
        // On failure the whole command line is printed.
        EXPECT_TRUE(argomenti.contains(locale ? "tls=auto" : "tls=yes")) << argomenti.join(' ').toStdString();
    }
}

TEST_F(ZipMailTest, PasswordGoesOnlyToStandardInput)
{
    // The stored password has blanks around it; it is expected on standard input trimmed and ended
    // by a newline.
    env.imposta("EMAIL", "PASSWD", "  se greta;x  ");
    env.imposta("EMAIL", "NPORTA", "2525");
    // blat takes a password only on its command line: with one set it is passed over.
    ScriviFileProva(env.cartellaProgramma() + "blat", "x");
    // blat is present, but with a password set the send still goes through sendEmail.
    const LaunchRequest r = invia("testo");
    EXPECT_EQ(r.program, "/usr/bin/sendEmail");
    EXPECT_EQ(r.input, QByteArray("se greta;x\n"));
    // Checks every argument for the password's text, not only for a "-xp" option.
    EXPECT_FALSE(r.arguments.join('\n').contains("greta"));
    EXPECT_FALSE(r.arguments.contains("-xp"));
    // The NPORTA setting replaces the default port 25 in the server argument.
    EXPECT_TRUE(r.arguments.contains("127.0.0.1:2525"));
}

TEST_F(ZipMailTest, BlatCommandLine)
{
    // With blat in the program folder and no password set, blat is the program chosen.
    ScriviFileProva(env.cartellaProgramma() + "blat", "x");
    const QString note = env.cartella.percorso("note.TXT");
    ScriviFileProva(note, "x");
    const QString foto = env.cartella.percorso("foto.jpg");
    ScriviFileProva(foto, "x");
    ZipMail &m = ZipMail::istanza();
    m.pLMailCc = QStringLiteral("c@x.it; d@x.it");
    // Items of a comma-separated list each get their own "-attach" or "-attacht". The semicolons
    // between the To addresses become commas, the Cc list keeps its own text, and the body's
    // newline becomes "|".
    m.plMailAllBin = QStringLiteral("/tmp/uno.bin, /tmp/due.bin");
    m.plMailAllTxt = QStringLiteral("/tmp/tre.txt");
    const LaunchRequest r = invia("uno\ndue");
    EXPECT_EQ(r.program, env.cartellaProgramma() + "blat");
    EXPECT_EQ(r.arguments, (QStringList{"-body", "uno|due", "-f", "studio@example.com", "-to", "a@x.it,b@y.it", "-cc",
                                        "c@x.it, d@x.it", "-subject", "Oggetto", "-attach", pdf, "-attach",
                                        "/tmp/uno.bin", "-attach", "/tmp/due.bin", "-attacht", "/tmp/tre.txt", "-dsn",
                                        "sdf", "-priority", "1", "-server", "127.0.0.1:25", "-u", "studio"}));
    // blat gets nothing on standard input.
    EXPECT_TRUE(r.input.isEmpty());

    // The attachment's kind by its extension, whatever its case.
    for (const auto &[file, opzione] : {std::pair{note, "-attacht"}, std::pair{foto, "-attach"}}) {
        launcher.requests.clear();
        ZipMail::Scarica();
        ZipMail::istanza().plZipFile = file;
        ZipMail::istanza().pLMailTo = "a@x.it";
        ZipMail::istanza().zmLanciaMail();
        ASSERT_EQ(launcher.requests.size(), 1u);
        const QStringList a = launcher.requests[0].arguments;
        // value() gives an empty string when the file is not found, so a miss fails as a mismatch
        // instead of reading out of range.
        EXPECT_EQ(a.value(a.indexOf(file) - 1), opzione) << file.toStdString();
    }
}

TEST_F(ZipMailTest, IncompleteSettingsOrNoProgramStartNothing)
{
    // An empty, "~" or blank server each give -1 and one message box, with nothing launched.
    for (const char *server : {"", "~", "   "}) {
        env.imposta("EMAIL", "SERVER", server);
        ZipMail::Scarica();
        box.calls.clear();
        ZipMail::istanza().pLMailTo = "a@x.it";
        EXPECT_EQ(ZipMail::istanza().zmLanciaMail(), -1);
        ASSERT_EQ(box.calls.size(), 1u);
        EXPECT_EQ(box.calls[0].text, "Parametri per Richiesta Assistenza incompleti");
    }
    // With sendEmail pointed at a missing file and no blat, zmExeMail finds no program, and the
    // send gives -1 silently.
    ZipMail::programmaSendEmail = env.cartella.percorso("nessuno");
    ZipMail::Scarica();
    box.calls.clear();
    EXPECT_EQ(ZipMail::istanza().zmExeMail(), "");
    EXPECT_EQ(ZipMail::istanza().zmLanciaMail(), -1);
    EXPECT_TRUE(box.calls.empty());
    EXPECT_TRUE(launcher.requests.empty());
}

TEST_F(ZipMailTest, AFailedSendIsNotASuccess)
{
    // An exit code of 1 must not read as success.
    launcher.result.exitCode = 1;
    invia("testo");
    EXPECT_LE(risultato, 32);
    launcher.requests.clear();
    // A result whose first field is false must also stay within 0 to 32.
    launcher.result = {false, 0, 0, "no"};
    ZipMail::Scarica();
    invia("testo");
    EXPECT_LE(risultato, 32);
    EXPECT_GE(risultato, 0);
}

} // namespace
