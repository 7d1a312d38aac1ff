// The movement search with empty criteria over 100,000 movements (every question answered Yes),
// from the click on "&?" until the grid has painted its first screen and the status bar is
// written; against a raw SQLite program that steps the same query and builds the same cell texts
// and totals. Goal: the window at most 2x.
//
// Also the first search in a fresh window over 1,000 to 100,000 movements (1,000,000 with
// QUORVAN_BENCH_1M), from the window's creation until its grid has painted and the status bar is
// written, against raw SQLite doing the same essential work: the query's keys in its order with
// the columns the totals need, then the first page of 128 lines read whole with their holders.
// PeakMB and ProcessoMB are the memory of the run (bench/Misura.h).
#include "MainWidgets.h"
#include "Misura.h"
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
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <optional>
#include <sqlite3.h>
#include <unordered_map>
#include <utility>
#include <vector>

namespace {

constexpr int kMovimentiRicerca = 100000;
constexpr int kMandatiRicerca = 100;
// The first search in a fresh window, at each row count, over as many mandates and holders.
constexpr int kMandatiPrima = 1000;

qint32 oggiRicerca() { return qint32(dao::dayNumber(QDate::currentDate())); }

// One base at a time: clients, mandates with one holder each and the movements over them.
void baseRicerca(int movimenti = kMovimentiRicerca, int mandati = kMandatiRicerca)
{
    static std::unique_ptr<BaseDiProva> b;
    static std::pair<int, int> fatta{-1, -1};
    if (fatta == std::pair{movimenti, mandati})
        return;
    b.reset();
    b = std::make_unique<BaseDiProva>();
    fatta = {movimenti, mandati};
    glCodiceEuro = glMonetaBase = QStringLiteral("EUR");
    glCodiceLire = QStringLiteral("LIT");
    glFormatoImporto = QStringLiteral("#,###,###,##0.00");
    glDataOggi = QDate::currentDate().toString(QStringLiteral("dd/MM/yyyy"));
    glLungMandato = 9;
    glAvvioAutonomo = true;
    sqlite3 *db = nullptr;
    misura::ControllaSqlite(sqlite3_open(QFile::encodeName(glPathDbOperativo).constData(), &db), db);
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
    misura::ControllaSqlite(sqlite3_prepare_v2(db,
                                 "INSERT INTO Movimenti (MovCodice, MovMandato, MovRapporto, MovCausale, MovData, MovQuote,"
                                 " MovMonetaImp, MovImportoMon, MovSpese, MovCommissioni, MovMonetaInd, MovIndiceMon,"
                                 " MovIndiceCmb, MovImporto, MovIndice, MovTipo, MovPerc1, MovPerc2)"
                                 " VALUES (?1, ?2, ' ', ?3, ?4, ?5, 'EUR', ?6, 2.5, 1.25, 'EUR', ?7, 1, ?6, ?7, ' ', 0, 0)",
                                 -1, &s, nullptr),
              db);
    static const char *causali[] = {"001", "002", "003", "009"};
    for (int m = 1; m <= movimenti; ++m) {
        const QByteArray mandato = "M" + QByteArray::number(1 + m % mandati);
        sqlite3_bind_int(s, 1, m);
        sqlite3_bind_text(s, 2, mandato.constData(), int(mandato.size()), SQLITE_TRANSIENT);
        sqlite3_bind_text(s, 3, causali[m % 4], 3, SQLITE_STATIC);
        sqlite3_bind_int(s, 4, oggiRicerca() - m % 5000);
        sqlite3_bind_double(s, 5, 10 + m % 7);
        sqlite3_bind_double(s, 6, 1000 + m % 97);
        sqlite3_bind_double(s, 7, m % 10 == 0 ? 1 : 12.5 + m % 13);
        misura::ControllaSqlite(sqlite3_step(s), db);
        sqlite3_reset(s);
    }
    sqlite3_finalize(s);
    misura::ControllaSqlite(sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr), db);
    sqlite3_close(db);
}

