/*
 * Tests the engine's recordsets against SQLite. It covers table recordsets opened on a table name,
 * positioned with SetIndex and Seek and walked with the moves, and snapshot, dynaset and
 * forward-only recordsets opened on SQL with bound parameters. Each test builds its file through
 * DaoFixture::create. Where an order is checked, the expected rows come from an SQL ORDER BY on
 * the same fields with rowid last. Errors are compared by their engine number through errorOf.
 */
#include "DaoFixture.h"

#include "dao/DaoTypes.h"
#include "dao/Field.h"

using namespace dao;

namespace {

// The four rows in index order are EUR/100, EUR/200, GBP/150 and USD/300. NOCASE on Moneta lets
// lowercase keys find them, and Data holds plain numbers.
const QStringList kCambi{
    "CREATE TABLE TabCambi(Moneta TEXT(3) COLLATE NOCASE, Data DATETIME, Cambio DOUBLE)",
    "CREATE UNIQUE INDEX TabCambi__primaria ON TabCambi(Moneta, Data)",
    "INSERT INTO TabCambi VALUES('EUR', 100, 1.0), ('EUR', 200, 1.1), ('GBP', 150, 0.8), ('USD', 300, 1.3)",
};

// Only the key fields are filled; the rest stay Null. Codes 3 to 6 are unused, so Seeks on them
// miss and code 5 can be added between 2 and 7.
const QStringList kDistinte{
    "CREATE TABLE Distinte(dstCodice INTEGER, dstPrg TEXT(1) COLLATE NOCASE, dstMoneta TEXT(3) COLLATE NOCASE,"
    " dstImporto DOUBLE, dstSpese CURRENCY, dstChiusa BOOLEAN, dstData DATETIME)",
    "CREATE UNIQUE INDEX Distinte__primaria ON Distinte(dstCodice, dstPrg)",
    "INSERT INTO Distinte(dstCodice, dstPrg) VALUES(1,'0'),(1,'1'),(2,'0'),(7,'0'),(7,'1')",
};

// Gives the current record as code/prg, such as 7/1.
QString key(const RecordsetPtr& rs)
{
    return rs->Fields("dstCodice").Value().toString() + "/" + rs->Fields("dstPrg").Value().toString();
}

}

TEST_F(DaoFixture, SeekOnWholeAndLeadingKeysLandsAsTheEngineDid)
{
    auto db = create("a.db", kCambi + kDistinte);
    auto cambi = db->OpenRecordset("TabCambi");
    // SetIndex takes the index name without its table prefix: primaria stands for
    // TabCambi__primaria.
    cambi->SetIndex("primaria");
    struct Case {
        const char* op;
        QVariantList key;
        const char* expected;  // "Moneta/Data", or nullptr for NoMatch
    };
    // Traced: <= (USD, 250) takes the last row not above the key, and USD/300 is above it, so the
    // result is GBP/150. A key shorter than the index compares on its leading fields only, so >
    // EUR passes every EUR row and = gbp finds the GBP row. < (EUR, 100) has nothing before the
    // first row.
    const Case cambiCases[] = {
        {"<=", {"USD", 250}, "GBP/150"},  // no USD rate yet: lands on another currency's row
        {"<=", {"EUR", 150}, "EUR/100"},
        {"<=", {"eur", 200}, "EUR/200"},  // text keys ignore case
        {"=", {"usd", 300}, "USD/300"},
        {"=", {"gbp"}, "GBP/150"},
        {">=", {"EUR", 150}, "EUR/200"},
        {">", {"EUR"}, "GBP/150"},
        {"<", {"EUR", 100}, nullptr},
        {"=", {"CHF"}, nullptr},
        {">", {"USD", 300}, nullptr},
    };
    for (const auto& c : cambiCases) {
        SCOPED_TRACE(std::string(c.op) + " " + c.key.value(0).toString().toStdString());
        cambi->Seek(c.op, c.key);
        ASSERT_EQ(cambi->NoMatch(), c.expected == nullptr);
        if (c.expected) {
            // Field names match regardless of case, and Data reads back as the number stored.
            EXPECT_EQ(cambi->Fields("moneta").Value().toString() + "/" + cambi->Fields("DATA").Value().toString(), c.expected);
        } else {
            // After a miss there is no current record, so a field read throws.
            EXPECT_EQ(errorOf([&] { cambi->Fields("Moneta").Value(); }), errNoCurrentRecord);
        }
    }

    auto dist = db->OpenRecordset("Distinte");
    dist->SetIndex("primaria");
    // With the first field only, < 7 is the last row before every code-7 row (2/0). <= 7 is the
    // last code-7 row (7/1), and = 7 is the first (7/0). Code 3 falls in the gap and misses.
    const Case distCases[] = {
        {"<", {2147483646}, "7/1"},  // the last number in use
        {"<", {7}, "2/0"},
        {"<=", {7}, "7/1"},
        {">", {1}, "2/0"},
        {"=", {7}, "7/0"},
        {"=", {7, "1"}, "7/1"},
        {"<", {1}, nullptr},
        {"=", {3}, nullptr},
    };
    for (const auto& c : distCases) {
        SCOPED_TRACE(std::string(c.op) + " " + c.key.value(0).toString().toStdString());
        dist->Seek(c.op, c.key);
        ASSERT_EQ(dist->NoMatch(), c.expected == nullptr);
        if (c.expected) {
            EXPECT_EQ(key(dist), c.expected);
        }
    }
    // A missed Seek leaves the moves relative to the record current before it.
    dist->Seek("=", 2, "0");
    dist->Seek("=", 5);
    // The miss on 5 left 2/0 current, so MoveNext goes from 2/0 to 7/0.
    dist->MoveNext();
    EXPECT_EQ(key(dist), "7/0");
}

