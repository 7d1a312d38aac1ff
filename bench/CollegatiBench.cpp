// The linked-person search and its list print against raw SQLite doing the same work, in one run,
// at each of the shared row counts: a base of that many linked persons, every other one of the
// printed base client and the others spread over ten more.
// - the search with no filter, in the window already open, from the click on "&ESEGUI" until the
//   grid has painted its first screen; against the keys of the same query in its order, then the
//   first page of rows read whole, made into the grid's texts as they are painted by a table view
//   of the grid's size and column widths;
// - the list print of the printed base client's persons, from the click on "&STAMPA" until the
//   report engine is called (a stand-in that renders nothing): the search run again, its rows
//   grouped by name stem and address into WPrtCollegati, the body copied into PrtCollegati in the
//   search's order and the header row; against the same query, seeks and inserts in one raw
//   transaction.
// Goal: the search at most 2x its baseline, the print at most 1.5x.
#include "MainWidgets.h"
#include "Misura.h"
#include "SchermoGrezzo.h"
#include "clients/ChkCliC.h"
#include "common/DbFixture.h"
#include "common/Seams.h"
#include "dao/Database.h"
#include "dao/DaoTypes.h"
#include "dao/Field.h"
#include "dao/Recordset.h"
#include "dao/Workspace.h"
#include "output/MotoreStampa.h"
#include "output/StampaElenco.h"
#include "output/StampantePredefinita.h"
#include "shell/Forms.h"
#include "shell/Global.h"
#include "shell/SubRoutines.h"

#include <QApplication>
#include <QDate>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <sqlite3.h>
#include <vector>

namespace {

constexpr int kBasi = 10;
// The base client whose persons the print benchmarks print.
constexpr int kBaseStampata = kBasi + 1;

// A report engine that renders nothing: the print is measured up to the engine's call.
class MotoreMuto : public MotoreStampa {
public:
    int chiamate = 0;
    int rpOpen(const QString &) override { return 0; }
    int rpSetAdoConnectionString(int, const QString &, const QString &) override { return 0; }
    int rpPreview(int, const QString &) override { return 0; }
    int rpPrint(int, const QString &, int, int) override { return 0; }
    QString rpLastError() override { return {}; }
    void rpClose(int) override {}
    void anteprima(const QString &, const QString &, const QRect &, int) override { ++chiamate; }
    void stampa(const QString &, const QString &, int) override { ++chiamate; }
    bool dialogoStampante(QWidget *, const QString &) override { return false; }
};

QString Lettere(int n, int quante)
{
    QString s;
    for (int i = 0; i < quante; ++i, n /= 26)
        s.prepend(QChar('A' + n % 26));
    return s;
}

// The data set of both sides at a row count. Person i belongs to the printed base client when i
// is odd, else to base client 1 + i / 2 % 10; within a base, the persons of a family (i / 30)
// share a surname and, but for every fourth family's third member, an address, and carry the
// markers the print strips ("2", "*") after the name. Some texts are empty, "~" or Null, some
// birth dates unset, as in a real register.
struct Base {
    BaseDiProva base;
    QTemporaryDir cartella;
    std::shared_ptr<MotoreMuto> motore = std::make_shared<MotoreMuto>();
    int persone;

    explicit Base(int Persone) : persone(Persone)
    {
        glFileIni = glFileIniComune = cartella.filePath(QStringLiteral("quorvan.ini"));
        glCartellaModuli = glCartellaModuliOperatore = cartella.path() + QLatin1Char('/');
        QFile rpt(glCartellaModuli + QStringLiteral("CollTel.rpt"));
        rpt.open(QIODevice::WriteOnly);
        glTipoStampa = QStringLiteral("V");
        ImpostaElencoStampanti([] { return QStringList{QStringLiteral("Ufficio")}; });
        ImpostaMotore(motore);

        Aggiungi(Persone);
    }

