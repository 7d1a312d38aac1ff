/*
 * Exercises the dao layer over SQLite files: workspace transactions across several files and their
 * nesting limit, the error numbers for opening and engine failures, per-database table resolution,
 * linked tables kept in a work database, the shared default workspace, attaching each physical
 * file only once, and the workspace's own main file with its cleanup of leftovers. Tests make
 * files with the fixture's create and path and act through its workspace ws. They check what
 * reached disk through countIn, which uses a workspace of its own. errorOf runs a lambda and
 * yields the number of the Error it raised, for comparison with the err constants.
 */
#include "DaoFixture.h"

#include "dao/TableDef.h"

#include <QDir>
#include <QFileInfo>

#include <sys/wait.h>
#include <unistd.h>

using namespace dao;

namespace {
qint64 countIn(const QString& file, const QString& table)
{
    // A workspace of its own, so that only what reached the file is counted.
    auto ws = Workspace::Create();
    auto db = ws->OpenDatabase(file);
    // ws and db are locals, so they go out of scope on return and nothing from this check stays
    // open beside the fixture's workspace.
    return db->OpenRecordset(table)->RecordCount();
}
}

// One BeginTrans on ws covers both a write made by Execute on a and a write made through a
// recordset on b. The rollback must undo both files and the commit must reach both, as seen from
// an independent workspace.
TEST_F(DaoFixture, OneTransactionSpansTwoFiles)
{
    auto a = create("a.db", {"CREATE TABLE A(K INTEGER PRIMARY KEY, V TEXT(10))"});
    // B has no primary key, only the unique index B__primaria, so the duplicate in the third round
    // is raised by that index.
    auto b = create("b.db", {"CREATE TABLE B(K INTEGER, V TEXT(10))", "CREATE UNIQUE INDEX B__primaria ON B(K)"});

    ws->BeginTrans();
    a->Execute("INSERT INTO A VALUES(1, 'x')");
    auto rs = b->OpenRecordset("B");
    rs->AddNew();
    rs->Fields("K") = 1;
    rs->Update();
    ws->Rollback();
    EXPECT_EQ(countIn(path("a.db"), "A"), 0);
    EXPECT_EQ(countIn(path("b.db"), "B"), 0);

    ws->BeginTrans();
    a->Execute("INSERT INTO A VALUES(1, 'x')");
    // Parameters bind in order to the question marks, here K = 1 and V = 'y'.
    b->Execute("INSERT INTO B VALUES(?, ?)", {1, "y"});
    ws->CommitTrans();
    EXPECT_EQ(countIn(path("a.db"), "A"), 1);
    EXPECT_EQ(countIn(path("b.db"), "B"), 1);

    // A failure in the middle of a multi-row write, rolled back, leaves nothing of it.
    ws->BeginTrans();
    try {
        // Trace: for k = 2, A gets 2 and B gets K = 2. For k = 3, A gets 3 and then B is given K =
        // 1, which clashes with the committed row, so Update throws before k = 4. By then A holds
        // 2 and 3 inside the transaction.
        for (int k = 2; k <= 4; ++k) {
            a->Execute("INSERT INTO A VALUES(?, 'x')", {k});
            rs->AddNew();
            rs->Fields("K") = k == 3 ? 1 : k;  // the second row breaks B's key
            rs->Update();
        }
        ws->CommitTrans();
        // Reached only if every Update and the commit succeeded.
        FAIL() << "the duplicate key was not reported";
    } catch (const Error& e) {
        EXPECT_EQ(e.Number(), errDuplicateKey);
        // The failed Update leaves the AddNew pending, so it is cancelled before the transaction
        // ends under the recordset.
        rs->CancelUpdate();
        ws->Rollback();
    }
    // Only the committed row of the second round survives in each file: A's 2 and 3 and B's 2 are
    // gone.
    EXPECT_EQ(countIn(path("a.db"), "A"), 1);
    EXPECT_EQ(countIn(path("b.db"), "B"), 1);
    // The open recordset reads the rolled-back state.
    rs->MoveFirst();
    // rs was opened before both transactions and is still used after the rollback, and it counts
    // only the committed row.
    EXPECT_EQ(rs->RecordCount(), 1);
}