void BM_RicercaChkMov(benchmark::State &state)
{
    baseRicerca();
    ScriptedMsgBox box(vb::Yes);
    ChkMov w;
    w.Form_Load();
    w.resize(1200, 800);
    w.show();
    QCoreApplication::processEvents();
    for (int i = 1; i <= 11; ++i)
        w.Txt[size_t(i)]->setText(QString());
    for (auto _ : state) {
        w.CmdR[2]->click();
        w.Grid1->viewport()->repaint();
        QCoreApplication::processEvents();
    }
    if (w.righe() != kMovimentiRicerca || w.Pannello[1]->text() != QStringLiteral("Mov.  %1").arg(kMovimentiRicerca))
        std::abort();
    state.counters["righe"] = w.righe();
}
BENCHMARK(BM_RicercaChkMov)->Unit(benchmark::kMillisecond);

std::optional<double> NumeroGrezzo(sqlite3_stmt *s, int c)
{
    if (sqlite3_column_type(s, c) == SQLITE_NULL)
        return std::nullopt;
    return sqlite3_column_double(s, c);
}

QString TestoGrezzo(sqlite3_stmt *s, int c)
{
    const auto *t = reinterpret_cast<const char *>(sqlite3_column_text(s, c));
    return t ? QString::fromUtf8(t, sqlite3_column_bytes(s, c)) : QString();
}

QString FormattatoGrezzo(sqlite3_stmt *s, int c, int decimali, int larghezza)
{
    const std::optional<double> n = NumeroGrezzo(s, c);
    return RiempiSpazi(n ? FormattaNumero(*n, decimali) : QString(), larghezza);
}

QString InteroGrezzo(double v)
{
    const double r = ArrotondaComeTesto(v, 0);
    return r == 0 ? QString() : FormattaNumero(r, 0);
}

