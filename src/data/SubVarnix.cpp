#include "data/SubVarnix.h"

#include "dao/Database.h"
#include "dao/DaoError.h"
#include "dao/Workspace.h"
#include "data/SubRecord.h"
#include "platform/ApplicazioneQuorvan.h"
#include "platform/MsgBox.h"
#include "platform/ProgramEnd.h"
#include "schema/Schema.h"
#include "shell/Global.h"
#include "shell/SubFile.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QLabel>
#include <exception>
#include <memory>
#include <vector>

namespace {

// A failure of a step that has already put its message in glMessaggio.
struct PassoFallito : std::exception {};

// Lets the label repaint between the steps.
void Attendi()
{
    QCoreApplication::processEvents();
}

void Mostra(QLabel *Etichetta, const QString &Testo)
{
    if (!Etichetta)
        return;
    Etichetta->setText(Testo);
    Etichetta->repaint();
}

const QString kConnessione = QStringLiteral(";DATABASE=");

const char *const kTabellePrevidenza[] = {
    "PrevidenzaCompl",   "PrevidenzaComplMov", "PrevidenzaObbl",    "PrevidenzaObblMov",
    "PrevidenzaPoliz",   "PrevidenzaPolizMov", "TabEntiPrev",       "TipiComparto",
    "TipiContribuzione", "TipiFrazionamento",  "TipiInvestimento",  "TipiPagamento",
    "TipiPolizza",       "TipiSistemiContrib", "TipiStatoPol"};

// Makes the link Nome of Db again, pointing at the table of the same name in File.
void Ricollega(const DatabasePtr &Db, const QString &Nome, const QString &Sorgente, const QString &File)
{
    // No link of that name yet is fine.
    try {
        Db->DeleteTableDef(Nome);
    } catch (const dao::Error &) {
    }
    try {
        Db->RefreshTableDefs();
    } catch (const dao::Error &) {
    }
    Attendi();
    Db->CreateLink(Nome, Sorgente, File);
    Attendi();
    Db->RefreshTableDefs();
    Attendi();
}

// The exit of the link routines: the box naming the table whose link failed.
bool ErroreConnessione()
{
    glRisposta = MsgBox(glMessaggio, vb::OKOnly | vb::Critical,
                        kNomeEseguibile + QStringLiteral(" -ERRORE CONNESIONE TABELLE"));
    return true;
}

// The failure box of an opening: true on Retry; Cancel ends the program.
bool Riprova()
{
    glRisposta = MsgBox(glMessaggio, vb::RetryCancel | vb::Critical,
                        kNomeEseguibile + QStringLiteral(" -ERRORE"));
    if (glRisposta == vb::Retry)
        return true;
    ProgramEnd::termina();
    return false;
}

QString TestoDanneggiato(const QString &Percorso, const QString &Motivo)
{
    return QStringLiteral("DATABASE ") + Percorso + QStringLiteral(" DANNEGGIATO O NON APRIBILE") + QLatin1Char('\n') +
           Motivo;
}

// A file that is there but is no usable database: named with SQLite's reason, so that nobody
// replaces as missing a file that could still be recovered.
[[noreturn]] void FileDanneggiato(const QString &Percorso, const QString &Motivo)
{
    glMessaggio = TestoDanneggiato(Percorso, Motivo);
    throw PassoFallito();
}

// A file shorter than its header says has lost its end. Reading the header costs the same on any
// base; the rest of the damage only the structure check finds.
QString Troncato(const QString &Percorso, qint64 Dimensione)
{
    QFile f(Percorso);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    const QByteArray h = f.read(100);
    auto numero = [&h](int da, int byte) {
        quint32 n = 0;
        for (int i = 0; i < byte; ++i)
            n = (n << 8) | quint8(h[da + i]);
        return n;
    };
    if (h.size() < 100 || !h.startsWith("SQLite format 3"))
        return {};
    const quint32 pagina = numero(16, 2) == 1 ? 65536 : numero(16, 2);
    // The page count is valid only while the change counter agrees with it.
    if (numero(24, 4) != numero(92, 4) || pagina < 512)
        return {};
    const qint64 attesa = qint64(numero(28, 4)) * pagina;
    if (Dimensione >= attesa)
        return {};
    return QStringLiteral("file troncato (%1 byte su %2)").arg(Dimensione).arg(attesa);
}

// What a file of the program shows by its size alone: empty when nothing.
QString DifettoEvidente(const QString &Percorso)
{
    const QFileInfo file(Percorso);
    if (!file.isFile())
        return {};
    // SQLite takes an empty file for an empty database; none of the program's files is one.
    if (file.size() == 0)
        return QStringLiteral("file vuoto (0 byte)");
    return Troncato(Percorso, file.size());
}

// The files whose checks ControllaDatabase has yet to see end, in order: one check at a time, so
// that the checks take one processor from what the user does, not several.
std::vector<std::weak_ptr<dao::Database>> gmDaControllare;

// Starts the check of the first file of the list whose check has not ended, unless it runs
// already. A check that something writing into its file ran first has ended (or will deliver its
// verdict and come back here), so the files after it are still checked.
void ControllaProssimo()
{
    while (!gmDaControllare.empty()) {
        const DatabasePtr db = gmDaControllare.front().lock();
        if (db && db->IsOpen() && !db->CheckEnded()) {
            db->StartCheck();
            return;
        }
        gmDaControllare.erase(gmDaControllare.begin());
    }
}

// The box of a damaged file found while the program runs: the program goes on, the file takes no
// write. True on Retry.
bool DannoTrovato(const QString &Percorso, const QString &Motivo)
{
    return MsgBox(TestoDanneggiato(Percorso, Motivo) + QLatin1Char('\n') +
                      QStringLiteral("NESSUNA MODIFICA VERRA' SCRITTA IN QUESTO FILE"),
                  vb::RetryCancel | vb::Critical, kNomeEseguibile + QStringLiteral(" -ERRORE")) == vb::Retry;
}

// The structure check of a file that opened, run once the main window is up (ControllaDatabase)
// or when something is about to write into the file first. A file found damaged is never written:
// the box names it and the program goes on (whatever the user was doing, with nothing lost);
// Retry checks it again. A file replaced on disk while the program holds the old one (a good copy
// put over a damaged file) can be used only by a new start: the box says so.
void ControllaDopo(const DatabasePtr &Db, const QString &Percorso)
{
    const std::weak_ptr<dao::Database> debole = Db;
    Db->DeferCheck([debole, Percorso](const dao::FileCheck::Verdict &Esito) {
        ControllaProssimo();
        const DatabasePtr db = debole.lock();
        if (!db || !db->IsOpen())
            return;
        if (Esito.outcome == dao::FileCheck::Outcome::Damaged) {
            if (DannoTrovato(Percorso, Esito.reason)) {
                ControllaDopo(db, Percorso);
                db->StartCheck();
            }
        } else if (Esito.replaced) {
            MsgBox(QStringLiteral("DATABASE ") + Percorso + QStringLiteral(" SOSTITUITO DOPO L'AVVIO") +
                       QLatin1Char('\n') + QStringLiteral("RIAVVIARE IL PROGRAMMA PER USARLO"),
                   vb::OKOnly | vb::Exclamation, kNomeEseguibile + QStringLiteral(" -ERRORE"));
        }
    });
}

// The database to open: the message naming it first, then the two captions. A file that cannot
// be a database is refused here; its structure is checked later, before anything writes into it.
DatabasePtr ApriFile(QLabel *Etichetta, const QString &Percorso, WorkspacePtr &Ws,
                     const QString &CaptionWs, const QString &CaptionDb)
{
    glMessaggio = QStringLiteral("DATABASE ") + Percorso + QStringLiteral(" INESISTENTE");
    Mostra(Etichetta, CaptionWs);
    Ws = dao::Workspace::Default();
    Mostra(Etichetta, CaptionDb);
    const QFileInfo file(Percorso);
    const QString evidente = DifettoEvidente(Percorso);
    if (!evidente.isEmpty())
        FileDanneggiato(Percorso, evidente);
    DatabasePtr db;
    try {
        db = Ws->OpenDatabase(Percorso);
    } catch (const dao::Error &e) {
        if (e.Number() == dao::errFileNotFound || e.Number() == dao::errInvalidPath || !file.exists())
            throw;
        // Another program keeping the file past the wait of a save says nothing against the file.
        if (e.Number() == dao::errLockedByOther) {
            glMessaggio = QStringLiteral("DATABASE ") + Percorso;
            throw;
        }
        FileDanneggiato(Percorso, e.Reason().isEmpty() ? e.Description() : e.Reason());
    }
    ControllaDopo(db, Percorso);
    return db;
}

// A step of the opening failed: when it was a damaged file that made it fail, the message names
// that file instead of the step. Waits for the checks of the files open so far.
void NominaFileDanneggiato()
{
    const std::pair<const DatabasePtr *, QString> aperti[] = {{&glDbOperativo, glPathDbOperativo},
                                                             {&glDbLavoro, glPathDbLavoro},
                                                             {&glDbVisite, glPathDbVisite},
                                                             {&glDbIndici, gmPathDbIndici}};
    for (const auto &[db, percorso] : aperti) {
        if (!*db || !(*db)->IsOpen())
            continue;
        const dao::FileCheck::Verdict esito = (*db)->CheckOutcome();
        if (esito.outcome == dao::FileCheck::Outcome::Damaged) {
            glMessaggio = TestoDanneggiato(percorso, esito.reason);
            // Told by the opening's own box: the check's box would tell it twice.
            (*db)->DeferCheck();
            return;
        }
    }
}

// An error that escaped an event handler: whatever the workspace had begun is undone, so that
// nothing half-written stays and no transaction is left open.
void AnnullaTransazioniAperte()
{
    const WorkspacePtr ws = glWsOperativo;
    while (ws && ws->IsOpen() && ws->TransactionLevel() > 0)
        ws->Rollback();
}

} // namespace