TEST_F(DaoFixture, SeekArgumentsAreChecked)
{
    auto db = create("a.db", kDistinte);
    auto rs = db->OpenRecordset("Distinte");
    // Seek needs an index set first, and SetIndex refuses a name with no index behind it.
    EXPECT_EQ(errorOf([&] { rs->Seek("=", 1); }), errNoCurrentIndex);
    EXPECT_EQ(errorOf([&] { rs->SetIndex("nessuno"); }), errNotAnIndex);
    rs->SetIndex("primaria");
    // <> is not an accepted operator, and a key with more values than the index has fields (three
    // for two) is refused.
    EXPECT_EQ(errorOf([&] { rs->Seek("<>", 1); }), errInvalidArgument);
    EXPECT_EQ(errorOf([&] { rs->Seek("=", 1, "0", 3); }), errInvalidArgument);
}

TEST_F(DaoFixture, MovesFollowTheIndexAcrossPagesBothWays)
{
    // Names are B or b followed by (i * 37) % 50, giving 50 keys of 20 rows each: i = 1 gives b37
    // and i = 2 gives B24. Because odd and even i differ in case, the order across keys depends on
    // NOCASE, and rowid decides within a key.
    auto db = create("a.db", {"CREATE TABLE T(Nome TEXT(10) COLLATE NOCASE, N INTEGER)", "CREATE INDEX T__secondaria ON T(Nome)"});
    // Many rows sharing keys, mixed case, inserted out of order: the index order with the rowid
    // as tie-breaker must come back whole, forward and backward, across page boundaries.
    db->workspace()->BeginTrans();
    for (int i = 0; i < 1000; ++i)
        db->Execute("INSERT INTO T VALUES(?, ?)", {QString(i % 2 ? "b%1" : "B%1").arg((i * 37) % 50), i});
    db->workspace()->CommitTrans();
    QVariantList expected;
    auto q = db->OpenRecordset("SELECT N FROM T ORDER BY Nome, rowid", dbOpenSnapshot);
    for (; !q->Eof(); q->MoveNext())
        expected << q->Fields(0).Value();
    ASSERT_EQ(expected.size(), 1000);

    auto rs = db->OpenRecordset("T");
    rs->SetIndex("secondaria");
    QVariantList forward;
    for (; !rs->Eof(); rs->MoveNext())
        forward << rs->Fields("n").Value();
    EXPECT_EQ(forward, expected);
    // Past the last row Eof is set but Bof is not, and moving further throws.
    EXPECT_FALSE(rs->Bof());
    EXPECT_EQ(errorOf([&] { rs->MoveNext(); }), errNoCurrentRecord);

    QVariantList backward;
    // MovePrevious from Eof lands on the last row. Prepending while walking back rebuilds the
    // forward order for the comparison.
    for (rs->MovePrevious(); !rs->Bof(); rs->MovePrevious())
        backward.prepend(rs->Fields("N").Value());
    EXPECT_EQ(backward, expected);
    EXPECT_EQ(errorOf([&] { rs->MovePrevious(); }), errNoCurrentRecord);
    rs->MoveNext();
    EXPECT_EQ(rs->Fields("N").Value(), expected.first());
    rs->MoveLast();
    EXPECT_EQ(rs->Fields("N").Value(), expected.last());
    EXPECT_EQ(rs->RecordCount(), 1000);

    // Without an index: rowid order.
    auto plain = db->OpenRecordset("T");
    // With no index set, the recordset starts on the first rowid (N = 0), and MoveLast reaches N =
    // 999.
    EXPECT_EQ(plain->Fields("N").Value().toInt(), 0);
    plain->MoveLast();
    EXPECT_EQ(plain->Fields("N").Value().toInt(), 999);
}

