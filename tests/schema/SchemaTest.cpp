/*
 * Builds an operator folder in a temporary directory through Schema::creaCartellaOperatore, then
 * opens the resulting SQLite files with the small Db reader to check where they land, which
 * tables, columns and named indexes each holds, how keys, case-insensitive text and defaults
 * behave, and that re-creation and bad paths are handled. The fixture's SetUp creates the folder
 * for operator "ROSSI" and keeps its paths in p, which path() maps from a DbKind. The SchemaLinks
 * and SchemaDdl tests read only Schema's static table and link specs and touch no file. Each Db is
 * scoped so its handle is closed before the next creation or check.
 */
#include "schema/Schema.h"

#include <QFile>
#include <QSet>
#include <QTemporaryDir>

#include <gtest/gtest.h>
#include <sqlite3.h>

namespace {

// A small read helper over one SQLite file, enough to inspect what the schema created.
class Db {
public:
    // Opened without SQLITE_OPEN_CREATE, so a missing file is never made here: every check looks
    // only at files the schema code produced. QFile::encodeName gives the path in the local 8-bit
    // form SQLite expects.
    explicit Db(const QString& path)
    {
        sqlite3_open_v2(QFile::encodeName(path).constData(), &db_, SQLITE_OPEN_READWRITE, nullptr);
    }
    ~Db() { sqlite3_close(db_); }
    // Copying is deleted because the destructor closes the handle; two copies would close it
    // twice.
    Db(const Db&) = delete;
    Db& operator=(const Db&) = delete;

    // True only for SQLITE_OK, so a refused insert such as a duplicate key reads as false in the
    // tests.
    bool exec(const QString& sql)
    {
        return sqlite3_exec(db_, sql.toUtf8().constData(), nullptr, nullptr, nullptr) == SQLITE_OK;
    }
    // First column of every row.
    QStringList column(const QString& sql)
    {
        QStringList out;
        sqlite3_stmt* st = nullptr;
        // On a prepare failure the error text comes back as the only element, so an EXPECT_EQ on
        // the result prints the SQLite message instead of an empty list.
        if (sqlite3_prepare_v2(db_, sql.toUtf8().constData(), -1, &st, nullptr) != SQLITE_OK)
            return {QStringLiteral("<error: %1>").arg(QString::fromUtf8(sqlite3_errmsg(db_)))};
        while (sqlite3_step(st) == SQLITE_ROW)
            out << QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)));
        sqlite3_finalize(st);
        return out;
    }
    // Gives the first column of the first row, or a null QString when the query returns no rows.
    QString value(const QString& sql)
    {
        const QStringList c = column(sql);
        return c.isEmpty() ? QString() : c.first();
    }
    // Column names and declared types, in physical order.
    QStringList layout(const QString& table)
    {
        QStringList out;
        sqlite3_stmt* st = nullptr;
        const QString sql = QStringLiteral("PRAGMA table_info(\"%1\")").arg(table);
        sqlite3_prepare_v2(db_, sql.toUtf8().constData(), -1, &st, nullptr);
        while (sqlite3_step(st) == SQLITE_ROW)
            out << QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, 1))) +
                       QLatin1Char(' ') +
                       QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, 2)));
        sqlite3_finalize(st);
        return out;
    }

private:
    sqlite3* db_ = nullptr;
};

// Each test starts from a fresh temporary directory holding one operator folder, created before
// the test body runs.
class SchemaTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        QString err;
        // ASSERT in SetUp stops the test, with the error text from creation streamed into the
        // failure message.
        ASSERT_TRUE(Schema::creaCartellaOperatore(base(), lavoro(), "ROSSI", &err))
            << err.toStdString();
        p = Schema::percorsi(base(), lavoro(), "ROSSI");
    }
    // base() and lavoro() end with a slash, while the first test expects a single slash before the
    // operator name, so the path joining in Schema must not double it.
    QString base() const { return dir.path() + "/base/"; }
    QString lavoro() const { return dir.path() + "/lavoro/"; }
    QString path(DbKind k) const
    {
        switch (k) {
        case DbKind::Operativo: return p.operativo;
        case DbKind::Lavoro: return p.lavoro;
        case DbKind::Visite: return p.visite;
        case DbKind::Indici: return p.indici;
        }
        // Reached only for a DbKind value outside the four cases; gives an empty path.
        return {};
    }

    QTemporaryDir dir;
    Schema::PercorsiOperatore p;
};