void ApriDatabase(QLabel *Etichetta)
{
    ApplicazioneQuorvan::ImpostaRipristino(AnnullaTransazioniAperte);
    for (;;) {
        Attendi();
        try {
            glApertoDbOperativo = false;
            glDbOperativo = ApriFile(Etichetta, glPathDbOperativo, glWsOperativo,
                                     QStringLiteral("Aggancio WorkSpace operativo"),
                                     QStringLiteral("Apertura DataBase operativo"));
            glApertoDbOperativo = true;
            Attendi();

            glApertoDbLavoro = false;
            glDbLavoro = ApriFile(Etichetta, glPathDbLavoro, glWsLavoro,
                                  QStringLiteral("Aggancio WorkSpace di lavoro"),
                                  QStringLiteral("Apertura DataBase di lavoro"));
            glApertoDbLavoro = true;
            Attendi();

            glDbVisite = ApriFile(Etichetta, glPathDbVisite, glWsVisite,
                                  QStringLiteral("Aggancio WorkSpace delle Visite"),
                                  QStringLiteral("Apertura DataBase delle Visite"));
            Attendi();

            gmPathDbIndici = glCartellaBase + glNomeDbIndici;
            glDbIndici = ApriFile(Etichetta, gmPathDbIndici, glWsIndici,
                                  QStringLiteral("Aggancio WorkSpace degli indici"),
                                  QStringLiteral("Apertura DataBase degli indici"));
            Attendi();

            ApriIndici();
            if (!glApertoIndici) {
                glMessaggio = QStringLiteral("ERRORE IN APERTURA INDICI") + QLatin1Char('\n') +
                              QStringLiteral("DataBase: ") + gmPathDbIndici;
                NominaFileDanneggiato();
                throw PassoFallito();
            }
            glMessaggio = QStringLiteral("RICONNESSIONE TABELLE");
            ConnettiTabelle(Etichetta);
            if (glCodiceRete == QLatin1String("HRJ") || glCodiceRete == QLatin1String("UGE"))
                ApriDatabasePrevidenza(Etichetta);
            return;
        } catch (const dao::Error &e) {
            // glMessaggio names the step that failed (or the file another program keeps busy past
            // the wait of a save, told as a save tells it), and Retry tries again.
            if (e.Number() == dao::errLockedByOther)
                glMessaggio += QLatin1Char('\n') + QString::number(e.Number()) + QStringLiteral(": ") + e.Description();
            else if (e.Number() == dao::errCorrupt)
                NominaFileDanneggiato();
        } catch (const std::exception &) {
            // glMessaggio names the step that failed
        }
        ChiudiDatabase();
        if (!Riprova())
            return;
    }
}