TEST_F(DaoFixture, NullKeysComeFirstAndEveryRowIsReached)
{
    auto db = create("a.db", {"CREATE TABLE T(Nome TEXT(10) COLLATE NOCASE, Prg INTEGER, N INTEGER)",
                              "CREATE INDEX T__secondaria ON T(Nome)", "CREATE INDEX T__doppia ON T(Nome, Prg)"});
    // Nulls and duplicates in both key fields, scattered in rowid order, over several pages.
    db->workspace()->BeginTrans();
    for (int i = 0; i < 600; ++i) {
        // Every fifth row has a Null name and every third a Null Prg. Otherwise Prg is i % 4 (0 to
        // 3), and names are b or B followed by (i * 37) % 20.
        const QVariant nome = i % 5 == 0 ? QVariant() : QVariant(QString(i % 2 ? "b%1" : "B%1").arg((i * 37) % 20));
        const QVariant prg = i % 3 == 0 ? QVariant() : QVariant(i % 4);
        db->Execute("INSERT INTO T VALUES(?, ?, ?)", {nome, prg, i});
    }
    db->workspace()->CommitTrans();

    for (const char* index : {"secondaria", "doppia"}) {
        SCOPED_TRACE(index);
        QVariantList expected;
        // Each index is checked against the SQL order of its own fields, with rowid last.
        const QString order = QString(index) == "secondaria" ? "Nome, rowid" : "Nome, Prg, rowid";
        auto q = db->OpenRecordset("SELECT N FROM T ORDER BY " + order, dbOpenSnapshot);
        for (; !q->Eof(); q->MoveNext())
            expected << q->Fields(0).Value();
        ASSERT_EQ(expected.size(), 600);

        auto rs = db->OpenRecordset("T");
        rs->SetIndex(index);
        QVariantList forward, backward;
        for (; !rs->Eof(); rs->MoveNext())
            forward << rs->Fields("N").Value();
        EXPECT_EQ(forward, expected);
        for (rs->MoveLast(); !rs->Bof(); rs->MovePrevious())
            backward.prepend(rs->Fields("N").Value());
        EXPECT_EQ(backward, expected);

        // Turning round on a row with a Null key.
        rs->Seek("=", QVariant());
        ASSERT_FALSE(rs->NoMatch());
        EXPECT_TRUE(rs->Fields("Nome").IsNull());
        const int at = int(expected.indexOf(rs->Fields("N").Value()));
        EXPECT_EQ(at, 0);
        rs->MoveNext();
        rs->MoveNext();
        rs->MovePrevious();
        EXPECT_EQ(rs->Fields("N").Value(), expected[1]);
    }

    auto rs = db->OpenRecordset("T");
    rs->SetIndex("doppia");
    struct Case {
        const char* op;
        QVariantList key;
        const char* sql;  // the row expected: first (or last, for < and <=) of this SQL order
    };
    // Traced: > Null passes every Null name to the first non-Null one. (B3, Null) matches b3
    // regardless of case, and a Null Prg is below 0, so < (b3, 0) is the last b3 row with a Null
    // Prg. The name b0 only comes from i % 20 == 0, which also makes i % 5 == 0 and so a Null
    // name; < b0 is therefore the last Null-name row. Prg never reaches 9, so (Null, 9) misses.
    const Case cases[] = {
        {">=", {QVariant()}, "1 ORDER BY Nome, Prg, rowid"},
        {">", {QVariant()}, "Nome IS NOT NULL ORDER BY Nome, Prg, rowid"},
        {">=", {"b3"}, "Nome >= 'b3' ORDER BY Nome, Prg, rowid"},
        {">=", {"B3", QVariant()}, "Nome = 'b3' ORDER BY Nome, Prg, rowid"},
        {">", {"b3", QVariant()}, "Nome = 'b3' AND Prg IS NOT NULL ORDER BY Nome, Prg, rowid"},
        {"=", {"b3", QVariant()}, "Nome = 'b3' AND Prg IS NULL ORDER BY rowid"},
        {"<", {"b3", 0}, "Nome = 'b3' AND Prg IS NULL ORDER BY rowid DESC"},
        {"<", {"b0"}, "Nome IS NULL ORDER BY Prg DESC, rowid DESC"},
        {"<=", {QVariant(), 1}, "Nome IS NULL AND (Prg <= 1 OR Prg IS NULL) ORDER BY Prg DESC, rowid DESC"},
        {"<", {QVariant()}, nullptr},
        {"=", {QVariant(), 9}, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.op) + " " + c.key.value(0).toString().toStdString());
        rs->Seek(c.op, c.key);
        ASSERT_EQ(rs->NoMatch(), c.sql == nullptr);
        if (c.sql) {
            // For < and <= the SQL is ordered descending, so LIMIT 1 gives the last row below the
            // key.
            auto q = db->OpenRecordset(QString("SELECT N FROM T WHERE ") + c.sql + " LIMIT 1", dbOpenSnapshot);
            EXPECT_EQ(rs->Fields("N").Value(), q->Fields(0).Value());
        }
    }
}

