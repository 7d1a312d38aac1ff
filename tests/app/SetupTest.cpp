// The demo set-up program run as run.sh runs it, twice over one base: the settings it writes and
// the sample it leaves, which must be whole, valid for the windows that show it, and written once.
#include "data/ListeFisse.h"
#include "platform/IniFile.h"

#include <QDate>
#include <QDir>
#include <QProcess>
#include <QStringList>
#include <QTemporaryDir>
#include <QCryptographicHash>
#include <QFile>
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/resource.h>

namespace {

class DemoSetupTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(cartella.isValid()); }

    // quorvan-setup <base> as run.sh starts it, with its own settings folder; a limit on the size
    // of the files it writes kills it when it writes past it.
    int esegui(rlim_t limite = RLIM_INFINITY)
    {
        QProcess setup;
        QProcessEnvironment ambiente = QProcessEnvironment::systemEnvironment();
        ambiente.insert(QStringLiteral("XDG_CONFIG_HOME"), cartella.filePath(QStringLiteral("config")));
        setup.setProcessEnvironment(ambiente);
        setup.setChildProcessModifier([limite] {
            const rlimit file{limite, limite}, nessuno{0, 0};
            ::setrlimit(RLIMIT_FSIZE, &file);
            ::setrlimit(RLIMIT_CORE, &nessuno);
        });
        setup.start(QStringLiteral(QUORVAN_SETUP), {base()});
        if (!setup.waitForFinished(120000))
            return -1;
        errori = QString::fromLocal8Bit(setup.readAllStandardError());
        return setup.exitStatus() == QProcess::NormalExit ? setup.exitCode() : -1;
    }

    QString base() const { return cartella.filePath(QStringLiteral("base")) + QLatin1Char('/'); }
    QString ini() const { return cartella.filePath(QStringLiteral("config/quorvan/quorvan.ini")); }
    QString operatore() const { return ini::Leggi(ini(), QStringLiteral("BASE"), QStringLiteral("OPERATORE")).value_or(QString()); }

    // Rows of a query over the operator's databases, the fields of each joined by "|".
    QStringList righe(const QString &sql, const QString &op = {})
    {
        const QString cartellaOp = base() + (op.isEmpty() ? operatore() : op) + QLatin1Char('/');
        QStringList risultato;
        sqlite3 *db = nullptr;
        if (sqlite3_open_v2(qPrintable(cartellaOp + QStringLiteral("DatiKZ.mdb")), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
            sqlite3_close(db);
            ADD_FAILURE() << "cannot open the operational database";
            return risultato;
        }
        const QString attacca = QStringLiteral("ATTACH '%1VisiteKZ.mdb' AS visite; ATTACH '%2IndiciKZ.mdb' AS indici;")
                                    .arg(cartellaOp, base());
        EXPECT_EQ(sqlite3_exec(db, qPrintable(attacca), nullptr, nullptr, nullptr), SQLITE_OK);
        sqlite3_stmt *st = nullptr;
        if (sqlite3_prepare_v2(db, sql.toUtf8().constData(), -1, &st, nullptr) != SQLITE_OK) {
            ADD_FAILURE() << sqlite3_errmsg(db);
        } else {
            while (sqlite3_step(st) == SQLITE_ROW) {
                QStringList campi;
                for (int i = 0; i < sqlite3_column_count(st); ++i)
                    campi << QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(st, i)));
                risultato << campi.join(QLatin1Char('|'));
            }
        }
        sqlite3_finalize(st);
        sqlite3_close(db);
        return risultato;
    }

    // How many rows each table of the sample holds.
    QString conteggi(const QString &op = {})
    {
        QStringList n;
        for (const char *tabella : {"Clienti", "DistCausali", "TabProdotti", "TabCausali", "TabModalita", "Mandati",
                                    "Cointestatari", "Movimenti", "visite.VisiteN", "visite.TabAzioni", "indici.Indici"})
            n << QString::fromLatin1(tabella) + QLatin1Char('=') +
                     righe(QStringLiteral("SELECT Count(*) FROM ") + QLatin1String(tabella), op).value(0);
        return n.join(QLatin1Char(' '));
    }

    // The operator's four databases.
    QStringList databases()
    {
        const QString op = base() + operatore() + QLatin1Char('/');
        return {op + QStringLiteral("DatiKZ.mdb"), op + QStringLiteral("WorkKZ.mdb"), op + QStringLiteral("VisiteKZ.mdb"),
                base() + QStringLiteral("IndiciKZ.mdb")};
    }

    QTemporaryDir cartella;
    QString errori;
};

