// Opening the databases at start-up: the progress captions, the link count rule and its rebuild,
// and the boxes of a database or link that cannot be made.
#include "common/DbFixture.h"
#include "common/KeyInput.h"
#include "common/Seams.h"
#include "dao/DaoError.h"
#include "dao/Database.h"
#include "dao/Recordset.h"
#include "dao/TableDef.h"
#include "dao/Workspace.h"
#include "data/SubRecord.h"
#include "data/SubVarnix.h"
#include "schema/Schema.h"
#include "shell/Global.h"

#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QEventLoop>
#include <QMap>
#include <QTimer>
#include <functional>
#include <sqlite3.h>
#include <chrono>
#include <thread>

namespace {

// Records every caption as it is painted.
class EtichettaRegistrata : public QLabel {
public:
    EtichettaRegistrata() { show(); }
    QStringList didascalie;
    bool mostrata(const QString &inizio) const
    {
        for (const QString &d : didascalie)
            if (d.startsWith(inizio))
                return true;
        return false;
    }

protected:
    void paintEvent(QPaintEvent *e) override
    {
        if (!text().isEmpty() && (didascalie.isEmpty() || didascalie.last() != text()))
            didascalie << text();
        QLabel::paintEvent(e);
    }
};

// Name -> source file of every link of the open work database.
QMap<QString, QString> Collegamenti()
{
    QMap<QString, QString> m;
    for (const dao::TableDef &t : glDbLavoro->TableDefs())
        if (t.IsLink())
            m.insert(t.Name, t.SourceFile());
    return m;
}

// Opens again, as at the next start-up, with the boxes answered as scripted.
struct Riapertura {
    explicit Riapertura(BaseDiProva &db, std::initializer_list<int> risposte = {})
    {
        db.chiudi();
        for (int r : risposte)
            box.answer(r);
        ApriDatabase(&etichetta);
    }
    ScriptedMsgBox box{vb::Cancel};
    RecordingProgramEnd fine;
    EtichettaRegistrata etichetta;
};

// Closes and puts an empty work database in place: no links at all.
bool LavoroSenzaCollegamenti(BaseDiProva &db)
{
    db.chiudi();
    QString errore;
    return QFile::remove(glPathDbLavoro) && Schema::creaDatabase(DbKind::Lavoro, glPathDbLavoro, &errore);
}

// Lets the event loop turn, as the program's does, until every open file's check has ended and
// its verdict has reached the program (with the checks a Retry starts). Nothing is started here.
void AttendiControlli()
{
    QDeadlineTimer limite(30000);
    for (int fermi = 0; fermi < 2;) {
        tastiera::pump();
        bool finiti = true;
        for (const DatabasePtr &d : {glDbOperativo, glDbLavoro, glDbVisite, glDbIndici})
            finiti = finiti && (!d || !d->IsOpen() || d->CheckEnded());
        fermi = finiti ? fermi + 1 : 0;
        if (limite.hasExpired()) {
            ADD_FAILURE() << "a structure check never ran";
            return;
        }
        if (!finiti)
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 20);
    }
}

// Starts the structure checks as the main window does once it shows, and waits for them.
void ControllaAlleSpalle()
{
    ControllaDatabase();
    AttendiControlli();
}

// Overwrites one page in the middle of a closed database file: the file still opens.
QByteArray DanneggiaPagina(const QString &file)
{
    QFile f(file);
    if (!f.open(QIODevice::ReadWrite) || f.size() < 3 * 4096)
        return {};
    f.seek(2 * 4096);
    f.write(QByteArray(4096, '\xA5'));
    f.seek(0);
    return f.readAll();
}

class SubVarnixTest : public ::testing::Test {
protected:
    BaseDiProva db;
};

} // namespace