void BM_RicercaSqliteGrezzo(benchmark::State &state)
{
    baseRicerca();
    sqlite3 *db = nullptr;
    misura::ControllaSqlite(sqlite3_open(QFile::encodeName(glPathDbOperativo).constData(), &db), db);
    sqlite3_stmt *s = nullptr;
    misura::ControllaSqlite(sqlite3_prepare_v2(db,
                                 "SELECT T.MovCodice, T.MovMandato, Clienti.CliRagsoc, Mandati.ManProdotto, TabCausali.Tipo,"
                                 " TabCausali.Descrizione AS CauDescrizione, TabCausali.Segno, T.MovImporto, T.MovQuote,"
                                 " T.MovData, T.MovIndice, T.MovSpese, T.MovCommissioni"
                                 " FROM Clienti INNER JOIN Cointestatari ON Clienti.CliCodice = Cointestatari.CoCliente"
                                 " INNER JOIN Mandati ON Mandati.ManMandato = Cointestatari.CoMandato"
                                 " INNER JOIN Movimenti AS T ON Mandati.ManMandato = T.MovMandato"
                                 " INNER JOIN TabCausali ON TabCausali.Codice = T.MovCausale"
                                 " WHERE T.MovData BETWEEN ? AND ?",
                                 -1, &s, nullptr),
              db);
    QStringList pannelli;
    size_t righe = 0;
    for (auto _ : state) {
        sqlite3_bind_int(s, 1, 0);
        sqlite3_bind_int(s, 2, oggiRicerca());
        std::vector<QString> linee;
        double importo = 0, quote = 0, spese = 0, commissioni = 0;
        QString prodotto;
        qint32 n = 0;
        const QString tab(QLatin1Char('\t'));
        int rc;
        while ((rc = sqlite3_step(s)) == SQLITE_ROW) {
            ++n;
            const bool senzaIndice = NumeroGrezzo(s, 10).value_or(0) == 1;
            const QString prodottoRiga = TestoGrezzo(s, 3);
            const QString segno = TestoGrezzo(s, 6);
            QString linea = RiempiSpazi(QString::number(n), 4);
            linea += tab + QString::number(sqlite3_column_int64(s, 0));
            linea += tab + TestoGrezzo(s, 1);
            linea += tab + dao::dateFromDayNumber(sqlite3_column_double(s, 9)).toString(QStringLiteral("dd/MM/yy"));
            linea += tab + TestoGrezzo(s, 2);
            linea += tab + prodottoRiga;
            linea += tab + TestoGrezzo(s, 5);
            linea += tab + segno;
            linea += tab + FormattatoGrezzo(s, 7, 2, 15);
            if (senzaIndice) {
                linea += tab + RiempiSpazi(QStringLiteral("="), 7) + tab + RiempiSpazi(QStringLiteral("="), 6);
            } else {
                linea += tab + RiempiSpazi(FormattaConFormatoImporto(sqlite3_column_double(s, 10)), 13);
                linea += tab + FormattatoGrezzo(s, 8, 3, 10);
            }
            linea += tab + FormattatoGrezzo(s, 11, 2, 13);
            linea += tab + FormattatoGrezzo(s, 12, 2, 13);
            linea += tab;
            linee.push_back(std::move(linea));
            if (prodotto.isEmpty())
                prodotto = prodottoRiga;
            else if (prodottoRiga != prodotto)
                prodotto = QStringLiteral("#");
            const QString tipo = TestoGrezzo(s, 4);
            const bool uscita = segno == QLatin1String("-") &&
                                (tipo == QLatin1String("P") || tipo == QLatin1String("T") || tipo == QLatin1String("S"));
            const bool entrata = segno != QLatin1String("-") &&
                                 (tipo == QLatin1String("V") || tipo == QLatin1String("T") || tipo == QLatin1String("S"));
            if (uscita || entrata) {
                const double verso = uscita ? -1 : 1;
                importo += verso * NumeroGrezzo(s, 7).value_or(0);
                quote += verso * NumeroGrezzo(s, 8).value_or(0);
                commissioni += NumeroGrezzo(s, 12).value_or(0);
                spese += NumeroGrezzo(s, 11).value_or(0);
            }
        }
        misura::ControllaSqlite(rc, db);
        sqlite3_reset(s);
        double costo = quote != 0 ? (importo - commissioni - spese) / quote : 0;
        if (costo < 0)
            costo = 0;
        pannelli = {QStringLiteral("Mov.  ") + QString::number(n), QStringLiteral("Imp.  ") + InteroGrezzo(importo),
                    QStringLiteral("Quote  ") + FormattaNumero(quote, 3),
                    prodotto == QLatin1String("#") ? QString() : QStringLiteral("Cst medio  ") + FormattaNumero(costo, 3),
                    QStringLiteral("Sp./Comm.  ") + InteroGrezzo(spese + commissioni)};
        righe = linee.size();
        benchmark::DoNotOptimize(linee.data());
    }
    sqlite3_finalize(s);
    sqlite3_close(db);
    if (righe != size_t(kMovimentiRicerca))
        std::abort();
    state.counters["righe"] = double(righe);
}
BENCHMARK(BM_RicercaSqliteGrezzo)->Unit(benchmark::kMillisecond);

void BM_PrimaRicercaMovimenti(benchmark::State &state)
{
    const int righe = int(state.range(0));
    baseRicerca(righe, kMandatiPrima);
    ScriptedMsgBox box(vb::Yes);
    const misura::Memoria memoria;
    for (auto _ : state) {
        auto w = std::make_unique<ChkMov>();
        w->Form_Load();
        w->resize(1200, 800);
        w->show();
        for (int i = 1; i <= 11; ++i)
            w->Txt[size_t(i)]->setText(QString());
        w->CmdR[2]->click();
        w->Grid1->viewport()->repaint();
        QCoreApplication::processEvents();
        if (w->righe() != righe || w->Pannello[1]->text() != QStringLiteral("Mov.  %1").arg(righe))
            state.SkipWithError("the grid does not list every movement");
    }
    memoria.Riporta(state);
}

BENCHMARK(BM_PrimaRicercaMovimenti)->Apply(misura::Righe)->Unit(benchmark::kMillisecond);

