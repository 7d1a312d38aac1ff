// The average-interest statement of a group of 100 clients with 1k to 1M register rows, printed
// to a PDF file: StampaInteressiMedi reads the extracted rows (WInterMedi), computes the statement
// and its rate, fills the work tables, and the report engine renders "InterMed.rpt" from them, as
// the print dispatcher does on the PDF printer.
//
// Baseline: a hand-made program doing the same essential work: the same rows read by raw SQLite
// (twice in list order, once by date for the group's rate), the same statement computed by the
// program's own arithmetic, and each body row drawn straight onto the pages (same columns,
// headings, rules and page numbers) with QPainter on a QPdfWriter, with no work tables and no
// report engine in between.
#include "common/DbFixture.h"
#include "dao/Database.h"
#include "dao/DaoTypes.h"
#include "dao/Sqlite.h"
#include "dao/Workspace.h"
#include "output/DatiStampa.h"
#include "output/ReportEngine.h"
#include "shell/Global.h"
#include "shell/SubRoutines.h"
#include "statements/Estrazione.h"
#include "statements/StampaInteressi.h"

#include "Misura.h"
#include "TabellaPdf.h"

#include <QApplication>
#include <QFile>
#include <QLocale>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <memory>
#include <random>
#include <sqlite3.h>

using namespace statements;

