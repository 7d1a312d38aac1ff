// The structure check run apart from the opening: writes into a file wait for its outcome, a
// damaged file takes no write of any kind, and the other files of the workspace are not held.
#include "DaoFixture.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QFileInfo>

using namespace dao;

namespace {
QByteArray impronta(const QString& file)
{
    QFile f(file);
    f.open(QIODevice::ReadOnly);
    return QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha256);
}
}

TEST_F(DaoFixture, ADamagedFileTakesNoWriteAndTheOtherFilesAreNotHeld)
{
    {
        auto a = create("a.db", {"CREATE TABLE A(K INTEGER PRIMARY KEY, V TEXT(200))", "CREATE INDEX A_v ON A(V)"});
        ws->BeginTrans();
        for (int i = 0; i < 200; ++i)
            a->Execute("INSERT INTO A VALUES(?, ?)", {i, QString(150, QLatin1Char('a' + i % 26))});
        ws->CommitTrans();
        create("b.db", {"CREATE TABLE B(K INTEGER)"});
        ws->Close();
    }
    // A page in the middle overwritten: the file still opens.
    {
        QFile f(path("a.db"));
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        ASSERT_GT(f.size(), 8 * 4096);
        f.seek(4 * 4096);
        f.write(QByteArray(4096, '\xA5'));
    }
    const QByteArray prima = impronta(path("a.db"));

    ws = Workspace::Create();
    DatabasePtr a = ws->OpenDatabase(path("a.db"));
    DatabasePtr b = ws->OpenDatabase(path("b.db"));
    QString detto;
    a->DeferCheck([&detto](const QString& difetto) { detto = difetto; });
    b->DeferCheck();

    // Not started yet: the other file's write runs its own check and goes through.
    b->Execute("INSERT INTO B VALUES(1)");
    EXPECT_TRUE(b->CheckOutcome().isEmpty());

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

    EXPECT_FALSE(a->CheckOutcome().isEmpty());
    QCoreApplication::processEvents();
    EXPECT_EQ(detto, a->CheckOutcome());
    ws->Close();
    EXPECT_EQ(impronta(path("a.db")), prima) << "the damaged file was written";
    EXPECT_FALSE(QFile::exists(path("a.db-journal")));
}
