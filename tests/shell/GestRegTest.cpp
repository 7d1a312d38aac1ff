// The registry store, shell wrappers and path helpers.
#include "common/Seams.h"
#include "platform/IniFile.h"
#include "shell/GestReg.h"
#include "shell/Global.h"

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// XDG_CONFIG_HOME is pointed at a temporary folder, so RegistryFile lands there and each test
// starts with an empty store. The previous value is put back in TearDown.
class GestRegTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        vecchio = qgetenv("XDG_CONFIG_HOME");
        qputenv("XDG_CONFIG_HOME", config.path().toUtf8());
    }
    void TearDown() override { qputenv("XDG_CONFIG_HOME", vecchio); }
    QTemporaryDir config;
    QByteArray vecchio;
};

TEST_F(GestRegTest, RegistryValuesThroughTheStore)
{
    const QString chiave = QStringLiteral("SOFTWARE\\Prova");
    // A value that was never written reads as an empty string. LeggiValoreChiave also empties its
    // output argument, here "prima", while returning false.
    EXPECT_EQ(LeggiRegistro(RadiceRegistro::CurrentUser, chiave, QStringLiteral("v")), QString());
    QString valore = QStringLiteral("prima");
    EXPECT_FALSE(LeggiValoreChiave(RadiceRegistro::CurrentUser, chiave, QStringLiteral("v"), valore));
    EXPECT_EQ(valore, QString());

    // Writing needs an existing key and creates nothing.
    EXPECT_FALSE(ScriviValoreRegistro(RadiceRegistro::CurrentUser, chiave, QStringLiteral("v"), 1, TipoValore::Testo));
    // Passes if the store file does not exist or it has no such value; either way the failed write
    // left nothing behind.
    EXPECT_FALSE(QFile::exists(RegistryFile()) &&
                 ini::Leggi(RegistryFile(), SezioneRegistro(RadiceRegistro::CurrentUser, chiave), QStringLiteral("v")));

    // RegistryScrivi writes into the section directly, so the key exists and ScriviValoreRegistro
    // can succeed from here on.
    ASSERT_TRUE(RegistryScrivi(SezioneRegistro(RadiceRegistro::CurrentUser, chiave), QStringLiteral("altro"), QStringLiteral("x")));
    EXPECT_TRUE(ScriviValoreRegistro(RadiceRegistro::CurrentUser, chiave, QStringLiteral("n"), 4097, TipoValore::Numero));
    // A number written as Numero reads back as its decimal text.
    EXPECT_EQ(LeggiRegistro(RadiceRegistro::CurrentUser, chiave, QStringLiteral("n")), QStringLiteral("4097"));
    EXPECT_TRUE(ScriviValoreRegistro(RadiceRegistro::CurrentUser, chiave, QStringLiteral("t"),
                                     QString(QStringLiteral("abc") + QChar(0)), TipoValore::Testo));
    // The trailing character 0 is dropped on write or read. Key and value name are found ignoring
    // case, since the lower-case key and "T" still reach "t".
    EXPECT_EQ(LeggiRegistro(RadiceRegistro::CurrentUser, chiave.toLower(), QStringLiteral("T")), QStringLiteral("abc"));
    // Another root is another key.
    EXPECT_EQ(LeggiRegistro(RadiceRegistro::LocalMachine, chiave, QStringLiteral("n")), QString());
}

TEST_F(GestRegTest, SystemInformationProgramFromTheStore)
{
    // launcher.requests collects every launch the code under test asks for. An empty list means
    // nothing was started.
    RecordingLauncher launcher;
    glEsito = 0;
    // With no MSINFO entry in the store, AvviaInfoSistema reports failure through glEsito = 1 and
    // launches nothing.
    AvviaInfoSistema();
    EXPECT_EQ(glEsito, 1);
    EXPECT_TRUE(launcher.requests.empty());

    QTemporaryDir cartella;
    // The store names a folder, and the program is looked up as kFileInfoSistema inside it.
    RegistryScrivi(SezioneRegistro(RadiceRegistro::LocalMachine, QStringLiteral("SOFTWARE\\Microsoft\\Shared Tools Location")),
                   QStringLiteral("MSINFO"), cartella.path());
    glEsito = 0;
    AvviaInfoSistema();
    EXPECT_EQ(glEsito, 1); // the folder lacks the program

    QFile f(cartella.filePath(QLatin1String(kFileInfoSistema)));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.close();
    glEsito = 0;
    AvviaInfoSistema();
    // Only once the file exists is it launched, by its full path, with glEsito left at 0.
    EXPECT_EQ(glEsito, 0);
    ASSERT_EQ(launcher.requests.size(), 1u);
    EXPECT_EQ(launcher.requests[0].program, cartella.filePath(QLatin1String(kFileInfoSistema)));
}