// CommitTrans or Rollback with nothing open raises errNoTransaction. An inner Rollback undoes only
// row 2 while the outer commit keeps row 1. Five levels can be opened at once.
TEST_F(DaoFixture, TransactionsNestAndAreChecked)
{
    auto a = create("a.db", {"CREATE TABLE A(K INTEGER)"});
    EXPECT_EQ(errorOf([&] { ws->CommitTrans(); }), errNoTransaction);
    EXPECT_EQ(errorOf([&] { ws->Rollback(); }), errNoTransaction);
    ws->BeginTrans();
    a->Execute("INSERT INTO A VALUES(1)");
    ws->BeginTrans();
    a->Execute("INSERT INTO A VALUES(2)");
    ws->Rollback();  // only the inner level
    ws->CommitTrans();
    EXPECT_EQ(countIn(path("a.db"), "A"), 1);
    for (int i = 0; i < 5; ++i)
        ws->BeginTrans();
    // Five Rollbacks after this bring TransactionLevel back to 0, which shows the refused sixth
    // BeginTrans opened no level.
    EXPECT_EQ(errorOf([&] { ws->BeginTrans(); }), errTooManyTransactions);
    for (int i = 0; i < 5; ++i)
        ws->Rollback();
    EXPECT_EQ(ws->TransactionLevel(), 0);
}

TEST_F(DaoFixture, OpeningFailuresCarryTheEnginesNumbers)
{
    // A missing file and a missing directory give different numbers.
    EXPECT_EQ(errorOf([&] { ws->OpenDatabase(path("manca.db")); }), errFileNotFound);
    EXPECT_EQ(errorOf([&] { ws->OpenDatabase(path("nessuna/cartella/x.db")); }), errInvalidPath);
    QFile junk(path("junk.db"));
    junk.open(QIODevice::WriteOnly);
    // 4096 bytes of 'x' make a file that exists but is not a database, which gives
    // errUnrecognizedFormat, the number SQLITE_NOTADB maps to below.
    junk.write(QByteArray(4096, 'x'));
    junk.close();
    EXPECT_EQ(errorOf([&] { ws->OpenDatabase(path("junk.db")); }), errUnrecognizedFormat);
    EXPECT_FALSE(QFile::exists(path("manca.db")));  // opening never creates a file

    auto db = create("a.db");
    // A table-type open and a SELECT naming the same unknown table both give errTableNotFound. A
    // misspelt keyword gives errSyntax, and deleting an unknown table definition gives
    // errItemNotFound.
    EXPECT_EQ(errorOf([&] { db->OpenRecordset("Clienti"); }), errTableNotFound);
    EXPECT_EQ(errorOf([&] { db->OpenRecordset("SELECT * FROM Clienti", dbOpenSnapshot); }), errTableNotFound);
    EXPECT_EQ(errorOf([&] { db->Execute("SELEC 1"); }), errSyntax);
    EXPECT_EQ(errorOf([&] { db->DeleteTableDef("Clienti"); }), errItemNotFound);
    try {
        db->OpenRecordset("Clienti");
    } catch (const Error& e) {
        // The description embeds the table name between single quotes.
        EXPECT_EQ(e.Description(), "Impossibile trovare la tabella o la query di input 'Clienti'.");
    }
}

