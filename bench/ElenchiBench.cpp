// The two list windows at 1k to 1M rows: the remittance management list (GesDist) and the
// register-04 list (GesDist4), from "&ESTRAI" until the grid has painted its first screen.
//
// Baseline: what any list that can scroll to any of its rows must do, with raw SQLite. The keys
// of the rows under the same joins, filter and order, stepped to the last one; the list's columns
// of the first page read by key; and those rows painted by a table view of the grid's size, font
// and column widths, made into the same texts (dates, amounts) as it paints them
// (bench/SchermoGrezzo.h).
#include "MainWidgets.h"
#include "dao/Database.h"
#include "dao/Workspace.h"
#include "register04/GesDist4.h"
#include "remittances/ElencoDistinte.h"
#include "remittances/GesDist.h"
#include "schema/Schema.h"
#include "shell/Global.h"

#include "Misura.h"
#include "SchermoGrezzo.h"

#include <QApplication>
#include <QDate>
#include <QFile>
#include <QLocale>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <sqlite3.h>

namespace {

// Movements are spread over clients 1..kClienti by 1 + m % kClienti, so every movement's client
// exists and the inner join to Clienti keeps every row.
constexpr int kClienti = 10000;

// %1 is replaced by today's day number. Every movement is dated between 0 and 699 days before
// today and inserted with dstChiusa ' ', so this query returns all righe keys.
const char *const kChiaviDistinte =
    "SELECT Distinte.rowid FROM (Clienti INNER JOIN Distinte ON Clienti.CliCodice = Distinte.dstCliente)"
    " INNER JOIN DistCausali ON Distinte.dstCausale = DistCausali.Codice"
    " WHERE dstData BETWEEN 0 AND %1 AND dstChiusa <> 'S' ORDER BY dstData, dstCodice, dstPrg";
// An open prefix: misura::LeggiPagina is given it together with the keys of the first page.
const char *const kPaginaDistinte =
    "SELECT Distinte.rowid, dstCodice, dstPrg, dstData, CliRagsoc, dstCodP0, dstCodP1, dstCodP2, dstCodP3, dstCodP4,"
    " Descrizione, dstMoneta, dstImporto, dstAssegno, dstBanca, dstChiusa, dstSpeseUT FROM (Clienti INNER JOIN Distinte"
    " ON Clienti.CliCodice = Distinte.dstCliente) INNER JOIN DistCausali ON Distinte.dstCausale = DistCausali.Codice"
    " WHERE Distinte.rowid IN (";
// Register rows are all inserted with dstTrasfer 0 and the same dates as the movements, so every
// one of them passes the filter.
const char *const kChiaviRegistro =
    "SELECT Distinte04.rowid FROM (Clienti INNER JOIN Distinte04 ON Clienti.CliCodice = Distinte04.dstCliente)"
    " INNER JOIN DistCausali ON Distinte04.dstCausale = DistCausali.Codice"
    " WHERE (dstData BETWEEN 0 AND %1) AND dstTrasfer = 0 ORDER BY dstData, dstCodice";
const char *const kPaginaRegistro =
    "SELECT Distinte04.rowid, dstCodice, dstData, CliRagsoc, dstCodP, Descrizione, dstMoneta, dstImporto, dstTrasfer"
    " FROM (Clienti INNER JOIN Distinte04 ON Clienti.CliCodice = Distinte04.dstCliente) INNER JOIN DistCausali"
    " ON Distinte04.dstCausale = DistCausali.Codice WHERE Distinte04.rowid IN (";

// Today's day number counted from 1899-12-30, the scale dstData is stored in; for example
// 1900-01-01 gives 2.
int oggi() { return int(QDate(1899, 12, 30).daysTo(QDate::currentDate())); }

// An operational database with `righe` remittance movements and as many register rows, over ten
// thousand clients and two years.
struct Base {
    // Owns the file, which is removed together with the directory when the Base is destroyed.
    QTemporaryDir dir;
    QString file;

