// The client cards' searches against raw prepared SQLite statements running the same indexed
// query and building the same lines, in one run: the tax-code search over 100,000 clients (a
// whole code, and a start of code matching about 150) and the locality search of a prefix over
// 20,000 localities. Goal: at most 1.5x.
#include "MainWidgets.h"
#include "clients/CercaPivaCf.h"
#include "clients/GesLocalita.h"
#include "common/DbFixture.h"
#include "dao/Database.h"
#include "dao/Workspace.h"
#include "shell/Global.h"
#include "shell/SubRoutines.h"

#include <QApplication>
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <memory>
#include <random>

namespace {

constexpr int kClienti = 100'000;
// 100,000 / 150 = 666, and multiples of 666 up to 100,000 are exactly 150 clients; 20,000 / 150 =
// 133 likewise marks 150 localities.
constexpr int kSimili = 150;
constexpr int kLocalita = 20'000;
const QString kCodiceIntero = QStringLiteral("BNCLRA70B41F205W");
const QString kInizioCodice = QStringLiteral("ZZZQQQ");
const QString kInizioLocalita = QStringLiteral("SAN ");

// Letters run from A to Y only, so a random code can never start with the ZZZQQQ prefix.
QString Lettere(std::mt19937 &gen, int n)
{
    std::uniform_int_distribution<int> lettera('A', 'Y');
    QString s;
    for (int i = 0; i < n; ++i)
        s += QChar(lettera(gen));
    return s;
}

BaseDiProva &base()
{
    // The base is built on the first call and shared by every benchmark in the run. The fixed seed
    // of 21 makes the data the same each time.
    static std::unique_ptr<BaseDiProva> b = [] {
        auto out = std::make_unique<BaseDiProva>();
        std::mt19937 gen(21);
        std::uniform_int_distribution<int> cifra(0, 9);
        glWsOperativo->BeginTrans();
        for (int c = 1; c <= kClienti; ++c) {
            QString cf;
            // Client 50,000 holds the whole code, which no other client has, so the whole-code
            // search expects 1. 50,000 is not a multiple of 666, so this case never clashes with
            // the next.
            if (c == kClienti / 2)
                cf = kCodiceIntero;
            else if (c % (kClienti / kSimili) == 0)
                cf = kInizioCodice + QStringLiteral("%1").arg(c, 10, 10, QLatin1Char('0'));
            else
                cf = Lettere(gen, 6) + QStringLiteral("%1%2").arg(cifra(gen)).arg(c, 9, 10, QLatin1Char('0'));
            glDbOperativo->Execute(QStringLiteral("INSERT INTO Clienti (CliCodice, CliRagsoc, CliIndirizzo, CliLocalita, "
                                                  "CliProvincia, CliCodiceFiscale, CliPartitaIva) VALUES (?, ?, ?, ?, ?, ?, ?)"),
                                   {c, QStringLiteral("CLIENTE %1").arg(c), QStringLiteral("VIA %1").arg(c % 997),
                                    QStringLiteral("LOCALITA %1").arg(c % 311), QStringLiteral("MI"), cf,
                                    QStringLiteral("%1").arg(c, 11, 10, QLatin1Char('0'))});
        }
        for (int l = 1; l <= kLocalita; ++l) {
            const QString nome = l % (kLocalita / kSimili) == 0 ? kInizioLocalita + Lettere(gen, 8)
                                                                : Lettere(gen, 3) + QLatin1Char(' ') + Lettere(gen, 8);
            glDbOperativo->Execute(QStringLiteral("INSERT INTO LOCALITA (LocLocalita, LocCAP, LocRegione, LocProvincia, "
                                                  "LocPrefisso) VALUES (?, ?, 'LOM', 'MI', '02')"),
                                   {nome, QStringLiteral("%1").arg(l, 5, 10, QLatin1Char('0'))});
        }
        // All 120,000 inserts go in one transaction.
        glWsOperativo->CommitTrans();
        return out;
    }();
    return *b;
}

QVariant Colonna(sqlite3_stmt *s, int i)
{
    // Only integers keep a number type; any other non-null value is read as text.
    switch (sqlite3_column_type(s, i)) {
    case SQLITE_NULL: return {};
    case SQLITE_INTEGER: return qint64(sqlite3_column_int64(s, i));
    default:
        return QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(s, i)), sqlite3_column_bytes(s, i));
    }
}

void Lega(sqlite3_stmt *s, int i, const QString &testo)
{
    const QByteArray b = testo.toUtf8();
    // SQLITE_TRANSIENT makes SQLite copy the bytes, because b is destroyed when the function
    // returns.
    sqlite3_bind_text(s, i, b.constData(), int(b.size()), SQLITE_TRANSIENT);
}

