// Start-up, menu dispatch and program end of the main window, on the offscreen platform with
// settings files and databases in temporary folders.
#include "app/Startup.h"
#include "common/DbFixture.h"
#include "common/KeyInput.h"
#include "common/Seams.h"
#include "dao/Database.h"
#include "dao/DaoTypes.h"
#include "dao/Recordset.h"
#include "schema/Schema.h"
#include "data/ListeFisse.h"
#include "movements/AggTipi.h"
#include "movements/GesCaus.h"
#include "movements/GesMovim.h"
#include "platform/IniFile.h"
#include "platform/Modal.h"
#include "platform/Paths.h"
#include "shell/Forms.h"
#include "shell/Geometria.h"
#include "shell/GestReg.h"
#include "shell/Global.h"
#include "shell/TastiFunzione.h"
#include "support/Aggiornamenti.h"
#include "visits/AggAzion.h"

#include <QApplication>
#include <QAbstractItemModel>
#include <QComboBox>
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDialog>
#include <QEventLoop>
#include <QFile>
#include <QLabel>
#include <QFrame>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QAction>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QPushButton>
#include <QTableView>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QVBoxLayout>
#include <gtest/gtest.h>
#include <memory>

namespace {

// A menu window: its load sets glEsito as told.
class FinestraProva : public QWidget {
public:
    // Writing glEsito at construction sets the outcome the menu dispatch sees once the window is
    // built. The tests pass 0 for a load that succeeds and 9 for one that fails; the dispatch is
    // expected to unload the failed window and put glEsito back to 0.
    FinestraProva(const QString &nome, int esito)
    {
        // Tests use names of the program's own windows, such as GesDist, GesDist4 and InsDist,
        // because the shell goes by the object name: stored geometry sits under a section of that
        // name, and the closing question lists windows by it.
        setObjectName(nome);
        glEsito = esito;
    }
};

// A menu window as the program's are: inside the main window before its load, which restores its
// geometry; its layout needs `minimo` at least.
class FinestraDisegnata : public QWidget {
public:
    FinestraDisegnata(const QString &nome, QSize minimo)
    {
        setObjectName(nome);
        // The inner widget's minimum size goes into this layout, so the window's minimum size hint
        // is at least `minimo` plus the layout margins.
        auto *l = new QVBoxLayout(this);
        auto *contenuto = new QWidget;
        contenuto->setMinimumSize(minimo);
        l->addWidget(contenuto);
        // FormFiglio comes before RipristinaPosizioneForm. The class comment requires the window
        // to sit inside the main window before its geometry is restored.
        FormFiglio(this);
        RipristinaPosizioneForm(this, false, 0, 0);
        // Zero marks the load as a success, so the dispatch keeps and shows the window.
        glEsito = 0;
    }
};

// Accepts the real modal dialog the code under test opens, as its user would, and keeps its name.
struct ChiusuraModale {
    // The timer only fires while an event loop runs. It must therefore exist before the call that
    // opens the dialog, so that it fires inside that dialog's modal loop.
    ChiusuraModale()
    {
        timer.setInterval(10);
        // The slot captures `this`. The timer is a member, so it stops and disconnects when the
        // object is destroyed, and it never calls back into a dead object.
        QObject::connect(&timer, &QTimer::timeout, [this] {
            if (auto *d = qobject_cast<QDialog *>(QApplication::activeModalWidget())) {
                // `aperta` keeps the name of the last dialog accepted. A test that sees several
                // dialogs reads only the final one.
                aperta = d->objectName();
                d->accept();
            }
        });
        // The timer runs until the object is destroyed or stopped.
        // AMissingBadPayerTableShowsTheAboutWindow stops it explicitly so that it cannot accept
        // dialogs opened later.
        timer.start();
    }
    QString aperta;
    QTimer timer;
};

// A settings folder of its own and, when asked, a settings file naming a test base.
class StartupTest : public ::testing::Test {
protected:
    // Each test gets its own XDG_CONFIG_HOME, so the settings the program reads and writes land in
    // the temporary `config` folder.
    void SetUp() override
    {
        ASSERT_TRUE(config.isValid());
        // The old value is kept and put back in TearDown, so later tests in the same process see
        // the original environment.
        vecchioConfig = qgetenv("XDG_CONFIG_HOME");
        qputenv("XDG_CONFIG_HOME", config.path().toUtf8());
        // Windows and services registered by an earlier test are cleared here, so every test
        // starts with no menu windows registered.
        Startup::CancellaFinestre();
        Startup::ImpostaServizi({});
        glEsito = 0;
    }
    void TearDown() override
    {
        // The main window goes first. The forms still loaded are then unloaded, and the deferred
        // deletes are flushed so those widgets are destroyed before the registries are cleared.
        principale.reset();
        for (QWidget *w : FormsCaricati())
            ScaricaForm(w);
        // Only deferred-delete events are delivered here, which destroys widgets that ScaricaForm
        // queued with deleteLater.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        Startup::CancellaFinestre();
        Startup::ImpostaServizi({});
        qputenv("XDG_CONFIG_HOME", vecchioConfig);
    }

    // The settings file is named after the executable and lives in Paths::cartellaWindows(), the
    // same folder the program reads it from.
    QString fileIni() const { return Paths::cartellaWindows() + Paths::nomeEseguibile() + QStringLiteral(".ini"); }

    // `base` must end with a slash, because the temp and save folders are built by appending
    // "temp/" and "save/". The operator defaults to DEMO, the operator the test bases are built
    // for.
    void scriviIni(const QString &base, const QString &lavoro, const QString &operatore = QStringLiteral("DEMO"))
    {
        // The folder may be missing in a fresh config directory, so it is made before the first
        // write.
        QDir().mkpath(Paths::cartellaWindows());
        ini::Scrivi(fileIni(), QStringLiteral("PATH"), QStringLiteral("FILE"), base);
        ini::Scrivi(fileIni(), QStringLiteral("PATH"), QStringLiteral("WORK"), lavoro);
        ini::Scrivi(fileIni(), QStringLiteral("PATH"), QStringLiteral("TEMP"), base + QStringLiteral("temp/"));
        ini::Scrivi(fileIni(), QStringLiteral("PATH"), QStringLiteral("SAVE"), base + QStringLiteral("save/"));
        ini::Scrivi(fileIni(), QStringLiteral("BASE"), QStringLiteral("OPERATORE"), operatore);
        ini::Scrivi(fileIni(), QStringLiteral("PARAMETRI"), QStringLiteral("GesStampe"), QStringLiteral("1"));
    }

    // make_unique builds the new window before the assignment destroys any earlier one.
    // CommandLineFields relies on this to get a fresh window for each case.
    Startup &nuovo()
    {
        principale = std::make_unique<Startup>();
        return *principale;
    }