TEST_F(DaoFixture, EmptyTableIsAtBothEnds)
{
    auto db = create("a.db", {"CREATE TABLE T(A INTEGER)", "CREATE INDEX T__primaria ON T(A)"});
    auto rs = db->OpenRecordset("T");
    rs->SetIndex("primaria");
    // An empty recordset is at Eof and Bof at once: reads, Edit and Delete throw, and any Seek
    // misses.
    EXPECT_TRUE(rs->Eof());
    EXPECT_TRUE(rs->Bof());
    EXPECT_EQ(rs->RecordCount(), 0);
    EXPECT_EQ(errorOf([&] { rs->Fields("A").Value(); }), errNoCurrentRecord);
    EXPECT_EQ(errorOf([&] { rs->Edit(); }), errNoCurrentRecord);
    EXPECT_EQ(errorOf([&] { rs->Delete(); }), errNoCurrentRecord);
    rs->Seek("<", 100);
    EXPECT_TRUE(rs->NoMatch());
}

TEST_F(DaoFixture, AddNewEditDeleteKeepTheEnginesCurrentRecord)
{
    auto db = create("a.db", kDistinte);
    auto rs = db->OpenRecordset("Distinte");
    rs->SetIndex("primaria");
    rs->Seek("=", 2, "0");

    rs->AddNew();
    rs->Fields("dstCodice") = 5;
    rs->Fields("dstPrg") = "0";
    rs->Fields("dstImporto") = 12.5;
    rs->Update();
    EXPECT_EQ(key(rs), "2/0");  // the record current before AddNew stays current
    rs->MoveNext();
    EXPECT_EQ(key(rs), "5/0");  // and the new one is in index order
    EXPECT_EQ(rs->Fields("dstImporto").Value().toDouble(), 12.5);

    // Changing the key moves the record from after 2/0 to the end of the index, after 7/1.
    rs->Edit();
    rs->Fields("dstCodice") = 9;
    rs->Update();
    EXPECT_EQ(key(rs), "9/0");  // the edited record stays current at its new place
    rs->MovePrevious();
    EXPECT_EQ(key(rs), "7/1");

    // Deleting 7/1 leaves no current record, but the moves still count from where it stood: next
    // is 9/0 and previous is 7/0. The count stays 5, with one row added and one deleted.
    rs->Delete();
    EXPECT_EQ(errorOf([&] { rs->Fields("dstPrg").Value(); }), errRecordDeleted);
    EXPECT_EQ(errorOf([&] { rs->Edit(); }), errRecordDeleted);
    rs->MoveNext();
    EXPECT_EQ(key(rs), "9/0");
    rs->MovePrevious();
    EXPECT_EQ(key(rs), "7/0");
    EXPECT_EQ(rs->RecordCount(), 5);

    // A duplicate key fails and keeps the buffer, so that the caller can cancel it.
    EXPECT_EQ(errorOf([&] { rs->Fields("dstCodice") = 1; }), errUpdateWithoutEdit);
    // 1/1 is already in the table, so Update fails. The buffer stays in add mode until
    // CancelUpdate drops it, and after that there is nothing to update.
    rs->AddNew();
    rs->Fields("dstCodice") = 1;
    rs->Fields("dstPrg") = "1";
    EXPECT_EQ(errorOf([&] { rs->Update(); }), errDuplicateKey);
    EXPECT_EQ(rs->EditMode(), dbEditAdd);
    rs->CancelUpdate();
    EXPECT_EQ(errorOf([&] { rs->Update(); }), errUpdateWithoutEdit);
    EXPECT_EQ(rs->RecordCount(), 5);

    // A change made by SQL is seen by the current record.
    db->Execute("UPDATE Distinte SET dstMoneta = 'CHF' WHERE dstCodice = 7 AND dstPrg = '0'");
    // After the moves above the current record is 7/0, and the SQL change shows without moving.
    EXPECT_EQ(rs->Fields("dstMoneta").Value().toString(), "CHF");
}