// Operational and visit files sit in the operator's folder under base, the work file under the
// work root, and the index file is shared directly in base.
TEST_F(SchemaTest, OperatorFolderHoldsTheFourDatabasesWhereTheProgramLooks)
{
    EXPECT_EQ(p.operativo, dir.path() + "/base/ROSSI/DatiKZ.mdb");
    EXPECT_EQ(p.visite, dir.path() + "/base/ROSSI/VisiteKZ.mdb");
    EXPECT_EQ(p.lavoro, dir.path() + "/lavoro/ROSSI/WorkKZ.mdb");
    EXPECT_EQ(p.indici, dir.path() + "/base/IndiciKZ.mdb");
    for (DbKind k : {DbKind::Operativo, DbKind::Lavoro, DbKind::Visite, DbKind::Indici})
        EXPECT_TRUE(QFile::exists(path(k))) << Schema::nomeFile(k).toStdString();
}

// Counting tables while excluding SQLite's internal sqlite_ ones and comparing with the spec
// proves no extra table is created in a database; index ownership is checked through tbl_name in
// sqlite_master.
TEST_F(SchemaTest, EveryTableAndNamedIndexExistsInItsOwnDatabaseOnly)
{
    for (DbKind k : {DbKind::Operativo, DbKind::Lavoro, DbKind::Visite, DbKind::Indici}) {
        Db db(path(k));
        const QStringList tables =
            db.column("SELECT name FROM sqlite_master WHERE type='table' "
                      "AND name NOT LIKE 'sqlite_%' ORDER BY name");
        // The cast bridges qsizetype from QStringList and std::size_t from the spec container.
        EXPECT_EQ(static_cast<std::size_t>(tables.size()), Schema::tabelleDi(k).size());
        for (const TableSpec* t : Schema::tabelleDi(k)) {
            EXPECT_EQ(db.layout(t->nome).size(), static_cast<qsizetype>(t->colonne.size()))
                << t->nome.toStdString();
            for (const IndexSpec& i : t->indici)
                EXPECT_EQ(db.value(QStringLiteral("SELECT tbl_name FROM sqlite_master WHERE "
                                                  "type='index' AND name='%1'")
                                       .arg(Schema::nomeIndiceSqlite(t->nome, i.nome))),
                          t->nome);
        }
    }
}

TEST_F(SchemaTest, KeysTextComparisonAndDefaultsBehaveAsTheProgramExpects)
{
    Db op(path(DbKind::Operativo));
    // dstCodice and dstPrg form one unique key together: (1,'0') and (1,'1') both fit, and
    // repeating (1,'0') must fail.
    ASSERT_TRUE(op.exec("INSERT INTO Distinte (dstCodice, dstPrg) VALUES (1, '0')"));
    ASSERT_TRUE(op.exec("INSERT INTO Distinte (dstCodice, dstPrg) VALUES (1, '1')"));
    EXPECT_FALSE(op.exec("INSERT INTO Distinte (dstCodice, dstPrg) VALUES (1, '0')"));

    // Text compares without case, as codes typed in any case must match.
    ASSERT_TRUE(op.exec("INSERT INTO TabProvincie (Codice, Descrizione) VALUES ('MI', 'Milano')"));
    // Both the lookup with 'mi' and the refused second insert rely on the NOCASE collation
    // declared on text columns, which also applies to the unique index.
    EXPECT_EQ(op.value("SELECT Descrizione FROM TabProvincie WHERE Codice = 'mi'"), "Milano");
    EXPECT_FALSE(op.exec("INSERT INTO TabProvincie (Codice, Descrizione) VALUES ('mi', 'x')"));

    // A register row added without the transfer flag counts as a plain movement.
    ASSERT_TRUE(op.exec("INSERT INTO Distinte04 (dstCodice) VALUES (800000001)"));
    // The column default is stored as the integer 0 and read back as text "0".
    EXPECT_EQ(op.value("SELECT dstTrasfer FROM Distinte04"), "0");

    // Register numbers above the 16-bit range and movement codes near the seek bound fit.
    ASSERT_TRUE(op.exec("INSERT INTO Movimenti (MovCodice, MovMandato, MovRapporto) "
                        "VALUES (2147483646, 'M1', ' ')"));
    EXPECT_EQ(op.value("SELECT MovCodice FROM Movimenti"), "2147483646");
}

