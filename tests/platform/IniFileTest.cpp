/*
 * Exercises ini::Leggi and ini::Scrivi on files written byte for byte into a fresh temporary
 * folder for each test. Each result is checked either by reading it back or by comparing the raw
 * bytes on disk. The cases cover section and key lookup that ignores case, keeping the file's line
 * ends and encoding, in-place replacement, line breaks inside values, file modes, writes that run
 * out of room, and the registry values kept in the config folder.
 */
#include "common/CartellaPiena.h"
#include "platform/IniFile.h"
#include "platform/Paths.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <cerrno>
#include <sys/stat.h>

namespace {

// A file that cannot be opened reads as an empty array, so a missing file compares equal to an
// empty one.
QByteArray LeggiByte(const QString &percorso)
{
    QFile f(percorso);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// ASSERT_TRUE inside a void helper ends only this helper on failure, not the calling test.
void ScriviByte(const QString &percorso, const QByteArray &dati)
{
    QFile f(percorso);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(dati);
}

// dir must stay declared before file: members are initialised in declaration order, and file calls
// dir.filePath. No test has written to file yet, so the first Scrivi creates it.
class IniFileTest : public ::testing::Test {
protected:
    QTemporaryDir dir;
    QString file = dir.filePath(QStringLiteral("prova.ini"));
};

TEST_F(IniFileTest, ReadsLikePrivateProfile)
{
    // The content holds a comment line, blanks around '=', a duplicate key that differs only in
    // case, a quoted value, an empty value, a ';' inside a value, a second section whose name
    // matches the first apart from case, and a 200-character value.
    ScriviByte(file,
               "; comment line\r\n"
               "[Path]\r\n"
               "File = /base/one  \r\n"
               "file=/base/second\r\n"
               "Quoted=\"  spaced  \"\r\n"
               "Empty=\r\n"
               "Semi=ABC;note\r\n"
               "\r\n"
               "[PATH]\r\n"
               "Other=later section\r\n"
               "[next]\r\n"
               "Long=" + QByteArray(200, 'x') + "\r\n");
    // std::nullopt means the key was not found, while an empty QString means the key is present
    // with an empty value.
    struct Caso { const char *sezione, *chiave; std::optional<QString> atteso; };
    // Values come back as written after '=', with their quotes and their blanks on both sides.
    // With the default limit, a 200-character value comes back cut to 149 characters.
    const Caso casi[] = {
        {"PATH", "FILE", QStringLiteral(" /base/one  ")},    // any case, first duplicate wins
        {"path", "quoted", QStringLiteral("\"  spaced  \"")},
        {"PATH", "Empty", QString()},
        {"PATH", "Semi", QStringLiteral("ABC;note")},       // no comments inside values here
        {"PATH", "Missing", std::nullopt},
        {"Missing", "File", std::nullopt},
        {"NEXT", "long", QString(149, QLatin1Char('x'))},
    };
    for (const Caso &c : casi) {
        SCOPED_TRACE(std::string(c.sezione) + "/" + c.chiave);
        EXPECT_EQ(ini::Leggi(file, c.sezione, c.chiave), c.atteso);
    }
    // A limit of 0 lifts the cut, so all 200 characters come back.
    EXPECT_EQ(ini::Leggi(file, "next", "long", 0)->size(), 200);
    EXPECT_EQ(ini::Leggi(dir.filePath("none.ini"), "PATH", "FILE"), std::nullopt);
}

TEST_F(IniFileTest, LinesEndedByACarriageReturnAloneAreLines)
{
    // Every line here ends with a lone CR, and so does the last one.
    ScriviByte(file, "[Path]\rFile=/base/\rWork=/work/\r[Other]\rKey=1\r");
    EXPECT_EQ(ini::Leggi(file, "PATH", "FILE"), QStringLiteral("/base/"));
    EXPECT_EQ(ini::Leggi(file, "path", "work"), QStringLiteral("/work/"));
    EXPECT_EQ(ini::Leggi(file, "other", "key"), QStringLiteral("1"));
    // A write keeps the file's own line ends.
    ASSERT_TRUE(ini::Scrivi(file, "Path", "New", "x"));
    // New=x goes after the last key of [Path] and before [Other], ended by a lone CR like the
    // lines around it.
    EXPECT_EQ(LeggiByte(file), QByteArray("[Path]\rFile=/base/\rWork=/work/\rNew=x\r[Other]\rKey=1\r"));
}

TEST_F(IniFileTest, WriteCreatesFileAndSectionThenReplacesInPlace)
{
    ASSERT_TRUE(ini::Scrivi(file, "BASE", "POSIZ", "2"));
    // A file the write creates gets LF line ends. A missing section is added at the end of the
    // file.
    EXPECT_EQ(LeggiByte(file), QByteArray("[BASE]\nPOSIZ=2\n"));
    ASSERT_TRUE(ini::Scrivi(file, "Other", "Key", "v"));
    EXPECT_EQ(LeggiByte(file), QByteArray("[BASE]\nPOSIZ=2\n[Other]\nKey=v\n"));

    // The last line has no line end, and the section names differ in case from the ones written
    // below.
    const QByteArray prima =
        "; settings\r\n"
        "[base]\r\n"
        "Posiz=1 ; last search\r\n"
        "Operatore=rossi\r\n"
        "posiz=9\r\n"
        "\r\n"
        "[STAMPA]\r\n"
        "TIPO=V";
    ScriviByte(file, prima);
    // Only the first Posiz is replaced, matched ignoring case. The key keeps its spelling in the
    // file, the "; last search" text after the old value is dropped, and the later duplicate
    // posiz=9 is left alone.
    ASSERT_TRUE(ini::Scrivi(file, "BASE", "POSIZ", "3"));
    // A new key goes after the section's last key line, before the blank line that separates the
    // sections.
    ASSERT_TRUE(ini::Scrivi(file, "BASE", "NUOVA", "x"));
    // Since TIPO=V had no line end, the write ends it with CRLF before adding ZOOM=100.
    ASSERT_TRUE(ini::Scrivi(file, "stampa", "ZOOM", "100"));
    EXPECT_EQ(LeggiByte(file), QByteArray(
        "; settings\r\n"
        "[base]\r\n"
        "Posiz=3\r\n"
        "Operatore=rossi\r\n"
        "posiz=9\r\n"
        "NUOVA=x\r\n"
        "\r\n"
        "[STAMPA]\r\n"
        "TIPO=V\r\n"
        "ZOOM=100\r\n"));
}

TEST_F(IniFileTest, ALineBreakInAValueAddsNoLines)
{
    // Each line break in the value becomes one space, a CRLF pair included, so the value stays on
    // one line.
    ASSERT_TRUE(ini::Scrivi(file, "A", "K", "one\n[PATH]\r\nFILE=/x"));
    EXPECT_EQ(ini::Leggi(file, "A", "K"), QStringLiteral("one [PATH] FILE=/x"));
    // The text that looked like a section header never became one.
    EXPECT_EQ(ini::Leggi(file, "PATH", "FILE"), std::nullopt);
}

// A settings file may hold the mail password: one a write makes, the registry's too, is its
// owner's alone whatever the umask, and a rewrite keeps the mode the file has.
TEST_F(IniFileTest, SettingsFilesAreReadableByTheirOwnerOnly)
{
    // Both the Owner and the User flags are expected, with no group or other bits.
    const QFile::Permissions soloProprietario = QFile::ReadOwner | QFile::WriteOwner | QFile::ReadUser | QFile::WriteUser;
    // Under a umask of 022 a plain file creation would leave group and others able to read the
    // file.
    const mode_t maschera = ::umask(022);
    const QByteArray config = qgetenv("XDG_CONFIG_HOME");
    // The registry file is placed under XDG_CONFIG_HOME, so it is redirected into the temporary
    // folder.
    qputenv("XDG_CONFIG_HOME", dir.path().toLocal8Bit());
    ASSERT_TRUE(ini::Scrivi(file, "EMAIL", "SERVER", "mail.example.com"));
    EXPECT_EQ(QFile::permissions(file), soloProprietario);
    ASSERT_TRUE(ini::Scrivi(file, "EMAIL", "PASSWD", "segreta"));
    EXPECT_EQ(QFile::permissions(file), soloProprietario);
    ASSERT_TRUE(RegistryScrivi("Software\\Prog", "Valore", "1"));
    EXPECT_EQ(QFile::permissions(RegistryFile()), soloProprietario);
    ASSERT_TRUE(RegistryScrivi("Software\\Prog", "Valore", "2"));
    EXPECT_EQ(QFile::permissions(RegistryFile()), soloProprietario);
    qputenv("XDG_CONFIG_HOME", config);
    ::umask(maschera);
}

// A write that does not fit (a full disk, or room for part of the file) leaves the file as it was,
// says why, and leaves nothing beside it. Once there is room the same write goes through, into the
// file a link names.
TEST_F(IniFileTest, AWriteThatDoesNotFitLeavesTheFileWhole)
{
    // lascia is called just before each write and libera just after it, so the reads and checks
    // below run with room to spare.
    CartellaPiena piena;
    piena.libera();
    const QString impostazioni = piena.percorso() + QStringLiteral("quorvan.ini");
    QByteArray prima = "[PATH]\nFILE=/base/\n[STAMPA]\n";
    // Forty keys make the file larger than a one-block write.
    for (int i = 0; i < 40; ++i)
        prima += "CHIAVE" + QByteArray::number(i) + "=valore\n";
    ScriviByte(impostazioni, prima);
    struct Caso {
        const char *nome;
        rlim_t spazio;
        QString valore;
    };
    const Caso casi[] = {
        {"no room at all", 0, QStringLiteral("1")},
        {"room for part of it", 4096, QString(20000, QLatin1Char('x'))},
    };
    for (const Caso &c : casi) {
        SCOPED_TRACE(c.nome);
        int errore = 0;
        // spazio is an rlim_t and the failure expected is EFBIG, so the amount left is a limit on
        // file size.
        piena.lascia(c.spazio);
        const bool scritto = ini::Scrivi(impostazioni, "BASE", "CHIAVE", c.valore, &errore);
        piena.libera();
        EXPECT_FALSE(scritto);
        EXPECT_EQ(errore, EFBIG);
        EXPECT_EQ(LeggiByte(impostazioni), prima);
        EXPECT_EQ(ini::Leggi(impostazioni, "PATH", "FILE"), QStringLiteral("/base/"));
        // A write that fails leaves no second file in the folder.
        EXPECT_EQ(piena.file(), QStringList{QStringLiteral("quorvan.ini")});
    }
    const QString collegamento = dir.filePath(QStringLiteral("collegato.ini"));
    ASSERT_TRUE(QFile::link(impostazioni, collegamento));
    // Writing through a symlink updates the file it points to and leaves the link in place.
    ASSERT_TRUE(ini::Scrivi(collegamento, "BASE", "CHIAVE", QString(20000, QLatin1Char('x'))));
    EXPECT_TRUE(QFileInfo(collegamento).isSymLink());
    // A limit of 0 is passed so the full 20000 characters can be compared.
    EXPECT_EQ(ini::Leggi(impostazioni, "BASE", "CHIAVE", 0)->size(), 20000);
    // The keys already in the file survive the rewrite.
    EXPECT_EQ(ini::Leggi(impostazioni, "STAMPA", "CHIAVE39"), QStringLiteral("valore"));
    EXPECT_EQ(piena.file(), QStringList{QStringLiteral("quorvan.ini")});
}

TEST_F(IniFileTest, KeepsTheEncodingTheFileHad)
{
    // "Città" and "€" in Windows-1252: read as such, and written back in it.
    ScriviByte(file, "[A]\nLuogo=Citt\xE0\nEuro=\x80\n");
    EXPECT_EQ(ini::Leggi(file, "A", "Luogo"), QStringLiteral("Città"));
    EXPECT_EQ(ini::Leggi(file, "A", "Euro"), QStringLiteral("€"));
    ASSERT_TRUE(ini::Scrivi(file, "A", "Nuovo", QStringLiteral("perché €")));
    // The new value is encoded the same way as the lines already in the file.
    EXPECT_EQ(LeggiByte(file), QByteArray("[A]\nLuogo=Citt\xE0\nEuro=\x80\nNuovo=perch\xE9 \x80\n"));

    // UTF-8 with its mark stays UTF-8 with its mark.
    ScriviByte(file, "\xEF\xBB\xBF[A]\nLuogo=Citt\xC3\xA0\n");
    EXPECT_EQ(ini::Leggi(file, "a", "luogo"), QStringLiteral("Città"));
    ASSERT_TRUE(ini::Scrivi(file, "A", "Euro", QStringLiteral("€")));
    // The mark stays at the start and the new value is written as UTF-8.
    EXPECT_EQ(LeggiByte(file), QByteArray("\xEF\xBB\xBF[A]\nLuogo=Citt\xC3\xA0\nEuro=\xE2\x82\xAC\n"));
}

TEST_F(IniFileTest, RegistryValuesLiveInTheConfigFolder)
{
    const QByteArray prima = qgetenv("XDG_CONFIG_HOME");
    qputenv("XDG_CONFIG_HOME", dir.path().toLocal8Bit());
    // The config folder is XDG_CONFIG_HOME followed by a program folder.
    EXPECT_EQ(Paths::cartellaWindows(), dir.path() + QStringLiteral("/quorvan/"));
    // The third argument is what comes back when the value is missing.
    EXPECT_EQ(RegistryLeggi("Software\\Prog\\Impostazioni", "ExeRun", "nulla"), QStringLiteral("nulla"));
    ASSERT_TRUE(RegistryScrivi("Software\\Prog\\Impostazioni", "ExeRun", QString(200, QLatin1Char('9'))));
    // Key paths and value names match ignoring case, and a 200-character value comes back whole.
    EXPECT_EQ(RegistryLeggi("software\\prog\\impostazioni", "exerun"), QString(200, QLatin1Char('9')));
    EXPECT_TRUE(QFile::exists(dir.path() + QStringLiteral("/quorvan/registry.ini")));
    qputenv("XDG_CONFIG_HOME", prima);
}

} // namespace