TEST_F(DaoFixture, FieldsCarryTypesSizesAndNull)
{
    // Each declared type maps to a field type and size. TEXT(5) keeps its length, LONGTEXT has
    // size 0, and the AUTOINCREMENT primary key is dbLong with dbAutoIncrField.
    auto db = create("a.db", {"CREATE TABLE T(Id INTEGER PRIMARY KEY AUTOINCREMENT, Nome TEXT(5) COLLATE NOCASE, Nota LONGTEXT,"
                              " B TINYINT, S SMALLINT, L INTEGER, G BIGINT, M CURRENCY, F FLOAT, D DOUBLE, Q DATETIME, V BOOLEAN)"});
    auto rs = db->OpenRecordset("T");
    const struct {
        const char* name;
        int type;
        int size;
    } expected[] = {{"Id", dbLong, 4}, {"Nome", dbText, 5}, {"Nota", dbMemo, 0}, {"B", dbByte, 1}, {"S", dbInteger, 2},
                    {"L", dbLong, 4}, {"G", dbBigInt, 8}, {"M", dbCurrency, 8}, {"F", dbSingle, 4}, {"D", dbDouble, 8},
                    {"Q", dbDate, 8}, {"V", dbBoolean, 1}};
    ASSERT_EQ(rs->FieldCount(), 12);
    for (const auto& e : expected) {
        SCOPED_TRACE(e.name);
        EXPECT_EQ(rs->Fields(e.name).Type(), e.type);
        EXPECT_EQ(rs->Fields(e.name).Size(), e.size);
    }
    EXPECT_EQ(rs->Fields("id").Attributes() & dbAutoIncrField, dbAutoIncrField);

    rs->AddNew();
    rs->Fields("Nome") = "abc";
    rs->Fields("M") = 1.234567;
    rs->Fields("Q") = QDate(2024, 3, 1);
    rs->Fields("V") = true;
    rs->Fields("S") = "12";
    rs->Fields("Nota") = QVariant();
    // Each refused assignment throws at once and leaves the buffer as it was, so the Update below
    // still stores the valid values. The refused ones are 12 characters into TEXT(5), 300 into a
    // byte and text into an integer.
    EXPECT_EQ(errorOf([&] { rs->Fields("Nome") = "troppo lungo"; }), errFieldTooSmall);
    EXPECT_EQ(errorOf([&] { rs->Fields("B") = 300; }), errNumericOverflow);
    EXPECT_EQ(errorOf([&] { rs->Fields("L") = "abc"; }), errConversion);
    rs->Update();
    rs->MoveFirst();
    EXPECT_EQ(rs->Fields("Id").Value().toInt(), 1);
    // Currency keeps four decimals, so 1.234567 becomes 1.2346. The date is stored as its day
    // number, the text 12 as the number 12, and D, never assigned, as Null.
    EXPECT_EQ(rs->Fields("M").Value().toDouble(), 1.2346);
    EXPECT_EQ(rs->Fields("Q").Value().toDouble(), dayNumber(QDate(2024, 3, 1)));
    EXPECT_EQ(dateFromDayNumber(rs->Fields("Q").Value().toDouble()), QDate(2024, 3, 1));
    EXPECT_EQ(rs->Fields("V").Value(), QVariant(true));
    EXPECT_EQ(rs->Fields("S").Value(), QVariant(12));
    EXPECT_TRUE(rs->Fields("Nota").IsNull());
    EXPECT_TRUE(rs->Fields("D").IsNull());
    EXPECT_EQ(errorOf([&] { rs->Fields("Nessuno"); }), errItemNotFound);

    // Booleans are kept as -1/0 for SQL that tests them.
    auto q = db->OpenRecordset("SELECT V, Q FROM T WHERE V = -1 AND Q = ?", dbOpenSnapshot, {QDate(2024, 3, 1)});
    EXPECT_EQ(q->RecordCount(), 1);
    EXPECT_EQ(dayNumber(QDate(1899, 12, 30)), 0.0);
    EXPECT_EQ(dateTimeFromDayNumber(2.5), QDateTime(QDate(1900, 1, 1), QTime(12, 0)));
}

