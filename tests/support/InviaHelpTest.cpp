// The sending window: leaving it, sending without user input, and the mail link when no mail
// sender is installed.
#include "AmbienteSupporto.h"
#include "common/KeyInput.h"
#include "common/Seams.h"
#include "shell/Global.h"
#include "shell/TastiFunzione.h"
#include "support/InviaHelp.h"
#include "support/ZipMail.h"

#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QUrl>
#include <QUrlQuery>
#include <gtest/gtest.h>

namespace {

// The settings give the mail a server and a user. The attachment lies in a folder whose name
// contains spaces, so each path check must survive the blank.
class InviaHelpTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        env.imposta("EMAIL", "SERVER", "127.0.0.1");
        env.imposta("EMAIL", "UTENTE", "studio");
        file = env.cartella.percorso("cartella con blank/Videata.pdf");
    }
    // plMailFile, plFreeText and plNote must be set before Form_Load. The wait for activation
    // happens only with free text, because otherwise the window may already have closed.
    void apri(InviaHelp &w, bool testoLibero)
    {
        w.plMailFile = file;
        w.plFreeText = testoLibero;
        w.plNote = QStringLiteral("Richiesta assistenza");
        w.Form_Load();
        w.show();
        w.activateWindow();
        // Without free text the window sends and closes as soon as it shows.
        if (testoLibero) {
            ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
        }
        tastiera::pump();
    }
    AmbienteSupporto env;
    RecordingLauncher launcher;
    ScriptedMsgBox box;
    QString file;
};

// glEsito is already 2 after loading and is still 2 after Command1[0]. No mail is started.
TEST_F(InviaHelpTest, LeavingSendsNothing)
{
    InviaHelp w;
    apri(w, true);
    EXPECT_EQ(glEsito, 2);
    EXPECT_EQ(w.lbMess->text(), "RICHIESTA DI ASSISTENZA A NYRAL sas");
    EXPECT_TRUE(w.Text1->isVisible());
    tastiera::clic(w.Command1[0]);
    EXPECT_FALSE(w.isVisible());
    EXPECT_EQ(glEsito, 2);
    EXPECT_TRUE(launcher.requests.empty());
}

// Without free text the send button and text box are hidden. After the event queue runs, the
// window has closed with glEsito 0 and has made one launch, whose "-m" argument is the fixed
// message.
TEST_F(InviaHelpTest, WithoutFreeTextItSendsOnItsOwn)
{
    InviaHelp w;
    apri(w, false);
    EXPECT_FALSE(w.Command1[1]->isVisible());
    EXPECT_FALSE(w.Text1->isVisible());
    tastiera::pump();
    EXPECT_FALSE(w.isVisible());
    EXPECT_EQ(glEsito, 0);
    ASSERT_EQ(launcher.requests.size(), 1u);
    const QStringList a = launcher.requests[0].arguments;
    EXPECT_EQ(a.value(a.indexOf("-m") + 1), "In allegato la Videata con gli errori");
    // The status line shows only the file name, not its folder, with two spaces before "in corso".
    EXPECT_EQ(w.lbMess->text(), "INVIO del file Videata.pdf  in corso ...");
}

TEST_F(InviaHelpTest, WithoutAMailSenderAMailLinkCarriesEverything)
{
    // Pointing the mail sender at a file that does not exist makes the window fall back to a
    // mailto link. The fixed clock fixes the time in the subject.
    ZipMail::programmaSendEmail = env.cartella.percorso("nessun-programma");
    FakeClock orologio(QDateTime(QDate(2024, 3, 15), QTime(9, 5, 7)));
    InviaHelp w;
    apri(w, true);
    w.Text1->setFocus();
    tastiera::pump();
    // Each of &, ?, =, #, %, quotes, blanks and + would split or corrupt the query if it were not
    // encoded. The strict parse below must therefore find exactly three items, each of which
    // decodes back to what was typed.
    const QString libero = "a&b?c=d#e%f \"g\" +h";
    tastiera::tasti(libero);
    tastiera::clic(w.Command1[1]);
    EXPECT_EQ(glEsito, 0);
    ASSERT_EQ(launcher.requests.size(), 1u);
    const QUrl link(launcher.requests[0].program, QUrl::StrictMode);
    ASSERT_TRUE(link.isValid());
    EXPECT_EQ(link.scheme(), "mailto");
    EXPECT_EQ(link.path(), QString::fromLatin1(kIndirizzoAssistenza));
    const QUrlQuery q(link.query(QUrl::FullyEncoded));
    EXPECT_EQ(q.queryItems(QUrl::FullyEncoded).size(), 3);
    EXPECT_EQ(q.queryItemValue("subject", QUrl::FullyDecoded), "Richiesta assistenza: 15/03/2024 09:05:07");
    EXPECT_EQ(q.queryItemValue("body", QUrl::FullyDecoded), "In allegato la Videata con gli errori\r\n" + libero);
    EXPECT_EQ(q.queryItemValue("attach", QUrl::FullyDecoded), file);

    // With the launcher reporting failure, a window that sends on its own leaves glEsito at 9.
    launcher.result.ok = false;
    InviaHelp altra;
    apri(altra, false);
    tastiera::pump();
    EXPECT_EQ(glEsito, 9);
}

} // namespace