    static void Aggiungi(int Persone)
    {
        sqlite3 *db = nullptr;
        misura::ControllaSqlite(sqlite3_open(QFile::encodeName(glPathDbOperativo).constData(), &db), db);
        misura::ControllaSqlite(sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr), db);
        sqlite3_stmt *s = nullptr;
        misura::ControllaSqlite(
            sqlite3_prepare_v2(db,
                               "INSERT INTO CliCollegati (CliCodice, CliBase, CliRagsoc, CliIndirizzo, CliLocalita, CliCap,"
                               " CliProvincia, CliPartitaIva, CliCodiceFiscale, CliSesso, CliNatoA, CliNatoProv, CliNatoIl,"
                               " CliNote, CliTipoCollegamento) VALUES (?, ?, ?, ?, ?, ?, 'MI', ?, ?, ?, ?, ?, ?, ?, ?)",
                               -1, &s, nullptr),
            db);
        static const char *const nomi[] = {"MARIO", "ANNA", "LUCA", "ELSA", "PIA", "ELIO", "SARA"};
        static const char *const segni[] = {"", " 2", "*"};
        static const char *const tipi[] = {"CONIUGE", "FIGLIO", "SOCIO", "DELEGATO"};
        auto testo = [&](int n, const QString &t) {
            const QByteArray b = t.toUtf8();
            sqlite3_bind_text(s, n, b.constData(), int(b.size()), SQLITE_TRANSIENT);
        };
        for (int i = 1; i <= Persone; ++i) {
            const int famiglia = i / 30, membro = (i / 10) % 3;
            const QString cognome = Lettere(famiglia, 5);
            sqlite3_bind_int(s, 1, i);
            sqlite3_bind_int(s, 2, i % 2 ? kBaseStampata : 1 + i / 2 % kBasi);
            testo(3, cognome + QLatin1Char(' ') + QLatin1String(nomi[famiglia % 7]) + QLatin1String(segni[membro]));
            testo(4, famiglia % 4 == 0 && membro == 2 ? QStringLiteral("PIAZZA %1").arg(i)
                                                     : QStringLiteral("  VIA %1 %2 ").arg(cognome).arg(famiglia % 97));
            testo(5, QStringLiteral("LOCALITA %1").arg(famiglia % 311));
            testo(6, QStringLiteral("%1").arg(20000 + famiglia % 311, 5, 10, QLatin1Char('0')));
            testo(7, i % 5 == 0 ? QStringLiteral("%1").arg(i, 11, 10, QLatin1Char('0')) : QStringLiteral(" "));
            testo(8, cognome + QStringLiteral("%1H501X").arg(i, 6, 10, QLatin1Char('0')));
            testo(9, i % 2 ? QStringLiteral("M") : QStringLiteral("F"));
            if (i % 9 == 0)
                sqlite3_bind_null(s, 10);
            else
                testo(10, i % 9 == 1 ? QStringLiteral("~") : QStringLiteral("ROMA"));
            testo(11, QStringLiteral("RM"));
            sqlite3_bind_double(s, 12, i % 6 == 0 ? 0 : 15000 + i % 20000);
            if (i % 3 == 0)
                sqlite3_bind_null(s, 13);
            else
                testo(13, QStringLiteral("NOTA %1").arg(i));
            testo(14, QLatin1String(tipi[i % 4]));
            misura::ControllaSqlite(sqlite3_step(s), db);
            sqlite3_reset(s);
        }
        sqlite3_finalize(s);
        misura::ControllaSqlite(sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr), db);
        sqlite3_close(db);
    }
};

// One base at a time (the databases are the program's globals), built again when another row
// count is asked for.
Base &base(int Persone)
{
    static std::unique_ptr<Base> b;
    if (!b || b->persone != Persone) {
        b.reset();
        b = std::make_unique<Base>(Persone);
    }
    return *b;
}

