// The movements between two visits: the work table rebuilt for a client and a period, the list,
// and the movement window opened on a row.
#include "movements/DatiMovimenti.h"

#include "common/KeyInput.h"
#include "data/AperturaMovimenti.h"
#include "movements/GesMovim.h"
#include "movements/InstallaMovimenti.h"
#include "movements/NewMovim.h"

#include <QLabel>
#include <QLocale>
#include <QApplication>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QStandardItemModel>
#include <QTableView>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest/QTest>

namespace {

using namespace movimenti_prova;
using namespace tastiera;

class NewMovimTest : public DbTest {
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        ImpostaProgramma();
        InserisciDati();
        glFileIni = impostazioni.filePath(QStringLiteral("quorvan.ini"));
        // Client 4 holds M100 and is the second client (CoIntestato) of R2A.
        glDbOperativo->Execute(QStringLiteral("UPDATE Cointestatari SET CoIntestato = 4 WHERE CoMandato = 'R2A'"));
        glDbOperativo->Execute(QStringLiteral(
            "INSERT INTO Movimenti (MovCodice, MovMandato, MovCausale, MovData, MovImporto, MovImportoMon, MovMonetaImp)"
            " VALUES (10, 'M100', '002', ?1, 300, 300, 'EUR'), (11, 'R2A', '001', ?2, 400, 400, 'EUR'),"
            " (12, 'M100', '001', ?3, 1, 1, 'EUR'), (13, 'M100', '001', ?4, 1, 1, 'EUR')"),
            {giorno(1, 2, 2024), giorno(29, 2, 2024), giorno(31, 1, 2024), giorno(1, 3, 2024)});
        // Client 4 and the period from 1 to 29 February 2024 are the globals the window reads in
        // Form_Load, so they must be set before any test calls apri.
        glCliente.CliCodice = 4;
        glDataDal = giorno(1, 2, 2024);
        glDataAl = giorno(29, 2, 2024);
    }

    void TearDown() override
    {
        // The QPointer is null if a test already deleted the window or never opened it, and
        // deleting null does nothing; the pump then runs any deferred deletions and events before
        // the next test.
        delete w.data();
        pump();
        glFileIni.clear();
    }

    void apri()
    {
        // Form_Load fills the list before the window is shown, and the pump lets show and
        // activation events finish so clicks and focus work.
        w = new NewMovim;
        w->Form_Load();
        w->show();
        w->activateWindow();
        pump();
    }

    // Collects column c's text for every model row, top to bottom, so whole columns can be
    // compared at once.
    QStringList colonna(int c) const
    {
        QStringList r;
        for (int i = 0; i < w->modello->rowCount(); ++i)
            r << w->modello->item(i, c)->text();
        return r;
    }

    QTemporaryDir impostazioni;
    ScriptedMsgBox box;
    // The clock is fixed at 15 March 2024, 10:00, so nothing in the window depends on the real
    // date.
    FakeClock orologio{QDateTime(QDate(2024, 3, 15), QTime(10, 0))};
    // Guarded pointer: it turns null when the window is deleted, which keeps TearDown from
    // deleting it twice.
    QPointer<NewMovim> w;
};

TEST_F(NewMovimTest, ListsTheClientsMovementsOfThePeriodByDate)
{
    apri();
    EXPECT_EQ(w->windowTitle(), QStringLiteral("ELENCO MOVIMENTI"));
    EXPECT_EQ(w->Label1->text(), QStringLiteral("Movimenti effettuati tra la visita del"));
    EXPECT_EQ(w->Label2[0]->text(), QStringLiteral("01/02/2024"));
    EXPECT_EQ(w->Label2[1]->text(), QStringLiteral("29/02/2024"));
    // Both end days are in; the second movement comes through the client's CoIntestato row.
    EXPECT_EQ(colonna(NewMovim::ColCodice), (QStringList{QStringLiteral("10"), QStringLiteral("11")}));
    EXPECT_EQ(colonna(NewMovim::ColProdotto), (QStringList{QStringLiteral("FONDO EURO"), QStringLiteral("FONDO EURO")}));
    EXPECT_EQ(colonna(NewMovim::ColCausale), (QStringList{QStringLiteral("RIMBORSO"), QStringLiteral("VERSAMENTO")}));
    EXPECT_EQ(colonna(NewMovim::ColSegno), (QStringList{QStringLiteral("-"), QStringLiteral("+")}));
    // The day numbers show as the program's short dates, on any desktop.
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    w->CaricaMovimenti();
    // Italian is restored right after the reload and before the checks, so later tests run under
    // the same default as before.
    QLocale::setDefault(QLocale(QLocale::Italian, QLocale::Italy));
    EXPECT_EQ(colonna(NewMovim::ColData), (QStringList{QStringLiteral("01/02/2024"), QStringLiteral("29/02/2024")}));
    EXPECT_EQ(w->modello->headerData(NewMovim::ColImportoMon, Qt::Horizontal).toString(), QStringLiteral("Importo"));
    // Money taken out is red.
    EXPECT_EQ(w->modello->item(0, NewMovim::ColMandato)->foreground().color(), QColor(255, 0, 0));
    // Row 1 is movement 11, a VERSAMENTO with sign "+", so it stays black.
    EXPECT_EQ(w->modello->item(1, NewMovim::ColMandato)->foreground().color(), QColor(0, 0, 0));
    EXPECT_TRUE(box.calls.empty());
}

