// The movement window's save and deletion, by clicks on "&CONFERMA" and "&ELIMINA", in a mandate
// of a policy product (so the save looks for a movement of the same day) that holds 100,000
// movements; against a raw SQLite program that runs the same queries and writes, one transaction
// for the save and one for the deletion. Goal: the window at most 2x.
#include "MainWidgets.h"
#include "Misura.h"
#include "common/DbFixture.h"
#include "common/Seams.h"
#include "dao/Database.h"
#include "dao/DaoTypes.h"
#include "movements/GesMovim.h"
#include "shell/Global.h"

#include <QApplication>
#include <QCheckBox>
#include <QDate>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <sqlite3.h>

namespace {

// Rows the fixture writes into mandate M1; the deletion step later addresses code kMovimenti + 1,
// the one after them.
constexpr int kMovimenti = 100000;

// Today as the data layer's day number, recomputed on each call so it matches what the window
// computes during the same run.
qint32 oggi() { return qint32(dao::dayNumber(QDate::currentDate())); }

// Builds the test base once, through a lambda run on the first call. The globals it sets must be
// in place before any window loads, and the extra rows go straight into the file at
// glPathDbOperativo through raw SQLite.
BaseDiProva &base()
{
    static std::unique_ptr<BaseDiProva> b = [] {
        auto out = std::make_unique<BaseDiProva>();
        glCodiceEuro = glMonetaBase = QStringLiteral("EUR");
        glCodiceLire = QStringLiteral("LIT");
        glCambioLire = 1936.27;
        glFormatoImporto = QStringLiteral("#,###,###,##0.00");
        glDataOggi = QDate::currentDate().toString(QStringLiteral("dd/MM/yyyy"));
        glLungMandato = 9;
        glVitariv = QStringLiteral("POL1|");
        glAvvioAutonomo = true;
        sqlite3 *db = nullptr;
        misura::ControllaSqlite(sqlite3_open(QFile::encodeName(glPathDbOperativo).constData(), &db), db);
        // Writes the one client, category, product, cause, mode and mandate the card refers to,
        // with client 1 as a holder of M1. The transaction opened here closes only after the
        // movements are in.
        misura::ControllaSqlite(sqlite3_exec(db,
                           "BEGIN;"
                           "INSERT INTO Clienti (CliCodice, CliRagsoc) VALUES (1, 'ROSSI MARIO');"
                           "INSERT INTO TabCategorie (Codice, Tipo) VALUES ('POL', 'N');"
                           "INSERT INTO TabProdotti (Codice, Descrizione, Categoria, Moneta) VALUES ('POL1', 'POLIZZA', 'POL', 'EUR');"
                           "INSERT INTO TabCausali (Codice, Descrizione, Segno) VALUES ('001', 'VERSAMENTO', '+');"
                           "INSERT INTO TabModalita (Codice, Descrizione) VALUES ('01', 'UNICA');"
                           "INSERT INTO Mandati (ManMandato, ManProdotto, ManPiano, ManAcquistoDat) VALUES ('M1', 'POL1', '01', 40000);"
                           "INSERT INTO Cointestatari (CoMandato, CoCliente, CoIntestato) VALUES ('M1', 1, 0);",
                           nullptr, nullptr, nullptr),
              db);
        sqlite3_stmt *s = nullptr;
        misura::ControllaSqlite(sqlite3_prepare_v2(db,
                                 "INSERT INTO Movimenti (MovCodice, MovMandato, MovRapporto, MovCausale, MovData, MovQuote,"
                                 " MovMonetaImp, MovImportoMon, MovSpese, MovCommissioni, MovMonetaInd, MovIndiceMon,"
                                 " MovIndiceCmb, MovImporto, MovIndice, MovTipo, MovPerc1, MovPerc2)"
                                 " VALUES (?, 'M1', ' ', '001', ?, 10, 'EUR', 50, 0, 0, 'EUR', 5, 1, 50, 5, ' ', 0, 0)",
                                 -1, &s, nullptr),
              db);
        // Dates span oggi - 1 down to oggi - 5,000: m = 5,000 gives yesterday, and m = 4,999 gives
        // 5,000 days back.
        for (int m = 1; m <= kMovimenti; ++m) {
            sqlite3_bind_int(s, 1, m);
            sqlite3_bind_int(s, 2, oggi() - 1 - m % 5000);  // never today: no duplicate question
            misura::ControllaSqlite(sqlite3_step(s), db);
            sqlite3_reset(s);
        }
        sqlite3_finalize(s);
        misura::ControllaSqlite(sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr), db);
        sqlite3_close(db);
        return out;
    }();
    return *b;
}