// numberForSqlite maps a SQLite result code plus its message to an error number and writes any
// object name it extracts into object. It needs no database, so this is a plain TEST.
TEST(DaoErrors, SqliteFailuresMapToFixedNumbers)
{
    const struct {
        int rc;
        const char* message;
        int number;
        // Null means the extracted object is not checked for that case.
        const char* object;
    } cases[] = {
        {SQLITE_CONSTRAINT_UNIQUE, "UNIQUE constraint failed: T.A", errDuplicateKey, nullptr},
        {SQLITE_CONSTRAINT_PRIMARYKEY, "", errDuplicateKey, nullptr},
        {SQLITE_CONSTRAINT_NOTNULL, "NOT NULL constraint failed: T.A", errNullNotAllowed, "T.A"},
        {SQLITE_CONSTRAINT_CHECK, "", errValidationRule, nullptr},
        {SQLITE_BUSY, "database is locked", errLockedByOther, nullptr},
        {SQLITE_LOCKED, "database table is locked", errLocked, nullptr},
        {SQLITE_BUSY_SNAPSHOT, "", errConcurrentChange, nullptr},
        {SQLITE_NOTADB, "", errUnrecognizedFormat, nullptr},
        {SQLITE_READONLY, "", errReadOnly, nullptr},
        {SQLITE_ERROR, "no such table: WorkKZ.Clienti", errTableNotFound, "Clienti"},
        {SQLITE_ERROR, "no such column: CliX", errUnknownField, "CliX"},
        {SQLITE_ERROR, "table \"T\" already exists", errTableExists, nullptr},
    };
    // Some cases are decided by the code alone: UNIQUE and PRIMARYKEY give errDuplicateKey even
    // with an empty message, and BUSY and BUSY_SNAPSHOT differ. The three SQLITE_ERROR cases
    // differ only in their message. "WorkKZ.Clienti" yields "Clienti" with the schema dropped,
    // while "T.A" is kept whole.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.message);
        // A fresh object for each case, so no case sees an earlier extraction.
        QString object;
        EXPECT_EQ(numberForSqlite(c.rc, c.message, &object), c.number);
        if (c.object) {
            EXPECT_EQ(object, c.object);
        }
    }
}

// Both files hold a table Moduli. Each database resolves the bare name to its own table in plain
// SQL, in the bracketed aliased form, in a table-type open, in DELETE and in GetTableDef.
TEST_F(DaoFixture, EachDatabaseSeesItsOwnTablesFirst)
{
    auto a = create("a.db", {"CREATE TABLE Moduli(MdKey TEXT(10))", "INSERT INTO Moduli VALUES('da A')"});
    auto b = create("b.db", {"CREATE TABLE Moduli(MdKey TEXT(10))", "INSERT INTO Moduli VALUES('da B')",
                             "CREATE INDEX Moduli__primaria ON Moduli(MdKey)"});
    EXPECT_EQ(a->OpenRecordset("SELECT MdKey FROM Moduli", dbOpenSnapshot)->Fields(0).Value().toString(), "da A");
    EXPECT_EQ(b->OpenRecordset("SELECT m.MdKey FROM [Moduli] AS m", dbOpenSnapshot)->Fields(0).Value().toString(), "da B");
    EXPECT_EQ(b->OpenRecordset("Moduli")->Fields("MdKey").Value().toString(), "da B");
    b->Execute("DELETE FROM Moduli");
    // The DELETE through b leaves a's row in place.
    EXPECT_EQ(a->OpenRecordset("Moduli")->RecordCount(), 1);
    EXPECT_EQ(b->GetTableDef("Moduli").Indexes.size(), 1u);
    // The lower-case name is accepted and finds a's table, which has no index, while b's index
    // shows only on b.
    EXPECT_TRUE(a->GetTableDef("moduli").Indexes.empty());
}

