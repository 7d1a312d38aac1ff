// The movement search with empty criteria (every question answered Yes) over 1,000 to 100,000
// movements (1,000,000 with QUORVAN_BENCH_1M) of a thousand mandates with one holder each, in the
// window already open, from the click on "&?" until the grid has painted its first screen and the
// status bar is written; against raw SQLite doing the same essential work: the query's keys in its
// order with the holder and the columns the totals need, the totals' texts, then the first page of
// 128 lines read whole with their holders, made into the grid's texts as they are painted by a
// table view of the grid's size and column widths. Goal: the window at most 2x. PeakMB and
// ProcessoMB are the memory of the run (bench/Misura.h).
#include "MainWidgets.h"
#include "Misura.h"
#include "SchermoGrezzo.h"
#include "common/DbFixture.h"
#include "common/Seams.h"
#include "dao/DaoTypes.h"
#include "data/Cambi.h"
#include "movements/ChkMov.h"
#include "shell/Global.h"
#include "shell/SubRoutines.h"

#include <QApplication>
#include <QDate>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <benchmark/benchmark.h>
#include <cstdlib>
#include <memory>
#include <sqlite3.h>
#include <unordered_map>
#include <utility>
#include <vector>

namespace {

constexpr int kMandati = 1000;

qint32 oggiRicerca() { return qint32(dao::dayNumber(QDate::currentDate())); }

// One base at a time: clients, mandates with one holder each and the movements over them.
void baseRicerca(int movimenti, int mandati = kMandati)
{
    // The base is kept across benchmark runs. fatta holds the (movements, mandates) pair it was
    // built for, and {-1, -1} means none is built yet.
    static std::unique_ptr<BaseDiProva> b;
    static std::pair<int, int> fatta{-1, -1};
    // A second run with the same range reuses the base as it is, so only a change of size rebuilds
    // it.
    if (fatta == std::pair{movimenti, mandati})
        return;
    // The old base is destroyed before the new one is made, so the two never exist together.
    b.reset();
    b = std::make_unique<BaseDiProva>();
    fatta = {movimenti, mandati};
    // These globals are set only when a new base is built, after the BaseDiProva is made; on reuse
    // they keep their values from that build.
    glCodiceEuro = glMonetaBase = QStringLiteral("EUR");
    glCodiceLire = QStringLiteral("LIT");
    glFormatoImporto = QStringLiteral("#,###,###,##0.00");
    glDataOggi = QDate::currentDate().toString(QStringLiteral("dd/MM/yyyy"));
    glLungMandato = 9;
    glAvvioAutonomo = true;
    sqlite3 *db = nullptr;
    // The fill goes through a connection of its own, opened on the file that glPathDbOperativo
    // names.
    misura::ControllaSqlite(sqlite3_open(QFile::encodeName(glPathDbOperativo).constData(), &db), db);
    // The BEGIN opens a transaction that stays open through the movement inserts and ends at the
    // COMMIT below, so the whole fill is one write. Each recursive CTE counts 1..mandati: client i
    // is the only holder of mandate "M" || i, and even mandates get product P1, odd ones P2. With
    // 1,000 mandates this gives clients 1..1000 and M1..M1000.
    const QByteArray anagrafiche =
        QStringLiteral("BEGIN;"
                       "INSERT INTO TabCausali (Codice, Descrizione, Segno, Tipo, Azione) VALUES"
                       " ('001', 'VERSAMENTO', '+', 'V', 0), ('002', 'RIMBORSO', '-', 'P', 10),"
                       " ('003', 'SWITCH', '-', 'S', 31), ('009', 'CEDOLA', '-', 'Y', 91);"
                       "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < %1)"
                       " INSERT INTO Clienti (CliCodice, CliRagsoc) SELECT i, 'CLIENTE ' || i FROM n;"
                       "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < %1)"
                       " INSERT INTO Mandati (ManMandato, ManProdotto) SELECT 'M' || i, CASE i % 2 WHEN 0 THEN 'P1' ELSE 'P2' END FROM n;"
                       "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < %1)"
                       " INSERT INTO Cointestatari (CoMandato, CoCliente, CoIntestato) SELECT 'M' || i, i, 0 FROM n;")
            .arg(mandati)
            .toUtf8();
    misura::ControllaSqlite(sqlite3_exec(db, anagrafiche.constData(), nullptr, nullptr, nullptr), db);
    sqlite3_stmt *s = nullptr;
    // The statement is prepared once and bound per row. ?6 fills both MovImportoMon and
    // MovImporto, and ?7 fills both MovIndiceMon and MovIndice.
    misura::ControllaSqlite(sqlite3_prepare_v2(db,
                                 "INSERT INTO Movimenti (MovCodice, MovMandato, MovRapporto, MovCausale, MovData, MovQuote,"
                                 " MovMonetaImp, MovImportoMon, MovSpese, MovCommissioni, MovMonetaInd, MovIndiceMon,"
                                 " MovIndiceCmb, MovImporto, MovIndice, MovTipo, MovPerc1, MovPerc2)"
                                 " VALUES (?1, ?2, ' ', ?3, ?4, ?5, 'EUR', ?6, 2.5, 1.25, 'EUR', ?7, 1, ?6, ?7, ' ', 0, 0)",
                                 -1, &s, nullptr),
              db);
    static const char *causali[] = {"001", "002", "003", "009"};
    for (int m = 1; m <= movimenti; ++m) {
        // Movement m goes to mandate 1 + m % mandati, so m = 1 goes to M2 and m = 1000 to M1; once
        // there are at least as many movements as mandates, every mandate is used.
        const QByteArray mandato = "M" + QByteArray::number(1 + m % mandati);
        sqlite3_bind_int(s, 1, m);
        sqlite3_bind_text(s, 2, mandato.constData(), int(mandato.size()), SQLITE_TRANSIENT);
        // The causals cycle with m: m = 5 gives causali[1] = "002". Each causal is one of the four
        // rows inserted above.
        sqlite3_bind_text(s, 3, causali[m % 4], 3, SQLITE_STATIC);
        // Dates go back at most 4,999 days from today and never lie after it, so the search bounds
        // of 0 and today cover them all.
        sqlite3_bind_int(s, 4, oggiRicerca() - m % 5000);
        sqlite3_bind_double(s, 5, 10 + m % 7);
        sqlite3_bind_double(s, 6, 1000 + m % 97);
        // Every tenth movement gets index 1, which the grid shows as "=". For example m = 20 gives
        // 1, and m = 3 gives 12.5 + 3 = 15.5.
        sqlite3_bind_double(s, 7, m % 10 == 0 ? 1 : 12.5 + m % 13);
        misura::ControllaSqlite(sqlite3_step(s), db);
        // The reset lets the statement step again. Its bindings stay until the next loop rebinds
        // every parameter.
        sqlite3_reset(s);
    }
    sqlite3_finalize(s);
    misura::ControllaSqlite(sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr), db);
    sqlite3_close(db);
}