qint64 Conta(const char *tabella, const DatabasePtr &db = glDbLavoro)
{
    RecordsetPtr rs = db->OpenRecordset(QStringLiteral("SELECT COUNT(*) FROM ") + QLatin1String(tabella), dao::dbOpenSnapshot);
    return rs->Fields(0).Value().toLongLong();
}

// The search window with the filters given (the others blank), shown at a usual size.
std::unique_ptr<ChkCliC> Finestra(const QString &baseCliente)
{
    glCliente = RecordCliente();
    glCollegato = RecordCollegato();
    glRicercaDaScheda = true;
    auto w = std::make_unique<ChkCliC>();
    w->resize(1200, 800);
    w->show();
    QCoreApplication::processEvents();
    for (int i = 1; i <= 6; ++i)
        w->Txt[size_t(i)]->setText(QStringLiteral(" "));
    w->Txt[6]->setText(baseCliente);
    return w;
}

QString Tabella(const DatabasePtr &db, const char *nome)
{
    return QLatin1Char('"') + db->SchemaName() + QStringLiteral("\".") + QLatin1String(nome);
}

sqlite3_stmt *Prepara(sqlite3 *db, const QString &sql)
{
    sqlite3_stmt *s = nullptr;
    misura::ControllaSqlite(sqlite3_prepare_v2(db, sql.toUtf8().constData(), -1, &s, nullptr), db);
    return s;
}

QString TestoColonna(sqlite3_stmt *s, int c)
{
    return QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(s, c)), sqlite3_column_bytes(s, c));
}

// ---------------------------------------------------------------- the search

void BM_RicercaChkCliC(benchmark::State &state)
{
    const int persone = int(state.range(0));
    base(persone);
    ScriptedMsgBox box;
    const misura::Memoria memoria;
    {
        const std::unique_ptr<ChkCliC> w = Finestra(QStringLiteral(" "));
        for (auto _ : state) {
            w->CmdR[2]->click();
            misura::Quiete();
            if (w->modello->rowCount() != persone || !box.calls.empty())
                state.SkipWithError("the grid does not list every person");
        }
    }
    memoria.Riporta(state);
}
BENCHMARK(BM_RicercaChkCliC)->Apply(misura::Righe)->Unit(benchmark::kMillisecond);

// A code as the grid shows it: digits, blank when 0, filled with blanks to six characters.
QString CodiceGrezzo(const QVariant &v)
{
    const qint64 n = v.toLongLong();
    return (n == 0 ? QString() : QString::number(n)).leftJustified(6);
}

// A text as the grid shows it: Null, empty, blank or "~" as one blank.
QString TestoGrezzo(const QVariant &v)
{
    const QString pulito = v.toString().trimmed();
    return v.isNull() || pulito.isEmpty() || pulito == QLatin1String("~") ? QStringLiteral(" ") : v.toString();
}

// The grid's texts of a page row read in the grid's column order: two codes, eleven texts, the
// birth date, the note.
QString TestoCollegato(const misura::RigaGrezza &r, int c)
{
    if (size_t(c) >= r.size())
        return QString();
    const QVariant &v = r[size_t(c)];
    if (c <= 1)
        return CodiceGrezzo(v);
    if (c == 13)
        return qRound64(v.toDouble()) == 0 ? QStringLiteral(" ") : FormattaData(dao::dateFromDayNumber(v.toDouble()));
    return TestoGrezzo(v);
}

