// The linked-person search and its list print against raw SQLite doing the same work, in one
// run over one base of 50,000 linked persons (5,000 per base client):
// - the search with no filter, from the click on "&ESEGUI" until the grid holds every person and
//   has painted its first screen; against one prepared statement running the same query and
//   building the fifteen texts per row the grid shows;
// - the list print of one base client's persons, at each of the shared row counts (a base client
//   of its own holding that many persons, added to the same base), from the click on "&STAMPA"
//   until the report engine is called (a stand-in that renders nothing): the grouping by name stem
//   and address into WPrtCollegati, the body copied into PrtCollegati in the search's order and
//   the header row; against the same seeks and inserts in one raw transaction.
// Goal: the search at most 2x its baseline, the print at most 1.5x.
#include "MainWidgets.h"
#include "Misura.h"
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

#include <QApplication>
#include <QDate>
#include <QFile>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QStandardItemModel>
#include <QTableView>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <sqlite3.h>
#include <vector>

namespace {

constexpr int kCollegati = 50'000;
constexpr int kBasi = 10;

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

// The one data set of both sides. Person i belongs to base client 1 + i % 10; within a base, the
// persons of a family (i / 30) share a surname and, but for every fourth family's third member,
// an address, and carry the markers the print strips ("2", "*") after the name. Some texts are
// empty, "~" or Null, some birth dates unset, as in a real register.
struct Base {
    BaseDiProva base;
    QTemporaryDir cartella;
    std::shared_ptr<MotoreMuto> motore = std::make_shared<MotoreMuto>();

    Base()
    {
        glFileIni = glFileIniComune = cartella.filePath(QStringLiteral("quorvan.ini"));
        glCartellaModuli = glCartellaModuliOperatore = cartella.path() + QLatin1Char('/');
        QFile rpt(glCartellaModuli + QStringLiteral("CollTel.rpt"));
        rpt.open(QIODevice::WriteOnly);
        glTipoStampa = QStringLiteral("V");
        ImpostaElencoStampanti([] { return QStringList{QStringLiteral("Ufficio")}; });
        ImpostaMotore(motore);

        Aggiungi(1, kCollegati, 0);
    }

    // Persons Primo .. Primo + Quante - 1, all of base client Cliente (0: spread over the ten bases).
    static void Aggiungi(int Primo, int Quante, int Cliente)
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
        for (int i = Primo; i < Primo + Quante; ++i) {
            const int famiglia = i / 30, membro = (i / 10) % 3;
            const QString cognome = Lettere(famiglia, 5);
            sqlite3_bind_int(s, 1, i);
            sqlite3_bind_int(s, 2, Cliente ? Cliente : 1 + i % kBasi);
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

Base &base()
{
    static std::unique_ptr<Base> b = std::make_unique<Base>();
    return *b;
}

// The base client whose list the print benchmarks print at a row count: a client of its own
// (code = the count), its persons added once.
int BaseStampata(int Persone)
{
    static std::map<int, bool> aggiunte;
    static int prossimo = kCollegati + 1;
    base();
    if (!aggiunte[Persone]) {
        Base::Aggiungi(prossimo, Persone, Persone);
        prossimo += Persone;
        aggiunte[Persone] = true;
    }
    return Persone;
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
    base();
    ScriptedMsgBox box;
    const std::unique_ptr<ChkCliC> w = Finestra(QStringLiteral(" "));
    misura::Memoria memoria;
    for (auto _ : state) {
        w->CmdR[2]->click();
        w->GridRic->viewport()->repaint();
        QCoreApplication::processEvents();
    }
    memoria.Riporta(state);
    if (w->modello->rowCount() != Conta("CliCollegati", glDbOperativo) || !box.calls.empty())
        std::abort();
    state.counters["righe"] = w->modello->rowCount();
}
BENCHMARK(BM_RicercaChkCliC)->Unit(benchmark::kMillisecond);

// The grid's text of a code: digits, blank when 0, filled with blanks to six characters.
QString CodiceGrezzo(sqlite3_stmt *s, int c)
{
    const qint64 n = sqlite3_column_int64(s, c);
    return (n == 0 ? QString() : QString::number(n)).leftJustified(6);
}

// A text column as the grid shows it: Null, empty, blank or "~" as one blank.
QString TestoGrezzo(sqlite3_stmt *s, int c)
{
    if (sqlite3_column_type(s, c) == SQLITE_NULL)
        return QStringLiteral(" ");
    const QString t = TestoColonna(s, c);
    const QString pulito = t.trimmed();
    return pulito.isEmpty() || pulito == QLatin1String("~") ? QStringLiteral(" ") : t;
}

void BM_RicercaSqliteGrezzo(benchmark::State &state)
{
    base();
    sqlite3 *db = glWsOperativo->handle();
    sqlite3_stmt *s = Prepara(db, QStringLiteral("SELECT * FROM ") + Tabella(glDbOperativo, "CliCollegati") +
                                      QStringLiteral(" ORDER BY CliCodice ASC"));
    auto indice = [&](const char *nome) {
        for (int c = 0; c < sqlite3_column_count(s); ++c)
            if (qstricmp(sqlite3_column_name(s, c), nome) == 0)
                return c;
        std::abort();
    };
    const int codice = indice("CliCodice"), baseCliente = indice("CliBase"), nato = indice("CliNatoIl");
    std::vector<int> testi;
    for (const char *nome : {"CliTipoCollegamento", "CliRagsoc", "CliIndirizzo", "CliCap", "CliLocalita", "CliProvincia",
                             "CliSesso", "CliPartitaIva", "CliCodiceFiscale", "CliNatoA", "CliNatoProv"})
        testi.push_back(indice(nome));
    const int note = indice("CliNote");
    const QLocale locale;
    size_t righe = 0;
    misura::Memoria memoria;
    for (auto _ : state) {
        std::vector<QStringList> griglia;
        int rc;
        while ((rc = sqlite3_step(s)) == SQLITE_ROW) {
            QStringList riga;
            riga.reserve(15);
            riga << CodiceGrezzo(s, codice) << CodiceGrezzo(s, baseCliente);
            for (int c : testi)
                riga << TestoGrezzo(s, c);
            const double giorno = sqlite3_column_double(s, nato);
            riga << (qRound64(giorno) == 0 ? QStringLiteral(" ")
                                           : locale.toString(dao::dateFromDayNumber(giorno), QLocale::ShortFormat));
            riga << TestoGrezzo(s, note);
            griglia.push_back(std::move(riga));
        }
        misura::ControllaSqlite(rc, db);
        sqlite3_reset(s);
        righe = griglia.size();
        benchmark::DoNotOptimize(griglia.data());
    }
    memoria.Riporta(state);
    sqlite3_finalize(s);
    if (righe != size_t(kCollegati))
        std::abort();
    state.counters["righe"] = double(righe);
}
BENCHMARK(BM_RicercaSqliteGrezzo)->Unit(benchmark::kMillisecond);

// ---------------------------------------------------------------- the list print

void BM_StampaCollegati(benchmark::State &state)
{
    const int persone = int(state.range(0));
    Base &b = base();
    const int stampata = BaseStampata(persone);
    ScriptedMsgBox box;
    const std::unique_ptr<ChkCliC> w = Finestra(QString::number(stampata));
    w->CmdR[2]->click();
    if (w->modello->rowCount() != persone)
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
    const int stampata = BaseStampata(int(state.range(0)));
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