    // The full start as main() does it, with the test's menu windows.
    bool avvia(const QString &riga)
    {
        Startup &s = nuovo();
        // The `||` stops at a failed MDIForm_Initialize, so MDIForm_Load never runs on a window
        // whose command line or settings were rejected.
        if (!s.MDIForm_Initialize(riga) || !s.MDIForm_Load())
            return false;
        s.show();
        s.activateWindow();
        // The result is whether the window became active. Tests that depend on activation handlers
        // fail here rather than later.
        const bool attiva = QTest::qWaitForWindowActive(&s);
        QCoreApplication::processEvents(); // the activation's own handler runs after it
        return attiva;
    }

    QTemporaryDir config;
    QByteArray vecchioConfig;
    // It is owned by the fixture and reset first in TearDown, so forms parented to it are already
    // gone when FormsCaricati is walked.
    std::unique_ptr<Startup> principale;
};

// Each row gives a command line and the operator, mode, position, stand-alone flag and diagnostic
// box count MDIForm_Initialize must produce. For example, "rossi|1|100|200" gives operator ROSSI,
// mode 1 and position 100,200. "ABC|2" leaves the position at 0,0. "ROSSI|3|abc|7 " reads x as 0
// and y as 7. "ROSSI|-1" falls back to mode 9, runs stand-alone and shows one box. "ROSSI|99999"
// also gives mode 9 but is not stand-alone.
TEST_F(StartupTest, CommandLineFields)
{
    QDir().mkpath(Paths::cartellaWindows());
    ini::Scrivi(fileIni(), QStringLiteral("BASE"), QStringLiteral("OPERATORE"), QStringLiteral("X"));
    struct Caso {
        const char *riga;
        const char *operatore;
        int modo;
        qint32 x, y;
        bool autonomo;
        size_t boxes; // diagnostic boxes
    } casi[] = {
        {"", "YYY", 9, 0, 0, true, 0},
        {"rossi|1|100|200", "ROSSI", 1, 100, 200, false, 0},
        {"\"ROSSI|2|0|0\"", "ROSSI", 2, 0, 0, false, 0},
        {"ABC|2", "ABC", 2, 0, 0, false, 0},
        {"ROSSI|-1", "ROSSI", 9, 0, 0, true, 1},
        {"ROSSI|3|abc|7 ", "ROSSI", 3, 0, 7, false, 0},
        {"ROSSI|99999", "ROSSI", 9, 0, 0, false, 0},
    };
    for (const Caso &c : casi) {
        SCOPED_TRACE(c.riga);
        // Built inside the loop, so box calls and program ends are counted from zero for each
        // case.
        ScriptedMsgBox box;
        RecordingProgramEnd fine;
        Startup &s = nuovo();
        ASSERT_TRUE(s.MDIForm_Initialize(QString::fromUtf8(c.riga)));
        EXPECT_EQ(glOperatore, QString::fromUtf8(c.operatore));
        EXPECT_EQ(s.modoAvvio(), c.modo);
        EXPECT_EQ(s.posXAvvio(), c.x);
        EXPECT_EQ(s.posYAvvio(), c.y);
        EXPECT_EQ(glAvvioAutonomo, c.autonomo);
        // Whatever the line holds, glFileIni is set to the settings file beside the executable's
        // name.
        EXPECT_EQ(glFileIni, fileIni());
        ASSERT_EQ(box.calls.size(), c.boxes);
        if (c.boxes)
            EXPECT_EQ(box.calls[0].text, QStringLiteral("file INI>") + fileIni() + QStringLiteral("< "));
        // A bad field only changes the mode or shows a box. No case ends the program.
        EXPECT_EQ(fine.ends, 0);
    }
}

TEST_F(StartupTest, NewVersionEntryChecksAtOnceWhateverTheReminder)
{
    Startup &s = nuovo();
    // QList::value returns null past the end, so a missing entry fails the comparison instead of
    // reading out of range.
    const QList<QAction *> voci = s.Mu_Distinte->actions();
    ASSERT_EQ(voci.value(voci.indexOf(s.Mu_newexe) + 1), s.Mu_nuovaVersione);
    EXPECT_EQ(s.Mu_nuovaVersione->text(), QStringLiteral("&Nuova versione"));

    // Listening on port 0 gets a free local port, and closing it at once leaves a site whose
    // connections are refused.
    QTcpServer chiusa;
    ASSERT_TRUE(chiusa.listen(QHostAddress::LocalHost, 0));
    const QString sito = QStringLiteral("127.0.0.1:%1").arg(chiusa.serverPort());
    chiusa.close();
    // glFileIni is swapped so the update check reads this folder's settings. It is restored right
    // after the trigger returns.
    const QString vecchioIni = glFileIni;
    glFileIni = fileIni();
    QDir().mkpath(Paths::cartellaWindows());
    ini::Scrivi(glFileIni, QStringLiteral("AGGIORNA"), QStringLiteral("SITO"), sito);
    // The entry keyed by the executable's upper-case name holds the reminder value. The test name
    // says the check must run at once whatever it holds.
    ini::Scrivi(glFileIni, QStringLiteral("AGGIORNA"), Paths::nomeEseguibile().toUpper(), QStringLiteral("999999"));
    QString titolo;
    QTimer attesa;
    // Every 20 ms, any modal dialog open is read for its title and closed, which lets the
    // synchronous trigger below return.
    QObject::connect(&attesa, &QTimer::timeout, [&] {
        if (auto *d = qobject_cast<QDialog *>(QApplication::activeModalWidget())) {
            titolo = d->windowTitle();
            d->close();
        }
    });
    attesa.start(20);
    // trigger() runs the whole check, including its modal error window, before returning. The
    // timer therefore fires inside that window's loop.
    s.Mu_nuovaVersione->trigger();
    glFileIni = vecchioIni;
    EXPECT_EQ(titolo, QStringLiteral(" ERRORE IN CONNESSIONE"));
    // The result the check leaves in gmEsitoAggiornamento is compared with this exact code.
    EXPECT_EQ(gmEsitoAggiornamento, -2146697211);
}

TEST_F(StartupTest, BlankOperatorEndsWithMessage)
{
    ScriptedMsgBox box;
    RecordingProgramEnd fine;
    // A blank operator field in " |3" makes MDIForm_Initialize return false. It also shows an
    // OK-only message and ends the program once.
    EXPECT_FALSE(nuovo().MDIForm_Initialize(QStringLiteral(" |3")));
    ASSERT_EQ(box.calls.size(), 1u);
    EXPECT_EQ(box.calls[0].text, QStringLiteral("Mancano i parametri"));
    EXPECT_EQ(box.calls[0].style, vb::OKOnly);
    EXPECT_EQ(fine.ends, 1);
}

TEST_F(StartupTest, NoSettingsFileShowsAboutWindowThenEnds)
{
    ScriptedMsgBox box;
    RecordingProgramEnd fine;
    FakeClock orologio(QDateTime(QDate(2024, 3, 5), QTime(9, 0)));
    Startup &s = nuovo();
    // A missing settings file does not fail initialisation. It shows the critical box and falls
    // back to Varnix11.ini in the same folder.
    ASSERT_TRUE(s.MDIForm_Initialize(QString()));
    ASSERT_EQ(box.calls.size(), 1u);
    EXPECT_EQ(box.calls[0].text, QStringLiteral("File di configurazione inesistente"));
    EXPECT_EQ(box.calls[0].title, Paths::nomeEseguibile().toUpper() + QStringLiteral(" -ERRORE"));
    EXPECT_EQ(box.calls[0].style, vb::Critical | vb::OKOnly);
    EXPECT_EQ(glFileIni, Paths::cartellaWindows() + QStringLiteral("Varnix11.ini"));
    // The date comes from the fake clock as day/month/year, so 5 March 2024 becomes "05/03/2024".
    EXPECT_EQ(glDataOggi, QStringLiteral("05/03/2024"));

    // The real about window, closed by the user.
    ChiusuraModale chiudi;
    // Load returns false once the about window is closed, and the program ends exactly once.
    EXPECT_FALSE(s.MDIForm_Load());
    EXPECT_EQ(chiudi.aperta, QStringLiteral("InfNyral"));
    EXPECT_EQ(fine.ends, 1);
}

// The good/bad-payer list without its table points the user to the maker with the about window.
TEST_F(StartupTest, AMissingBadPayerTableShowsTheAboutWindow)
{
    BaseDiProva db;
    ScriptedMsgBox box;
    // The installed key services are kept and restored afterwards, so the change made by
    // InstallaFinestreMenu does not leak into other tests.
    const ServiziTasti tasti = ServiziTastiInstallati();
    gmMostraInfNyral = nullptr;
    InstallaFinestreMenu();
    // Dropping the table is the condition under test. CaricaComboBuoniCattivi must then warn and
    // open the about window.
    glDbOperativo->Execute(QStringLiteral("DROP TABLE TabBuoCat"));
    ChiusuraModale chiudi;
    QComboBox combo;
    CaricaComboBuoniCattivi(&combo);
    // The timer is stopped before the services are restored, so no later dialog is accepted by it.
    chiudi.timer.stop();
    gmMostraInfNyral = nullptr;
    ImpostaServiziTasti(tasti);
    ASSERT_EQ(box.calls.size(), 1u);
    EXPECT_EQ(box.calls[0].text, QStringLiteral("ATTENZIONE: non esiste la tabella dei Buoni-Cattivi\nContattare NYRAL sas"));
    EXPECT_EQ(chiudi.aperta, QStringLiteral("InfNyral"));
}

TEST_F(StartupTest, ParameterRunOpensDatabasesAndTheModeOnce)
{
    // The operator in the settings file is DEMO. The test expects it to become current even though
    // the command line names ROSSI.
    BaseDiProva db(false, QStringLiteral("DEMO"));
    ASSERT_TRUE(db.valida());
    scriviIni(db.base(), db.lavoro());
    int caricate = 0;
    Startup::RegistraFinestra(2, [&] {
        ++caricate;
        return new FinestraProva(QStringLiteral("GesDist4"), 0);
    });
    ScriptedMsgBox box;
    RecordingProgramEnd fine;
    // "ROSSI|2|0|0" asks for mode 2, so only the window registered under 2 must open.
    ASSERT_TRUE(avvia(QStringLiteral("ROSSI|2|0|0")));
    // Any box on this start counts as a failure, and its text is printed.
    for (const MsgBoxCall &c : box.calls)
        ADD_FAILURE() << c.text.toStdString();
    EXPECT_EQ(glOperatore, QStringLiteral("DEMO"));
    EXPECT_EQ(principale->windowTitle(), QStringLiteral("(DEMO)"));
    EXPECT_TRUE(glApertoDbOperativo);
    // Started with parameters, the main window hides its end entry and the Distinte menu.
    EXPECT_FALSE(principale->Mu_end->isVisible());
    EXPECT_FALSE(principale->Mu_Distinte->menuAction()->isVisible());
    EXPECT_EQ(caricate, 1);
    ASSERT_TRUE(principale->finestra(2));
    EXPECT_TRUE(principale->finestra(2)->isVisible());
    EXPECT_TRUE(principale->isMaximized());

    // Later activations open nothing.
    QWidget altra;
    // Activation moves to another window and back, so the main window's activation handler runs
    // again. The mode window must still have been loaded only once.
    altra.show();
    altra.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&altra));
    principale->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(principale.get()));
    EXPECT_EQ(caricate, 1);
    EXPECT_EQ(fine.ends, 0);
    // The databases are closed here, before TearDown unloads the forms.
    db.chiudi();
}