// A work database holds links to tables in two other files next to a local table. The test checks
// the links' definitions, queries and edits through them, their persistence in the file, and what
// happens when a source disappears.
TEST_F(DaoFixture, LinksOfTheWorkDatabase)
{
    auto dati = create("DatiKZ.db", {"CREATE TABLE Clienti(CliCodice INTEGER, CliRagsoc TEXT(40) COLLATE NOCASE)",
                                     "CREATE UNIQUE INDEX Clienti__primaria ON Clienti(CliCodice)",
                                     "INSERT INTO Clienti VALUES(1, 'Rossi'), (2, 'Bianchi')"});
    auto visite = create("VisiteKZ.db", {"CREATE TABLE VisiteN(VsCliente INTEGER)", "INSERT INTO VisiteN VALUES(2)"});
    auto work = create("WorkKZ.db", {"CREATE TABLE PrtCorpo(CCampo1 TEXT(50))"});
    // Arguments are the name in work, the source table and the source file.
    work->CreateLink("Clienti", "Clienti", path("DatiKZ.db"));
    work->CreateLink("VisiteN", "VisiteN", path("VisiteKZ.db"));
    // A second link of the same name gives errTableExists, an absent source table gives
    // errObjectNotFound, and an absent source file gives errFileNotFound.
    EXPECT_EQ(errorOf([&] { work->CreateLink("Clienti", "Clienti", path("DatiKZ.db")); }), errTableExists);
    EXPECT_EQ(errorOf([&] { work->CreateLink("Manca", "Manca", path("DatiKZ.db")); }), errObjectNotFound);
    EXPECT_EQ(errorOf([&] { work->CreateLink("Altro", "Altro", path("Altro.db")); }), errFileNotFound);

    auto defs = work->TableDefs();
    ASSERT_EQ(defs.size(), 3u);
    // PrtCorpo was created first yet sits at index 1, between Clienti and VisiteN, so the list
    // does not follow creation order.
    EXPECT_EQ(defs[0].Name, "Clienti");
    EXPECT_TRUE(defs[0].IsLink());
    EXPECT_EQ(defs[0].Connect, ";DATABASE=" + path("DatiKZ.db"));
    // ";DATABASE=" is 10 characters, so mid(10) gives back the bare path.
    EXPECT_EQ(defs[0].Connect.mid(10), path("DatiKZ.db"));
    EXPECT_TRUE(defs[0].Valid);
    EXPECT_FALSE(defs[1].IsLink());
    EXPECT_EQ(defs[1].Name, "PrtCorpo");

    // Queries on the work database join links and local tables.
    work->Execute("INSERT INTO PrtCorpo SELECT c.CliRagsoc FROM Clienti c JOIN VisiteN v ON v.VsCliente = c.CliCodice");
    EXPECT_EQ(work->OpenRecordset("PrtCorpo")->Fields("CCampo1").Value().toString(), "Bianchi");
    auto linked = work->OpenRecordset("Clienti");
    // The index is named Clienti__primaria in the source file, and SetIndex is given only
    // "primaria".
    linked->SetIndex("primaria");
    linked->Seek("=", 1);
    ASSERT_FALSE(linked->NoMatch());
    linked->Edit();
    linked->Fields("CliRagsoc") = "Verdi";
    linked->Update();
    // The edit made through the link is read back from the source file's own database.
    EXPECT_EQ(dati->OpenRecordset("SELECT CliRagsoc FROM Clienti WHERE CliCodice = 1", dbOpenSnapshot)->Fields(0).Value().toString(), "Verdi");
    // The link's definition reports the source table's two fields.
    EXPECT_EQ(work->GetTableDef("Clienti").Fields.size(), 2u);
    linked->Close();
    dati->Close();
    visite->Close();
    work->Close();

    // The links persist in the file; a fresh workspace finds them, and their sources.
    auto ws2 = Workspace::Create();
    // Opening the work file in a new workspace brings its links back, and the count of 2 comes
    // from DatiKZ.db.
    auto work2 = ws2->OpenDatabase(path("WorkKZ.db"));
    EXPECT_EQ(work2->OpenRecordset("SELECT count(*) FROM Clienti", dbOpenSnapshot)->Fields(0).Value().toInt(), 2);
    // Both handles are dropped before VisiteKZ.db is removed below.
    ws2.reset();
    work2.reset();

    // A source file that is gone, or a source table that is gone, makes the link invalid.
    QFile::remove(path("VisiteKZ.db"));
    auto ws3 = Workspace::Create();
    auto dati3 = ws3->OpenDatabase(path("DatiKZ.db"));
    auto work3 = ws3->OpenDatabase(path("WorkKZ.db"));
    // One link now lacks its file and the other its table. RefreshTableDefs must re-check both.
    dati3->Execute("DROP TABLE Clienti");
    work3->RefreshTableDefs();
    int valid = 0;
    for (const auto& t : work3->TableDefs())
        valid += t.IsLink() && t.Valid;
    EXPECT_EQ(valid, 0);
    // A table-type open reports why the link is broken. In SQL, a broken link is just an unknown
    // table.
    EXPECT_EQ(errorOf([&] { work3->OpenRecordset("VisiteN"); }), errFileNotFound);
    EXPECT_EQ(errorOf([&] { work3->OpenRecordset("Clienti"); }), errObjectNotFound);
    EXPECT_EQ(errorOf([&] { work3->OpenRecordset("SELECT * FROM VisiteN", dbOpenSnapshot); }), errTableNotFound);

    // Deleting and making a link again, as the start-up rebuild does.
    work3->DeleteTableDef("VisiteN");
    EXPECT_EQ(errorOf([&] { work3->DeleteTableDef("VisiteN"); }), errItemNotFound);
    // Clienti and PrtCorpo remain.
    EXPECT_EQ(work3->TableDefs().size(), 2u);
    dati3->Execute("CREATE TABLE Clienti(CliCodice INTEGER)");
    work3->DeleteTableDef("Clienti");
    // Once the source table exists again, dropping and recreating the link makes it valid.
    work3->CreateLink("Clienti", "Clienti", path("DatiKZ.db"));
    EXPECT_TRUE(work3->GetTableDef("Clienti").Valid);
}