namespace {

constexpr int kClienti = 100;
constexpr int kGruppo = 1;
// Register dates are drawn from kDal to kAl - 1, so every row falls inside the extraction filter
// below; kAl is 7,300 days after kDal.
constexpr qint32 kDal = 37257;         // 01/01/2002
constexpr qint32 kAl = kDal + 20 * 365;

// The report layout is read from the benchmark's report folder, the same file the program prints
// from.
QString modulo() { return QString::fromUtf8(misura::CartellaReport()) + QStringLiteral("/InterMed.rpt"); }

FiltroEstrazione filtro()
{
    FiltroEstrazione f;
    f.dal = kDal;
    f.al = kAl;
    f.gruppo = kGruppo;
    return f;
}

// One base for the run; the register is filled again, and extracted, when the size changes.
BaseDiProva &base(int righe)
{
    // A single base for the whole run. The value -1 means no register is filled yet, so the first
    // call always fills one.
    static std::unique_ptr<BaseDiProva> b;
    static int riempita = -1;
    // First call only: the currency globals, a plus and a minus cause, and 100 clients, all of
    // them in group kGruppo.
    if (!b) {
        b = std::make_unique<BaseDiProva>();
        glCodiceLire = QStringLiteral("LIT");
        glCodiceEuro = QStringLiteral("EUR");
        glCambioLire = 1936.27;
        glDbOperativo->Execute("INSERT INTO DistCausali (Codice, Descrizione, Segno) VALUES ('VER', 'Versamento', '+')");
        glDbOperativo->Execute("INSERT INTO DistCausali (Codice, Descrizione, Segno) VALUES ('RIS', 'Riscatto', '-')");
        for (int c = 1; c <= kClienti; ++c) {
            glDbOperativo->Execute("INSERT INTO Clienti (CliCodice, CliRagsoc) VALUES (?, ?)",
                                   {c, QStringLiteral("CLIENTE %1").arg(c)});
            glDbOperativo->Execute("INSERT INTO Squadre (Squadra, Cliente) VALUES (?, ?)", {kGruppo, c});
        }
    }
    // The register is refilled only when the size changes. All rows are deleted and the new ones
    // are inserted in one transaction through a single statement prepared on the workspace's
    // handle.
    if (riempita != righe) {
        WorkspacePtr ws = glDbOperativo->workspace();
        ws->BeginTrans();
        glDbOperativo->Execute("DELETE FROM Distinte04");
        sqlite3 *h = ws->handle();
        dao::StmtPtr s = dao::prepare(
            h, glDbOperativo->qualify(QStringLiteral(
                   "INSERT INTO Distinte04 (dstCodice, dstCliente, dstData, dstCausale, dstMoneta, dstImporto, dstDitta,"
                   " dstCodP, dstTrasfer) VALUES (?, ?, ?, ?, 'EUR', ?, 'DITTA', 'P1', 0)")));
        // The fixed seed gives the same dates, amounts and causes for a given size on every run.
        std::mt19937 gen(13);
        std::uniform_int_distribution<int> giorno(kDal, kAl - 1);
        std::uniform_real_distribution<double> importo(100, 5000);
        std::bernoulli_distribution riscatto(0.2);
        for (int i = 1; i <= righe; ++i) {
            const bool meno = riscatto(gen);
            sqlite3_bind_int(s.get(), 1, i);
            // Clients cycle through 1 to 100: row 100 goes to client 100, row 101 to client 1.
            sqlite3_bind_int(s.get(), 2, 1 + (i - 1) % kClienti);
            sqlite3_bind_int(s.get(), 3, giorno(gen));
            sqlite3_bind_text(s.get(), 4, meno ? "RIS" : "VER", 3, SQLITE_STATIC);
            // Redemptions are a quarter of the drawn amount, rounded to cents: 1000.456 becomes
            // 250.114, then 25011 hundredths, then 250.11.
            sqlite3_bind_double(s.get(), 5, std::round(importo(gen) * (meno ? 0.25 : 1) * 100) / 100);
            dao::step(h, s.get());
            // Each row rebinds all five parameters, so a reset without clearing bindings is
            // enough.
            sqlite3_reset(s.get());
        }
        s.reset();
        ws->CommitTrans();
        // Extraction runs after the commit so it sees the new rows. It writes the rows that
        // StampaInteressiMedi and the baseline read.
        EstraiMovimenti(filtro());
        riempita = righe;
    }
    return *b;
}

// Print parameters. dataFine and saldoFinale match contesto() so that both benchmarks compute the
// same statement.
DatiStampaInteressi dati()
{
    DatiStampaInteressi d;
    d.queryLista = QueryLista(true);
    d.dataFine = kAl;
    d.saldoFinale = 60'000'000;
    d.gruppo = QString::number(kGruppo);
    return d;
}

// The baseline's context: the current currencies are copied into the Valute part, then the same
// end date and final balance as dati().
ContestoStampa contesto()
{
    ContestoStampa c;
    static_cast<Valute &>(c) = ValuteCorrenti();
    c.dataFine = kAl;
    c.saldoFinale = 60'000'000;
    c.gruppo = true;
    return c;
}

void BM_StampaInteressiMedi(benchmark::State &state)
{
    const int righe = int(state.range(0));
    base(righe);
    // The temporary folder and its PDF are removed when the benchmark returns. Each iteration
    // overwrites the same file.
    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("intermed.pdf"));
    // Memory is measured from here. Riporta runs after the inner block, once the engine and the
    // print hook are gone.
    const misura::Memoria memoria;
    {
        // The report file is parsed once, outside the loop, so only rendering is timed.
        const ReportEngine motore = ReportEngine::fromFile(modulo());
        // The print launch is redirected to render the work tables straight to the PDF. The
        // previous launcher is kept and restored after the loop.
        const auto prima = ImpostaLancioStampaInteressi(
            [&](const QString &) { motore.toPdf(LeggiDatiStampa(glDbLavoro), pdf); });
        std::vector<qint32> membri;
        // The group's member list is built once, outside the timed loop.
        const QString elenco = ElencoGruppo(kGruppo, membri);
        for (auto _ : state) {
            const RisultatoStampa r = StampaInteressiMedi(dati(), elenco);
            // Every register row must appear as a statement row, because all dates lie inside the
            // filter.
            if (r.righe != righe || glEsito != 3)
                state.SkipWithError("the print did not write every row");
            benchmark::DoNotOptimize(r.tasso);
        }
        ImpostaLancioStampaInteressi(prima);
    }
    memoria.Riporta(state);
}
BENCHMARK(BM_StampaInteressiMedi)->Apply(misura::Righe)->Unit(benchmark::kMillisecond);

// The statement rows read by raw SQLite, each pass running the query again.
class RigheGrezze : public SorgenteRighe {
public:
    // The statement is prepared once; Primo resets it so each pass runs the query again from its
    // first row.
    RigheGrezze(sqlite3 *db, const char *sql)
    {
        sqlite3_prepare_v2(db, sql, -1, &s_, nullptr);
    }
    ~RigheGrezze() override { sqlite3_finalize(s_); }
    void Primo() override { sqlite3_reset(s_); }
    bool Prossima(RigaEstratta &r) override
    {
        if (sqlite3_step(s_) != SQLITE_ROW)
            return false;
        // The byte length is passed so the text is converted without a separate length scan.
        auto testo = [this](int i) {
            return QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(s_, i)), sqlite3_column_bytes(s_, i));
        };
        // Column indexes follow the SELECT order in campi below.
        r.dstCodice = sqlite3_column_int(s_, 0);
        r.dstData = sqlite3_column_int(s_, 1);
        r.dstCliente = sqlite3_column_int(s_, 2);
        r.CliRagsoc = testo(3);
        r.dstMoneta = testo(4);
        r.dstImporto = sqlite3_column_double(s_, 5);
        r.Segno = testo(6);
        return true;
    }