// The start as main() runs it: the structure checks begin once the main window has painted,
// with nothing else starting them, and reach a damaged file even after the links the opening made
// checked the work database first. The program goes on.
TEST_F(StartupTest, TheStartChecksEveryFileOnceTheMainWindowHasPainted)
{
    BaseDiProva db(false, QStringLiteral("DEMO"));
    ASSERT_TRUE(db.valida());
    scriviIni(db.base(), db.lavoro());
    // A new work database, whose links the opening makes, and a page of the visits file overwritten.
    const Schema::PercorsiOperatore file = Schema::percorsi(db.base(), db.lavoro(), QStringLiteral("DEMO"));
    QString errore;
    // The work database is replaced by a newly created one, whose links the opening then makes.
    ASSERT_TRUE(QFile::remove(file.lavoro));
    ASSERT_TRUE(Schema::creaDatabase(DbKind::Lavoro, file.lavoro, &errore)) << errore.toStdString();
    {
        QFile visite(file.visite);
        ASSERT_TRUE(visite.open(QIODevice::ReadWrite));
        // The file must hold at least three pages, so the 4096-byte write at offset 8192 lands
        // inside it and overwrites its third page.
        ASSERT_GE(visite.size(), 3 * 4096);
        visite.seek(2 * 4096);
        visite.write(QByteArray(4096, '\xA5'));
    }
    // Every box is answered Cancel. The test then checks that this answer does not end the
    // program.
    ScriptedMsgBox box(vb::Cancel);
    RecordingProgramEnd fine;
    // AvviaProgramma runs the start as main() does, with nothing else starting the checks.
    principale.reset(AvviaProgramma(QString()));
    ASSERT_TRUE(principale);
    // For up to 30 seconds, events are processed in waits of at most 20 ms until the first box
    // appears. An expired deadline leaves the list empty and fails below.
    QDeadlineTimer limite(30000);
    while (box.calls.empty() && !limite.hasExpired())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 20);
    ASSERT_EQ(box.calls.size(), 1u) << "the visits file was never checked";
    EXPECT_TRUE(box.calls[0].text.startsWith("DATABASE " + file.visite + " DANNEGGIATO O NON APRIBILE\n"))
        << box.calls[0].text.toStdString();
    EXPECT_EQ(fine.ends, 0);
    // After the damaged-file message the main window stays shown.
    EXPECT_TRUE(principale->isVisible());
    db.chiudi();
}