TEST_F(SubVarnixTest, FirstOpeningLinksEveryTableAndShowsEachStep)
{
    Riapertura r(db);
    EXPECT_TRUE(r.box.calls.empty());
    EXPECT_EQ(r.fine.ends, 0);
    const QStringList attese = {
        "Aggancio WorkSpace operativo", "Apertura DataBase operativo", "Aggancio WorkSpace di lavoro",
        "Apertura DataBase di lavoro", "Aggancio WorkSpace delle Visite", "Apertura DataBase delle Visite",
        "Aggancio WorkSpace degli indici", "Apertura DataBase degli indici"};
    // The fixture linked already: the steps without the link captions.
    EXPECT_EQ(r.etichetta.didascalie, attese);
    EXPECT_FALSE(r.etichetta.mostrata("Aggancio WorkSpace Previdenza"));

    EXPECT_TRUE(glApertoDbOperativo);
    EXPECT_TRUE(glApertoDbLavoro);
    EXPECT_TRUE(glApertoIndici);
    ASSERT_TRUE(glRsIndici);
    EXPECT_EQ(glRsIndici->Index(), "primaria");
    EXPECT_EQ(gmPathDbIndici, db.base() + "IndiciKZ.mdb");
    EXPECT_EQ(glWsOperativo, glWsLavoro);
    EXPECT_EQ(glWsOperativo, glWsIndici);
    EXPECT_EQ(glWsOperativo, glWsVisite);

    const auto links = Collegamenti();
    EXPECT_EQ(links.size(), 52);
    for (const LinkSpec &l : Schema::collegamenti())
        EXPECT_TRUE(links.contains(l.nome)) << l.nome.toStdString();
    EXPECT_EQ(links.value("Clienti"), glPathDbOperativo);
    EXPECT_EQ(links.value("VisiteN"), glPathDbVisite);
    EXPECT_EQ(links.value("Indici"), gmPathDbIndici);

    // Queries on the work database reach the linked tables.
    glDbOperativo->Execute("INSERT INTO Movimenti (MovCodice) VALUES (5)");
    RecordsetPtr rs = glDbLavoro->OpenRecordset("SELECT MovCodice FROM Movimenti", dao::dbOpenSnapshot);
    ASSERT_FALSE(rs->Eof());
    EXPECT_EQ(rs->Fields("MovCodice").Value().toInt(), 5);
}

TEST_F(SubVarnixTest, LinkCaptionsOnAFreshWorkDatabase)
{
    ASSERT_TRUE(LavoroSenzaCollegamenti(db));
    Riapertura r(db);
    EXPECT_TRUE(r.box.calls.empty());
    const QStringList coda = r.etichetta.didascalie.mid(r.etichetta.didascalie.size() - 3);
    EXPECT_EQ(coda, QStringList({"Connessione Tabelle Base", "Connessione Tabelle delle Visite",
                                 "Connessione Tabelle degli Indici"}));
    EXPECT_EQ(Collegamenti().size(), 52);
}

TEST_F(SubVarnixTest, FiftyTwoValidLinksAreLeftAloneWhereverTheyPoint)
{
    // The work database of another folder, whose links point at that folder's files.
    BaseDiProva altra(true, "ALTRO");
    const QString lavoroAltro = glPathDbLavoro;
    const auto linksAltri = Collegamenti();
    altra.chiudi();

    // Back to this folder's paths, with the other folder's work database in place of ours.
    BaseDiProva nostra(false);
    ASSERT_TRUE(QFile::remove(glPathDbLavoro));
    ASSERT_TRUE(QFile::copy(lavoroAltro, glPathDbLavoro));
    Riapertura r(nostra);
    EXPECT_TRUE(r.box.calls.empty());
    EXPECT_FALSE(r.etichetta.mostrata("Connessione Tabelle"));
    EXPECT_EQ(Collegamenti(), linksAltri);
    EXPECT_TRUE(Collegamenti().value("Clienti").contains("/ALTRO/"));
}