TEST_F(NewMovimTest, AMovementNamingTheClientTwiceIsListedTwice)
{
    // Client 4 is now also the second client of M100's own row, so movement 10 matches twice: rows
    // 10, 10, 11.
    glDbOperativo->Execute(QStringLiteral("UPDATE Cointestatari SET CoIntestato = 4 WHERE CoMandato = 'M100' AND CoCliente = 4"));
    apri();
    EXPECT_EQ(colonna(NewMovim::ColCodice), (QStringList{QStringLiteral("10"), QStringLiteral("10"), QStringLiteral("11")}));
}

TEST_F(NewMovimTest, AFailedRebuildSaysSoAndKeepsTheList)
{
    apri();
    // A table name that also carries a second statement makes the rebuild fail; the last check
    // shows Clienti still holds its 4 rows.
    glTabellaMovimenti = QStringLiteral("Movimenti; DROP TABLE Clienti");
    EXPECT_FALSE(w->CaricaMovimenti());
    ASSERT_EQ(box.calls.size(), 1u);
    EXPECT_EQ(box.calls[0].text, QStringLiteral("ERRORE NELLA GENERAZIONE DEL TRANSITORIO: MovCliInd"));
    // The two rows loaded by apri stay in the model after the failure.
    EXPECT_EQ(w->modello->rowCount(), 2);
    EXPECT_EQ(Righe(QStringLiteral("SELECT COUNT(*) FROM Clienti")), QStringList{QStringLiteral("4")});
}

TEST_F(NewMovimTest, ASaveInTheMovementWindowRebuildsTheList)
{
    apri();
    // The movement window runs modally: it is driven from a timer once it is up.
    bool salvato = false;
    // Polls every 20 ms for the modal GesMovim; the salvato flag and the stop make it act only
    // once.
    QTimer guida;
    guida.setInterval(20);
    QObject::connect(&guida, &QTimer::timeout, [&] {
        auto *g = qobject_cast<GesMovim *>(QApplication::activeModalWidget());
        if (!g || salvato)
            return;
        salvato = true;
        guida.stop();
        // Types 350 into Txt[11], leaves the field with Tab, then presses CmdI[0] to save.
        g->Txt[11]->setFocus();
        pump();
        tasti(QStringLiteral("350"));
        tasto(Qt::Key_Tab);
        clic(g->CmdI[0]);
    });
    guida.start();
    const QRect cella = w->TDBGrid1->visualRect(w->modello->index(0, NewMovim::ColMandato));
    // The single click selects row 0 (movement 10); the double click opens the modal window, and
    // it returns once the timer has saved and the window has closed.
    QTest::mouseClick(w->TDBGrid1->viewport(), Qt::LeftButton, {}, cella.center());
    pump();
    QTest::mouseDClick(w->TDBGrid1->viewport(), Qt::LeftButton, {}, cella.center());
    pump();
    ASSERT_TRUE(salvato);
    EXPECT_EQ(glDatiModificati, 1);
    EXPECT_EQ(glCliente.CliCodice, 4);  // the listed client again, whoever the window loaded
    // Row 0 now shows the new amount, so the list was rebuilt after the save.
    EXPECT_EQ(colonna(NewMovim::ColImportoMon).value(0), QStringLiteral("350"));
}

TEST_F(NewMovimTest, ClosingResetsThePeriod)
{
    apri();
    // Command1 closes the window, and deleting it leaves both period globals at 0.
    clic(w->Command1);
    delete w.data();
    EXPECT_EQ(glDataDal, 0);
    EXPECT_EQ(glDataAl, 0);
}

TEST_F(NewMovimTest, TheOpenersReachTheWindows)
{
    // With no opener installed, MostraNewMovim shows nothing, and glDataDal keeps its SetUp value.
    gmMostraNewMovim = nullptr;
    MostraNewMovim(nullptr);  // nothing installed: nothing shown, nothing reset
    EXPECT_EQ(glDataDal, giorno(1, 2, 2024));
    InstallaFinestreMovimenti();
    QTimer esci;
    esci.setInterval(20);
    // The window opens modally, so the timer presses Command1 once it is up; the reset to 0
    // afterwards shows the opener reached it.
    QObject::connect(&esci, &QTimer::timeout, [&] {
        if (auto *n = qobject_cast<NewMovim *>(QApplication::activeModalWidget())) {
            esci.stop();
            clic(n->Command1);
        }
    });
    esci.start();
    MostraNewMovim(nullptr);
    EXPECT_EQ(glDataDal, 0);
    // Clears both openers so later tests start without installed windows.
    gmMostraNewMovim = nullptr;
    gmMostraGesMovim = nullptr;
}

} // namespace