TEST_F(StartupTest, StandAloneRunShowsMenusAndOpensNothing)
{
    BaseDiProva db(false, QStringLiteral("DEMO"));
    scriviIni(db.base(), db.lavoro());
    int caricate = 0;
    // All eight entries 0 to 7 are registered and counted. A stand-alone start must load none of
    // them.
    for (int i = 0; i < 8; ++i)
        Startup::RegistraFinestra(i, [&] { ++caricate; return new FinestraProva(QStringLiteral("X"), 0); });
    ScriptedMsgBox box;
    RecordingProgramEnd fine;
    ASSERT_TRUE(avvia(QString()));
    EXPECT_TRUE(box.calls.empty());
    EXPECT_TRUE(glAvvioAutonomo);
    EXPECT_TRUE(principale->Mu_end->isVisible());
    EXPECT_TRUE(principale->Mu_Distinte->menuAction()->isVisible());
    EXPECT_EQ(caricate, 0);
    EXPECT_FALSE(principale->Picture1->isVisible()); // the start-up's progress is over
    db.chiudi();
}

TEST_F(StartupTest, MenuWindowsOpenWholeInsideTheMainWindow)
{
    BaseDiProva db(false, QStringLiteral("DEMO"));
    scriviIni(db.base(), db.lavoro());
    ScriptedMsgBox box;
    RecordingProgramEnd fine;
    ASSERT_TRUE(avvia(QString()));
    // The window's layout needs at least 420 by 260. The check at the end compares the window's
    // size against this.
    const QSize minimo(420, 260);
    // Windows can be registered after the start; the dispatch only looks them up on the click.
    Startup::RegistraFinestra(1, [&] { return new FinestraDisegnata(QStringLiteral("GesDist"), minimo); });
    // A causals table that asks the main window to be as small as itself.
    Startup::RegistraFinestra(7, [] { return new FinestraDisegnata(QStringLiteral("GesCauDs"), QSize(150, 120)); });
    QMdiArea *area = principale->mdiArea;
    // Stored sizes of nothing, of 0 and larger than the screen, with a place off the screen; each
    // after the causals table has made the main window small.
    const char *dimensioni[] = {nullptr, "0", "99999999"};
    for (const char *dim : dimensioni) {
        SCOPED_TRACE(dim ? dim : "none");
        if (dim) {
            // The keys go in the section named after the window's object name, GesDist, which is
            // where RipristinaPosizioneForm is expected to find them.
            for (const char *chiave : {"DIMX", "DIMY", "POSX", "POSY"})
                ini::Scrivi(glFileIni, QStringLiteral("GesDist"), QString::fromLatin1(chiave),
                            QString::fromLatin1(dim));
        }
        // Opening the 150 by 120 causals window first makes the main window small. It is then
        // unloaded and deleted, so window 1 opens into that small main window.
        principale->Mu_GesDis_Click(7);
        ScaricaForm(principale->finestra(7));
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        principale->Mu_GesDis_Click(1);
        QCoreApplication::processEvents();
        QWidget *w = principale->finestra(1);
        ASSERT_TRUE(w);
        // The window must be wrapped in a QMdiSubWindow of the main window's area.
        auto *cornice = qobject_cast<QMdiSubWindow *>(w->parentWidget());
        ASSERT_TRUE(cornice);
        const QRect g = cornice->geometry();
        // The frame must fit wholly inside the area's viewport, even for an off-screen place or an
        // oversized stored size.
        EXPECT_TRUE(area->viewport()->rect().contains(g)) << g.x() << "," << g.y() << " " << g.width() << "x" << g.height();
        EXPECT_GE(w->width(), minimo.width());
        EXPECT_GE(w->height(), minimo.height());
        ScaricaForm(w);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    db.chiudi();
}

TEST_F(StartupTest, TableWindowsNeverShrinkTheMainWindowAndTheCaptionFollowsTheChild)
{
    BaseDiProva db(false, QStringLiteral("DEMO"));
    scriviIni(db.base(), db.lavoro());
    ScriptedMsgBox box;
    RecordingProgramEnd fine;
    ASSERT_TRUE(avvia(QString()));
    Startup::RegistraFinestra(7, [] { return new FinestraDisegnata(QStringLiteral("GesCauDs"), QSize(150, 120)); });
    Startup::RegistraFinestra(1, [] {
        auto *w = new FinestraDisegnata(QStringLiteral("GesDist"), QSize(420, 260));
        w->setWindowTitle(QStringLiteral("GESTIONE DISTINTA DOCUMENTI"));
        return w;
    });
    // The main window's own caption and size are kept to compare after the causals table opens.
    const QString proprio = principale->windowTitle();
    const QSize prima = principale->size();
    // The causals table asks for less room than the main window has. The main window's width and
    // height must not drop below the values kept above.
    principale->Mu_GesDis_Click(7);
    QCoreApplication::processEvents();
    EXPECT_GE(principale->width(), prima.width());
    EXPECT_GE(principale->height(), prima.height());
    // While the causals table is the active child, the main window takes that caption.
    EXPECT_EQ(principale->windowTitle(), QStringLiteral("GESTIONE CAUSALI PER LE DISTINTE"));

    // Another child: the main window's own caption, also once that child is maximised.
    principale->Mu_GesDis_Click(1);
    QCoreApplication::processEvents();
    EXPECT_EQ(principale->windowTitle(), proprio);
    auto *cornice = qobject_cast<QMdiSubWindow *>(principale->finestra(1)->parentWidget());
    ASSERT_TRUE(cornice);
    // Maximising the other child must not bring back the causals caption.
    cornice->showMaximized();
    QCoreApplication::processEvents();
    EXPECT_FALSE(principale->windowTitle().contains(QStringLiteral("CAUSALI"))) << principale->windowTitle().toStdString();
    cornice->showNormal();
    // Back to the causals table: its caption again.
    principale->mdiArea->setActiveSubWindow(qobject_cast<QMdiSubWindow *>(principale->finestra(7)->parentWidget()));
    QCoreApplication::processEvents();
    EXPECT_TRUE(principale->windowTitle().startsWith(QStringLiteral("GESTIONE CAUSALI PER LE DISTINTE")))
        << principale->windowTitle().toStdString();
    db.chiudi();
}

TEST_F(StartupTest, AClientPickedInAModalSearchReachesItsCaller)
{
    BaseDiProva db(false, QStringLiteral("DEMO"));
    scriviIni(db.base(), db.lavoro());
    ScriptedMsgBox box;
    RecordingProgramEnd fine;
    ASSERT_TRUE(avvia(QString()));
    // Under X a modal search that closes hands the activation back to the main window inside its
    // own loop; the main window's activation clears the current client, but only once the caller
    // has read the client chosen.
    QDialog ricerca(principale.get());
    // A zero-delay single shot runs inside the modal loop EseguiModale enters. It picks client 7,
    // accepts, and delivers the activation change synchronously, as the main window would get it
    // before the loop returns.
    QTimer::singleShot(0, &ricerca, [&] {
        glCliente.CliCodice = 7;
        ricerca.accept();
        principale->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(principale.get()));
        QEvent attivazione(QEvent::ActivationChange);
        QCoreApplication::sendEvent(principale.get(), &attivazione);
        QCoreApplication::sendPostedEvents(); // what the modal loop still runs before it returns
    });
    EseguiModale(&ricerca, principale.get());
    // When EseguiModale returns, the caller must still read 7. The clearing must not have run
    // inside the modal loop.
    EXPECT_EQ(glCliente.CliCodice, 7);
    // The 100 ms wait lets the deferred clearing run, after which the current client is 0.
    QTest::qWait(100);
    EXPECT_EQ(glCliente.CliCodice, 0);
    db.chiudi();
}