TEST_F(SubVarnixTest, FewerValidLinksRebuildThemAll)
{
    struct Caso {
        const char *nome;
        bool cancellaFile;  // the other source file is deleted instead of a link being removed
    };
    for (const Caso &c : {Caso{"one link missing", false}, Caso{"one source file deleted", true}}) {
        SCOPED_TRACE(c.nome);
        // "Societa" points at a copy of the operational database; "Mandati" is gone, or the copy is.
        const QString copia = db.base() + "copia.mdb";
        QFile::remove(copia);
        ASSERT_TRUE(QFile::copy(glPathDbOperativo, copia));
        glDbLavoro->DeleteTableDef("Societa");
        glDbLavoro->CreateLink("Societa", "Societa", copia);
        if (c.cancellaFile) {
            db.chiudi();
            ASSERT_TRUE(QFile::remove(copia));
        } else {
            glDbLavoro->DeleteTableDef("Mandati");
        }

        Riapertura r(db);
        EXPECT_TRUE(r.box.calls.empty());
        EXPECT_TRUE(r.etichetta.mostrata("Connessione Tabelle Base"));
        const auto links = Collegamenti();
        EXPECT_EQ(links.size(), 52);
        EXPECT_EQ(links.value("Societa"), glPathDbOperativo);
        EXPECT_EQ(links.value("Mandati"), glPathDbOperativo);
    }
}

TEST_F(SubVarnixTest, AnAdditionalLinkIsKeptAndCausesARebuildEveryTime)
{
    glDbLavoro->CreateLink("ClientiBis", "Clienti", glPathDbOperativo);
    for (int volta = 0; volta < 2; ++volta) {
        Riapertura r(db);
        EXPECT_TRUE(r.box.calls.empty());
        EXPECT_TRUE(r.etichetta.mostrata("Connessione Tabelle Base")) << volta;
        const auto links = Collegamenti();
        EXPECT_EQ(links.size(), 53);
        EXPECT_TRUE(links.contains("ClientiBis"));
    }
}

TEST_F(SubVarnixTest, AMissingSourceTableStopsTheRebuildAtItsName)
{
    glDbOperativo->DeleteTableDef("Localita");
    ASSERT_TRUE(LavoroSenzaCollegamenti(db));
    Riapertura r(db);
    ASSERT_EQ(r.box.calls.size(), 1u);
    EXPECT_EQ(r.box.calls[0].text, "ERRORE IN CONNESSIONE TABELLA BASE Localita");
    EXPECT_EQ(r.box.calls[0].title, "QUORVAN -ERRORE CONNESIONE TABELLE");
    EXPECT_EQ(r.box.calls[0].style, vb::OKOnly | vb::Critical);
    EXPECT_EQ(r.fine.ends, 0);
    EXPECT_TRUE(glApertoDbOperativo);
    EXPECT_TRUE(glApertoIndici);

    const auto links = Collegamenti();
    for (const char *fatto : {"AbbVisite", "Clienti", "LayOutCol"})
        EXPECT_TRUE(links.contains(fatto)) << fatto;
    for (const char *mancante : {"Localita", "Mandati", "Movimenti_OR", "VisiteN", "TabAzioni", "Indici"})
        EXPECT_FALSE(links.contains(mancante)) << mancante;
}

TEST_F(SubVarnixTest, AMissingDatabaseAsksUntilCancelThenEndsTheProgram)
{
    db.chiudi();
    const QString salvato = db.base() + "salvato.mdb";
    ASSERT_TRUE(QFile::rename(glPathDbOperativo, salvato));
    Riapertura r(db, {vb::Retry, vb::Cancel});
    ASSERT_EQ(r.box.calls.size(), 2u);
    for (const MsgBoxCall &c : r.box.calls) {
        EXPECT_EQ(c.text, "DATABASE " + glPathDbOperativo + " INESISTENTE");
        EXPECT_EQ(c.title, "QUORVAN -ERRORE");
        EXPECT_EQ(c.style, vb::RetryCancel | vb::Critical);
    }
    EXPECT_EQ(r.fine.ends, 1);
    EXPECT_FALSE(glApertoDbOperativo);
    EXPECT_FALSE(glDbOperativo);
    EXPECT_FALSE(glWsOperativo);
}