    explicit Base(int righe)
    {
        file = dir.filePath(QStringLiteral("dati.db"));
        QString errore;
        // A database without its schema cannot be measured, so a failure stops the whole run.
        if (!Schema::creaDatabase(DbKind::Operativo, file, &errore)) {
            std::fprintf(stderr, "schema: %s\n", qPrintable(errore));
            std::abort();
        }
        sqlite3 *db = nullptr;
        misura::ControllaSqlite(sqlite3_open(QFile::encodeName(file).constData(), &db), db);
        // The codes '001' and '007' are the only ones bound to dstCausale below, so the join to
        // DistCausali drops no movement.
        misura::ControllaSqlite(sqlite3_exec(db,
                           "BEGIN; INSERT INTO DistCausali (Codice, Descrizione, Segno) VALUES ('001', 'VERSAMENTO',"
                           " '+'), ('007', 'PRELIEVO', '-')",
                           nullptr, nullptr, nullptr),
              db);
        sqlite3_stmt *s = nullptr;
        misura::ControllaSqlite(sqlite3_prepare_v2(db, "INSERT INTO Clienti (CliCodice, CliRagsoc) VALUES (?, ?)", -1, &s, nullptr), db);
        for (int c = 1; c <= kClienti; ++c) {
            const QByteArray nome = QStringLiteral("CLIENTE %1").arg(c).toUtf8();
            sqlite3_bind_int(s, 1, c);
            sqlite3_bind_text(s, 2, nome.constData(), int(nome.size()), SQLITE_TRANSIENT);
            misura::ControllaSqlite(sqlite3_step(s), db);
            sqlite3_reset(s);
        }
        sqlite3_finalize(s);
        sqlite3_stmt *d = nullptr, *r = nullptr;
        // dstChiusa is inserted as ' ', so every movement passes the remittance list's filter
        // dstChiusa <> 'S'.
        misura::ControllaSqlite(sqlite3_prepare_v2(db,
                                 "INSERT INTO Distinte (dstCodice, dstPrg, dstData, dstDitta, dstCliente, dstCausale,"
                                 " dstMoneta, dstImporto, dstAssegno, dstBanca, dstSpeseUT, dstCodP0, dstCodP1,"
                                 " dstCodP2, dstCodP3, dstCodP4, dstChiusa) VALUES (?, '0', ?, 'ALFA', ?, ?, 'EUR', ?,"
                                 " ' ', 'BPM', 0, ?, 'B', ' ', ' ', ' ', ' ')",
                                 -1, &d, nullptr),
              db);
        misura::ControllaSqlite(sqlite3_prepare_v2(db,
                                 "INSERT INTO Distinte04 (dstCodice, dstData, dstDitta, dstCliente, dstCausale,"
                                 " dstMoneta, dstImporto, dstCodP, dstTrasfer) VALUES (?, ?, 'ALFA', ?, ?, 'EUR', ?, ?, 0)",
                                 -1, &r, nullptr),
              db);
        const int fine = oggi();
        for (int m = 1; m <= righe; ++m) {
            const QByteArray codice = QStringLiteral("P%1\n").arg(m % 977).toUtf8();
            // Both statements put their six placeholders in the same order (code, date, client,
            // reason, amount, P code), so one set of binds serves both tables.
            for (sqlite3_stmt *x : {d, r}) {
                sqlite3_bind_int(x, 1, m);
                // The product is taken in 64 bits because m * 7919 overflows int once m passes
                // about 271,000. Example: m = 1 gives 7919 % 700 = 219, a date 219 days before
                // today.
                sqlite3_bind_int(x, 2, fine - int(qint64(m) * 7919 % 700));
                sqlite3_bind_int(x, 3, 1 + m % kClienti);
                // Two movements in three get '001', and every third one gets '007'.
                sqlite3_bind_text(x, 4, m % 3 ? "001" : "007", 3, SQLITE_STATIC);
                sqlite3_bind_double(x, 5, m * 1.5);
                sqlite3_bind_text(x, 6, codice.constData(), int(codice.size()), SQLITE_TRANSIENT);
                misura::ControllaSqlite(sqlite3_step(x), db);
                sqlite3_reset(x);
            }
        }
        sqlite3_finalize(d);
        sqlite3_finalize(r);
        misura::ControllaSqlite(sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr), db);
        sqlite3_close(db);
    }
};

// The test database for a row count, obtained through misura::PerRighe.
Base &base(int righe) { return misura::PerRighe<Base>(righe); }

// The program's databases on the base of the size.
struct Programma {
    // Points the program's globals at the base of this size; the destructor releases the database
    // before the workspace.
    explicit Programma(int righe)
    {
        glWsOperativo = dao::Workspace::Default();
        glDbOperativo = glWsOperativo->OpenDatabase(base(righe).file);
        glDataOggi = QDate::currentDate().toString(QStringLiteral("dd/MM/yyyy"));
        glAvvioAutonomo = true;
    }
    ~Programma()
    {
        glDbOperativo.reset();
        glWsOperativo.reset();
    }
};

template <class Finestra>
void mostra(Finestra *w)
{
    // Clears any maximized or minimized state so that the 1200×800 size applies, the same size the
    // raw baseline copies from the grid.
    w->setWindowState(Qt::WindowNoState);
    w->resize(1200, 800);
    w->show();
    // Lets the window lay out and paint before any timing starts.
    QCoreApplication::processEvents();
}