// Closing a print preview must not bring another child window to the front: the panel that
// started the print hid while the preview had the keyboard.
TEST_F(StartupTest, PanelHiddenUnderAPreviewKeepsItsWindowInFront)
{
    BaseDiProva db(false, QStringLiteral("DEMO"));
    scriviIni(db.base(), db.lavoro());
    ScriptedMsgBox box;
    RecordingProgramEnd fine;
    ASSERT_TRUE(avvia(QString()));
    QPushButton *altroBottone = nullptr;
    QLineEdit *campo = nullptr;
    QFrame *pannello = nullptr;
    QPushButton *stampa = nullptr;
    Startup::RegistraFinestra(1, [&] {
        auto *w = new FinestraDisegnata(QStringLiteral("GesDist"), QSize(300, 200));
        altroBottone = new QPushButton(QStringLiteral("USCITA"), w);
        return w;
    });
    // Window 3 holds a field and a panel with the STAMPA and USCITA buttons. Window 1 has only its
    // own USCITA button, a second place focus could go.
    Startup::RegistraFinestra(3, [&] {
        auto *w = new FinestraDisegnata(QStringLiteral("GesIntMd"), QSize(300, 200));
        campo = new QLineEdit(w);
        pannello = new QFrame(w);
        stampa = new QPushButton(QStringLiteral("STAMPA"), pannello);
        new QPushButton(QStringLiteral("USCITA"), pannello);
        return w;
    });
    principale->Mu_GesDis_Click(1);
    // Window 3 opens last, so it is the active child and gets the print button's focus below.
    principale->Mu_GesDis_Click(3);
    QCoreApplication::processEvents();
    ASSERT_TRUE(campo && altroBottone);
    QWidget *figlio = principale->finestra(3);
    ASSERT_EQ(principale->mdiArea->activeSubWindow()->widget(), figlio);
    stampa->setFocus();

    QDialog anteprima(principale.get());
    auto *suoCampo = new QLineEdit(&anteprima);
    anteprima.show();
    anteprima.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&anteprima));
    suoCampo->setFocus();
    QCoreApplication::processEvents();
    ASSERT_EQ(QApplication::focusWidget(), suoCampo);
    // The panel holding the focused print button hides while the preview has the keyboard. The
    // window's own focus widget then sits in a hidden panel.
    pannello->hide();
    anteprima.close();

    principale->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(principale.get()));
    QCoreApplication::processEvents();

    // After the preview closes and the main window is active again, window 3 stays in front. Focus
    // goes to its field, not to window 1.
    EXPECT_EQ(principale->mdiArea->activeSubWindow()->widget(), figlio);
    EXPECT_EQ(QApplication::focusWidget(), campo);
    db.chiudi();
}

TEST_F(StartupTest, MissingOperationalDatabaseCancelEnds)
{
    // An empty folder serves as both base and work folder, so no operational database exists.
    QTemporaryDir vuota;
    const QString base = vuota.path() + QStringLiteral("/");
    scriviIni(base, base);
    ScriptedMsgBox box(vb::Cancel);
    RecordingProgramEnd fine;
    Startup &s = nuovo();
    ASSERT_TRUE(s.MDIForm_Initialize(QStringLiteral("ROSSI|9|0|0")));
    EXPECT_FALSE(s.MDIForm_Load());
    EXPECT_FALSE(glApertoDbOperativo);
    // At least one end is expected, since more than one path may call it once the Cancel answer is
    // given.
    EXPECT_GE(fine.ends, 1);
    EXPECT_FALSE(box.calls.empty());
}

TEST_F(StartupTest, FailedLoadIsUnloadedAndLoadsAfreshNextTime)
{
    BaseDiProva db(false, QStringLiteral("DEMO"));
    scriviIni(db.base(), db.lavoro());
    // 9 makes the first load fail. The QPointer `ultima` becomes null once that window is
    // destroyed.
    int esito = 9, caricate = 0;
    QPointer<QWidget> ultima;
    Startup::RegistraFinestra(1, [&] {
        ++caricate;
        auto *w = new FinestraProva(QStringLiteral("GesDist"), esito);
        ultima = w;
        return w;
    });
    ScriptedMsgBox box;
    RecordingProgramEnd fine;
    ASSERT_TRUE(avvia(QString()));
    // The failed load runs once and leaves glEsito back at 0 with no window kept under 1.
    // FormsCaricati then holds only the main window.
    principale->Mu_GesDis_Click(1);
    EXPECT_EQ(caricate, 1);
    EXPECT_EQ(glEsito, 0);
    EXPECT_EQ(principale->finestra(1), nullptr);
    EXPECT_EQ(FormsCaricati().size(), 1u);
    // The unloaded window is only destroyed once the deferred delete is delivered.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(ultima.isNull());

    esito = 0;
    principale->Mu_GesDis_Click(1);
    EXPECT_EQ(caricate, 2);
    ASSERT_TRUE(ultima);
    EXPECT_TRUE(ultima->isVisible());
    EXPECT_TRUE(qobject_cast<QMdiSubWindow *>(ultima->parentWidget()));
    // Chosen again while loaded: shown, not loaded again.
    principale->Mu_GesDis_Click(1);
    EXPECT_EQ(caricate, 2);
    // An entry without a window does nothing; the current client is reset either way.
    glCliente.CliCodice = 12;
    // Entry 3 has no registered window here. The click still resets the current client from 12 to
    // 0.
    principale->Mu_GesDis_Click(3);
    EXPECT_EQ(glCliente.CliCodice, 0);
    db.chiudi();
}