void ControllaDatabase()
{
    gmDaControllare.clear();
    for (const DatabasePtr &db : {glDbOperativo, glDbLavoro, glDbVisite, glDbIndici, glDbPrevidenza})
        if (db)
            gmDaControllare.push_back(db);
    ControllaProssimo();
}

void ApriIndici()
{
    ApriTabellaCondivisa(glDbIndici, QStringLiteral("Indici"),
                         QStringLiteral("ERRORE IN APERTURA ARCHIVIO 'INDICI'"), QStringLiteral("primaria"),
                         glRsIndici, [](bool aperto) { glApertoIndici = aperto; });
}

bool ConnettiTabelle(QLabel *Etichetta)
{
    if (!glDbLavoro)
        dao::raise(dao::errObjectInvalid);
    // Which names the links carry is not compared: the right number of links to existing files is
    // enough.
    // The links share a few files: each is looked for once.
    int validi = 0;
    QHash<QString, bool> esiste;
    for (const dao::TableDef &td : glDbLavoro->TableDefs()) {
        if (!td.IsLink())
            continue;
        const QString chiave = td.Connect.mid(kConnessione.size());
        auto trovato = esiste.constFind(chiave);
        if (trovato == esiste.constEnd()) {
            QString percorso = chiave;
            trovato = esiste.insert(chiave, EsistePercorso(percorso, vbAttr::Normal, true));
        }
        if (*trovato)
            ++validi;
    }
    if (validi == Schema::kNumeroCollegamenti)
        return false;

    // Every link is made again, in list order; the first failure stops the rebuild. One
    // transaction spares a disk write per link; it is committed on a failure too, so that the
    // links made before it stay, as they would without it.
    const WorkspacePtr ws = glDbLavoro->workspace();
    ws->BeginTrans();
    try {
        Mostra(Etichetta, QStringLiteral("Connessione Tabelle Base"));
        bool visite = false;
        for (const LinkSpec &l : Schema::collegamenti()) {
            QString file;
            switch (l.db) {
            case DbKind::Operativo:
                glMessaggio = QStringLiteral("ERRORE IN CONNESSIONE TABELLA BASE ") + l.nome;
                file = glPathDbOperativo;
                break;
            case DbKind::Visite:
                if (!visite)
                    Mostra(Etichetta, QStringLiteral("Connessione Tabelle delle Visite"));
                visite = true;
                glMessaggio = QStringLiteral("ERRORE IN CONNESSIONE TABELLA ") + l.nome;
                file = glPathDbVisite;
                break;
            default:
                Mostra(Etichetta, QStringLiteral("Connessione Tabelle degli Indici"));
                glMessaggio = QStringLiteral("ERRORE IN CONNESSIONE TABELLA ") + l.nome;
                file = gmPathDbIndici;
                break;
            }
            Ricollega(glDbLavoro, l.nome, l.tabellaSorgente, file);
        }
        ws->CommitTrans();
    } catch (const std::exception &) {
        if (ws->TransactionLevel() > 0) {
            try {
                ws->CommitTrans();
            } catch (const dao::Error &) {
                // the box below reports the failure already
            }
        }
        return ErroreConnessione();
    }
    return false;
}

