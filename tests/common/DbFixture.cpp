/*
 * Builds one database folder per test from a template made once per operator. ModelloDi creates
 * the operator's four databases with Schema, points the global paths at them, opens them once
 * through ApriBase and closes them again. BaseDiProva copies the four files into its own temporary
 * folder, rewrites the copied work database's link table so that it names the copies, and then
 * points the globals there. All of this goes through the program-wide gl variables, so only one
 * set of test databases can be in use at a time.
 */
#include "common/DbFixture.h"

#include "common/Seams.h"
#include "data/SubRecord.h"
#include "data/SubVarnix.h"
#include "schema/Schema.h"
#include "shell/Global.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <memory>
#include <sqlite3.h>

namespace {

// Fills the path globals for one operator. The operator folder keeps the name as given, while
// glOperatore is upper-cased: lavoro "/t/lavoro/" and "demo" give "/t/lavoro/demo/" and "DEMO".
// The active company is cleared and the movement table is set back to "Movimenti".
void ImpostaPercorsi(const QString &base, const QString &lavoro, const QString &operatore)
{
    glCartellaBase = base;
    glCartellaLavoro = lavoro;
    glOperatore = operatore.toUpper();
    glCartellaLavoroOperatore = lavoro + operatore + QLatin1Char('/');
    glNomeDbOperativo = Schema::nomeFile(DbKind::Operativo);
    glNomeDbLavoro = Schema::nomeFile(DbKind::Lavoro);
    glNomeDbVisite = Schema::nomeFile(DbKind::Visite);
    glNomeDbIndici = Schema::nomeFile(DbKind::Indici);
    const Schema::PercorsiOperatore p = Schema::percorsi(base, lavoro, operatore);
    glPathDbOperativo = p.operativo;
    glPathDbLavoro = p.lavoro;
    glPathDbVisite = p.visite;
    glSocAttiva.clear();
    glTabellaMovimenti = QStringLiteral("Movimenti");
}

// Drops every shared recordset, marks each table and both databases as closed and zeroes the
// common table's state. Both ModelloDi and chiudi do this before ChiudiDatabase.
void RilasciaRecordset()
{
    for (RecordsetPtr *rs : {&glRsClienti, &glRsCliCollegati, &glRsCointestatari, &glRsMandati,
                             &glRsMovimenti, &glRsIndici, &glRsColoriGrp, &glRsSquadre, &glRsColori,
                             &glRsDistinte, &glRsDistinte04, &glRsPrtTesta, &glRsPrtCorpo,
                             &glRsPrtPiede, &glRsAppoggio, &glRsElencoClienti, &glRsTabAzioni,
                             &glRsTabellaComune, &gmRsArchivio})
        rs->reset();
    for (bool *f : {&glApertoClienti, &glApertoCliCollegati, &glApertoCointestatari, &glApertoMandati,
                    &glApertoMovimenti, &glApertoIndici, &glApertoColoriGrp, &glApertoSquadre,
                    &glApertoColori, &gmApertoArchivio, &glApertoDbOperativo, &glApertoDbLavoro})
        *f = false;
    glStatoTabellaComune = 0;
}

// The scripted box is set to vb::Cancel. Each box that comes up while opening becomes a failure of
// the current test. The result is true only when no box appeared, no program end was recorded and
// the operating database is marked open.
bool ApriBase()
{
    ScriptedMsgBox box(vb::Cancel);
    RecordingProgramEnd fine;
    ApriDatabase(nullptr);
    for (const MsgBoxCall &c : box.calls)
        ADD_FAILURE() << "box while opening the test databases: " << c.text.toStdString();
    return box.calls.empty() && !fine.ends && glApertoDbOperativo;
}

// The four databases of one operator, created and linked once per test program; each test
// copies them, since making the 52 links costs a write to disk each.
struct Modello {
    QTemporaryDir dir;
    QString base, lavoro;
    Schema::PercorsiOperatore percorsi;
    bool ok = false;
};

// One template per operator name, kept for the whole test program in a static map. The entry is
// taken by reference, so it is filled in place. When creation fails, the template is still cached
// with ok false, so later calls for that operator fail at once without retrying.
const Modello &ModelloDi(const QString &operatore)
{
    static QMap<QString, std::shared_ptr<Modello>> modelli;
    std::shared_ptr<Modello> &m = modelli[operatore];
    if (m)
        return *m;
    m = std::make_shared<Modello>();
    m->base = m->dir.path() + QStringLiteral("/base/");
    m->lavoro = m->dir.path() + QStringLiteral("/lavoro/");
    m->percorsi = Schema::percorsi(m->base, m->lavoro, operatore);
    QString errore;
    if (!m->dir.isValid() || !Schema::creaCartellaOperatore(m->base, m->lavoro, operatore, &errore)) {
        ADD_FAILURE() << "cannot create the test databases: " << errore.toStdString();
        return *m;
    }
    // The globals point at the template before ApriBase, so the opening works on the template's
    // files.
    ImpostaPercorsi(m->base, m->lavoro, operatore);
    m->ok = ApriBase();
    // Released and closed right away, so no recordset or database of the template stays open into
    // the first test.
    RilasciaRecordset();
    ChiudiDatabase();
    return *m;
}

// Points the copied work database's links at the copies of their source files.
bool SpostaCollegamenti(const QString &lavoro, const Schema::PercorsiOperatore &da,
                        const Schema::PercorsiOperatore &a)
{
    sqlite3 *h = nullptr;
    // Each step runs only while ok holds, so the first failure skips the rest. Finalize and close
    // still run at the end, and SQLite treats null handles there as no-ops.
    bool ok = sqlite3_open_v2(QFile::encodeName(lavoro).constData(), &h, SQLITE_OPEN_READWRITE, nullptr) == SQLITE_OK;
    sqlite3_stmt *s = nullptr;
    ok = ok && sqlite3_prepare_v2(h, "UPDATE _Links SET SourceFile = ?2 WHERE SourceFile = ?1", -1, &s, nullptr) == SQLITE_OK;
    // A single transaction wraps the three updates instead of one commit per statement.
    ok = ok && sqlite3_exec(h, "BEGIN", nullptr, nullptr, nullptr) == SQLITE_OK;
    // Only the operating, visits and index paths are swapped; the work database itself is not
    // among the pairs.
    const std::pair<QString, QString> coppie[] = {{da.operativo, a.operativo}, {da.visite, a.visite}, {da.indici, a.indici}};
    for (const auto &[vecchio, nuovo] : coppie) {
        const QByteArray v = vecchio.toUtf8(), n = nuovo.toUtf8();
        // The statement is reset after each step so it can be bound and run again for the next
        // pair. An update that matches no row still gives SQLITE_DONE and counts as success.
        ok = ok && sqlite3_bind_text(s, 1, v.constData(), -1, SQLITE_TRANSIENT) == SQLITE_OK &&
             sqlite3_bind_text(s, 2, n.constData(), -1, SQLITE_TRANSIENT) == SQLITE_OK &&
             sqlite3_step(s) == SQLITE_DONE && sqlite3_reset(s) == SQLITE_OK;
    }
    ok = ok && sqlite3_exec(h, "COMMIT", nullptr, nullptr, nullptr) == SQLITE_OK;
    sqlite3_finalize(s);
    sqlite3_close_v2(h);
    return ok;
}

bool Copia(const QString &da, const QString &a)
{
    // The target's folder is created first because QFile::copy does not create it; copy also fails
    // when the target already exists.
    return QDir().mkpath(QFileInfo(a).absolutePath()) && QFile::copy(da, a);
}

} // namespace