TEST_F(StartupTest, ProgramEndWritesGeometryAndStore)
{
    BaseDiProva db(false, QStringLiteral("DEMO"));
    scriviIni(db.base(), db.lavoro());
    ScriptedMsgBox box;
    RecordingProgramEnd fine;
    // The fake clock fixes the run time that ChiudiProgramma stores as ExeRun, "05/03/2024
    // 18:30:15".
    FakeClock orologio(QDateTime(QDate(2024, 3, 5), QTime(18, 30, 15)));
    ASSERT_TRUE(avvia(QString()));
    principale->showNormal();
    // A normal, not maximised, geometry, so StartUp gets five fields instead of "M".
    principale->setGeometry(40, 30, 700, 500);
    QCoreApplication::processEvents();
    ChiudiProgramma();
    EXPECT_EQ(fine.ends, 1);
    EXPECT_TRUE(box.calls.empty());
    EXPECT_FALSE(glApertoDbOperativo && glDbOperativo);
    // StartUp holds five "|"-separated fields. Fields 0, 2 and 3 are the frame's x, width and
    // height times 15, so a frame at x 40 is stored as 600. Field 4 is empty and field 1 is not
    // checked.
    const QStringList geo = ini::Leggi(glFileIni, QStringLiteral("PARAMETRI"), QStringLiteral("StartUp"))
                                .value_or(QString()).split(QLatin1Char('|'));
    ASSERT_EQ(geo.size(), 5);
    EXPECT_EQ(geo[4], QString());
    EXPECT_EQ(geo[0].toInt(), principale->frameGeometry().x() * 15);
    EXPECT_EQ(geo[2].toInt(), principale->frameGeometry().width() * 15);
    EXPECT_EQ(geo[3].toInt(), principale->frameGeometry().height() * 15);
    // ExePath is stored without the trailing slash that Paths::cartellaProgramma() has.
    EXPECT_EQ(LeggiImpostazione(QStringLiteral("Varnix11"), QStringLiteral("Setting"), QStringLiteral("ExePath")) + QLatin1Char('/'),
              Paths::cartellaProgramma());
    EXPECT_EQ(LeggiImpostazione(QStringLiteral("Varnix11"), QStringLiteral("Setting"), QStringLiteral("ExeRun")),
              QStringLiteral("05/03/2024 18:30:15"));
    EXPECT_EQ(LeggiImpostazione(QStringLiteral("Varnix11"), QStringLiteral("Setting"), QStringLiteral("ExeVersion")),
              QStringLiteral("0.1.0"));

    // A maximised window at the end stores just "M" as StartUp.
    principale->showMaximized();
    QCoreApplication::processEvents();
    ChiudiProgramma();
    EXPECT_EQ(ini::Leggi(glFileIni, QStringLiteral("PARAMETRI"), QStringLiteral("StartUp")), QStringLiteral("M"));
}

TEST_F(StartupTest, ProgramEndAsksWithFourWindowsLoaded)
{
    BaseDiProva db(false, QStringLiteral("DEMO"));
    scriviIni(db.base(), db.lavoro());
    const char *nomi[] = {"InsDist", "GesDist", "GesDist4"};
    // The name is captured by value in each factory, so every entry builds a window with its own
    // name.
    for (int i = 0; i < 3; ++i)
        Startup::RegistraFinestra(i, [n = nomi[i]] { return new FinestraProva(QString::fromLatin1(n), 0); });
    ScriptedMsgBox box;
    RecordingProgramEnd fine;
    ASSERT_TRUE(avvia(QString()));
    for (int i = 0; i < 3; ++i)
        principale->Mu_GesDis_Click(i);
    // Four loaded forms: the main window and the three opened above.
    ASSERT_EQ(FormsCaricati().size(), 4u);

    // The No answer must refuse the close. The question lists only GesDist4 of the three windows
    // and has Yes as the default.
    box.answer(vb::No);
    principale->close();
    ASSERT_EQ(box.calls.size(), 1u);
    EXPECT_EQ(box.calls[0].text, QStringLiteral("ATTENZIONE: sono ancora aperti i seguenti programmi\n"
                                                 "  -  GesDist4\n\nConfermi la chiusura?\n"
                                                 "Se confermi verranno chiusi automaticamente"));
    EXPECT_EQ(box.calls[0].style, vb::YesNo | vb::Question | vb::DefaultButton1);
    EXPECT_EQ(box.calls[0].title, QStringLiteral("CHIUDURA DI ") + Paths::nomeEseguibile());
    EXPECT_EQ(fine.ends, 0);
    EXPECT_TRUE(principale->isVisible());
    EXPECT_EQ(FormsCaricati().size(), 4u);

    box.answer(vb::Yes);
    // With Yes, the end runs once. After the deferred deletes only one form, the main window, is
    // still loaded.
    ChiudiProgramma();
    EXPECT_EQ(fine.ends, 1);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(FormsCaricati().size(), 1u);
}

// A window holding changes not yet saved is never closed by the end without its own question,
// which names it by its caption and has No as the default, even with fewer than four windows
// loaded; No keeps everything.
TEST_F(StartupTest, ProgramEndAsksForAWindowWithUnsavedChanges)
{
    BaseDiProva db(false, QStringLiteral("DEMO"));
    scriviIni(db.base(), db.lavoro());
    Startup::RegistraFinestra(0, [] { return new FinestraProva(QStringLiteral("GesCli"), 0); });
    ScriptedMsgBox box;
    RecordingProgramEnd fine;
    ASSERT_TRUE(avvia(QString()));
    principale->Mu_GesDis_Click(0);
    // FormsCaricati holds two forms, the main window and GesCli. The test treats the second as the
    // child just opened.
    const std::vector<QWidget *> forms = FormsCaricati();
    ASSERT_EQ(forms.size(), 2u);
    forms[1]->setWindowTitle(QStringLiteral("VARIAZIONE ANAGRAFICHE"));
    // The predicate always reports changes, so the end must ask about this window by its caption.
    RegistraModifiche(forms[1], [] { return true; });

    box.answer(vb::No);
    principale->close();
    ASSERT_EQ(box.calls.size(), 1u);
    EXPECT_EQ(box.calls[0].text, QStringLiteral("ATTENZIONE: la finestra \"VARIAZIONE ANAGRAFICHE\" ha modifiche non "
                                                 "salvate\n\nConfermi la chiusura?\n"
                                                 "Se confermi le modifiche andranno perse"));
    // Here the default is No, unlike the many-windows question, whose default is Yes.
    EXPECT_EQ(box.calls[0].style, vb::YesNo | vb::Question | vb::DefaultButton2);
    EXPECT_EQ(box.calls[0].title, QStringLiteral("CHIUDURA DI ") + Paths::nomeEseguibile());
    EXPECT_EQ(fine.ends, 0);
    EXPECT_TRUE(principale->isVisible());
    EXPECT_EQ(FormsCaricati().size(), 2u);

    box.answer(vb::Yes);
    ChiudiProgramma();
    // Two questions in all: the one answered No at close() and the one answered Yes here. The end
    // then runs once.
    EXPECT_EQ(box.calls.size(), 2u);
    EXPECT_EQ(fine.ends, 1);
}

TEST_F(StartupTest, BackgroundPictureThatCannotBeLoadedIsCleared)
{
    BaseDiProva db(false, QStringLiteral("DEMO"));
    scriviIni(db.base(), db.lavoro());
    const QString immagine = db.base() + QStringLiteral("sfondo.png");
    QFile f(immagine);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // A file with the right name but no image data, so loading it fails.
    f.write("not a picture");
    f.close();
    ini::Scrivi(fileIni(), QStringLiteral("SFONDO"), QStringLiteral("image"), immagine);
    ScriptedMsgBox box;
    RecordingProgramEnd fine;
    ASSERT_TRUE(avvia(QString()));
    ASSERT_EQ(box.calls.size(), 1u);
    EXPECT_EQ(box.calls[0].text, immagine);
    EXPECT_EQ(box.calls[0].title, QStringLiteral("IMMAGINE DI SFONDO NON APPLICABILE"));
    EXPECT_EQ(glImmagineSfondo, QString());
    // The entry is kept but emptied: Leggi returns an empty string rather than no value.
    EXPECT_EQ(ini::Leggi(fileIni(), QStringLiteral("SFONDO"), QStringLiteral("image")), QString());
}

// ---- "A&rchivi"