TEST_F(SubVarnixTest, RetryOpensEverythingOnceTheFileIsBack)
{
    db.chiudi();
    const QString salvato = db.base() + "salvato.mdb";
    ASSERT_TRUE(QFile::rename(glPathDbVisite, salvato));
    int boxes = 0;
    MsgBoxHandler prima = SetMsgBoxHandler([&](const MsgBoxCall &c) {
        ++boxes;
        EXPECT_EQ(c.text, "DATABASE " + glPathDbVisite + " INESISTENTE");
        // Handles are given up before the box.
        EXPECT_FALSE(glDbOperativo);
        EXPECT_FALSE(glDbLavoro);
        QFile::rename(salvato, glPathDbVisite);
        return int(vb::Retry);
    });
    RecordingProgramEnd fine;
    ApriDatabase(nullptr);
    SetMsgBoxHandler(prima);
    EXPECT_EQ(boxes, 1);
    EXPECT_EQ(fine.ends, 0);
    EXPECT_TRUE(glApertoDbOperativo);
    ASSERT_TRUE(glDbVisite);
    EXPECT_EQ(Collegamenti().size(), 52);
}

TEST_F(SubVarnixTest, IndexTableMissingAndBothBoxesCancelledEndsTheProgram)
{
    {
        ScriptedMsgBox box;
        glDbIndici->DeleteTableDef("Indici");
    }
    Riapertura r(db);
    ASSERT_EQ(r.box.calls.size(), 2u);
    EXPECT_TRUE(r.box.calls[0].text.startsWith("ERRORE IN APERTURA ARCHIVIO 'INDICI'\n3078: "));
    EXPECT_EQ(r.box.calls[0].title, "ERRORE APERTURA TABELLA");
    EXPECT_EQ(r.box.calls[1].text, "ERRORE IN APERTURA INDICI\nDataBase: " + db.base() + "IndiciKZ.mdb");
    EXPECT_EQ(r.box.calls[1].title, "QUORVAN -ERRORE");
    EXPECT_EQ(r.fine.ends, 1);
    EXPECT_FALSE(glApertoIndici);
}

// A file that opens but is damaged inside is found by the structure check, which runs once the
// main window is up, and the program goes on; a file that cannot be a database is refused as it
// opens, and Cancel ends the program. Either way the box names the file with the reason and
// nothing is written into it.
TEST_F(SubVarnixTest, ADamagedFileIsNamedWithSQLitesReasonAndNothingIsWrittenIntoIt)
{
    db.chiudi();
    const QString indici = db.base() + glNomeDbIndici;
    struct Danno {
        const char *nome;
        std::function<QByteArray(const QByteArray &)> applica;
        const char *motivo;  // part of the reason, "" for any
    };
    const Danno danni[] = {
        {"truncated", [](const QByteArray &b) { return b.left(b.size() / 2 / 4096 * 4096); }, "troncato"},
        {"zero-length", [](const QByteArray &) { return QByteArray(); }, "vuoto"},
        {"garbage", [](const QByteArray &b) { return QByteArray(b.size(), 'x'); }, "not a database"},
        {"page overwritten", [](const QByteArray &b) { return b.left(4096) + QByteArray(4096, '\xA5') + b.mid(8192); }, ""},
    };
    for (const QString &file : {glPathDbOperativo, glPathDbLavoro, indici}) {
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        const QByteArray sano = f.readAll();
        f.close();
        for (const Danno &d : danni) {
            SCOPED_TRACE(file.toStdString() + " " + d.nome);
            const QByteArray danneggiato = d.applica(sano);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
            f.write(danneggiato);
            f.close();
            {
                Riapertura r(db);
                const bool aperta = glDbOperativo && glDbOperativo->IsOpen();
                if (aperta)
                    ControllaAlleSpalle();
                ASSERT_FALSE(r.box.calls.empty());
                // A read at the opening that met the damage may tell its own failure first.
                for (size_t i = 0; i + 1 < r.box.calls.size(); ++i)
                    EXPECT_TRUE(r.box.calls[i].text.startsWith("ERRORE IN APERTURA ARCHIVIO"))
                        << r.box.calls[i].text.toStdString();
                const MsgBoxCall &c = r.box.calls.back();
                const QString atteso = "DATABASE " + file + " DANNEGGIATO O NON APRIBILE\n";
                EXPECT_TRUE(c.text.startsWith(atteso)) << c.text.toStdString();
                EXPECT_GT(c.text.size(), atteso.size()) << "no reason given";
                EXPECT_TRUE(c.text.contains(QLatin1String(d.motivo))) << c.text.toStdString();
                EXPECT_EQ(c.title, "QUORVAN -ERRORE");
                EXPECT_EQ(c.style, vb::RetryCancel | vb::Critical);
                EXPECT_EQ(r.fine.ends, aperta ? 0 : 1);
                if (aperta) {
                    EXPECT_TRUE(c.text.endsWith("\nNESSUNA MODIFICA VERRA' SCRITTA IN QUESTO FILE")) << c.text.toStdString();
                }
                db.chiudi();
            }
            ASSERT_TRUE(f.open(QIODevice::ReadOnly));
            EXPECT_TRUE(f.readAll() == danneggiato) << "the damaged file was written";
            f.close();
            EXPECT_FALSE(QFile::exists(file + "-journal"));
            ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
            f.write(sano);
            f.close();
        }
    }
    // Sound again, the files open and pass their checks without a box.
    Riapertura r(db);
    ControllaAlleSpalle();
    EXPECT_TRUE(r.box.calls.empty());
    EXPECT_TRUE(glApertoDbOperativo);
}

