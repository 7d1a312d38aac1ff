/*
 * Checks the shell's file helpers: splitting and testing paths, turning system errors into
 * run-time error numbers and those numbers into messages and outcomes, and opening a file by mode
 * with its questions. It also covers choosing a new export name when a file is in use, and the
 * waiting loops that delete a file or wait for it to fill. Message boxes are caught by
 * ScriptedMsgBox, and the cases expect the answers queued with answer() in order. The clock is set
 * through FakeClock or Clock::imposta, and waits are checked as milliseconds counted in waitedMs.
 */
#include "shell/Global.h"
#include "shell/SubFile.h"

#include "common/Seams.h"

#include <QDir>
#include <QFile>
#include <QStorageInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <cerrno>
#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <unistd.h>

namespace {

// Writes `byte` bytes of 'x', replacing the file. Sizes matter where AttendiFile needs more than
// 100 bytes.
void scrivi(const QString &percorso, int byte)
{
    QFile f(percorso);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(QByteArray(byte, 'x'));
}

// A file this process cannot write: read-only for a normal user, immutable for root.
class FileProtetto {
public:
    // Mode bits alone stop a normal user, but root ignores them. So the immutable flag is tried
    // only when the file is still writable and the process is root.
    explicit FileProtetto(const QString &percorso) : percorso_(percorso)
    {
        scrivi(percorso, 10);
        QFile::setPermissions(percorso, QFileDevice::ReadOwner);
        if (scrivibile() && geteuid() == 0)
            impostaImmutabile(true);
    }
    // The flag is cleared before the write bit comes back, because an immutable file can be
    // neither changed nor deleted, and the temporary folder could not be removed.
    ~FileProtetto()
    {
        impostaImmutabile(false);
        QFile::setPermissions(percorso_, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    }
    // Tries a real open for writing instead of reading the mode bits, because for root the bits do
    // not decide.
    bool scrivibile() const
    {
        const int fd = ::open(QFile::encodeName(percorso_).constData(), O_WRONLY);
        if (fd >= 0)
            ::close(fd);
        return fd >= 0;
    }

private:
    // An open for reading is enough for the flag ioctls. If the open or FS_IOC_GETFLAGS fails,
    // nothing changes, and scrivibile then lets the test skip itself.
    void impostaImmutabile(bool on)
    {
        const int fd = ::open(QFile::encodeName(percorso_).constData(), O_RDONLY);
        if (fd < 0)
            return;
        int flags = 0;
        if (::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0) {
            flags = on ? (flags | FS_IMMUTABLE_FL) : (flags & ~FS_IMMUTABLE_FL);
            ::ioctl(fd, FS_IOC_SETFLAGS, &flags);
        }
        ::close(fd);
    }
    QString percorso_;
};

} // namespace

TEST(PathSplitters, NamesFoldersExtensionsAndFinalSeparator)
{
    // Extensions and names are taken after trimming, after the last '.' or separator. NomeFile
    // needs a separator and drops enclosing quotes; with its third argument it cuts at the first
    // '.', so "nome.b.c" gives "nome".
    EXPECT_EQ(EstensioneFile(" archivio.dati.csv "), "csv");
    EXPECT_EQ(EstensioneFile("senza"), "");
    EXPECT_EQ(NomeFile("/tmp/cartella/file.txt"), "file.txt");
    EXPECT_EQ(NomeFile("file.txt"), "") << "no separator, no name";
    EXPECT_EQ(NomeFile("/a/\"nome.b.c\""), "nome.b.c");
    EXPECT_EQ(NomeFile("/a/nome.b.c", "/", true), "nome");
    EXPECT_EQ(NomeFile("C:\\dir\\x.exe", "\\"), "x.exe");
    EXPECT_EQ(CartellaFile(" /tmp/cartella/file.txt "), "/tmp/cartella/");
    EXPECT_EQ(CartellaFile("file.txt"), "file.txt");

    struct Caso { QString percorso; bool aggiungi; QString risultato; };
    const Caso casi[] = {
        {" /tmp ", true, "/tmp/"}, {"/tmp/", true, "/tmp/"}, {".", true, "."}, {"..", true, ".."},
        {"/tmp/", false, "/tmp"},  {"/tmp", false, "/tmp"},  {"   ", true, ""},
    };
    // SeparatoreFinale trims the caller's string in place, then adds or drops the final '/'. "."
    // and ".." are left as they are, and a blank path gives an empty one.
    for (const Caso &c : casi) {
        QString p = c.percorso;
        EXPECT_EQ(SeparatoreFinale(p, c.aggiungi), c.risultato) << c.percorso.toStdString();
        EXPECT_EQ(p, c.percorso.trimmed()) << "the caller's path is trimmed in place";
    }
}

TEST(Existence, FilesFoldersQuotesAndWildcards)
{
    QTemporaryDir dir;
    const QString file = dir.filePath("a b.txt");
    scrivi(file, 5);
    QDir(dir.path()).mkdir("sotto");
    const QString cartella = dir.filePath("sotto");

    EXPECT_TRUE(EsisteFile(file));
    EXPECT_TRUE(EsisteFile(cartella));
    EXPECT_TRUE(EsisteFile(dir.filePath("*.txt")));
    EXPECT_FALSE(EsisteFile(dir.filePath("*.csv")));
    EXPECT_FALSE(EsisteFile("   "));
    EXPECT_FALSE(EsisteFile(dir.filePath("manca")));

    ScriptedMsgBox box;
    QString quotato = "\"" + file + "\"";
    // Here EsistePercorso also strips the enclosing quotes from the caller's variable.
    EXPECT_TRUE(EsistePercorso(quotato, vbAttr::Normal, true));
    EXPECT_EQ(quotato, file);

    struct Caso { QString percorso; int attributi; bool atteso; };
    const Caso casi[] = {
        {cartella, vbAttr::Normal, false},       {cartella, vbAttr::Directory, true},
        {cartella + "/", vbAttr::Normal, true},   {dir.filePath("manca"), vbAttr::Directory, false},
        {file + "/", vbAttr::Normal, false},      {"", vbAttr::Normal, false},
        {dir.filePath("manca/x.txt"), vbAttr::Normal, false},
    };
    // A folder passes only with the Directory attribute or a final '/'. A file written with a
    // final '/' does not pass, nor does a path under a missing folder.
    for (const Caso &c : casi) {
        QString p = c.percorso;
        EXPECT_EQ(EsistePercorso(p, c.attributi, true), c.atteso) << c.percorso.toStdString();
    }
    EXPECT_TRUE(box.calls.empty());
}

TEST(FileErrors, MessagesButtonsAndResults)
{
    const QString drive = QStorageInfo("/tmp").rootPath();
    struct Caso { int numero; QString testo; int stile; int risposta; int esito; };
    const Caso casi[] = {
        {52, "Il nome dell'archivio non è corretto.", 48, vb::OK, esitoFile::Rinuncia},
        {54, "L'archivio non si può aprire per quel tipo di accesso.", 48, vb::OK, esitoFile::Rinuncia},
        {57, "Errore di I/O sul DEVICE del file   " + drive, 53, vb::Retry, esitoFile::Riprova},
        {61, "Non c'è più spazio sul disco   " + drive, 53, vb::Cancel, esitoFile::Rinuncia},
        {62, "L'archivio ha un fine-file non standard,\no è stata fatta una lettura oltre la fine.", 48, vb::OK,
         esitoFile::Rinuncia},
        {64, "Il nome dell'archivio non è corretto.", 48, vb::OK, esitoFile::Rinuncia},
        {68, "Questo device non e' utilizzabile   " + drive, 48, vb::Ignore, esitoFile::Ignora},
        {71, "Il disco non è pronto   " + drive, 53, vb::Retry, esitoFile::Riprova},
        {75, "Errore di accesso al percorso/file", 48, vb::Yes, esitoFile::Altro},
    };
    // Each number has its own text, box style and title, "Errori su  " plus the path. The button
    // pressed is kept in glRisposta and turned into the outcome: Retry gives Riprova, Ignore gives
    // Ignora, OK and Cancel give Rinuncia, and Yes on 75 gives Altro.
    for (const Caso &c : casi) {
        ScriptedMsgBox box;
        box.answer(c.risposta);
        EXPECT_EQ(ErroriFile(c.numero, "/tmp/dati.csv"), c.esito) << c.numero;
        ASSERT_EQ(box.calls.size(), 1u) << c.numero;
        EXPECT_EQ(box.calls[0].text, c.testo) << c.numero;
        EXPECT_EQ(box.calls[0].style, c.stile) << c.numero;
        EXPECT_EQ(box.calls[0].title, "Errori su  /tmp/dati.csv") << c.numero;
        EXPECT_EQ(glRisposta, c.risposta);
    }

    ScriptedMsgBox box;
    box.answer(vb::Cancel);
    EXPECT_EQ(ErroriFile(76, "/tmp/manca/dati.csv"), esitoFile::Rinuncia);
    ASSERT_EQ(box.calls.size(), 1u);
    EXPECT_EQ(box.calls[0].text, "Questo percorso non esiste.");
    EXPECT_EQ(box.calls[0].title, "Errori su  /tmp/manca") << "the title names the folder";

    EXPECT_EQ(ErroriFile(55, "/tmp/x"), esitoFile::InUso);
    EXPECT_EQ(ErroriFile(70, "/tmp/x"), esitoFile::InUso);
    EXPECT_EQ(ErroriFile(53, "/tmp/x"), esitoFile::Altro);
    EXPECT_EQ(box.calls.size(), 1u) << "no message for in-use and unlisted errors";
}

TEST(FileErrors, SystemErrorsMapOntoTheRunTimeNumbers)
{
    QTemporaryDir dir;
    // ENOENT gives 53 when the folder exists and only the file is missing, and 76 when the folder
    // itself is missing. EACCES maps to 70, one of the in-use numbers.
    EXPECT_EQ(NumeroErroreFile(ENOENT, dir.filePath("manca.txt")), 53);
    EXPECT_EQ(NumeroErroreFile(ENOENT, dir.filePath("manca/x.txt")), 76);
    EXPECT_EQ(NumeroErroreFile(EACCES, "/x"), 70);
    EXPECT_EQ(NumeroErroreFile(ENOSPC, "/x"), 61);
    EXPECT_EQ(NumeroErroreFile(EIO, "/x"), 57);
    EXPECT_EQ(NumeroErroreFile(EISDIR, "/x"), 75);
    EXPECT_EQ(NumeroErroreFile(ENOMEDIUM, "/x"), 71);
    EXPECT_EQ(NumeroErroreFile(EXDEV, "/x"), 75) << "an unlisted error still shows a message";
}

TEST(OpenFile, RefusedNamesAndFileErrors)
{
    QTemporaryDir dir;
    QFile f;
    {
        ScriptedMsgBox box;
        // A '?' in the name, or a blank name, is refused before any open: the result is 0, the
        // "Nome errato" message is shown, and f stays closed.
        EXPECT_EQ(VerificaNomeArchivio(dir.filePath("a?b.txt"), f, modoFile::Output), 0);
        EXPECT_EQ(VerificaNomeArchivio("  ", f, modoFile::Output), 0);
        ASSERT_EQ(box.calls.size(), 2u);
        EXPECT_EQ(box.calls[0].text, "Il nome dell'archivio " + dir.filePath("a?b.txt") + " non e' corretto");
        EXPECT_EQ(box.calls[0].title, "Nome errato");
        EXPECT_EQ(box.calls[0].style, 48);
        EXPECT_FALSE(f.isOpen());
    }
    {
        // A missing folder: Retry tries again, Cancel gives up.
        ScriptedMsgBox box;
        // Retry repeats the open and the question comes back; the second answer, Cancel, gives up
        // with 0.
        box.answer(vb::Retry).answer(vb::Cancel);
        EXPECT_EQ(VerificaNomeArchivio(dir.filePath("manca/x.csv"), f, modoFile::Output), 0);
        ASSERT_EQ(box.calls.size(), 2u);
        EXPECT_EQ(box.calls[1].text, "Questo percorso non esiste.");
        EXPECT_EQ(box.calls[1].title, "Errori su  " + dir.filePath("manca"));
    }
    {
        ScriptedMsgBox box;
        EXPECT_EQ(VerificaNomeArchivio(dir.path(), f, modoFile::Output), 0) << "a folder is no file";
        ASSERT_EQ(box.calls.size(), 1u);
        EXPECT_EQ(box.calls[0].text, "Errore di accesso al percorso/file");
    }
    {
        ScriptedMsgBox box;
        EXPECT_EQ(VerificaNomeArchivio(dir.filePath("x.csv"), f, 7), 0);
        EXPECT_EQ(VerificaNomeArchivio(dir.filePath("manca.csv"), f, modoFile::Input), 0);
        EXPECT_TRUE(box.calls.empty()) << "a missing input file has no message of its own";
    }
}

TEST(OpenFile, PermissionDeniedCountsAsInUse)
{
    QTemporaryDir dir;
    const QString percorso = dir.filePath("protetto.csv");
    FileProtetto protetto(percorso);
    // Skipped when neither the mode bits nor the immutable flag stop this process, since then
    // nothing is refused.
    if (protetto.scrivibile())
        GTEST_SKIP() << "this user can write any file";
    ScriptedMsgBox box;
    QFile f;
    // The result -1 sets a busy file apart from the 0 of a refused one.
    EXPECT_EQ(VerificaNomeArchivio(percorso, f, modoFile::Output), -1);
    EXPECT_TRUE(box.calls.empty());
    EXPECT_FALSE(f.isOpen());
}

TEST(OpenFile, ModesAndQuestions)
{
    QTemporaryDir dir;
    const QString percorso = dir.filePath("dati.txt");
    QFile f;
    ScriptedMsgBox box;

    box.answer(vb::No);
    // With the two 1 arguments, it asks before creating a missing file and, later, before
    // replacing an existing one. No gives 0 and leaves the disk as it was.
    EXPECT_EQ(VerificaNomeArchivio(percorso, f, modoFile::Output, 1, 1), 0);
    EXPECT_EQ(box.calls.back().text, "L'archivio " + percorso + " non esiste.\nLo vuoi creare?");
    EXPECT_EQ(box.calls.back().title, "Archivio inesistente");
    EXPECT_EQ(box.calls.back().style, 52);
    EXPECT_FALSE(QFile::exists(percorso));

    box.answer(vb::Yes);
    ASSERT_EQ(VerificaNomeArchivio(percorso, f, modoFile::Output, 1, 1), 1);
    f.write("abc");
    f.close();

    box.answer(vb::No);
    EXPECT_EQ(VerificaNomeArchivio(percorso, f, modoFile::Output, 1, 1), 0);
    EXPECT_EQ(box.calls.back().text, "L'archivio " + percorso + " esiste gia'.\nLo vuoi sostituire?");
    EXPECT_EQ(box.calls.back().title, "Archivio esistente");

    // Append adds to the end, and Input reads from the start. Output without the question empties
    // the file, as the sizes and contents show.
    ASSERT_EQ(VerificaNomeArchivio(percorso, f, modoFile::Append), 1);
    f.write("def");
    f.close();
    ASSERT_EQ(VerificaNomeArchivio(percorso, f, modoFile::Input), 1);
    EXPECT_EQ(f.readAll(), "abcdef");
    EXPECT_EQ(f.fileName(), percorso);
    ASSERT_EQ(VerificaNomeArchivio(percorso, f, modoFile::Output), 1);
    f.close();
    EXPECT_EQ(QFileInfo(percorso).size(), 0) << "output replaces the old file";
}

TEST(ExportFile, FileInUseOffersATimeStampedName)
{
    QTemporaryDir dir;
    const QString percorso = dir.filePath("EXPGDistinte.csv");
    scrivi(percorso, 10);
    // A '.~lock.' file with the name and a '#' beside it is what marks the export file as open.
    scrivi(dir.filePath(".~lock.EXPGDistinte.csv#"), 10); // the spreadsheet holds it open
    FakeClock orologio(QDateTime(QDate(2024, 2, 1), QTime(15, 30, 5)));
    QFile f;

    {
        ScriptedMsgBox box;
        // After No the same question returns; Cancel, the second answer, ends with false.
        box.answer(vb::No).answer(vb::Cancel);
        QString p = percorso;
        EXPECT_FALSE(PreparaFileEsportazione(p, f));
        ASSERT_EQ(box.calls.size(), 2u) << "No asks again about the same file";
        EXPECT_EQ(box.calls[0].text, "Il file \n" + percorso
                                         + "\nè già aperto\n\nNe apro uno nuovo? Altrimenti prima chiudilo");
        EXPECT_EQ(box.calls[0].title, "FILE GIA' APERTO");
        EXPECT_EQ(box.calls[0].style, 291);
        EXPECT_EQ(glRisposta, vb::Cancel);
        EXPECT_EQ(p, percorso);
        EXPECT_FALSE(f.isOpen());
    }
    {
        ScriptedMsgBox box;
        box.answer(vb::Yes);
        QString p = percorso;
        EXPECT_TRUE(PreparaFileEsportazione(p, f));
        // Yes adds '_' and the clock's time as yyMMddHHmmss before the extension: the set day and
        // 15:30:05 give 240201153005.
        EXPECT_EQ(p, dir.filePath("EXPGDistinte_240201153005.csv"));
        EXPECT_TRUE(f.isOpen());
        EXPECT_EQ(f.fileName(), p);
    }
    {
        ScriptedMsgBox box;
        QString libero = dir.filePath("altro.csv");
        EXPECT_TRUE(PreparaFileEsportazione(libero, f));
        EXPECT_TRUE(box.calls.empty());
    }
}

TEST(WaitAndDelete, CancellaFileRetriesUntilTheTimeOut)
{
    QTemporaryDir dir;
    // The clock starts two seconds before midnight, so the time-out has to be measured across the
    // change of day.
    FakeClock orologio(QDateTime(QDate(2024, 2, 1), QTime(23, 59, 58))); // spans midnight
    // gmAttesaFile is the default wait, taken when the caller passes a negative one.
    gmAttesaFile = 1;

    CancellaFile(dir.filePath("manca.txt"), 5);
    EXPECT_EQ(orologio.waitedMs, 0) << "a missing file returns at once";

    const QString file = dir.filePath("via.txt");
    scrivi(file, 3);
    CancellaFile(file);
    EXPECT_FALSE(QFile::exists(file));
    EXPECT_EQ(orologio.waitedMs, 0);

    // A folder cannot be deleted as a file: the loop gives up after (1 + 1) * 5 s.
    int attesa = -1;
    CancellaFile(dir.path(), attesa);
    EXPECT_EQ(attesa, 1) << "a negative wait takes the default in the caller's variable";
    EXPECT_GT(orologio.waitedMs, 10000);
    EXPECT_LE(orologio.waitedMs, 10200);
    EXPECT_TRUE(QDir(dir.path()).exists());
    gmAttesaFile = 0;
}

TEST(WaitAndDelete, AttendiFileWaitsForMoreThanAHundredBytes)
{
    QTemporaryDir dir;
    const QString file = dir.filePath("stampa.pdf");
    gmAttesaFile = 1;
    {
        FakeClock orologio(QDateTime(QDate(2024, 2, 1), QTime(10, 0)));
        EXPECT_TRUE(AttendiFile("  ", 0.0));

        scrivi(file, 100);
        double attesa = 0;
        // A zero wait still runs one 5 s round. Exactly 100 bytes is not more than 100, so the
        // file never counts as ready.
        EXPECT_FALSE(AttendiFile(file, attesa)) << "100 bytes are not enough";
        EXPECT_GT(orologio.waitedMs, 5000);
        EXPECT_LE(orologio.waitedMs, 5200);

        orologio.waitedMs = 0;
        attesa = -1;
        // A negative wait takes gmAttesaFile's 1, written back, and the time-out grows to (1 + 1)
        // * 5 s against the (0 + 1) * 5 s before.
        EXPECT_FALSE(AttendiFile(file, attesa));
        EXPECT_EQ(attesa, 1);
        EXPECT_GT(orologio.waitedMs, 10000);
        EXPECT_LE(orologio.waitedMs, 10200);
    }
    {
        // The file grows while the loop waits.
        QDateTime adesso(QDate(2024, 2, 1), QTime(10, 0));
        int atteso = 0;
        // Clock::imposta takes the time source and the wait step. This step moves time on and
        // grows the file to 101 bytes once 2000 ms are waited, and AttendiFile must stop right
        // after that wait.
        Clock::imposta({[&] { return adesso; }, [&](int ms) {
                            atteso += ms;
                            adesso = adesso.addMSecs(ms);
                            if (atteso == 2000)
                                scrivi(file, 101);
                        }});
        EXPECT_TRUE(AttendiFile(file, 0.0));
        EXPECT_EQ(atteso, 2000);
        Clock::ripristina();
    }
    gmAttesaFile = 0;
}