// The window is opened and its criteria cleared once, outside the timed loop, so each iteration
// times only the click and what follows it.
void BM_RicercaChkMov(benchmark::State &state)
{
    const int righe = int(state.range(0));
    baseRicerca(righe);
    ScriptedMsgBox box(vb::Yes);
    const misura::Memoria memoria;
    {
        ChkMov w;
        w.Form_Load();
        w.resize(1200, 800);
        w.show();
        // Fields 1 to 11 are emptied, so the search runs with no criteria; Txt[0] is left as it
        // is.
        for (int i = 1; i <= 11; ++i)
            w.Txt[size_t(i)]->setText(QString());
        misura::Quiete();
        for (auto _ : state) {
            // misura::Quiete runs inside the timed loop after the click, so whatever it waits for
            // counts in the time.
            w.CmdR[2]->click();
            misura::Quiete();
            // The status bar text must match exactly, with two spaces after "Mov.", as the raw
            // benchmark also builds it.
            if (w.righe() != righe || w.Pannello[1]->text() != QStringLiteral("Mov.  %1").arg(righe))
                state.SkipWithError("the grid does not list every movement");
        }
    }
    memoria.Riporta(state);
}
BENCHMARK(BM_RicercaChkMov)->Apply(misura::Righe)->Unit(benchmark::kMillisecond);

// The fields of a page row, in the page query's order, then the holder's name and the line's number.
enum { gCodice, gMandato, gProdotto, gDescrizione, gSegno, gImporto, gQuote, gData, gIndice, gSpese, gCommissioni,
       // gCodice to gCommissioni (0 to 10) are the eleven columns that follow rowid in the page
       // query. gCliente (11) and gNumero (12) are the two values the raw benchmark pushes onto
       // each row after reading it.
       gCliente, gNumero };

QString FormattatoGrezzo(const QVariant &v, int decimali, int larghezza)
{
    // A null value gives an empty text that is still padded to the column's width.
    return RiempiSpazi(v.isNull() ? QString() : FormattaNumero(v.toDouble(), decimali), larghezza);
}

QString InteroGrezzo(double v)
{
    const double r = ArrotondaComeTesto(v, 0);
    // A total that rounds to zero shows as an empty text rather than as "0".
    return r == 0 ? QString() : FormattaNumero(r, 0);
}