// Default hands out one shared workspace while it is held. After Close, that object raises
// errObjectInvalid and Default builds a new one.
TEST_F(DaoFixture, DefaultWorkspaceIsSharedWhileHeld)
{
    auto one = Workspace::Default();
    auto two = Workspace::Default();
    EXPECT_EQ(one.get(), two.get());
    one->Close();
    EXPECT_EQ(errorOf([&] { one->BeginTrans(); }), errObjectInvalid);
    EXPECT_NE(Workspace::Default().get(), one.get());
}

TEST_F(DaoFixture, OneFileIsAttachedOnceWhateverPathOrLinksReachIt)
{
    auto conta = create("conta.db");
    // Files attached besides the connection's own and the one asking.
    auto attached = [&] {
        auto rs = conta->OpenRecordset("PRAGMA database_list", dbOpenSnapshot);
        int n = 0;
        for (; !rs->Eof(); rs->MoveNext())
            ++n;
        return n - 2;
    };
    auto dati = create("DatiKZ.db", {"CREATE TABLE Clienti(CliCodice INTEGER)", "CREATE TABLE Societa(SocNome TEXT(40))"});
    // A symbolic link gives a second path to the same file.
    ASSERT_TRUE(QFile::link(path("DatiKZ.db"), path("alias.db")));
    auto alias = ws->OpenDatabase(path("alias.db"));
    alias->Execute("INSERT INTO Clienti VALUES(7)");
    EXPECT_EQ(dati->OpenRecordset("Clienti")->RecordCount(), 1);
    // The insert through alias shows up through dati, and only one extra file is attached, so the
    // file is matched by identity rather than by path.
    EXPECT_EQ(attached(), 1);

    auto work = create("WorkKZ.db");
    for (const char* t : {"Clienti", "Societa"})
        work->CreateLink(t, t, path("DatiKZ.db"));
    work->Close();
    work = ws->OpenDatabase(path("WorkKZ.db"));
    work->RefreshTableDefs();
    // Opening work and refreshing twice resolves both links to the copy of DatiKZ.db already
    // attached. The 2 counts DatiKZ.db and WorkKZ.db.
    work->RefreshTableDefs();
    EXPECT_EQ(work->OpenRecordset("Clienti")->RecordCount(), 1);
    EXPECT_EQ(attached(), 2);

    // Closing every holder of the file detaches it: no reference is left behind.
    work->Close();
    dati->Close();
    // alias still holds DatiKZ.db, so one attachment remains until it closes.
    EXPECT_EQ(attached(), 1);
    alias->Close();
    EXPECT_EQ(attached(), 0);
}

