// The structure check run apart from the opening: writes into a file wait until it knows the file
// sound, a damaged file takes no write of any kind, the other files of the workspace are not held,
// and a file the check could not read (busy, a journal to roll back, gone, replaced) is not called
// damaged.
#include "DaoFixture.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QFileInfo>
#include <sqlite3.h>

using namespace dao;

namespace {
QByteArray impronta(const QString& file)
{
    QFile f(file);
    f.open(QIODevice::ReadOnly);
    return QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha256);
}

QByteArray contenuto(const QString& file)
{
    QFile f(file);
    f.open(QIODevice::ReadOnly);
    return f.readAll();
}

// Writes over the file in place (the same file, as another program writing into it).
bool sovrascrivi(const QString& file, const QByteArray& dati)
{
    QFile f(file);
    return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(dati) == dati.size();
}

// Another program's connection to a file, holding it in a transaction of its own.
struct AltroProgramma {
    explicit AltroProgramma(const QString& file) { sqlite3_open(QFile::encodeName(file).constData(), &db); }
    ~AltroProgramma() { sqlite3_close(db); }
    int esegui(const char* sql) { return sqlite3_exec(db, sql, nullptr, nullptr, nullptr); }
    sqlite3* db = nullptr;
};

// A file of rows spread over many pages, closed.
void riempi(WorkspacePtr& ws, DatabasePtr db)
{
    db->Execute("CREATE TABLE A(K INTEGER PRIMARY KEY, V TEXT(200))");
    db->Execute("CREATE INDEX A_v ON A(V)");
    ws->BeginTrans();
    for (int i = 0; i < 200; ++i)
        db->Execute("INSERT INTO A VALUES(?, ?)", {i, QString(150, QLatin1Char('a' + i % 26))});
    ws->CommitTrans();
}

// A page in the middle overwritten: the file still opens.
void danneggia(const QString& file)
{
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::ReadWrite));
    ASSERT_GT(f.size(), 8 * 4096);
    f.seek(4 * 4096);
    f.write(QByteArray(4096, '\xA5'));
}
}

TEST_F(DaoFixture, ADamagedFileTakesNoWriteAndTheOtherFilesAreNotHeld)
{
    riempi(ws, create("a.db"));
    create("b.db", {"CREATE TABLE B(K INTEGER)"});
    ws->Close();
    danneggia(path("a.db"));
    const QByteArray prima = impronta(path("a.db"));

    ws = Workspace::Create();
    DatabasePtr a = ws->OpenDatabase(path("a.db"));
    DatabasePtr b = ws->OpenDatabase(path("b.db"));
    FileCheck::Verdict detto;
    a->DeferCheck([&detto](const FileCheck::Verdict& esito) { detto = esito; });
    b->DeferCheck();

    // Not started yet: the other file's write runs its own check and goes through.
    b->Execute("INSERT INTO B VALUES(1)");
    EXPECT_EQ(b->CheckOutcome().outcome, FileCheck::Outcome::Sound);

    const char* scritture[] = {
        "INSERT INTO A VALUES(1000, 'x')",
        "UPDATE A SET V = 'y' WHERE K = 1",
        "DELETE FROM A WHERE K = 2",
        "CREATE TABLE A2(K INTEGER)",
        "CREATE INDEX A_k ON A(K)",
        "DROP INDEX A_v",
        "DROP TABLE A",
    };
    for (const char* sql : scritture) {
        SCOPED_TRACE(sql);
        try {
            a->Execute(QString::fromLatin1(sql));
            ADD_FAILURE() << "written into a damaged file";
        } catch (const Error& e) {
            EXPECT_EQ(e.Number(), errCorrupt);
            EXPECT_TRUE(e.Description().contains(QFileInfo(path("a.db")).absoluteFilePath())) << e.Description().toStdString();
        }
    }
    // In a transaction with the sound file: refused whole, the sound file's part rolled back.
    ws->BeginTrans();
    b->Execute("INSERT INTO B VALUES(2)");
    EXPECT_EQ(errorOf([&] { a->Execute("INSERT INTO A VALUES(1001, 'z')"); }), errCorrupt);
    ws->Rollback();
    EXPECT_EQ(b->OpenRecordset("SELECT K FROM B", dbOpenSnapshot)->RecordCount(), 1);

    EXPECT_EQ(a->CheckOutcome().outcome, FileCheck::Outcome::Damaged);
    EXPECT_FALSE(a->CheckOutcome().reason.isEmpty());
    QCoreApplication::processEvents();
    EXPECT_EQ(detto.outcome, FileCheck::Outcome::Damaged);
    EXPECT_EQ(detto.reason, a->CheckOutcome().reason);
    ws->Close();
    EXPECT_EQ(impronta(path("a.db")), prima) << "the damaged file was written";
    EXPECT_FALSE(QFile::exists(path("a.db-journal")));
}