TEST_F(DaoFixture, QueryRecordsetsBindParametersAndDynasetsWriteBack)
{
    auto db = create("a.db", kDistinte);
    // With the parameter 2 the rows are codes 7 and 2 in descending code: 7/0, 7/1, 2/0.
    // AbsolutePosition counts from 0, so the last of three is 2.
    auto snap = db->OpenRecordset("SELECT dstCodice, dstPrg, count(*) OVER () AS Tot FROM Distinte WHERE dstCodice >= ? ORDER BY dstCodice DESC, dstPrg",
                                  dbOpenSnapshot, {2});
    EXPECT_EQ(snap->RecordCount(), 3);
    EXPECT_EQ(key(snap), "7/0");
    EXPECT_EQ(snap->Fields("Tot").Type(), dbLong);
    EXPECT_EQ(snap->Fields("dstCodice").Type(), dbLong);
    snap->MoveLast();
    EXPECT_EQ(key(snap), "2/0");
    EXPECT_EQ(snap->AbsolutePosition(), 2);
    snap->MoveNext();
    EXPECT_TRUE(snap->Eof());
    EXPECT_EQ(errorOf([&] { snap->Edit(); }), errReadOnly);
    EXPECT_EQ(errorOf([&] { snap->Seek("=", 1); }), errNotSupported);

    // Only code 7 is selected: 7/0 and 7/1. Doppio is computed, so it cannot be assigned, while
    // the table's own columns can.
    auto dyn = db->OpenRecordset("SELECT dstCodice, dstPrg, dstImporto * 2 AS Doppio FROM Distinte WHERE dstCodice = ?", dbOpenDynaset, {7});
    ASSERT_TRUE(dyn->Updatable());
    dyn->Edit();
    dyn->Fields("dstPrg") = "X";
    EXPECT_EQ(errorOf([&] { dyn->Fields("Doppio") = 1; }), errReadOnly);
    dyn->Update();
    EXPECT_EQ(key(dyn), "7/X");
    // 7/1 is deleted. 8/0 is added even though it falls outside the WHERE, and the recordset
    // counts 2 rows: 7/X and 8/0.
    dyn->MoveNext();
    dyn->Delete();
    dyn->MoveNext();
    EXPECT_TRUE(dyn->Eof());
    dyn->AddNew();
    dyn->Fields("dstCodice") = 8;
    dyn->Fields("dstPrg") = "0";
    dyn->Update();
    EXPECT_EQ(dyn->RecordCount(), 2);
    auto check = db->OpenRecordset("SELECT dstCodice || '/' || dstPrg FROM Distinte ORDER BY 1", dbOpenSnapshot);
    QStringList all;
    for (; !check->Eof(); check->MoveNext())
        all << check->Fields(0).Value().toString();
    EXPECT_EQ(all, QStringList({"1/0", "1/1", "2/0", "7/X", "8/0"}));

    auto join = db->OpenRecordset("SELECT a.dstCodice FROM Distinte a JOIN Distinte b ON a.dstCodice = b.dstCodice", dbOpenDynaset);
    EXPECT_FALSE(join->Updatable());
}

TEST_F(DaoFixture, ClosedObjectsAreInvalid)
{
    auto db = create("a.db", kDistinte);
    auto rs = db->OpenRecordset("Distinte");
    // A closed recordset throws on any use. Closing the database also closes the recordsets opened
    // on it and refuses any further Execute.
    rs->Close();
    EXPECT_EQ(errorOf([&] { rs->MoveNext(); }), errObjectInvalid);
    auto other = db->OpenRecordset("Distinte");
    db->Close();
    EXPECT_FALSE(other->IsOpen());
    EXPECT_EQ(errorOf([&] { other->Fields("dstCodice").Value(); }), errObjectInvalid);
    EXPECT_EQ(errorOf([&] { db->Execute("DELETE FROM Distinte"); }), errObjectInvalid);
}

// A query opened again runs on the statement kept from before: its values, the rows changed
// meanwhile, a table gone and made again, and a link pointed elsewhere all show as they are now.
TEST_F(DaoFixture, QueriesOpenedAgainSeeTheDataAndNamesAsTheyAreNow)
{
    auto dati = create("Dati.db", {"CREATE TABLE T(K INTEGER, V TEXT(10) COLLATE NOCASE)", "INSERT INTO T VALUES(1, 'uno')"});
    auto altro = create("Altro.db", {"CREATE TABLE T2(K INTEGER, V TEXT(10))", "INSERT INTO T2 VALUES(1, 'altro')"});
    auto work = create("Work.db");
    // L in Work.db links to T in Dati.db. leggi gives an empty string when no row matches, and row
    // 2 shows on the next open after it is inserted.
    work->CreateLink("L", "T", path("Dati.db"));
    const QString sql = QStringLiteral("SELECT V FROM L WHERE K = ?");
    const auto leggi = [&](int k) {
        RecordsetPtr rs = work->OpenRecordset(sql, dbOpenSnapshot, {k});
        return rs->Eof() ? QString() : rs->Fields(0).Value().toString();
    };
    EXPECT_EQ(leggi(1), "uno");
    EXPECT_EQ(leggi(2), "");
    dati->Execute("INSERT INTO T VALUES(2, 'due')");
    EXPECT_EQ(leggi(2), "due");
    // Two of one query open at once each hold their own rows.
    RecordsetPtr a = work->OpenRecordset(sql, dbOpenSnapshot, {1});
    RecordsetPtr b = work->OpenRecordset(sql, dbOpenSnapshot, {2});
    EXPECT_EQ(a->Fields(0).Value().toString(), "uno");
    EXPECT_EQ(b->Fields(0).Value().toString(), "due");

    work->DeleteTableDef("L");
    // With the link deleted, the same SQL fails as a missing table. Once L points at T2 in
    // Altro.db, it reads that file.
    EXPECT_EQ(errorOf([&] { leggi(1); }), errTableNotFound);
    work->CreateLink("L", "T2", path("Altro.db"));
    EXPECT_EQ(leggi(1), "altro");

    // T is dropped and made again without NOCASE, and the query on Dati.db reads the new table.
    dati->Execute("DROP TABLE T");
    dati->Execute("CREATE TABLE T(K INTEGER, V TEXT(10))");
    dati->Execute("INSERT INTO T VALUES(1, 'nuovo')");
    EXPECT_EQ(dati->OpenRecordset("SELECT V FROM T WHERE K = 1", dbOpenSnapshot)->Fields(0).Value().toString(), "nuovo");
    // A file given up with a statement still kept for it leaves, and can come back.
    dati->Close();
    dati = ws->OpenDatabase(path("Dati.db"));
    EXPECT_EQ(dati->OpenRecordset("SELECT V FROM T WHERE K = 1", dbOpenSnapshot)->Fields(0).Value().toString(), "nuovo");
}