// Start-up does not wait for the structure check, the first write does: a write asked for while
// the check runs, or before it has started, waits for its outcome. Into a damaged file it is
// refused naming the file, the file stays as it was, and the box names it; the program goes on
// (the user may have work open), Retry checks the file again, and once it is sound the writes go
// through.
TEST_F(SubVarnixTest, AWriteWaitsForTheStructureCheckAndNeverGoesIntoADamagedFile)
{
    db.chiudi();
    QFile f(glPathDbOperativo);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray sano = f.readAll();
    f.close();
    const QByteArray danneggiato = sano.left(4096) + QByteArray(4096, '\xA5') + sano.mid(8192);
    auto scrivi = [](const QByteArray &b) {
        QFile g(glPathDbOperativo);
        return g.open(QIODevice::WriteOnly | QIODevice::Truncate) && g.write(b) == b.size();
    };
    auto inserisci = [] {
        glDbOperativo->Execute(QStringLiteral("INSERT INTO Societa (SocNome) VALUES ('NUOVA')"));
    };
    for (const bool avviato : {false, true}) {
        SCOPED_TRACE(avviato ? "check running" : "check not started");
        ASSERT_TRUE(scrivi(danneggiato));
        Riapertura r(db, {vb::Retry, vb::Cancel});
        ASSERT_TRUE(glApertoDbOperativo);
        EXPECT_TRUE(r.box.calls.empty()) << "start-up waited for the check";
        if (avviato)
            ControllaDatabase();
        try {
            inserisci();
            ADD_FAILURE() << "written into a damaged file";
        } catch (const dao::Error &e) {
            EXPECT_EQ(e.Number(), dao::errCorrupt);
            EXPECT_TRUE(e.Description().contains(QFileInfo(glPathDbOperativo).absoluteFilePath()))
                << e.Description().toStdString();
        }
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        EXPECT_TRUE(f.readAll() == danneggiato) << "the damaged file was written";
        f.close();
        EXPECT_FALSE(QFile::exists(glPathDbOperativo + "-journal"));

        // The box names the file; Retry checks it again, still damaged: the box again, Cancel,
        // and the program goes on without writing into the file.
        ControllaAlleSpalle();
        ASSERT_EQ(r.box.calls.size(), 2u);
        for (const MsgBoxCall &c : r.box.calls)
            EXPECT_TRUE(c.text.startsWith("DATABASE " + glPathDbOperativo + " DANNEGGIATO O NON APRIBILE\n"))
                << c.text.toStdString();
        EXPECT_EQ(r.fine.ends, 0);
        EXPECT_EQ(glWsOperativo->TransactionLevel(), 0);
        EXPECT_THROW(inserisci(), dao::Error);
        db.chiudi();
    }

    // Mended while the box is up: Retry finds it sound and the writes go through.
    ASSERT_TRUE(scrivi(danneggiato));
    Riapertura r(db);
    int boxes = 0;
    MsgBoxHandler prima = SetMsgBoxHandler([&](const MsgBoxCall &) {
        ++boxes;
        EXPECT_TRUE(scrivi(sano));
        return int(vb::Retry);
    });
    ControllaAlleSpalle();
    SetMsgBoxHandler(prima);
    EXPECT_EQ(boxes, 1);
    EXPECT_EQ(r.fine.ends, 0);
    EXPECT_NO_THROW(inserisci());
}