void BM_ConfermaEdEliminaGesMovim(benchmark::State &state)
{
    base();
    // Message box scripted with vb::Yes; its calls list is cleared before each save and checked
    // after it.
    ScriptedMsgBox box(vb::Yes);
    // Reset before Form_Load, which must return true or the run aborts.
    glCodiceMovimento = 0;
    GesMovim w;
    if (!w.Form_Load())
        std::abort();
    w.show();
    QCoreApplication::processEvents();
    const auto scrivi = [&w](int campo, const char *testo) { w.Txt[size_t(campo)]->setText(QLatin1String(testo)); };
    for (auto _ : state) {
        // The fields are refilled with the timer paused, so only the two clicks are measured.
        // Field 1 set to "0" and the other values describe a movement of 1.000,00 on M1 for client
        // 1.
        state.PauseTiming();
        // The card as the user leaves it before confirming a new movement.
        scrivi(1, "0");
        scrivi(2, "M1");
        scrivi(3, "ROSSI MARIO");
        w.LbCcli->setText(QStringLiteral("1"));
        glCliente.CliCodice = 1;
        scrivi(4, "POL1");
        scrivi(5, "001");
        scrivi(6, "01");
        scrivi(10, "EUR");
        scrivi(11, "1.000,00");
        scrivi(12, "0,00");
        scrivi(13, "0,00");
        scrivi(14, "EUR");
        scrivi(15, "1");
        w.ValQuote->setText(QStringLiteral("5,00"));
        w.Check1->setChecked(true);
        box.calls.clear();
        state.ResumeTiming();

        // The timed save must raise exactly one message, the insertion notice; anything else
        // aborts the run.
        w.CmdI[0]->click();

        state.PauseTiming();
        if (box.calls.size() != 1 || !box.calls[0].text.startsWith(QLatin1String("MOVIMENTO INSERITO COL CODICE ")))
            std::abort();
        // Points field 1 at 100,001, the code after the fixture's 1 to 100,000. The second click
        // then works on the movement just written, and each iteration leaves the table as it found
        // it.
        scrivi(1, qPrintable(QString::number(kMovimenti + 1)));
        state.ResumeTiming();

        w.CmdI[3]->click();
    }
    // After the last deletion, field 1 must hold a single blank.
    if (w.Txt[1]->text() != QLatin1String(" "))
        std::abort();
}
BENCHMARK(BM_ConfermaEdEliminaGesMovim)->Unit(benchmark::kMillisecond);

// Owns one prepared statement and finalizes it on scope exit. sqlite3_reset keeps bindings, so a
// parameter set once stays until it is bound again.
struct Istruzione {
    sqlite3_stmt *s = nullptr;
    Istruzione(sqlite3 *db, const char *sql) { misura::ControllaSqlite(sqlite3_prepare_v2(db, sql, -1, &s, nullptr), db); }
    ~Istruzione() { sqlite3_finalize(s); }
    // Steps to the end; the rows met.
    int esegui(sqlite3 *db)
    {
        int righe = 0;
        int rc;
        while ((rc = sqlite3_step(s)) == SQLITE_ROW)
            ++righe;
        // The step that ended the loop goes to ControllaSqlite, so an error is not taken as a
        // normal end of rows.
        misura::ControllaSqlite(rc, db);
        sqlite3_reset(s);
        return righe;
    }
};