qint64 Conta(const DatabasePtr &db, const QString &sql)
{
    // Only the first field of the current row is read. It is meant for Count(*) queries, which
    // return one row.
    RecordsetPtr rs = db->OpenRecordset(sql, dao::dbOpenSnapshot);
    return rs->Fields(0).Value().toLongLong();
}

// The text of the frame's status panels.
QString Stato(const AggRecord *w)
{
    QString t;
    // Null panel entries are skipped, so the text joins only the panels that exist.
    for (QLabel *p : w->Pannello)
        if (p)
            t += p->text();
    return t;
}

// The program run on its own over an empty base, with the entries of "A&rchivi" installed.
class ArchiviTest : public StartupTest {
protected:
    void SetUp() override
    {
        // The base SetUp runs first, so the settings are written to this test's own config folder.
        StartupTest::SetUp();
        scriviIni(db.base(), db.lavoro());
        ASSERT_TRUE(avvia(QString()));
        // The Archivi entries are installed on the running main window after the start.
        InstallaMenuArchivi();
    }
    void TearDown() override
    {
        // The databases are closed before the base TearDown unloads the forms and resets the main
        // window.
        db.chiudi();
        StartupTest::TearDown();
    }

    // A member, so it is built with the fixture before SetUp writes its paths into the settings.
    BaseDiProva db{false, QStringLiteral("DEMO")};
    ScriptedMsgBox box;
    RecordingProgramEnd fine;
};

TEST_F(ArchiviTest, MenuHasItsEntriesWithAccessKeysOfTheirOwn)
{
    EXPECT_TRUE(principale->Mu_Archivi->menuAction()->isVisible());
    EXPECT_EQ(principale->Mu_Archivi->title(), QStringLiteral("A&rchivi"));
    QStringList voci;
    for (QAction *a : principale->Mu_Archivi->actions())
        voci << a->text();
    EXPECT_EQ(voci, (QStringList{QStringLiteral("&Movimenti"), QStringLiteral("9) &Interventi"),
                                 QStringLiteral("&Causali movimenti"), QStringLiteral("Tipi &telefono"),
                                 QStringLiteral("Tipi c&ollegamento")}));
    // No access key twice in the menu bar or in the new menu.
    const auto tasto = [](const QString &testo) {
        const qsizetype i = testo.indexOf(QLatin1Char('&'));
        return i < 0 || i + 1 >= testo.size() ? QChar() : testo.at(i + 1).toUpper();
    };
    // The keys seen so far in one list are collected, and each new key must not be among them. The
    // place is named in the failure.
    const auto unici = [&](const QList<QAction *> &azioni, const QString &dove) {
        QString visti;
        for (QAction *a : azioni) {
            const QChar c = tasto(a->text());
            if (c.isNull())
                continue;
            EXPECT_FALSE(visti.contains(c)) << dove.toStdString() << ": " << a->text().toStdString();
            visti += c;
        }
    };
    unici(principale->menuBar()->actions(), QStringLiteral("menu bar"));
    unici(principale->Mu_Archivi->actions(), QStringLiteral("A&rchivi"));
}

TEST_F(StartupTest, ArchiviMenuHiddenWhenAnotherProgramStartsThisOne)
{
    BaseDiProva db(false, QStringLiteral("DEMO"));
    scriviIni(db.base(), db.lavoro());
    ScriptedMsgBox box;
    RecordingProgramEnd fine;
    // A command line with operator and mode means another program started this one, so the Archivi
    // menu stays hidden.
    ASSERT_TRUE(avvia(QStringLiteral("DEMO|9|0|0")));
    EXPECT_FALSE(principale->Mu_Archivi->menuAction()->isVisible());
    db.chiudi();
}

// Each entry opens its window over the main window, on its own table and on nothing chosen.
TEST_F(ArchiviTest, EachEntryOpensItsWindowOnItsTable)
{
    // Two phone kinds, three link kinds, two causals and three actions are inserted. The windows
    // must show these counts: totals of 2 and 3, two causal rows, and 3 interventions.
    glDbOperativo->Execute(QStringLiteral("INSERT INTO TipiTelefono (Codice) VALUES ('TEL'), ('FAX')"));
    glDbOperativo->Execute(QStringLiteral("INSERT INTO TipiCollegati (Codice) VALUES ('CONIUGE'), ('FIGLIO'), ('SOCIO')"));
    glDbOperativo->Execute(QStringLiteral("INSERT INTO TabCausali (Codice, Descrizione, Segno, Tipo, Azione) VALUES"
                                          " ('001', 'SOTTOSCRIZIONE', '+', 'V', 0), ('003', 'RISCATTO', '-', 'P', 10)"));
    glDbVisite->Execute(QStringLiteral("INSERT INTO TabAzioni (TbaCodice, TbaDescrizione, TbaColore) VALUES"
                                       " ('TEL', 'TELEFONATA', 0), ('REV', 'REVISIONE', 0), ('VIS', 'VISITA', 0)"));

    // This builds the check for a kind table: the window must be an AggTipi on that table showing
    // that count. Its Cmdv[0] is then clicked to leave the modal window.
    const auto tabellaTipi = [](const char *tabella, const char *conteggio) {
        return [=](QWidget *m) {
            auto *w = qobject_cast<AggTipi *>(m);
            ASSERT_TRUE(w);
            EXPECT_EQ(w->plTabNome, QString::fromLatin1(tabella));
            EXPECT_TRUE(Stato(w).contains(QString::fromLatin1(conteggio))) << Stato(w).toStdString();
            tastiera::clic(w->Cmdv[0]);
        };
    };
    // `verifica` checks the modal window and closes it. `pronta`, when set, tells quandoModale to
    // wait until the window is ready.
    struct Voce {
        const char *nome;
        std::function<void(QWidget *)> verifica;
        std::function<bool(QWidget *)> pronta;
    };
    // Windows of the AggRecord kind are ready only once the status panels show the total. Other
    // windows are ready at once.
    const auto conteggioMostrato = [](QWidget *m) {
        auto *w = qobject_cast<AggRecord *>(m);
        return !w || Stato(w).contains(QStringLiteral("Record totali"));
    };
    const Voce voci[] = {
        {"movements", [](QWidget *m) {
             auto *w = qobject_cast<GesMovim *>(m);
             ASSERT_TRUE(w);
             // The movements window opens in mode 0 with no code chosen. The code field is enabled
             // and holds one space, and ELIMINA stays hidden.
             EXPECT_EQ(w->modoMovimento(), 0);
             EXPECT_TRUE(w->Txt[1]->isEnabled());
             EXPECT_EQ(w->Txt[1]->text(), QStringLiteral(" "));
             EXPECT_FALSE(w->CmdI[3]->isVisible());  // ELIMINA: no stored movement
             tastiera::clic(w->CmdI[1]);
         }, {}},
        {"interventions", [](QWidget *m) {
             auto *w = qobject_cast<AggAzion *>(m);
             ASSERT_TRUE(w);
             EXPECT_EQ(w->windowTitle(), QStringLiteral("GESTIONE DEGLI INTERVENTI SUI CLIENTI"));
             EXPECT_TRUE(Stato(w).contains(QStringLiteral("Record totali=3"))) << Stato(w).toStdString();
             tastiera::clic(w->Cmdv[0]);
         }, conteggioMostrato},
        {"causals", [](QWidget *m) {
             auto *w = qobject_cast<GesCaus *>(m);
             ASSERT_TRUE(w);
             EXPECT_TRUE(w->pctElenco->isVisible());
             EXPECT_FALSE(w->pctDati->isVisible());
             // The causals list shows the two inserted rows and no record detail. cmdRt[2] then
             // leaves the window.
             EXPECT_EQ(w->TDBGrid1->model()->rowCount(), 2);
             tastiera::clic(w->cmdRt[2]);
         }, {}},
        {"phone kinds", tabellaTipi("TipiTelefono", "Record totali=2"), conteggioMostrato},
        {"link kinds", tabellaTipi("TipiCollegati", "Record totali=3"), conteggioMostrato},
    };
    for (int i = 0; i < 5; ++i) {
        SCOPED_TRACE(voci[i].nome);
        // "TEL" is also a phone kind and an action code. Any window that opened on the code left
        // behind would show it, but each must open on nothing chosen.
        glCodiceScelto = QStringLiteral("TEL");  // left by an earlier lookup
        bool aperta = false;
        // The handler runs on the next modal window. It checks that the main window is its parent
        // and then runs the entry's own check.
        tastiera::quandoModale([&](QWidget *m) {
            aperta = true;
            EXPECT_EQ(m->parentWidget(), principale.get());
            voci[i].verifica(m);
        }, voci[i].pronta);
        // trigger() returns only after the modal window has closed. Afterwards no modal window may
        // remain, and glEsito must be 0.
        principale->Mu_Tabelle[size_t(i)]->trigger();
        EXPECT_TRUE(aperta);
        EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
        EXPECT_EQ(glEsito, 0);
    }
    EXPECT_TRUE(box.calls.empty());
}