// The damaged file replaced by a good copy while the box is up: the program still holds the
// damaged one, so Retry tells the user to start again to use the copy, and nothing is written
// into either file meanwhile.
TEST_F(SubVarnixTest, RetryAfterADamagedFileWasReplacedAsksForANewStart)
{
    db.chiudi();
    QFile f(glPathDbOperativo);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray sano = f.readAll();
    f.close();
    const QString copia = glPathDbOperativo + ".copia";
    ASSERT_TRUE(QFile::copy(glPathDbOperativo, copia));
    ASSERT_FALSE(DanneggiaPagina(glPathDbOperativo).isEmpty());

    Riapertura r(db);
    std::vector<MsgBoxCall> boxes;
    MsgBoxHandler prima = SetMsgBoxHandler([&](const MsgBoxCall &c) {
        boxes.push_back(c);
        if (boxes.size() == 1) {
            // The good copy put in place of the damaged file.
            EXPECT_TRUE(QFile::remove(glPathDbOperativo));
            EXPECT_TRUE(QFile::rename(copia, glPathDbOperativo));
        }
        return int(boxes.size() == 1 ? vb::Retry : vb::OK);
    });
    ControllaAlleSpalle();
    SetMsgBoxHandler(prima);
    ASSERT_EQ(boxes.size(), 2u);
    EXPECT_TRUE(boxes[0].text.startsWith("DATABASE " + glPathDbOperativo + " DANNEGGIATO O NON APRIBILE\n"));
    EXPECT_EQ(boxes[1].text, "DATABASE " + glPathDbOperativo + " SOSTITUITO DOPO L'AVVIO\nRIAVVIARE IL PROGRAMMA PER USARLO");
    EXPECT_EQ(boxes[1].title, "QUORVAN -ERRORE");
    EXPECT_EQ(r.fine.ends, 0);
    EXPECT_THROW(glDbOperativo->Execute(QStringLiteral("INSERT INTO Societa (SocNome) VALUES ('NUOVA')")), dao::Error);
    db.chiudi();
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_TRUE(f.readAll() == sano) << "the copy was written";
}

// The order the program runs: a write made while the base opened (the links of a new work
// database) checks its file first; the checks started once the main window shows then pass over
// that file and still reach the files after it.
TEST_F(SubVarnixTest, TheChecksAfterStartUpReachEveryFileWhenOneWasCheckedFirst)
{
    ASSERT_TRUE(LavoroSenzaCollegamenti(db));
    ASSERT_FALSE(DanneggiaPagina(glPathDbVisite).isEmpty());
    Riapertura r(db);
    EXPECT_EQ(Collegamenti().size(), 52);
    EXPECT_TRUE(glDbLavoro->CheckEnded());
    tastiera::pump();
    EXPECT_TRUE(r.box.calls.empty());

    ControllaAlleSpalle();
    ASSERT_EQ(r.box.calls.size(), 1u);
    EXPECT_TRUE(r.box.calls[0].text.startsWith("DATABASE " + glPathDbVisite + " DANNEGGIATO O NON APRIBILE\n"))
        << r.box.calls[0].text.toStdString();
    EXPECT_EQ(r.fine.ends, 0);
}