// INSERT ... SELECT * copies by column position, so each copy table must match its source name by
// name and type in the same order.
TEST_F(SchemaTest, TablesCopiedByPositionHaveTheirSourceLayout)
{
    struct Case {
        const char* copia;
        DbKind dbCopia;
        const char* sorgente;
        DbKind dbSorgente;
    };
    const Case cases[] = {
        {"PrtClienti", DbKind::Lavoro, "Clienti", DbKind::Operativo},
        {"WPrtClienti", DbKind::Lavoro, "Clienti", DbKind::Operativo},
        {"MovCliInd", DbKind::Lavoro, "Movimenti", DbKind::Operativo},
        {"Movimenti_OR", DbKind::Operativo, "Movimenti", DbKind::Operativo},
        {"WPrtCollegati", DbKind::Lavoro, "CliCollegati", DbKind::Operativo},
        {"PrtCollegati", DbKind::Lavoro, "CliCollegati", DbKind::Operativo},
        {"VisiteNBk", DbKind::Visite, "VisiteN", DbKind::Visite},
        {"BkDistinte", DbKind::Lavoro, "Distinte", DbKind::Operativo},
    };
    for (const Case& c : cases) {
        Db a(path(c.dbCopia));
        Db b(path(c.dbSorgente));
        const QStringList copia = a.layout(c.copia);
        // Without this check two missing tables would compare equal as two empty layouts.
        EXPECT_FALSE(copia.isEmpty()) << c.copia;
        EXPECT_EQ(copia, b.layout(c.sorgente)) << c.copia << " vs " << c.sorgente;
    }
}

TEST_F(SchemaTest, WholeRowCopiesRunAcrossTheAttachedDatabases)
{
    Db work(path(DbKind::Lavoro));
    // The work database attaches the operational one under the schema name op, so both sides of
    // each copy are reachable from one connection.
    ASSERT_TRUE(work.exec(QStringLiteral("ATTACH '%1' AS op").arg(p.operativo)));
    ASSERT_TRUE(work.exec("INSERT INTO op.Clienti (CliCodice, CliRagsoc, CliNote, CliDossier) "
                          "VALUES (7, 'ROSSI MARIO', 'nota', 'D1')"));
    ASSERT_TRUE(work.exec("INSERT INTO op.Movimenti (MovCodice, MovMandato, MovImporto, MovPerc2) "
                          "VALUES (3, 'M1', 100.5, 2.5)"));
    // SELECT * succeeds only if PrtClienti has exactly as many columns as Clienti; the later reads
    // then show the trailing columns landed in the same place.
    ASSERT_TRUE(work.exec("INSERT INTO PrtClienti SELECT * FROM op.Clienti WHERE CliCodice = 7"));
    ASSERT_TRUE(work.exec("INSERT INTO MovCliInd SELECT * FROM op.Movimenti"));
    EXPECT_EQ(work.value("SELECT CliDossier FROM PrtClienti"), "D1");
    EXPECT_EQ(work.value("SELECT MovPerc2 FROM MovCliInd"), "2.5");
}

// Checks both the spec (31 columns, first Codice, last DescrQuadro) and that the created table
// ends with that column at width 99.
TEST_F(SchemaTest, ProductTableEndsWithTheColumnTheBulkEditorHasNoColumnFor)
{
    const TableSpec* t = Schema::tabella("TabProdotti", DbKind::Operativo);
    ASSERT_NE(t, nullptr);
    ASSERT_EQ(t->colonne.size(), 31u);
    EXPECT_EQ(t->colonne.front().nome, "Codice");
    EXPECT_EQ(t->colonne.back().nome, "DescrQuadro");
    Db op(path(DbKind::Operativo));
    EXPECT_EQ(op.layout("TabProdotti").last(), "DescrQuadro TEXT(99)");
}

TEST(SchemaLinks, TheWorkDatabaseHas52LinksToExistingSourceTables)
{
    // Each link must point at another database, carry its source table's name, and name a table
    // that exists in that database's spec.
    const auto& links = Schema::collegamenti();
    ASSERT_EQ(links.size(), static_cast<std::size_t>(Schema::kNumeroCollegamenti));
    QSet<QString> nomi;
    for (const LinkSpec& l : links) {
        EXPECT_NE(l.db, DbKind::Lavoro);
        EXPECT_EQ(l.nome, l.tabellaSorgente);
        EXPECT_NE(Schema::tabella(l.tabellaSorgente, l.db), nullptr)
            << l.nome.toStdString() << " missing from its source database";
        // Names are lowered before counting so two links differing only in case would count once
        // and fail the size check.
        nomi.insert(l.nome.toLower());
    }
    EXPECT_EQ(nomi.size(), Schema::kNumeroCollegamenti);

    // Slot order as the linking step numbers them: 0-46 operational, 55-58 visits, then Indici.
    EXPECT_EQ(links[0].nome, "AbbVisite");
    EXPECT_EQ(links[13].nome, "Localita");
    EXPECT_EQ(links[46].nome, "Movimenti_OR");
    EXPECT_EQ(links[46].slot, 46);
    // Index and slot part ways here: the array is contiguous, but slots jump from 46 to 55 for the
    // visit block.
    EXPECT_EQ(links[47].nome, "VisiteN");
    EXPECT_EQ(links[47].slot, 55);
    EXPECT_EQ(links[50].nome, "TabAzioni");
    EXPECT_EQ(links[51].nome, "Indici");
    EXPECT_EQ(links[51].db, DbKind::Indici);
}