TEST_F(DaoFixture, ForwardOnlyStreamsAndASecondPassRunsTheStatementAgain)
{
    auto db = create("a.db", kDistinte);
    // max(dstCodice, 2) gives 2 for codes 1 and 2 and 7 for code 7, so the bound value reaches
    // every row.
    auto rs = db->OpenRecordset("SELECT dstCodice, dstPrg, max(dstCodice, ?) AS Piu FROM Distinte ORDER BY dstCodice, dstPrg",
                                dbOpenForwardOnly, {2});
    auto pass = [&] {
        QStringList rows;
        for (; !rs->Eof(); rs->MoveNext())
            rows << key(rs) + "+" + rs->Fields("Piu").Value().toString();
        return rows;
    };
    const QStringList first = pass();
    EXPECT_EQ(first, QStringList({"1/0+2", "1/1+2", "2/0+2", "7/0+7", "7/1+7"}));
    EXPECT_EQ(rs->Fields("Piu").Type(), dbLong);
    EXPECT_EQ(rs->RecordCount(), 5);  // the rows reached
    EXPECT_EQ(errorOf([&] { rs->Fields("dstCodice").Value(); }), errNoCurrentRecord);

    // Walked to its end the recordset holds no statement open: the table can be changed and a
    // second pass sees the change.
    db->Execute("UPDATE Distinte SET dstPrg = 'Z' WHERE dstCodice = 2");
    db->Execute("DELETE FROM Distinte WHERE dstCodice = 1 AND dstPrg = '1'");
    // MoveFirst on a forward-only recordset runs the statement again, so the second pass sees 1/1
    // gone and 2/0 changed to 2/Z.
    rs->MoveFirst();
    EXPECT_EQ(pass(), QStringList({"1/0+2", "2/Z+2", "7/0+7", "7/1+7"}));

    rs->MoveFirst();
    rs->MoveNext();
    EXPECT_EQ(key(rs), "2/Z");
    // Only forward moves are allowed: MovePrevious and Bookmark are unsupported and Edit is
    // refused. MoveLast reads on to 7/1.
    EXPECT_EQ(errorOf([&] { rs->MovePrevious(); }), errNotSupported);
    EXPECT_EQ(errorOf([&] { rs->Bookmark(); }), errNotSupported);
    EXPECT_EQ(errorOf([&] { rs->Edit(); }), errReadOnly);
    rs->MoveLast();
    EXPECT_EQ(key(rs), "7/1");
    rs->MoveNext();
    EXPECT_TRUE(rs->Eof());
    EXPECT_FALSE(rs->Bof());

    // With no rows it is at Eof and Bof from the start, and MoveLast stays at Eof.
    auto none = db->OpenRecordset("SELECT dstCodice FROM Distinte WHERE dstCodice > 99", dbOpenForwardOnly);
    EXPECT_TRUE(none->Eof());
    EXPECT_TRUE(none->Bof());
    none->MoveLast();
    EXPECT_TRUE(none->Eof());
}