// A handler that throws in the middle of a transaction: what it began is undone, what was
// committed before stays, the error is shown in the program's box and the next events still run.
TEST_F(SubVarnixTest, AnErrorEscapingAHandlerRollsBackWhatTheWorkspaceHadOpen)
{
    ScriptedMsgBox box;
    glDbOperativo->Execute(QStringLiteral("INSERT INTO Societa (SocNome) VALUES ('PRIMA')"));
    QTimer::singleShot(0, [] {
        glWsOperativo->BeginTrans();
        glDbOperativo->Execute(QStringLiteral("INSERT INTO Societa (SocNome) VALUES ('DOPO')"));
        glWsOperativo->BeginTrans();
        throw dao::Error(dao::errTypeMismatch, QStringLiteral("Tipo di dati non corrispondente"));
    });
    bool dopo = false;
    QTimer::singleShot(0, [&dopo] { dopo = true; });
    tastiera::pump();
    EXPECT_TRUE(dopo);
    EXPECT_EQ(glWsOperativo->TransactionLevel(), 0);
    RecordsetPtr rs = glDbOperativo->OpenRecordset(QStringLiteral("SELECT SocNome FROM Societa"), dao::dbOpenSnapshot);
    QStringList nomi;
    for (; !rs->Eof(); rs->MoveNext())
        nomi << rs->Fields(0).Value().toString();
    EXPECT_EQ(nomi, QStringList{QStringLiteral("PRIMA")});
    ASSERT_EQ(box.calls.size(), 1u);
    EXPECT_EQ(box.calls[0].title, QStringLiteral("QUORVAN -ERRORE N. 3464"));
    EXPECT_EQ(box.calls[0].text, QStringLiteral("Tipo di dati non corrispondente"));
    EXPECT_EQ(box.calls[0].style, vb::Critical);
}

// Another instance saving while this one starts with its links still to be made: the start-up
// waits for it as a save does; one that keeps the base is named as the 3260 error, with Retry.
// A database file held while it opens is named busy the same way, not damaged.
TEST_F(SubVarnixTest, ABusyBaseAtTheFirstStartWaitsThenTellsItIsInUse)
{
    ASSERT_TRUE(LavoroSenzaCollegamenti(db));
    sqlite3 *altro = nullptr;
    ASSERT_EQ(sqlite3_open(QFile::encodeName(glPathDbLavoro).constData(), &altro), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(altro, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);

    // A save of the other instance that ends while this one waits.
    std::thread fineSalvataggio([altro] {
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        sqlite3_exec(altro, "COMMIT", nullptr, nullptr, nullptr);
    });
    {
        Riapertura r(db);
        fineSalvataggio.join();
        EXPECT_TRUE(r.box.calls.empty());
        EXPECT_EQ(Collegamenti().size(), 52);
    }

    // One that keeps the base: the box names the cause; Retry once it is free makes the links.
    sqlite3_close(altro);
    ASSERT_TRUE(LavoroSenzaCollegamenti(db));
    ASSERT_EQ(sqlite3_open(QFile::encodeName(glPathDbLavoro).constData(), &altro), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(altro, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
    std::vector<MsgBoxCall> boxes;
    MsgBoxHandler prima = SetMsgBoxHandler([&](const MsgBoxCall &c) {
        boxes.push_back(c);
        sqlite3_exec(altro, "COMMIT", nullptr, nullptr, nullptr);
        return int(vb::Retry);
    });
    RecordingProgramEnd fine;
    ApriDatabase(nullptr);
    SetMsgBoxHandler(prima);
    sqlite3_close(altro);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, "RICONNESSIONE TABELLE\n3260: Impossibile aggiornare. Attualmente bloccato da un altro utente.");
    EXPECT_EQ(boxes[0].title, "QUORVAN -ERRORE");
    EXPECT_EQ(boxes[0].style, vb::RetryCancel | vb::Critical);
    EXPECT_EQ(fine.ends, 0);
    EXPECT_EQ(Collegamenti().size(), 52);

    db.chiudi();
    ASSERT_EQ(sqlite3_open(QFile::encodeName(glPathDbOperativo).constData(), &altro), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(altro, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr), SQLITE_OK);
    boxes.clear();
    prima = SetMsgBoxHandler([&](const MsgBoxCall &c) {
        boxes.push_back(c);
        sqlite3_exec(altro, "COMMIT", nullptr, nullptr, nullptr);
        return int(vb::Retry);
    });
    ApriDatabase(nullptr);
    SetMsgBoxHandler(prima);
    sqlite3_close(altro);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, "DATABASE " + glPathDbOperativo +
                                 "\n3260: Impossibile aggiornare. Attualmente bloccato da un altro utente.");
    EXPECT_EQ(boxes[0].style, vb::RetryCancel | vb::Critical);
    EXPECT_EQ(fine.ends, 0);
    EXPECT_TRUE(glApertoDbOperativo && glDbOperativo && glDbOperativo->IsOpen());
}