TEST(SchemaDdl, DeclaresWidthsNocaseAndNamedIndexes)
{
    const TableSpec* t = Schema::tabella("DistCausali", DbKind::Operativo);
    ASSERT_NE(t, nullptr);
    // Identifiers are double-quoted, text columns are declared TEXT(n) with COLLATE NOCASE, and
    // index names join table and spec name with two underscores; primaria is unique, secondaria is
    // not.
    EXPECT_EQ(Schema::ddl(*t),
              "CREATE TABLE \"DistCausali\" (\"Codice\" TEXT(3) COLLATE NOCASE, "
              "\"Descrizione\" TEXT(20) COLLATE NOCASE, \"Segno\" TEXT(1) COLLATE NOCASE)");
    EXPECT_EQ(Schema::ddlIndici(*t),
              QStringList({"CREATE UNIQUE INDEX \"DistCausali__primaria\" ON \"DistCausali\" "
                           "(\"Codice\")",
                           "CREATE INDEX \"DistCausali__secondaria\" ON \"DistCausali\" "
                           "(\"Descrizione\")"}));
    // The width is the number in parentheses; a type without one, text or not, gives 0.
    EXPECT_EQ(Schema::larghezzaTesto("TEXT(35)"), 35);
    EXPECT_EQ(Schema::larghezzaTesto("LONGTEXT"), 0);
    EXPECT_EQ(Schema::larghezzaTesto("INTEGER"), 0);
}

TEST_F(SchemaTest, CreatingAgainKeepsRowsAndAddsOnlyMissingTables)
{
    {
        Db op(path(DbKind::Operativo));
        ASSERT_TRUE(op.exec("INSERT INTO Clienti (CliCodice, CliRagsoc) VALUES (1, 'BIANCHI')"));
        ASSERT_TRUE(op.exec("DROP TABLE Moduli"));
        // A table the program does not know stays untouched.
        ASSERT_TRUE(op.exec("CREATE TABLE Extra (x INTEGER)"));
        ASSERT_TRUE(op.exec("INSERT INTO Extra VALUES (5)"));
    }
    QString err;
    ASSERT_TRUE(Schema::creaCartellaOperatore(base(), lavoro(), "ROSSI", &err))
        << err.toStdString();
    Db op(path(DbKind::Operativo));
    EXPECT_EQ(op.value("SELECT CliRagsoc FROM Clienti WHERE CliCodice = 1"), "BIANCHI");
    // Only the dropped table is rebuilt, with its spec layout, while existing rows and the unknown
    // Extra table are kept as they were.
    EXPECT_EQ(op.layout("Moduli"), QStringList({"MdKey TEXT(20)", "MdFile TEXT(255)"}));
    EXPECT_EQ(op.value("SELECT x FROM Extra"), "5");
}

TEST(SchemaErrors, ReportsWhatCouldNotBeCreated)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // A plain file named "file" blocks any path beneath it, so a database under "file/" cannot be
    // created.
    QFile blocco(dir.path() + "/file");
    ASSERT_TRUE(blocco.open(QIODevice::WriteOnly));
    // 32 bytes repeated 40 times: 1280 bytes of plain text.
    blocco.write(QByteArray("testo qualsiasi, non un database").repeated(40));
    blocco.close();

    QString err;
    EXPECT_FALSE(Schema::creaDatabase(DbKind::Indici, dir.path() + "/file/IndiciKZ.mdb", &err));
    EXPECT_TRUE(err.startsWith("IMPOSSIBILE CREARE IL DATABASE ")) << err.toStdString();

    // A file that is not a database is refused, not overwritten.
    EXPECT_FALSE(Schema::creaDatabase(DbKind::Indici, dir.path() + "/file", &err));
    EXPECT_TRUE(err.contains(dir.path() + "/file")) << err.toStdString();
    EXPECT_TRUE(blocco.open(QIODevice::ReadOnly));
    EXPECT_TRUE(blocco.readAll().startsWith("testo qualsiasi"));

    // An empty operator name, a parent-directory name and a name containing a slash are each
    // refused with a message.
    for (const char* op : {"", "..", "a/b"}) {
        err.clear();
        EXPECT_FALSE(Schema::creaCartellaOperatore(dir.path(), dir.path(), op, &err)) << op;
        EXPECT_FALSE(err.isEmpty());
    }
}

}  // namespace