// The same search as the cards' on one prepared statement of the connection, with the same
// hourglass around it: what differs is the engine alone.
struct RicercaGrezza {
    sqlite3_stmt *uguale = nullptr, *intervallo = nullptr;
    RicercaGrezza()
    {
        const QString tabella = QLatin1Char('"') + glDbOperativo->SchemaName() + QStringLiteral("\".Clienti");
        const QString colonne = QStringLiteral("SELECT CliCodice, CliRagsoc, CliIndirizzo, CliLocalita, CliProvincia, "
                                               "CliPartitaIva, CliCodiceFiscale FROM ") + tabella;
        sqlite3_prepare_v2(glWsOperativo->handle(),
                           (colonne + " WHERE CliCodiceFiscale = ? ORDER BY CliCodiceFiscale").toUtf8().constData(), -1,
                           &uguale, nullptr);
        sqlite3_prepare_v2(glWsOperativo->handle(),
                           (colonne + " WHERE CliCodiceFiscale BETWEEN ? AND ? ORDER BY CliCodiceFiscale").toUtf8().constData(),
                           -1, &intervallo, nullptr);
    }
    ~RicercaGrezza()
    {
        sqlite3_finalize(uguale);
        sqlite3_finalize(intervallo);
    }
    int cerca(const QString &valore, QStringList &righe)
    {
        MouseAttesa();
        righe.clear();
        // A value of 16 or more characters runs the equality statement; a shorter one runs a
        // range. For example, "ZZZQQQ" searches from "ZZZQQQ " to "ZZZQQQzzz": digits sort after
        // the space and before 'z', so all 150 ZZZQQQ codes fall inside.
        sqlite3_stmt *s = valore.size() >= 16 ? uguale : intervallo;
        sqlite3_reset(s);
        if (s == uguale) {
            Lega(s, 1, valore);
        } else {
            Lega(s, 1, valore + QLatin1Char(' '));
            Lega(s, 2, valore + QStringLiteral("zzz"));
        }
        int altri = 0;
        while (sqlite3_step(s) == SQLITE_ROW) {
            // altri counts rows with a non-zero CliCodice. Every generated client is numbered from
            // 1, so the count equals the number of rows.
            if (sqlite3_column_int(s, 0) != 0)
                ++altri;
            righe << RigaPivaCf(Colonna(s, 0), Colonna(s, 6), Colonna(s, 1), Colonna(s, 2), Colonna(s, 3), Colonna(s, 4));
        }
        MouseNormale();
        return altri;
    }
};

void BM_CercaClienti(benchmark::State &state, const QString &valore, int attese)
{
    base();
    glCliente = RecordCliente();
    QStringList righe;
    for (auto _ : state) {
        if (CercaClientiPivaCf(valore, righe) != attese)
            state.SkipWithError("unexpected count");
        benchmark::DoNotOptimize(righe);
    }
}

void BM_CercaClientiGrezza(benchmark::State &state, const QString &valore, int attese)
{
    base();
    RicercaGrezza grezza;
    QStringList righe;
    for (auto _ : state) {
        if (grezza.cerca(valore, righe) != attese)
            state.SkipWithError("unexpected count");
        benchmark::DoNotOptimize(righe);
    }
}

QString ColonnaGrezza(sqlite3_stmt *s, int i, int larghezza)
{
    const QVariant v = Colonna(s, i);
    // A null or blank value becomes a single space, then is cut or padded to the width; "MI" at
    // width 2 stays "MI".
    const QString t = v.isNull() || v.toString().trimmed().isEmpty() ? QStringLiteral(" ") : v.toString();
    return t.left(larghezza).leftJustified(larghezza, QLatin1Char(' '));
}

void BM_Localita(benchmark::State &state)
{
    base();
    for (auto _ : state) {
        const QStringList righe = GesLocalita::RigheLocalita(kInizioLocalita);
        if (righe.size() != GesLocalita::kMassimoRighe)
            state.SkipWithError("unexpected count");
        benchmark::DoNotOptimize(righe);
    }
}

void BM_LocalitaGrezza(benchmark::State &state)
{
    base();
    sqlite3_stmt *s = nullptr;
    sqlite3_prepare_v2(glWsOperativo->handle(),
                       (QStringLiteral("SELECT * FROM \"") + glDbOperativo->SchemaName() +
                        QStringLiteral("\".LOCALITA WHERE LocLocalita >= ? AND LocLocalita < ? ORDER BY LocLocalita"))
                           .toUtf8()
                           .constData(),
                       -1, &s, nullptr);
    // U+10FFFF, appended to the prefix, gives an upper bound that names starting with "SAN " sort
    // below when followed by ordinary characters.
    const QString massimo = QString::fromUcs4(U"\U0010FFFF", 1);
    const QChar tab(QLatin1Char('\t'));
    for (auto _ : state) {
        sqlite3_reset(s);
        Lega(s, 1, kInizioLocalita);
        Lega(s, 2, kInizioLocalita + massimo);
        QStringList righe;
        // Reading stops at kMassimoRighe rows, so the rest of the range is never stepped.
        while (righe.size() < GesLocalita::kMassimoRighe && sqlite3_step(s) == SQLITE_ROW)
            righe << ColonnaGrezza(s, 0, 50) + tab + ColonnaGrezza(s, 1, 5) + tab + ColonnaGrezza(s, 2, 3) + tab +
                         ColonnaGrezza(s, 3, 2) + tab + ColonnaGrezza(s, 4, 5);
        if (righe.size() != GesLocalita::kMassimoRighe)
            state.SkipWithError("unexpected count");
        benchmark::DoNotOptimize(righe);
    }
    sqlite3_finalize(s);
}

}  // namespace

// Each search is registered next to its raw counterpart with the same value and expected count;
// the start-of-code pair expects the 150 ZZZQQQ clients.
BENCHMARK_CAPTURE(BM_CercaClienti, CodiceIntero, kCodiceIntero, 1)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_CercaClientiGrezza, CodiceIntero, kCodiceIntero, 1)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_CercaClienti, InizioCodice, kInizioCodice, kSimili)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_CercaClientiGrezza, InizioCodice, kInizioCodice, kSimili)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Localita)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_LocalitaGrezza)->Unit(benchmark::kMicrosecond);

QUORVAN_BENCHMARK_MAIN_WIDGETS()