QByteArray impronta(const QString &file)
{
    QFile f(file);
    return f.open(QIODevice::ReadOnly) ? QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha256) : QByteArray();
}

// Runs statements on one database file alone.
bool sqlSu(const QString &file, const char *sql)
{
    sqlite3 *db = nullptr;
    const bool ok = sqlite3_open(QFile::encodeName(file).constData(), &db) == SQLITE_OK
                    && sqlite3_exec(db, sql, nullptr, nullptr, nullptr) == SQLITE_OK;
    sqlite3_close(db);
    return ok;
}

// A page in the middle of the file overwritten: the file still opens.
bool danneggia(const QString &file)
{
    QFile f(file);
    if (!f.open(QIODevice::ReadWrite) || f.size() < 3 * 4096)
        return false;
    f.seek(f.size() / 2 / 4096 * 4096);
    return f.write(QByteArray(4096, '\xA5')) == 4096;
}

const QString kCampione = QStringLiteral(
    "Clienti=4 DistCausali=5 TabProdotti=3 TabCausali=4 TabModalita=2 Mandati=1 Cointestatari=3 Movimenti=3"
    " visite.VisiteN=3 visite.TabAzioni=2 indici.Indici=10");

TEST_F(DemoSetupTest, ADemoBaseMadeTwiceGetsTheSampleAndTheOptionsOnce)
{
    ASSERT_EQ(esegui(), 0) << errori.toStdString();
    EXPECT_EQ(ini::Leggi(ini(), QStringLiteral("OPZIONI"), QStringLiteral("OPZIONI")), QStringLiteral("0000S"));
    EXPECT_FALSE(ini::Leggi(ini(), QStringLiteral("OPZIONI"), QStringLiteral("CODICERETE")).has_value());
    EXPECT_EQ(conteggi(), kCampione);

    // A second run finds everything there and adds nothing; options changed by the user stay.
    ini::Scrivi(ini(), QStringLiteral("OPZIONI"), QStringLiteral("OPZIONI"), QStringLiteral("00000"));
    ASSERT_EQ(esegui(), 0) << errori.toStdString();
    EXPECT_EQ(conteggi(), kCampione);
    EXPECT_EQ(ini::Leggi(ini(), QStringLiteral("OPZIONI"), QStringLiteral("OPZIONI")), QStringLiteral("00000"));

    // A new operator in the same base gets the sample in its own databases; the index values are
    // the base's and are not written again.
    const QString primo = operatore();
    ini::Scrivi(ini(), QStringLiteral("BASE"), QStringLiteral("OPERATORE"), QStringLiteral("ALTRO"));
    ASSERT_EQ(esegui(), 0) << errori.toStdString();
    EXPECT_EQ(conteggi(QStringLiteral("ALTRO")), kCampione);
    EXPECT_EQ(conteggi(primo), kCampione);
}