void BM_PrimaRicercaMovimentiGrezza(benchmark::State &state)
{
    const int righe = int(state.range(0));
    baseRicerca(righe, kMandatiPrima);
    const misura::Memoria memoria;
    sqlite3 *db = nullptr;
    misura::ControllaSqlite(sqlite3_open(QFile::encodeName(glPathDbOperativo).constData(), &db), db);
    const char *chiavi = "SELECT T.rowid, Clienti.CliCodice, Mandati.ManProdotto, TabCausali.Tipo, TabCausali.Segno,"
                         " T.MovImporto, T.MovQuote, T.MovSpese, T.MovCommissioni"
                         " FROM Clienti INNER JOIN Cointestatari ON Clienti.CliCodice = Cointestatari.CoCliente"
                         " INNER JOIN Mandati ON Mandati.ManMandato = Cointestatari.CoMandato"
                         " INNER JOIN Movimenti AS T ON Mandati.ManMandato = T.MovMandato"
                         " INNER JOIN TabCausali ON TabCausali.Codice = T.MovCausale"
                         " WHERE T.MovData BETWEEN ? AND ?";
    const std::string pagina = misura::Pagina(
        "SELECT T.rowid, T.MovCodice, T.MovMandato, Mandati.ManProdotto, TabCausali.Descrizione,"
        " TabCausali.Segno, T.MovImporto, T.MovQuote, T.MovData, T.MovIndice, T.MovSpese, T.MovCommissioni"
        " FROM Movimenti AS T INNER JOIN Mandati ON Mandati.ManMandato = T.MovMandato"
        " INNER JOIN TabCausali ON TabCausali.Codice = T.MovCausale WHERE T.rowid IN (",
        128);
    for (auto _ : state) {
        sqlite3_stmt *s = nullptr;
        misura::ControllaSqlite(sqlite3_prepare_v2(db, chiavi, -1, &s, nullptr), db);
        sqlite3_bind_int(s, 1, 0);
        sqlite3_bind_int(s, 2, oggiRicerca());
        std::vector<sqlite3_int64> trovate;
        std::vector<int> clienti;
        double importo = 0, quote = 0, spese = 0, commissioni = 0;
        QByteArray prodotto;
        while (sqlite3_step(s) == SQLITE_ROW) {
            trovate.push_back(sqlite3_column_int64(s, 0));
            clienti.push_back(sqlite3_column_int(s, 1));
            const QByteArray p(reinterpret_cast<const char *>(sqlite3_column_text(s, 2)), sqlite3_column_bytes(s, 2));
            if (prodotto.isEmpty())
                prodotto = p;
            else if (p != prodotto)
                prodotto = "#";
            const char tipo = *reinterpret_cast<const char *>(sqlite3_column_text(s, 3));
            const bool meno = *reinterpret_cast<const char *>(sqlite3_column_text(s, 4)) == '-';
            const bool uscita = meno && (tipo == 'P' || tipo == 'T' || tipo == 'S');
            const bool entrata = !meno && (tipo == 'V' || tipo == 'T' || tipo == 'S');
            if (uscita || entrata) {
                const double verso = uscita ? -1 : 1;
                importo += verso * sqlite3_column_double(s, 5);
                quote += verso * sqlite3_column_double(s, 6);
                spese += sqlite3_column_double(s, 7);
                commissioni += sqlite3_column_double(s, 8);
            }
        }
        sqlite3_finalize(s);
        benchmark::DoNotOptimize(importo + quote + spese + commissioni);
        misura::LeggiPagina(db, pagina.c_str(), trovate, 128);
        // The holders of the first page, one read each.
        misura::ControllaSqlite(sqlite3_prepare_v2(db, "SELECT CliRagsoc FROM Clienti WHERE CliCodice = ?", -1, &s, nullptr), db);
        std::unordered_map<int, bool> letti;
        for (size_t i = 0; i < 128 && i < clienti.size(); ++i)
            if (letti.emplace(clienti[i], true).second) {
                sqlite3_bind_int(s, 1, clienti[i]);
                while (sqlite3_step(s) == SQLITE_ROW)
                    benchmark::DoNotOptimize(sqlite3_column_text(s, 0));
                sqlite3_reset(s);
            }
        sqlite3_finalize(s);
        if (trovate.size() != size_t(righe))
            state.SkipWithError("the query does not find every movement");
    }
    sqlite3_close(db);
    memoria.Riporta(state);
}
BENCHMARK(BM_PrimaRicercaMovimentiGrezza)->Apply(misura::Righe)->Unit(benchmark::kMillisecond);

} // namespace

QUORVAN_BENCHMARK_MAIN_WIDGETS()