// A grid cell's text made from its page row, as the grid makes it.
QString TestoMovimento(const misura::RigaGrezza &r, int c)
{
    // A row that does not yet carry the holder and line number gives an empty text for every cell.
    if (r.size() <= size_t(gNumero))
        return QString();
    auto f = [&](int campo) { return r[size_t(campo)]; };
    // An index of exactly 1 marks a movement without an index, and its index and quote cells then
    // show "="; the base writes 1 on every tenth movement.
    const bool senzaIndice = f(gIndice).toDouble() == 1;
    switch (c) {
    case ChkMov::ColPrg: return RiempiSpazi(f(gNumero).toString(), 4);
    case ChkMov::ColCodice: return f(gCodice).toString();
    case ChkMov::ColMandato: return f(gMandato).toString();
    // The stored day number is turned back into a date and shown with a two-digit year.
    case ChkMov::ColData: return dao::dateFromDayNumber(f(gData).toDouble()).toString(QStringLiteral("dd/MM/yy"));
    case ChkMov::ColRagsoc: return f(gCliente).toString();
    case ChkMov::ColProdotto: return f(gProdotto).toString();
    case ChkMov::ColCausale: return f(gDescrizione).toString();
    case ChkMov::ColSegno: return f(gSegno).toString();
    case ChkMov::ColImporto: return FormattatoGrezzo(f(gImporto), 2, 15);
    case ChkMov::ColIndice:
        // The two cases pad to different widths: "=" to 7 and a formatted index to 13.
        return senzaIndice ? RiempiSpazi(QStringLiteral("="), 7)
                           : RiempiSpazi(FormattaConFormatoImporto(f(gIndice).toDouble()), 13);
    case ChkMov::ColQuote: return senzaIndice ? RiempiSpazi(QStringLiteral("="), 6) : FormattatoGrezzo(f(gQuote), 3, 10);
    case ChkMov::ColSpese: return FormattatoGrezzo(f(gSpese), 2, 13);
    case ChkMov::ColCommissioni: return FormattatoGrezzo(f(gCommissioni), 2, 13);
    default: return QString();
    }
}