void BM_ElencoDistinte(benchmark::State &state)
{
    const int righe = int(state.range(0));
    // Building the base first keeps its creation out of the memory measurement that starts next.
    base(righe);
    const misura::Memoria memoria;
    {
        Programma p(righe);
        GesDist *w = GesDist::Carica();
        mostra(w);
        for (auto _ : state) {
            w->Command1[1]->click();
            misura::Quiete();
            // All rows pass the filter, so anything other than righe rows means the list is wrong
            // and the result is flagged.
            if (w->Data1->rowCount() != righe)
                state.SkipWithError("the list does not hold every row");
        }
        // The window is deleted while Programma still holds the database globals, which are reset
        // only after it.
        delete w;
    }
    memoria.Riporta(state);
}
BENCHMARK(BM_ElencoDistinte)->Apply(misura::Righe)->Unit(benchmark::kMillisecond);

void BM_Registro04(benchmark::State &state)
{
    const int righe = int(state.range(0));
    base(righe);
    const misura::Memoria memoria;
    {
        Programma p(righe);
        GesDist4 *w = GesDist4::Carica();
        mostra(w);
        for (auto _ : state) {
            w->Command1[1]->click();
            misura::Quiete();
            if (w->modello->rowCount() != righe)
                state.SkipWithError("the list does not hold every row");
        }
        delete w;
    }
    memoria.Riporta(state);
}
BENCHMARK(BM_Registro04)->Apply(misura::Righe)->Unit(benchmark::kMillisecond);

// Opens the real window at the same size only to capture its grid's geometry and column widths,
// then deletes it; this happens before the baseline's timing.
template <class Finestra>
misura::Griglia grigliaDi(int righe)
{
    Programma p(righe);
    Finestra *w = Finestra::Carica();
    mostra(w);
    const misura::Griglia g = misura::GrigliaDi(*w->TDBGrid1);
    delete w;
    return g;
}

// The raw baseline shared by both lists. colonnaData and colonnaImporto choose which columns are
// formatted as dates and as two-decimal amounts, and colonnaColorata is passed on to the view (-1
// for the remittance list).
void grezzo(benchmark::State &state, const char *chiaviSql, const char *paginaSql, const misura::Griglia &griglia,
            int colonnaData, int colonnaImporto, int colonnaColorata)
{
    const int righe = int(state.range(0));
    base(righe);
    const misura::Memoria memoria;
    {
        sqlite3 *db = nullptr;
        misura::ControllaSqlite(sqlite3_open(QFile::encodeName(base(righe).file).constData(), &db), db);
        // The date bound is filled in once, outside the timing loop.
        const QByteArray sql = QString::fromLatin1(chiaviSql).arg(oggi()).toUtf8();
        const QLocale loc;
        misura::VistaGrezza vista(
            griglia,
            [&](const misura::RigaGrezza &r, int c) {
                if (size_t(c) >= r.size())
                    return QString();
                if (c == colonnaData)
                    return misura::DataGrezza(r[size_t(c)]);
                // Formatted in the default locale; an amount of 4.5 becomes "4.50" or "4,50"
                // depending on that locale.
                if (c == colonnaImporto)
                    return loc.toString(r[size_t(c)].toDouble(), 'f', 2);
                return r[size_t(c)].toString();
            },
            colonnaColorata);
        misura::Quiete();
        for (auto _ : state) {
            // The keys are read again on each iteration, just as the window runs its query again
            // on each click.
            const std::vector<sqlite3_int64> chiavi = misura::Chiavi(db, sql.constData());
            vista.Mostra(misura::LeggiPagina(db, paginaSql, chiavi), chiavi.size());
            if (chiavi.size() != size_t(righe))
                state.SkipWithError("the query does not give every row");
        }
        sqlite3_close(db);
    }
    memoria.Riporta(state);
}

void BM_ElencoDistinteGrezzo(benchmark::State &state)
{
    // The remittance grid colours no column, so -1 is passed.
    grezzo(state, kChiaviDistinte, kPaginaDistinte, grigliaDi<GesDist>(int(state.range(0))), ElencoDistinte::ColData,
           ElencoDistinte::ColImporto, -1);
}
BENCHMARK(BM_ElencoDistinteGrezzo)->Apply(misura::Righe)->Unit(benchmark::kMillisecond);

void BM_Registro04Grezzo(benchmark::State &state)
{
    grezzo(state, kChiaviRegistro, kPaginaRegistro, grigliaDi<GesDist4>(int(state.range(0))), GesDist4::ColData,
           GesDist4::ColImporto, GesDist4::ColCausale);
}
BENCHMARK(BM_Registro04Grezzo)->Apply(misura::Righe)->Unit(benchmark::kMillisecond);

} // namespace

QUORVAN_BENCHMARK_MAIN_WIDGETS()