// Texts go to SQLite as UTF-8 through a buffer kept from row to row, and forward reads put each
// row's values where the last row's were: longer, shorter, accented, empty and Null texts, and
// numbers between Nulls, must come back exactly, however they are read.
TEST_F(DaoFixture, TextsComeBackAsWrittenRowAfterRow)
{
    auto db = create("a.db", {"CREATE TABLE T(K INTEGER, Nome TEXT(20) COLLATE NOCASE, Nota LONGTEXT, Cambio DOUBLE)",
                              "CREATE UNIQUE INDEX T__primaria ON T(K)"});
    // Eight names of different lengths: accented and non-ASCII characters, an empty text and a
    // Null. Nota takes the list reversed, so each column has long texts next to short ones. Cambio
    // is Null on the Null-name row (k = 5) and k / 2 elsewhere.
    const QVariantList nomi{"abcdefghijkl", "ab", "perché più", "x", QString(""), QVariant(), "€ 😀 fine", "ancora ascii"};
    auto tab = db->OpenRecordset("T");
    for (int k = 0; k < nomi.size(); ++k) {
        tab->AddNew();
        tab->Fields("K") = k;
        tab->Fields("Nome") = nomi[k];
        tab->Fields("Nota") = nomi[nomi.size() - 1 - k];
        tab->Fields("Cambio") = nomi[k].isNull() ? QVariant() : QVariant(k / 2.0);
        tab->Update();
    }
    // typeof and hex show what was stored: the empty text stays a text rather than Null, and each
    // text is stored as its UTF-8 bytes, shown as upper-case hex.
    auto stored = db->OpenRecordset("SELECT typeof(Nome), hex(Nome) FROM T ORDER BY K", dbOpenSnapshot);
    for (int k = 0; k < nomi.size(); ++k, stored->MoveNext()) {
        SCOPED_TRACE(k);
        EXPECT_EQ(stored->Fields(0).Value().toString(), nomi[k].isNull() ? "null" : "text");
        EXPECT_EQ(stored->Fields(1).Value().toString(), QString::fromLatin1(nomi[k].toString().toUtf8().toHex().toUpper()));
    }

    auto fwd = db->OpenRecordset("SELECT * FROM T ORDER BY K", dbOpenForwardOnly);
    QVariantList kept;
    // With no index the table recordset goes in rowid order, which is K order here since rows were
    // added by K. It and the forward-only query therefore stay on the same row.
    for (tab->MoveFirst(); !tab->Eof(); tab->MoveNext(), fwd->MoveNext()) {
        const int k = tab->Fields("K").Value().toInt();
        SCOPED_TRACE(k);
        kept << fwd->Fields("Nome").Value();
        for (const auto& rs : {tab, fwd}) {
            EXPECT_EQ(rs->Fields("K").Value(), k);
            EXPECT_EQ(rs->Fields("Cambio").Value(), nomi[k].isNull() ? QVariant() : QVariant(k / 2.0));
            EXPECT_EQ(rs->Fields("Nome").Value(), nomi[k]);
            EXPECT_EQ(rs->Fields("Nota").Value(), nomi[nomi.size() - 1 - k]);
        }
    }
    EXPECT_EQ(kept, nomi);  // values taken from earlier rows are not overwritten by later ones
}

// A forward-only row's fields are read from the statement when first asked for: what is written
// meanwhile, through the engine or by SQL, does not change the row that was reached.
TEST_F(DaoFixture, ForwardOnlyRowKeepsItsValuesWhileTheTableChanges)
{
    auto db = create("a.db", {"CREATE TABLE T(K INTEGER, Nome TEXT(20) COLLATE NOCASE, Nota LONGTEXT)",
                              "CREATE UNIQUE INDEX T__primaria ON T(K)",
                              "INSERT INTO T VALUES(1, 'uno', 'prima'), (2, 'due', NULL)"});
    // Only Nome of the first row is read before the table changes.
    auto fwd = db->OpenRecordset("SELECT * FROM T", dbOpenForwardOnly);
    EXPECT_EQ(fwd->Fields("Nome").Value(), "uno");
    auto tab = db->OpenRecordset("T");
    // With no index, tab is on the first row (K = 1). Its Nota and K are changed through the
    // engine, then its Nome by SQL.
    tab->Edit();
    tab->Fields("Nota") = "dopo";
    tab->Fields("K") = 9;
    tab->Update();
    db->Execute("UPDATE T SET Nome = 'cambiato' WHERE K = 9");
    // Nota and K, not read until now, still give the values the row had when it was reached.
    EXPECT_EQ(fwd->Fields("Nota").Value(), "prima");
    EXPECT_EQ(fwd->Fields("K").Value(), 1);
    fwd->MoveNext();
    EXPECT_EQ(fwd->Fields("Nome").Value(), "due");
    EXPECT_TRUE(fwd->Fields("Nota").IsNull());
}