// The workspace's main file is placed in the directory of the first database opened. The leftovers
// it removes are those of processes on this host that have ended; files of live processes or of
// other hosts are kept.
TEST_F(DaoFixture, MainFileBesideTheDatabasesAndOnlyDeadRunsLeftoversRemoved)
{
    // A process that has ended, for the name of a crashed run.
    const pid_t morto = ::fork();
    // The child exits at once and waitpid reaps it, so its pid names a process that has ended.
    if (morto == 0)
        ::_exit(0);
    ::waitpid(morto, nullptr, 0);
    QDir cartella(dir.path());
    auto crea = [&](const QString& nome, const QByteArray& dati = {}) {
        QFile f(cartella.filePath(nome));
        f.open(QIODevice::WriteOnly);
        f.write(dati);
    };
    // h is zeroed and gethostname is given one byte less, so the name stays NUL-terminated even if
    // it is cut short.
    char h[256] = {};
    ::gethostname(h, sizeof h - 1);
    QString host;
    for (const QChar c : QString::fromLocal8Bit(h))
        host += (c.isLetterOrNumber() && c.unicode() < 128) ? c : QLatin1Char('_');
    const QString mortoBase = QStringLiteral(".quorvan-%1-%2-1.ws").arg(host).arg(morto);
    // The parent process is still running, so this name belongs to a live run.
    const QString vivo = QStringLiteral(".quorvan-%1-%2-1.ws").arg(host).arg(::getppid());
    const QString altroHost = QStringLiteral(".quorvan-altrohost-%1-1.ws").arg(morto);
    crea("giornale-journal");  // a journal still waiting for its roll-back
    crea(mortoBase);
    crea(mortoBase + "-journal");
    // A "-mj" leftover holds a journal path ended by NUL. A points at a journal that exists, and B
    // at one that does not.
    crea(mortoBase + "-mj0000000A", path("giornale-journal").toUtf8() + '\0');
    crea(mortoBase + "-mj0000000B", path("sparito-journal").toUtf8() + '\0');
    crea(vivo);
    crea(altroHost);

    auto ws2 = Workspace::Create();
    // No main file exists until a database is opened.
    EXPECT_TRUE(ws2->MainPath().isEmpty());
    crea("a.db");
    auto db = ws2->OpenDatabase(path("a.db"));
    EXPECT_EQ(QFileInfo(ws2->MainPath()).absolutePath(), QFileInfo(dir.path()).absoluteFilePath());
    EXPECT_TRUE(QFile::exists(ws2->MainPath()));
    QStringList rimasti = cartella.entryList({".quorvan-*"}, QDir::Files | QDir::Hidden);
    // The survivors are the other host's file, the live run's file, the "-mj" file whose journal
    // still exists, and the new main file. The dead run's base, its journal and the "-mj" file
    // naming a missing journal are all removed.
    QStringList attesi = {altroHost, mortoBase + "-mj0000000A", vivo, QFileInfo(ws2->MainPath()).fileName()};
    rimasti.sort();
    attesi.sort();
    EXPECT_EQ(rimasti, attesi) << rimasti.join(' ').toStdString();

    const QString principale = ws2->MainPath();
    db->Close();
    ws2->Close();
    // Closing the database and the workspace deletes the main file.
    EXPECT_FALSE(QFile::exists(principale));
}