// "&Movimenti" takes one new movement after another and stays open until "&USCITA"; a client
// card left open keeps its client.
TEST_F(ArchiviTest, MovementsEntersTwoMovementsOneAfterTheOther)
{
    using namespace tastiera;
    // The minimum data a movement needs: a client, a category, a product with index values, a
    // causal, mandate M1 held by client 1, and one index value of 10 dated 3 January 2000.
    glDbOperativo->Execute(QStringLiteral("INSERT INTO Clienti (CliCodice, CliRagsoc) VALUES (1, 'ROSSI MARIO')"));
    glDbOperativo->Execute(QStringLiteral("INSERT INTO TabCategorie (Codice, Tipo) VALUES ('FONDI', 'N')"));
    glDbOperativo->Execute(QStringLiteral("INSERT INTO TabProdotti (Codice, Descrizione, Categoria, Moneta, NoIndici)"
                                          " VALUES ('AZEUR01', 'FONDO AZIONARIO', 'FONDI', 'EUR', 0)"));
    glDbOperativo->Execute(QStringLiteral("INSERT INTO TabCausali (Codice, Descrizione, Segno, Tipo, Azione) VALUES"
                                          " ('001', 'SOTTOSCRIZIONE', '+', 'V', 0)"));
    glDbOperativo->Execute(QStringLiteral("INSERT INTO Mandati (ManMandato, ManProdotto, ManPiano) VALUES ('M1', 'AZEUR01', '01')"));
    glDbOperativo->Execute(QStringLiteral("INSERT INTO Cointestatari (CoMandato, CoCliente, CoIntestato) VALUES ('M1', 1, 0)"));
    glDbIndici->Execute(QStringLiteral("INSERT INTO Indici (IndProdotto, IndData, IndValore, IndMoneta, IndValoreMon)"
                                       " VALUES ('AZEUR01', ?, 10, 'EUR', 10)"),
                        {dao::dayNumber(QDate(2000, 1, 3))});
    glCliente.CliCodice = 4;  // the client of a card left open

    int salvati = 0;
    bool apertaDopo = false;
    quandoModale([&](QWidget *m) {
        auto *w = qobject_cast<GesMovim *>(m);
        ASSERT_TRUE(w);
        // The same steps run twice with different amounts. The second run checks that the window
        // takes a new movement after the first is saved.
        for (const char *importo : {"500", "700"}) {
            w->Txt[1]->setFocus();
            pump();
            tasto(Qt::Key_Tab);  // no code: a new movement
            // Fields 2, 5 and 11 take the mandate, the causal and the amount.
            for (const auto &[campo, testo] : {std::pair{2, "M1"}, {5, "001"}, {11, importo}}) {
                w->Txt[size_t(campo)]->setFocus();
                pump();
                tasti(QString::fromLatin1(testo));
                // Tab is sent only if the field still has focus. Typing a full code may already
                // have moved focus on, and a second Tab would skip a field.
                if (fuoco() == w->Txt[size_t(campo)])
                    tasto(Qt::Key_Tab);
            }
            clic(w->CmdI[0]);
            // Saving is measured by the table's row count. A first save that stored nothing stops
            // the loop instead of typing into a window in an unknown state.
            salvati = int(Conta(glDbOperativo, QStringLiteral("SELECT Count(*) FROM Movimenti")));
            if (salvati == 0)
                break;
        }
        // After two saves the window must still be shown and still be the modal window. It stays
        // open until CmdI[1] is clicked.
        apertaDopo = w->isVisible() && QApplication::activeModalWidget() == w;
        clic(w->CmdI[1]);
    });
    principale->Mu_Tabelle[0]->trigger();
    EXPECT_EQ(salvati, 2);
    EXPECT_TRUE(apertaDopo);
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    QStringList testi;
    for (const MsgBoxCall &c : box.calls)
        testi << c.text;
    EXPECT_EQ(testi, (QStringList{QStringLiteral("MOVIMENTO INSERITO COL CODICE 1"),
                                  QStringLiteral("MOVIMENTO INSERITO COL CODICE 2")}));
    RecordsetPtr rs = glDbOperativo->OpenRecordset(
        QStringLiteral("SELECT MovCodice, MovMandato, MovImportoMon, MovQuote FROM Movimenti ORDER BY MovCodice"),
        dao::dbOpenSnapshot);
    QStringList righe;
    for (; !rs->Eof(); rs->MoveNext())
        righe << rs->Fields(0).Value().toString() + QLatin1Char('|') + rs->Fields(1).Value().toString() +
                     QLatin1Char('|') + rs->Fields(2).Value().toString() + QLatin1Char('|') +
                     rs->Fields(3).Value().toString();
    rs->Close();
    // The quotes come from amount divided by the index value of 10: 500 gives 50 and 700 gives 70.
    // The codes are numbered 1 and 2 in order of entry.
    EXPECT_EQ(righe, (QStringList{QStringLiteral("1|M1|500|50"), QStringLiteral("2|M1|700|70")}));
    // Entering movements must leave untouched the current client that the open card holds.
    EXPECT_EQ(glCliente.CliCodice, 4);
}

} // namespace
