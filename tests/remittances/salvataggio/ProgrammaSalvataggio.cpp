// A program that saves remittances as the entry window does, for the tests that need a second
// process: one stopped dead inside a commit, or two saving on one base at once.
//
//   programma salva <DatiKZ> <WorkKZ>
//       saves the working copy; QUORVAN_PROVA_ARRESTO="s:N" ("w:N", "d:N") kills the process with
//       SIGKILL just before the N-th sync of any file (the N-th write to a database file, the N-th
//       file deletion) made by the save. Prints "sync=S write=W delete=D" when it ends normally.
//   programma concorre <DatiKZ> <WorkKZ> <cliente> <salvataggi> <movimenti>
//       that many times: adds that many movements of the client to the working copy, then saves.
//
// Exit code 0 on success, 2 when the engine reported an error (printed on stderr).
#include "dao/Database.h"
#include "dao/DaoError.h"
#include "dao/Recordset.h"
#include "dao/Workspace.h"
#include "remittances/SalvaDistinta.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <signal.h>
#include <sqlite3.h>

namespace {

// --- a VFS over the system's own that counts syncs and database writes -------------------------

sqlite3_vfs *gReale = nullptr;
sqlite3_vfs gContatore;
sqlite3_io_methods gMetodi;
bool gArmato = false;
char gTipoArresto = 0;   // 's', 'w' or 'd'
long gArrestoA = 0;
long gSync = 0, gScritture = 0, gCancellazioni = 0;

struct FileContato {
    const sqlite3_io_methods *pMethods;
    sqlite3_file *reale;
    bool database;
};

sqlite3_file *Reale(sqlite3_file *f) { return reinterpret_cast<FileContato *>(f)->reale; }

void Evento(char tipo, long conteggio)
{
    if (gArmato && gTipoArresto == tipo && conteggio == gArrestoA)
        ::raise(SIGKILL);
}

int Chiudi(sqlite3_file *f) { return Reale(f)->pMethods->xClose(Reale(f)); }
int Leggi(sqlite3_file *f, void *b, int n, sqlite3_int64 o) { return Reale(f)->pMethods->xRead(Reale(f), b, n, o); }
int Scrivi(sqlite3_file *f, const void *b, int n, sqlite3_int64 o)
{
    if (gArmato && reinterpret_cast<FileContato *>(f)->database)
        Evento('w', ++gScritture);
    return Reale(f)->pMethods->xWrite(Reale(f), b, n, o);
}
int Tronca(sqlite3_file *f, sqlite3_int64 n) { return Reale(f)->pMethods->xTruncate(Reale(f), n); }
int Sincronizza(sqlite3_file *f, int flags)
{
    if (gArmato)
        Evento('s', ++gSync);
    return Reale(f)->pMethods->xSync(Reale(f), flags);
}
int Dimensione(sqlite3_file *f, sqlite3_int64 *n) { return Reale(f)->pMethods->xFileSize(Reale(f), n); }
int Blocca(sqlite3_file *f, int l) { return Reale(f)->pMethods->xLock(Reale(f), l); }
int Sblocca(sqlite3_file *f, int l) { return Reale(f)->pMethods->xUnlock(Reale(f), l); }
int Riservato(sqlite3_file *f, int *r) { return Reale(f)->pMethods->xCheckReservedLock(Reale(f), r); }
int Controllo(sqlite3_file *f, int op, void *a) { return Reale(f)->pMethods->xFileControl(Reale(f), op, a); }
int Settore(sqlite3_file *f) { return Reale(f)->pMethods->xSectorSize(Reale(f)); }
int Caratteristiche(sqlite3_file *f) { return Reale(f)->pMethods->xDeviceCharacteristics(Reale(f)); }
int ShmMap(sqlite3_file *f, int i, int n, int e, void volatile **p) { return Reale(f)->pMethods->xShmMap(Reale(f), i, n, e, p); }
int ShmLock(sqlite3_file *f, int o, int n, int fl) { return Reale(f)->pMethods->xShmLock(Reale(f), o, n, fl); }
void ShmBarrier(sqlite3_file *f) { Reale(f)->pMethods->xShmBarrier(Reale(f)); }
int ShmUnmap(sqlite3_file *f, int d) { return Reale(f)->pMethods->xShmUnmap(Reale(f), d); }
int Fetch(sqlite3_file *f, sqlite3_int64 o, int n, void **p) { return Reale(f)->pMethods->xFetch(Reale(f), o, n, p); }
int Unfetch(sqlite3_file *f, sqlite3_int64 o, void *p) { return Reale(f)->pMethods->xUnfetch(Reale(f), o, p); }

int Apri(sqlite3_vfs *, sqlite3_filename nome, sqlite3_file *f, int flags, int *flagsOut)
{
    auto *c = reinterpret_cast<FileContato *>(f);
    c->reale = reinterpret_cast<sqlite3_file *>(c + 1);
    c->database = (flags & SQLITE_OPEN_MAIN_DB) != 0;
    c->pMethods = nullptr;
    const int rc = gReale->xOpen(gReale, nome, c->reale, flags, flagsOut);
    if (c->reale->pMethods) {
        gMetodi.iVersion = c->reale->pMethods->iVersion;
        c->pMethods = &gMetodi;
    }
    return rc;
}

int Cancella(sqlite3_vfs *, const char *nome, int syncDir)
{
    if (gArmato)
        Evento('d', ++gCancellazioni);
    return gReale->xDelete(gReale, nome, syncDir);
}

void RegistraContatore()
{
    gReale = sqlite3_vfs_find(nullptr);
    gContatore = *gReale;
    gContatore.zName = "contatore";
    gContatore.szOsFile = int(sizeof(FileContato)) + gReale->szOsFile;
    gContatore.xOpen = Apri;
    gContatore.xDelete = Cancella;
    gContatore.pNext = nullptr;
    gMetodi = {3, Chiudi, Leggi, Scrivi, Tronca, Sincronizza, Dimensione, Blocca, Sblocca, Riservato,
               Controllo, Settore, Caratteristiche, ShmMap, ShmLock, ShmBarrier, ShmUnmap, Fetch, Unfetch};
    sqlite3_vfs_register(&gContatore, 1);
}

// --- the saves ---------------------------------------------------------------------------------

struct Base {
    WorkspacePtr ws = dao::Workspace::Default();
    DatabasePtr dati, lavoro;
    RecordsetPtr distinte, distinte04;
    Base(const char *fileDati, const char *fileLavoro)
    {
        dati = ws->OpenDatabase(QString::fromLocal8Bit(fileDati));
        lavoro = ws->OpenDatabase(QString::fromLocal8Bit(fileLavoro));
        distinte = dati->OpenRecordset(QStringLiteral("Distinte"));
        distinte->SetIndex(QStringLiteral("primaria"));
        distinte04 = dati->OpenRecordset(QStringLiteral("Distinte04"));
        distinte04->SetIndex(QStringLiteral("primaria"));
    }
};

int Salva(const char *fileDati, const char *fileLavoro)
{
    if (const char *arresto = std::getenv("QUORVAN_PROVA_ARRESTO"); arresto && std::strlen(arresto) > 2) {
        gTipoArresto = arresto[0];
        gArrestoA = std::atol(arresto + 2);
    }
    Base b(fileDati, fileLavoro);
    gArmato = true;
    SalvaDistinta(*b.distinte, *b.distinte04, *b.lavoro);
    gArmato = false;
    std::printf("sync=%ld write=%ld delete=%ld\n", gSync, gScritture, gCancellazioni);
    return 0;
}

int Concorre(const char *fileDati, const char *fileLavoro, int cliente, int salvataggi, int movimenti)
{
    Base b(fileDati, fileLavoro);
    for (int s = 0; s < salvataggi; ++s) {
        b.ws->BeginTrans();
        try {
            // Numbered inside the transaction: the other program's movements are taken into account.
            RecordsetPtr ultimo = b.lavoro->OpenRecordset(QStringLiteral("SELECT max(dstCodice) FROM BkDistinte"),
                                                          dao::dbOpenSnapshot);
            int numero = ultimo->Fields(0).Value().toInt();
            ultimo->Close();
            for (int m = 0; m < movimenti; ++m)
                b.lavoro->Execute(QStringLiteral("INSERT INTO BkDistinte (dstCodice, dstPrg, dstData, dstCliente, "
                                                 "dstCausale, dstMoneta, dstImporto, dstCodP0) "
                                                 "VALUES (?, '0', 45000, ?, '001', 'EUR', ?, 'P')"),
                                  {++numero, cliente, s * 1000 + m});
            b.ws->CommitTrans();
        } catch (...) {
            b.ws->Rollback();
            throw;
        }
        SalvaDistinta(*b.distinte, *b.distinte04, *b.lavoro);
    }
    return 0;
}

} // namespace

int main(int argc, char **argv)
{
    RegistraContatore();
    try {
        if (argc == 4 && std::strcmp(argv[1], "salva") == 0)
            return Salva(argv[2], argv[3]);
        if (argc == 7 && std::strcmp(argv[1], "concorre") == 0)
            return Concorre(argv[2], argv[3], std::atoi(argv[4]), std::atoi(argv[5]), std::atoi(argv[6]));
    } catch (const dao::Error &e) {
        std::fprintf(stderr, "%d: %s\n", e.Number(), e.Description().toLocal8Bit().constData());
        return 2;
    }
    std::fprintf(stderr, "usage: %s salva <DatiKZ> <WorkKZ> | concorre <DatiKZ> <WorkKZ> <cliente> <salvataggi> <movimenti>\n", argv[0]);
    return 1;
}