void ApriDatabasePrevidenza(QLabel *Etichetta)
{
    if (glCodiceRete != QLatin1String("HRJ") && glCodiceRete != QLatin1String("UGE"))
        return;
    for (;;) {
        try {
            glApertoDbPrevidenza = false;
            glDbPrevidenza = ApriFile(Etichetta, glPathDbPrevidenza, glWsPrevidenza,
                                      QStringLiteral("Aggancio WorkSpace Previdenza"),
                                      QStringLiteral("Apertura DataBase Previdenza"));
            Attendi();
            if (!ConnettiTabellePrevidenza())
                glApertoDbPrevidenza = true;
            return;
        } catch (const std::exception &) {
        }
        glDbPrevidenza.reset();
        glWsPrevidenza.reset();
        if (!Riprova())
            return;
    }
}

bool ConnettiTabellePrevidenza()
{
    try {
        if (!glDbOperativo)
            dao::raise(dao::errObjectInvalid);
        for (const char *nome : kTabellePrevidenza) {
            const QString n = QString::fromLatin1(nome);
            glMessaggio = QStringLiteral("ERRORE IN CONNESSIONE TABELLA PREVIDENZA ") + n;
            Ricollega(glDbOperativo, n, n, glPathDbPrevidenza);
        }
    } catch (const std::exception &) {
        return ErroreConnessione();
    }
    return false;
}

void ChiudiDatabase()
{
    // Files of the program's own file statements: none stays open between calls here.
    Attendi();
    Attendi();
    glDbOperativo.reset();
    glWsOperativo.reset();
    glDbLavoro.reset();
    glWsLavoro.reset();
    glDbVisite.reset();
    glWsVisite.reset();
    glDbIndici.reset();
    glWsIndici.reset();
    glDbPrevidenza.reset();
    glWsPrevidenza.reset();
    Attendi();
}

dao::FileCheck::Verdict ControllaFileOra(const QString &Percorso)
{
    const QString evidente = DifettoEvidente(Percorso);
    if (!evidente.isEmpty())
        return {dao::FileCheck::Outcome::Damaged, evidente, dao::errCorrupt, false};
    const auto controllo =
        std::make_shared<dao::FileCheck>(QFileInfo(Percorso).absoluteFilePath(), dao::FileCheck::Identity{}, nullptr);
    return controllo->wait();
}