private:
    sqlite3_stmt *s_ = nullptr;
};

void BM_StampaInteressiGrezza(benchmark::State &state)
{
    const int righe = int(state.range(0));
    base(righe);
    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("grezza.pdf"));
    // The body columns of the report, their headings, and the texts of a row.
    const std::vector<TabellaPdf::Colonna> colonne{{0, 16, false},   {17, 12, true},  {30, 55, false},
                                                   {86, 6, false},   {93, 26, true},  {120, 26, true},
                                                   {147, 28, true},  {176, 14, true}, {191, 26, true},
                                                   {218, 20, true}};
    // Heading i is drawn over column i; both lists hold ten entries, matching the ten cells of a
    // row.
    const QStringList titoli{"Data", "Cliente", "Nominativo", "Val.", "Versamenti", "Prelievi", "Saldo", "Giorni",
                             "Interessi", "% sul saldo"};
    const misura::Memoria memoria;
    {
        sqlite3 *db = nullptr;
        // A separate read-only connection to the work database, found by its file name.
        sqlite3_open_v2(QFile::encodeName(glDbLavoro->Name()).constData(), &db, SQLITE_OPEN_READONLY, nullptr);
        const char *campi = "SELECT dstCodice, dstData, dstCliente, CliRagsoc, dstMoneta, dstImporto, Segno FROM WInterMedi";
        // List order, by client then date, for the statement itself; perData orders by date for
        // the group's rate.
        const QByteArray lista = QByteArray(campi) + " ORDER BY dstCliente, dstData, dstCodice";
        const QByteArray perData = QByteArray(campi) + " ORDER BY dstData, dstCodice, dstCliente";
        const QLocale loc;
        // Ten cell texts are reused for every row; Riga draws cell c in column c.
        QString celle[10];
        for (auto _ : state) {
            // Both sources and the table are made anew in each iteration, so preparing and PDF
            // setup are timed. At 4 mm a row, a page holds int(178 / 4) = 44 rows, so 1,000 rows
            // give 23 pages.
            RigheGrezze sorgente(db, lista.constData()), ordinate(db, perData.constData());
            TabellaPdf tabella(pdf, QStringLiteral("ESTRATTO CONTO CON INTERESSI MEDI"), colonne, titoli, 4, righe);
            RisultatoStampa r;
            CalcolaInteressiMedi(sorgente, &ordinate, contesto(), [&](const RigaCorpo &b) {
                // Lira amounts have no decimals and euro amounts have two; the percentage always
                // has three.
                const int decimali = b.lire ? 0 : 2;
                const double importo = b.lire ? b.importoLire : b.importoEuro;
                celle[0] = dao::dateFromDayNumber(b.data).toString(QStringLiteral("dd/MM/yyyy"));
                celle[1] = QString::number(b.cliente);
                celle[2] = b.nome;
                celle[3] = b.lire ? QStringLiteral("L") : QStringLiteral("E");
                // The sign puts each amount in either the deposits column or the withdrawals
                // column, leaving the other one empty.
                celle[4] = b.piu ? loc.toString(importo, 'f', decimali) : QString();
                celle[5] = b.piu ? QString() : loc.toString(importo, 'f', decimali);
                celle[6] = loc.toString(b.lire ? b.saldoLire : b.saldoEuro, 'f', decimali);
                celle[7] = QString::number(b.giorni);
                celle[8] = loc.toString(b.interesse, 'f', decimali);
                celle[9] = loc.toString(b.percentuale, 'f', 3);
                tabella.Riga(celle);
            }, r);
            // Fine draws the last page's footer and ends the painter, which finishes the PDF.
            tabella.Fine();
            if (r.righe != righe)
                state.SkipWithError("the baseline did not draw every row");
            benchmark::DoNotOptimize(r.tasso);
        }
        sqlite3_close(db);
    }
    memoria.Riporta(state);
}
BENCHMARK(BM_StampaInteressiGrezza)->Apply(misura::Righe)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char **argv)
{
    // Offscreen is the default unless a platform is already set.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    // The Italian default locale makes the baseline format numbers as the report does, for example
    // 1234.5 as "1.234,50".
    QLocale::setDefault(QLocale(QLocale::Italian, QLocale::Italy));
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