void BM_RicercaSqliteGrezzo(benchmark::State &state)
{
    const int persone = int(state.range(0));
    base(persone);
    misura::Griglia griglia;
    {
        ScriptedMsgBox box;
        const std::unique_ptr<ChkCliC> w = Finestra(QStringLiteral(" "));
        w->CmdR[2]->click();
        griglia = misura::GrigliaDi(*w->GridRic);
    }
    const misura::Memoria memoria;
    {
        sqlite3 *db = nullptr;
        misura::ControllaSqlite(sqlite3_open(QFile::encodeName(glPathDbOperativo).constData(), &db), db);
        misura::VistaGrezza vista(griglia, TestoCollegato);
        misura::Quiete();
        for (auto _ : state) {
            const std::vector<sqlite3_int64> trovate =
                misura::Chiavi(db, "SELECT rowid FROM CliCollegati ORDER BY CliCodice ASC");
            vista.Mostra(misura::LeggiPagina(db,
                                             "SELECT rowid, CliCodice, CliBase, CliTipoCollegamento, CliRagsoc,"
                                             " CliIndirizzo, CliCap, CliLocalita, CliProvincia, CliSesso, CliPartitaIva,"
                                             " CliCodiceFiscale, CliNatoA, CliNatoProv, CliNatoIl, CliNote"
                                             " FROM CliCollegati WHERE rowid IN (",
                                             trovate),
                         trovate.size());
            if (trovate.size() != size_t(persone))
                state.SkipWithError("the query does not find every person");
        }
        sqlite3_close(db);
    }
    memoria.Riporta(state);
}
BENCHMARK(BM_RicercaSqliteGrezzo)->Apply(misura::Righe)->Unit(benchmark::kMillisecond);

// ---------------------------------------------------------------- the list print

void BM_StampaCollegati(benchmark::State &state)
{
    const int persone = int(state.range(0));
    Base &b = base(persone);
    const int stampate = (persone + 1) / 2;
    ScriptedMsgBox box;
    const std::unique_ptr<ChkCliC> w = Finestra(QString::number(kBaseStampata));
    w->CmdR[2]->click();
    if (w->modello->rowCount() != stampate)
        std::abort();
    const misura::Memoria memoria;
    const int prima = b.motore->chiamate;
    for (auto _ : state)
        w->CmdR[3]->click();
    memoria.Riporta(state);
    if (b.motore->chiamate - prima != int(state.iterations()) || !box.calls.empty() ||
        Conta("PrtCollegati") != Conta("WPrtCollegati") || Conta("PrtTesta") != 1)
        std::abort();
    state.counters["trovati"] = w->modello->rowCount();
    state.counters["stampati"] = double(Conta("PrtCollegati"));
}
BENCHMARK(BM_StampaCollegati)->Apply(misura::Righe)->Unit(benchmark::kMillisecond);