// Works on the same file as the window's benchmark and runs its statements in the order the save
// and the deletion need.
void BM_SalvaEdEliminaSqliteGrezzo(benchmark::State &state)
{
    base();
    sqlite3 *db = nullptr;
    misura::ControllaSqlite(sqlite3_open(QFile::encodeName(glPathDbOperativo).constData(), &db), db);
    {
        // Duplicate check for movements of M1 dated today with a code other than 0. The fixture
        // dates none today and each iteration deletes its own row, so any hit aborts.
        Istruzione doppio(db, "SELECT MovCodice FROM Movimenti WHERE MovMandato = ? AND MovData = ? AND MovCodice <> ?");
        Istruzione cerca(db, "SELECT * FROM Movimenti WHERE MovCodice = ?");
        Istruzione ultimo(db, "SELECT MovCodice FROM Movimenti WHERE MovCodice <= 2147483646 ORDER BY MovCodice DESC LIMIT 1");
        Istruzione aggiungi(db, "INSERT INTO Movimenti (MovCodice, MovMandato, MovRapporto, MovCausale, MovData, MovQuote,"
                                " MovMonetaImp, MovImportoMon, MovSpese, MovCommissioni, MovMonetaInd, MovIndiceMon,"
                                " MovIndiceCmb, MovImporto, MovIndice, MovTipo, MovPerc1, MovPerc2)"
                                " VALUES (?, 'M1', ' ', '001', ?, 200, 'EUR', 1000, 0, 0, 'EUR', 5, 1, 1000, 5, 'I', 0, 0)");
        Istruzione mandato(db, "SELECT * FROM Mandati WHERE ManMandato = 'M1'");
        Istruzione aggiornaMandato(db, "UPDATE Mandati SET ManProdotto = 'POL1', ManPiano = '01' WHERE ManMandato = 'M1'");
        Istruzione cliente(db, "UPDATE Clienti SET CliCategoria = '' WHERE CliCodice = 1");
        Istruzione cancella(db, "DELETE FROM Movimenti WHERE MovCodice = ?");
        Istruzione rimasti(db, "SELECT MovMandato FROM Movimenti WHERE MovMandato >= 'M1'"
                               " ORDER BY MovMandato, MovRapporto LIMIT 1");
        // The code the window's save is expected to assign: 100,001.
        const int nuovo = kMovimenti + 1;
        for (auto _ : state) {
            sqlite3_bind_text(doppio.s, 1, "M1", 2, SQLITE_STATIC);
            sqlite3_bind_int(doppio.s, 2, oggi());
            sqlite3_bind_int(doppio.s, 3, 0);
            if (doppio.esegui(db) != 0)
                std::abort();
            // Save transaction: look up code 0, read the highest code, insert 100,001 dated today,
            // read and rewrite the mandate, update the client, then commit.
            misura::ControllaSqlite(sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr), db);
            sqlite3_bind_int(cerca.s, 1, 0);
            cerca.esegui(db);
            ultimo.esegui(db);
            sqlite3_bind_int(aggiungi.s, 1, nuovo);
            sqlite3_bind_int(aggiungi.s, 2, oggi());
            aggiungi.esegui(db);
            mandato.esegui(db);
            aggiornaMandato.esegui(db);
            cliente.esegui(db);
            misura::ControllaSqlite(sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr), db);

            // Deletion transaction: look up 100,001, delete it, and read the first movement of M1
            // or later. This leaves the table as the next duplicate check expects.
            misura::ControllaSqlite(sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr), db);
            sqlite3_bind_int(cerca.s, 1, nuovo);
            cerca.esegui(db);
            sqlite3_bind_int(cancella.s, 1, nuovo);
            cancella.esegui(db);
            rimasti.esegui(db);
            misura::ControllaSqlite(sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr), db);
        }
    }
    sqlite3_close(db);
}
BENCHMARK(BM_SalvaEdEliminaSqliteGrezzo)->Unit(benchmark::kMillisecond);

} // namespace

QUORVAN_BENCHMARK_MAIN_WIDGETS()