// The sample as the windows that show it accept it.
TEST_F(DemoSetupTest, TheSampleIsValidForItsWindows)
{
    ASSERT_EQ(esegui(), 0) << errori.toStdString();
    // Products with index values are listed by the product search; a category kind its editor offers.
    EXPECT_EQ(righe(QStringLiteral("SELECT Count(*) FROM TabProdotti WHERE NoIndici = 0")), QStringList{QStringLiteral("3")});
    EXPECT_EQ(righe(QStringLiteral("SELECT Count(*) FROM TabCategorie WHERE Tipo NOT IN ('S', 'N', 'T')")),
              QStringList{QStringLiteral("0")});
    // Each movement causal: a sign, a kind and an action of that kind.
    const QString tipi = QStringLiteral("VPTS_KRX_Y");  // the kind letter at its kind number
    const QStringList causali = righe(QStringLiteral("SELECT Codice, Segno, Tipo, Azione FROM TabCausali"));
    EXPECT_GE(causali.size(), 3);
    for (const QString &r : causali) {
        const QStringList c = r.split(QLatin1Char('|'));
        SCOPED_TRACE(r.toStdString());
        ASSERT_EQ(c.size(), 4);
        EXPECT_TRUE(QStringLiteral("+-N").contains(c[1]) && c[1].size() == 1);
        const int azione = c[3].toInt();
        EXPECT_FALSE(DescrizioneOperazione(quint8(azione)).isEmpty());
        EXPECT_EQ(tipi.mid(azione / 10, 1), c[2]);
    }
    // A subscription, a payment and a redemption.
    EXPECT_EQ(righe(QStringLiteral("SELECT Azione FROM TabCausali WHERE Azione IN (0, 1, 10) ORDER BY Azione")),
              (QStringList{QStringLiteral("0"), QStringLiteral("1"), QStringLiteral("10")}));
    // The balances of register 04 find their causals.
    EXPECT_EQ(righe(QStringLiteral("SELECT Codice || Segno FROM DistCausali WHERE Codice IN ('007', '008') ORDER BY Codice")),
              (QStringList{QStringLiteral("007+"), QStringLiteral("008-")}));
    // One mandate of two holders with movements on a product that has index values, every movement
    // with its causal; client 1 also holds a mandate still without movements.
    EXPECT_EQ(righe(QStringLiteral("SELECT CoMandato, group_concat(CoCliente) FROM Cointestatari GROUP BY CoMandato ORDER BY CoMandato")),
              (QStringList{QStringLiteral("M00000001|1,2"), QStringLiteral("M00000002|1")}));
    EXPECT_EQ(righe(QStringLiteral("SELECT Count(*) FROM Movimenti m JOIN Mandati ON ManMandato = MovMandato"
                                   " JOIN TabCausali c ON c.Codice = MovCausale"
                                   " WHERE EXISTS (SELECT 1 FROM indici.Indici WHERE IndProdotto = ManProdotto"
                                   " AND IndData <= MovData)")),
              QStringList{QStringLiteral("3")});
    // Every period of client 1's relative visit list (a visit to the next, the last to today) has
    // a movement to list.
    const QStringList visite = righe(QStringLiteral("SELECT CAST(VsData AS INTEGER) FROM visite.VisiteN WHERE VsCliente = 1 ORDER BY VsData"));
    ASSERT_EQ(visite.size(), 3);
    const qint64 oggi = QDate(1899, 12, 30).daysTo(QDate::currentDate());
    for (int i = 0; i < visite.size(); ++i) {
        const QString al = i + 1 < visite.size() ? visite[i + 1] : QString::number(oggi);
        EXPECT_EQ(righe(QStringLiteral("SELECT Count(*) FROM Movimenti WHERE MovData BETWEEN %1 AND %2").arg(visite[i], al)),
                  QStringList{QStringLiteral("1")}) << visite[i].toStdString();
    }
    EXPECT_EQ(righe(QStringLiteral("SELECT CliUltimaVisita FROM Clienti WHERE CliCodice = 1")), QStringList{visite.last()});
    // The nation lookup of the client card finds the nation the clients hold; the rates still list
    // the two currencies alone.
    EXPECT_EQ(righe(QStringLiteral("SELECT Count(*) FROM Clienti WHERE CliNazione NOT IN (SELECT Codice FROM TabNazioni)")),
              QStringList{QStringLiteral("0")});
    EXPECT_EQ(righe(QStringLiteral("SELECT Codice || ' ' || Descrizione FROM TabNazioni WHERE Codice = 'I'")),
              QStringList{QStringLiteral("I ITALIA")});
    EXPECT_EQ(righe(QStringLiteral("SELECT Codice FROM TabNazioni WHERE GesCmb > 0 ORDER BY GesCmb")),
              (QStringList{QStringLiteral("EUR"), QStringLiteral("LIT")}));
}