// The same work as the print with one connection's prepared statements in one transaction: the
// search's rows grouped by seeks on the stem over (CliRagsoc, CliCodice), the body copied in the
// search's order, the header row.
void BM_StampaSqliteGrezzo(benchmark::State &state)
{
    base(int(state.range(0)));
    const int stampata = kBaseStampata;
    sqlite3 *db = glWsLavoro->handle();
    const QString w = Tabella(glDbLavoro, "WPrtCollegati");
    sqlite3_stmt *ricerca = Prepara(db, QStringLiteral("SELECT * FROM ") + Tabella(glDbOperativo, "CliCollegati") +
                                            QStringLiteral(" WHERE CliBase = ? ORDER BY CliCodice ASC"));
    sqlite3_stmt *cerca = Prepara(db, QStringLiteral("SELECT CliRagsoc, CliIndirizzo FROM ") + w +
                                          QStringLiteral(" WHERE (CliRagsoc, CliCodice) >= (?, 0) ORDER BY CliRagsoc, CliCodice"));
    const int colonne = sqlite3_column_count(ricerca);
    QString segnaposti = QStringLiteral("?");
    for (int c = 1; c < colonne; ++c)
        segnaposti += QStringLiteral(", ?");
    sqlite3_stmt *aggiungi = Prepara(db, QStringLiteral("INSERT INTO ") + w + QStringLiteral(" VALUES (") + segnaposti +
                                             QLatin1Char(')'));
    sqlite3_stmt *testa = Prepara(db, QStringLiteral("INSERT INTO ") + Tabella(glDbLavoro, "PrtTesta") +
                                          QStringLiteral(" (TCampo1, TCampo2, TCampo3, TCampo4, TCampo5, TCampo6)"
                                                         " VALUES (' ', ' ', ' ', ' ', ' ', ?)"));
    const QByteArray svuota = (QStringLiteral("DELETE FROM ") + Tabella(glDbLavoro, "PrtTesta") +
                               QStringLiteral("; DELETE FROM ") + Tabella(glDbLavoro, "PrtCollegati") +
                               QStringLiteral("; DELETE FROM ") + w)
                                  .toUtf8();
    const QByteArray copia = (QStringLiteral("INSERT INTO ") + Tabella(glDbLavoro, "PrtCollegati") +
                              QStringLiteral(" SELECT * FROM ") + w + QStringLiteral(" ORDER BY CliCodice ASC"))
                                 .toUtf8();
    int nome = 0, indirizzo = 0;
    for (int c = 0; c < colonne; ++c) {
        if (qstricmp(sqlite3_column_name(ricerca, c), "CliRagsoc") == 0)
            nome = c;
        if (qstricmp(sqlite3_column_name(ricerca, c), "CliIndirizzo") == 0)
            indirizzo = c;
    }
    const QByteArray filtroBase = QByteArray::number(stampata);
    const misura::Memoria memoria;
    for (auto _ : state) {
        misura::ControllaSqlite(sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr), db);
        misura::ControllaSqlite(sqlite3_exec(db, svuota.constData(), nullptr, nullptr, nullptr), db);
        sqlite3_bind_int(ricerca, 1, stampata);
        int rc;
        while ((rc = sqlite3_step(ricerca)) == SQLITE_ROW) {
            const QString stem = NomeEtichetta(TestoColonna(ricerca, nome));
            const QString via = TestoColonna(ricerca, indirizzo).trimmed();
            const QByteArray chiave = stem.toUtf8();
            sqlite3_bind_text(cerca, 1, chiave.constData(), int(chiave.size()), SQLITE_STATIC);
            bool unito = false;
            while (sqlite3_step(cerca) == SQLITE_ROW) {
                if (!TestoColonna(cerca, 0).startsWith(stem, Qt::CaseInsensitive))
                    break;
                if (TestoColonna(cerca, 1).trimmed() == via) {
                    unito = true;
                    break;
                }
            }
            sqlite3_reset(cerca);
            if (unito)
                continue;
            for (int c = 0; c < colonne; ++c)
                sqlite3_bind_value(aggiungi, c + 1, sqlite3_column_value(ricerca, c));
            sqlite3_bind_text(aggiungi, nome + 1, chiave.constData(), int(chiave.size()), SQLITE_STATIC);
            misura::ControllaSqlite(sqlite3_step(aggiungi), db);
            sqlite3_reset(aggiungi);
        }
        misura::ControllaSqlite(rc, db);
        sqlite3_reset(ricerca);
        misura::ControllaSqlite(sqlite3_exec(db, copia.constData(), nullptr, nullptr, nullptr), db);
        sqlite3_bind_text(testa, 1, filtroBase.constData(), int(filtroBase.size()), SQLITE_STATIC);
        misura::ControllaSqlite(sqlite3_step(testa), db);
        sqlite3_reset(testa);
        misura::ControllaSqlite(sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr), db);
    }
    sqlite3_finalize(ricerca);
    sqlite3_finalize(cerca);
    sqlite3_finalize(aggiungi);
    sqlite3_finalize(testa);
    memoria.Riporta(state);
    state.counters["stampati"] = double(Conta("PrtCollegati"));
}
BENCHMARK(BM_StampaSqliteGrezzo)->Apply(misura::Righe)->Unit(benchmark::kMillisecond);

} // namespace

QUORVAN_BENCHMARK_MAIN_WIDGETS()