// The search's work with raw SQLite: the query's keys in its order with the holder and the columns
// the totals need, the status bar's texts, then the first page of lines read whole with their
// holders and painted by a table view of the grid's size.
void BM_RicercaSqliteGrezzo(benchmark::State &state)
{
    const int righe = int(state.range(0));
    baseRicerca(righe);
    // The grid's geometry comes from a window that is built, shown and destroyed before memory and
    // time are measured.
    misura::Griglia griglia;
    {
        ScriptedMsgBox box(vb::Yes);
        ChkMov w;
        w.Form_Load();
        w.resize(1200, 800);
        w.show();
        misura::Quiete();
        griglia = misura::GrigliaDi(*w.Grid1);
    }
    const misura::Memoria memoria;
    {
        sqlite3 *db = nullptr;
        misura::ControllaSqlite(sqlite3_open(QFile::encodeName(glPathDbOperativo).constData(), &db), db);
        // The join runs through Cointestatari, so a movement appears once per holder. With one
        // holder per mandate, the key count equals the movement count that is checked below.
        const char *chiavi = "SELECT T.rowid, Clienti.CliCodice, Mandati.ManProdotto, TabCausali.Tipo, TabCausali.Segno,"
                             " T.MovImporto, T.MovQuote, T.MovSpese, T.MovCommissioni"
                             " FROM Clienti INNER JOIN Cointestatari ON Clienti.CliCodice = Cointestatari.CoCliente"
                             " INNER JOIN Mandati ON Mandati.ManMandato = Cointestatari.CoMandato"
                             " INNER JOIN Movimenti AS T ON Mandati.ManMandato = T.MovMandato"
                             " INNER JOIN TabCausali ON TabCausali.Codice = T.MovCausale"
                             " WHERE T.MovData BETWEEN ? AND ?";
        // The text stops at "IN (" and is handed to LeggiPagina together with the keys.
        const std::string pagina =
            "SELECT T.rowid, T.MovCodice, T.MovMandato, Mandati.ManProdotto, TabCausali.Descrizione,"
            " TabCausali.Segno, T.MovImporto, T.MovQuote, T.MovData, T.MovIndice, T.MovSpese, T.MovCommissioni"
            " FROM Movimenti AS T INNER JOIN Mandati ON Mandati.ManMandato = T.MovMandato"
            " INNER JOIN TabCausali ON TabCausali.Codice = T.MovCausale WHERE T.rowid IN (";
        // TestoMovimento makes each cell's text from the page row as the view paints it.
        misura::VistaGrezza vista(griglia, TestoMovimento);
        QStringList pannelli;
        misura::Quiete();
        for (auto _ : state) {
            sqlite3_stmt *s = nullptr;
            // The statement is prepared in every iteration, so its preparation counts in the time.
            misura::ControllaSqlite(sqlite3_prepare_v2(db, chiavi, -1, &s, nullptr), db);
            sqlite3_bind_int(s, 1, 0);
            sqlite3_bind_int(s, 2, oggiRicerca());
            std::vector<sqlite3_int64> trovate;
            // clienti[i] is the holder of trovate[i]. The page loop pairs prima[i] with
            // clienti[i], so it relies on the page rows coming back in the keys' order.
            std::vector<int> clienti;
            double importo = 0, quote = 0, spese = 0, commissioni = 0;
            QByteArray prodotto;
            while (sqlite3_step(s) == SQLITE_ROW) {
                trovate.push_back(sqlite3_column_int64(s, 0));
                clienti.push_back(sqlite3_column_int(s, 1));
                const QByteArray p(reinterpret_cast<const char *>(sqlite3_column_text(s, 2)), sqlite3_column_bytes(s, 2));
                // The first product found is kept, and any different one turns it into "#". With
                // the base's P1 and P2 mandates, the result is "#" and the average-cost panel is
                // left empty.
                if (prodotto.isEmpty())
                    prodotto = p;
                else if (p != prodotto)
                    prodotto = "#";
                const char tipo = *reinterpret_cast<const char *>(sqlite3_column_text(s, 3));
                const bool meno = *reinterpret_cast<const char *>(sqlite3_column_text(s, 4)) == '-';
                // Only '-' with P, T or S counts as an outflow, and only a non-'-' sign with V, T
                // or S as an inflow. Of the base's causals, 001 is an inflow and 002 and 003 are
                // outflows, while 009 (sign '-', type Y) counts in neither.
                const bool uscita = meno && (tipo == 'P' || tipo == 'T' || tipo == 'S');
                const bool entrata = !meno && (tipo == 'V' || tipo == 'T' || tipo == 'S');
                if (uscita || entrata) {
                    // Amount and quotes are added with the direction's sign, but costs and
                    // commissions are always added.
                    const double verso = uscita ? -1 : 1;
                    importo += verso * sqlite3_column_double(s, 5);
                    quote += verso * sqlite3_column_double(s, 6);
                    spese += sqlite3_column_double(s, 7);
                    commissioni += sqlite3_column_double(s, 8);
                }
            }
            sqlite3_finalize(s);
            // With no quotes the average cost is 0, and a negative result is raised to 0. For
            // example, amount 100, costs 10 and quotes 30 give 3.
            double costo = quote != 0 ? (importo - commissioni - spese) / quote : 0;
            if (costo < 0)
                costo = 0;
            pannelli = {QStringLiteral("Mov.  ") + QString::number(trovate.size()),
                        QStringLiteral("Imp.  ") + InteroGrezzo(importo), QStringLiteral("Quote  ") + FormattaNumero(quote, 3),
                        prodotto == "#" ? QString() : QStringLiteral("Cst medio  ") + FormattaNumero(costo, 3),
                        QStringLiteral("Sp./Comm.  ") + InteroGrezzo(spese + commissioni)};
            std::vector<misura::RigaGrezza> prima = misura::LeggiPagina(db, pagina, trovate);
            // The holders of the first page, one read each.
            misura::ControllaSqlite(sqlite3_prepare_v2(db, "SELECT CliRagsoc FROM Clienti WHERE CliCodice = ?", -1, &s, nullptr),
                                    db);
            // The map holds each client's name once per iteration: emplace finds a repeat holder
            // without a read, and a client that is missing keeps an empty name.
            std::unordered_map<int, QString> nomi;
            for (size_t i = 0; i < prima.size(); ++i) {
                auto [nome, nuovo] = nomi.emplace(clienti[i], QString());
                if (nuovo) {
                    sqlite3_bind_int(s, 1, clienti[i]);
                    if (sqlite3_step(s) == SQLITE_ROW)
                        nome->second = misura::ValoreGrezzo(s, 0).toString();
                    sqlite3_reset(s);
                }
                prima[i].push_back(nome->second);
                // Lines are numbered from 1 within the page.
                prima[i].push_back(qint64(i + 1));
            }
            sqlite3_finalize(s);
            vista.Mostra(std::move(prima), trovate.size());
            // The count is checked after the view is painted, so a mismatch is still timed in full
            // before it is reported.
            if (trovate.size() != size_t(righe))
                state.SkipWithError("the query does not find every movement");
        }
        // Only the panels of the last iteration are kept alive, which keeps their building from
        // being dropped.
        benchmark::DoNotOptimize(pannelli);
        sqlite3_close(db);
    }
    memoria.Riporta(state);
}
BENCHMARK(BM_RicercaSqliteGrezzo)->Apply(misura::Righe)->Unit(benchmark::kMillisecond);

} // namespace

QUORVAN_BENCHMARK_MAIN_WIDGETS()