// Damaged files in a base set up before (the operational one also lacking a table, as an older
// base does): the run names the file that stops it, fails, and writes into none of the four.
TEST_F(DemoSetupTest, ADamagedFileIsNamedAndNoFileIsWritten)
{
    ASSERT_EQ(esegui(), 0) << errori.toStdString();
    const QStringList file = databases();
    std::vector<QByteArray> sani;
    for (const QString &f : file) {
        QFile g(f);
        ASSERT_TRUE(g.open(QIODevice::ReadOnly));
        sani.push_back(g.readAll());
    }
    auto ripristina = [&] {
        for (int i = 0; i < file.size(); ++i) {
            QFile g(file[i]);
            ASSERT_TRUE(g.open(QIODevice::WriteOnly | QIODevice::Truncate));
            g.write(sani[i]);
        }
    };
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(file[i].toStdString());
        ripristina();
        if (i == 0) {
            ASSERT_TRUE(sqlSu(file[i], "DROP TABLE TabProvincie"));
        }
        ASSERT_TRUE(danneggia(file[i]));
        std::vector<QByteArray> prima;
        for (const QString &f : file)
            prima.push_back(impronta(f));
        EXPECT_NE(esegui(), 0);
        EXPECT_TRUE(errori.contains(file[i] + QStringLiteral(" is damaged"))) << errori.toStdString();
        for (int j = 0; j < file.size(); ++j)
            EXPECT_EQ(impronta(file[j]), prima[j]) << file[j].toStdString() << " was written";
    }
}

// The operational file missing beside a visits ledger in use: only the missing file is new and
// gets its sample; the ledger keeps its own rows and gets none of the demo's.
TEST_F(DemoSetupTest, EachDatabaseIsNewOrNotOnItsOwn)
{
    ASSERT_EQ(esegui(), 0) << errori.toStdString();
    const QStringList file = databases();
    ASSERT_TRUE(QFile::remove(file[0]));
    ASSERT_TRUE(sqlSu(file[2], "DELETE FROM VisiteN; INSERT INTO VisiteN (VsCliente, VsData) VALUES (7, 45000), (8, 45100)"));
    ASSERT_EQ(esegui(), 0) << errori.toStdString();
    EXPECT_EQ(conteggi(), QString(kCampione).replace(QStringLiteral("visite.VisiteN=3"), QStringLiteral("visite.VisiteN=2")));
    EXPECT_EQ(righe(QStringLiteral("SELECT VsCliente || '/' || VsData FROM visite.VisiteN ORDER BY VsCliente")),
              (QStringList{QStringLiteral("7/45000"), QStringLiteral("8/45100")}));
}

// A set-up killed partway (here by a limit on the size of the files it writes: while it writes
// the settings file, and while it makes the operational database) leaves nothing half made, and
// the next run makes the whole settings file and the whole sample.
TEST_F(DemoSetupTest, ARunKilledPartwayIsCompletedByTheNext)
{
    for (const rlim_t limite : {rlim_t(100), rlim_t(300000)}) {
        SCOPED_TRACE(limite);
        ASSERT_TRUE(QDir(base()).removeRecursively() && QDir(cartella.filePath(QStringLiteral("config"))).removeRecursively());
        EXPECT_NE(esegui(limite), 0);
        ASSERT_EQ(esegui(), 0) << errori.toStdString();
        EXPECT_EQ(ini::Leggi(ini(), QStringLiteral("OPZIONI"), QStringLiteral("OPZIONI")), QStringLiteral("0000S"));
        EXPECT_EQ(conteggi(), kCampione);
    }
}

} // namespace