// The template is fetched, and built on first use, before anything else. m_ok is set only after
// all four copies and the link rewrite succeed, so valida() false means there are no usable
// databases.
BaseDiProva::BaseDiProva(bool Apri, const QString &Operatore)
{
    const Modello &m = ModelloDi(Operatore);
    if (!m.ok || !m_dir.isValid()) {
        ADD_FAILURE() << "no test databases";
        return;
    }
    const Schema::PercorsiOperatore p = Schema::percorsi(base(), lavoro(), Operatore);
    if (!Copia(m.percorsi.operativo, p.operativo) || !Copia(m.percorsi.lavoro, p.lavoro) ||
        !Copia(m.percorsi.visite, p.visite) || !Copia(m.percorsi.indici, p.indici) ||
        !SpostaCollegamenti(p.lavoro, m.percorsi, p)) {
        ADD_FAILURE() << "cannot copy the test databases";
        return;
    }
    // The paths move here only after a full copy. A failed constructor leaves the globals as the
    // template or an earlier test set them.
    ImpostaPercorsi(base(), lavoro(), Operatore);
    m_ok = true;
    if (Apri)
        apri();
}

BaseDiProva::~BaseDiProva()
{
    // Recordsets and databases are released before the paths are cleared. The file names and
    // glOperatore set by ImpostaPercorsi stay as they are.
    chiudi();
    for (QString *s : {&glCartellaBase, &glCartellaLavoro, &glCartellaLavoroOperatore, &glPathDbOperativo,
                       &glPathDbLavoro, &glPathDbVisite, &gmPathDbIndici, &glTabellaMovimenti})
        s->clear();
}

void BaseDiProva::apri()
{
    if (!ApriBase())
        ADD_FAILURE() << "the test databases did not open";
}

void BaseDiProva::chiudi()
{
    RilasciaRecordset();
    ChiudiDatabase();
}

QString BaseDiProva::base() const
{
    return m_dir.path() + QStringLiteral("/base/");
}

QString BaseDiProva::lavoro() const
{
    return m_dir.path() + QStringLiteral("/lavoro/");
}