// Another program holds the files while they are checked: that says nothing about them. A write
// asked for while the damaged file is still held is refused as busy, not as damage; once the
// files are free the first write into each checks it again, and the damaged one takes nothing.
TEST_F(DaoFixture, AFileKeptBusyDuringItsCheckIsCheckedAgainByItsFirstWrite)
{
    riempi(ws, create("a.db"));
    create("b.db", {"CREATE TABLE B(K INTEGER)"});
    ws->Close();
    danneggia(path("a.db"));
    const QByteArray prima = impronta(path("a.db"));

    ws = Workspace::Create();
    DatabasePtr a = ws->OpenDatabase(path("a.db"));
    DatabasePtr b = ws->OpenDatabase(path("b.db"));
    std::vector<FileCheck::Verdict> detti;
    a->DeferCheck([&detti](const FileCheck::Verdict& esito) { detti.push_back(esito); });
    b->DeferCheck();
    {
        AltroProgramma altroA(path("a.db")), altroB(path("b.db"));
        ASSERT_EQ(altroA.esegui("BEGIN EXCLUSIVE"), SQLITE_OK);
        ASSERT_EQ(altroB.esegui("BEGIN EXCLUSIVE"), SQLITE_OK);
        a->StartCheck();
        b->StartCheck();
        for (const DatabasePtr& d : {a, b}) {
            const FileCheck::Verdict esito = d->CheckOutcome();
            EXPECT_EQ(esito.outcome, FileCheck::Outcome::Unknown);
            EXPECT_EQ(esito.error, errLockedByOther);
        }
        QCoreApplication::processEvents();
        ASSERT_EQ(detti.size(), 1u);
        EXPECT_EQ(detti[0].outcome, FileCheck::Outcome::Unknown);

        // Still held: the write checks again, cannot tell, and is told as a busy file.
        EXPECT_EQ(errorOf([&] { a->Execute("DELETE FROM A WHERE K = 3"); }), errLockedByOther);
    }
    EXPECT_EQ(errorOf([&] { a->Execute("DELETE FROM A WHERE K = 3"); }), errCorrupt);
    EXPECT_EQ(errorOf([&] { b->Execute("INSERT INTO B VALUES(1)"); }), 0);
    EXPECT_EQ(a->CheckOutcome().outcome, FileCheck::Outcome::Damaged);
    QCoreApplication::processEvents();
    ASSERT_FALSE(detti.empty());
    EXPECT_EQ(detti.back().outcome, FileCheck::Outcome::Damaged);
    ws->Close();
    EXPECT_EQ(impronta(path("a.db")), prima) << "the damaged file was written";
}

// Another instance killed in the middle of a write leaves its journal beside the file. The check
// rolls it back as any reader of the file does, finds the file sound, and the write goes through
// on the rows as they were before the killed write.
TEST_F(DaoFixture, AJournalLeftByAKilledWriterIsRolledBackAndTheFileIsSound)
{
    riempi(ws, create("a.db"));
    ws->Close();
    ws = Workspace::Create();
    DatabasePtr a = ws->OpenDatabase(path("a.db"));
    a->DeferCheck();

    // The file and its journal as the killed writer left them, with pages of its change written.
    QByteArray file, giornale;
    {
        AltroProgramma altro(path("a.db"));
        ASSERT_EQ(altro.esegui("PRAGMA cache_size = 1; BEGIN; UPDATE A SET V = 'scritto a meta'"), SQLITE_OK);
        file = contenuto(path("a.db"));
        giornale = contenuto(path("a.db-journal"));
        ASSERT_EQ(altro.esegui("ROLLBACK"), SQLITE_OK);
    }
    ASSERT_FALSE(giornale.isEmpty());
    ASSERT_TRUE(sovrascrivi(path("a.db"), file));
    ASSERT_TRUE(sovrascrivi(path("a.db-journal"), giornale));

    const FileCheck::Verdict esito = a->CheckOutcome();
    EXPECT_EQ(esito.outcome, FileCheck::Outcome::Sound) << esito.reason.toStdString();
    EXPECT_EQ(errorOf([&] { a->Execute("DELETE FROM A WHERE K = 3"); }), 0);
    EXPECT_EQ(a->OpenRecordset("SELECT Count(*) FROM A WHERE V = 'scritto a meta'", dbOpenSnapshot)->Fields(0).Value().toInt(), 0);
    EXPECT_EQ(a->OpenRecordset("SELECT Count(*) FROM A", dbOpenSnapshot)->Fields(0).Value().toInt(), 199);
    EXPECT_FALSE(QFile::exists(path("a.db-journal")));
}

// The file the workspace holds is no longer at its path: gone, or replaced by another (a good copy
// put over it). The check cannot tell about the file held, so that file takes no write, and it is
// not called damaged.
TEST_F(DaoFixture, AFileGoneOrReplacedUnderTheWorkspaceIsNeitherCalledDamagedNorWritten)
{
    riempi(ws, create("modello.db"));
    ws->Close();
    struct Caso {
        const char* nome;
        bool sostituito;
        int errore;
    };
    for (const Caso& c : {Caso{"removed", false, errCannotOpenFile}, Caso{"replaced", true, errReadOnly}}) {
        SCOPED_TRACE(c.nome);
        QFile::remove(path("a.db"));
        QFile::remove(path("vecchio.db"));
        ASSERT_TRUE(QFile::copy(path("modello.db"), path("a.db")));
        ws = Workspace::Create();
        DatabasePtr a = ws->OpenDatabase(path("a.db"));
        a->DeferCheck();
        // The held file moved aside (where a write would still reach it), another in its place.
        ASSERT_TRUE(QFile::rename(path("a.db"), path("vecchio.db")));
        if (c.sostituito) {
            ASSERT_TRUE(QFile::copy(path("modello.db"), path("a.db")));
        }
        const QByteArray prima = impronta(path("vecchio.db"));

        const FileCheck::Verdict esito = a->CheckOutcome();
        EXPECT_EQ(esito.outcome, FileCheck::Outcome::Unknown);
        EXPECT_EQ(esito.replaced, c.sostituito);
        EXPECT_EQ(errorOf([&] { a->Execute("DELETE FROM A WHERE K = 3"); }), c.errore);
        ws->Close();
        EXPECT_EQ(impronta(path("vecchio.db")), prima);
    }
}