TEST_F(GestRegTest, RunFileExplainsFailures)
{
    RecordingLauncher launcher;
    ScriptedMsgBox box;
    QTemporaryDir cartella;
    const QString mancante = cartella.filePath(QStringLiteral("manca.txt"));
    // A missing file is caught before any launch. The message uses \r as its line separator and
    // quotes the path and the parameters.
    EXPECT_EQ(RunFile(nullptr, mancante, QStringLiteral("-x"), QString()), EsitoShell::FileNonTrovato);
    ASSERT_EQ(box.calls.size(), 1u);
    EXPECT_EQ(box.calls[0].text, QStringLiteral("Impossibile trovare il file. \r\rPercorso: '") + mancante +
                                     QStringLiteral("'\rParametri: '-x'"));
    EXPECT_EQ(box.calls[0].title, QStringLiteral("RunFile: Errore di esecuzione"));
    EXPECT_EQ(box.calls[0].style, vb::Critical);
    EXPECT_TRUE(launcher.requests.empty());

    // A document the desktop cannot open: no association.
    QFile f(cartella.filePath(QStringLiteral("doc.xyz")));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.close();
    // The file exists but the launcher reports failure. RunFile turns this into
    // NessunaAssociazione, and the message ends with the working folder passed in.
    launcher.result.ok = false;
    EXPECT_EQ(RunFile(nullptr, f.fileName(), QString(), cartella.path()), EsitoShell::NessunaAssociazione);
    ASSERT_EQ(box.calls.size(), 2u);
    EXPECT_TRUE(box.calls[1].text.startsWith(QStringLiteral("Il sistema in uso non presenta alcuna associazione")));
    EXPECT_TRUE(box.calls[1].text.endsWith(QStringLiteral("Cartella: '") + cartella.path() + QStringLiteral("'\r")));

    launcher.result.ok = true;
    // Success is a result above 32, with no message box and one Open request.
    EXPECT_GT(RunFile(nullptr, f.fileName(), QString(), QString()), 32);
    EXPECT_EQ(box.calls.size(), 2u);
    EXPECT_EQ(launcher.requests.back().kind, LaunchRequest::Open);
}

TEST_F(GestRegTest, PathAndTextHelpers)
{
    QString senza = QStringLiteral("/a/b.txt");
    // A path without quotes is returned unchanged.
    EXPECT_EQ(RacchiudiVirgolette(senza), QStringLiteral("/a/b.txt"));
    QString con = QStringLiteral("\"/a b/c\"");
    // A quoted path gets every double quote doubled, and the argument itself is changed as well as
    // returned.
    EXPECT_EQ(RacchiudiVirgolette(con), QStringLiteral("\"\"/a b/c\"\""));
    EXPECT_EQ(con, QStringLiteral("\"\"/a b/c\"\""));
    // CartellaSuperiore drops a trailing separator. A name with no separator gives an empty
    // string.
    EXPECT_EQ(CartellaSuperiore(QStringLiteral("/a/b/")), QStringLiteral("/a/b"));
    EXPECT_EQ(CartellaSuperiore(QStringLiteral("nome")), QString());
    EXPECT_EQ(TagliaAlNullo(QString(QStringLiteral("ab") + QChar(0) + QStringLiteral("cd"))), QStringLiteral("ab"));
    EXPECT_TRUE(LeggiCartellaWindows().endsWith(QLatin1Char('/')));
    // TrovaEseguibile reports failure as text: a line starting with '#' that tells a missing
    // folder from a missing file, followed by the path.
    EXPECT_EQ(TrovaEseguibile(QStringLiteral("/no/such/folder/x.txt")), QStringLiteral("#Percorso non trovato\n/no/such/folder/x.txt"));
    EXPECT_EQ(TrovaEseguibile(config.filePath(QStringLiteral("x.txt"))),
              QStringLiteral("#File non trovato\n") + config.filePath(QStringLiteral("x.txt")));
}

TEST_F(GestRegTest, VersionTextOfTheProgram)
{
    const QString vecchia = QCoreApplication::applicationVersion();
    for (auto [versione, testo] : {std::pair{"1.2.0.5", "010205"}, std::pair{"3.0.150.122", "0300150122"}}) {
        QCoreApplication::setApplicationVersion(QString::fromLatin1(versione));
        EXPECT_EQ(LeggiVersioneFile(QCoreApplication::applicationFilePath()), QString::fromLatin1(testo));
    }
    // The version is put back before the last check so later tests see the original.
    QCoreApplication::setApplicationVersion(vecchia);
    // A folder has no version, so the result is an empty string.
    EXPECT_EQ(LeggiVersioneFile(config.path()), QString());
}

} // namespace
