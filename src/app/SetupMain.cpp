// quorvan-setup <base folder> <report definitions folder>
// Prepares a demo installation: the base folder, a local settings file in the settings folder
// that points the program at it, the operator's folder and the shipped report definitions.
// A second run keeps the settings file and the folders that exist; a settings file that names
// another base is pointed at the one given.
//
// What it makes is whole or not there: a new settings file, and each new database with its
// sample, are written under a temporary name beside their place and put there only once complete,
// so a run killed partway leaves nothing half made and the next run makes what is missing. Each
// database file is new or not on its own. One that is there already is checked before anything
// is written into it; a damaged one, or one that cannot be checked, is named and the run fails
// without writing into any of them.
#include "dao/DaoError.h"
#include "dao/Database.h"
#include "dao/DaoTypes.h"
#include "dao/FileCheck.h"
#include "dao/Recordset.h"
#include "dao/Workspace.h"
#include "data/SubVarnix.h"
#include "platform/IniFile.h"
#include "platform/MsgBox.h"
#include "platform/Paths.h"
#include "platform/ProgramEnd.h"
#include "output/StampantePredefinita.h"
#include "schema/Schema.h"
#include "shell/GestReg.h"
#include "shell/Global.h"

#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <cmath>
#include <cstdio>
#include <exception>
#include <functional>

namespace {

bool Errore(const QString &testo)
{
    std::fprintf(stderr, "quorvan-setup: %s\n", qPrintable(testo));
    return false;
}

bool CreaCartella(const QString &cartella)
{
    return QDir().mkpath(cartella) || Errore(QStringLiteral("cannot create %1").arg(cartella));
}

// The settings file the program finds first in the settings folder, named after the program.
QString FileImpostazioni()
{
    return Paths::cartellaWindows() + QStringLiteral("quorvan.ini");
}

// The name a file is made under until it is whole; what a killed run left there goes first.
QString Provvisorio(const QString &file)
{
    const QString provvisorio = file + QStringLiteral(".nuovo");
    for (const QString &resto : {provvisorio, provvisorio + QStringLiteral("-journal")})
        QFile::remove(resto);
    return provvisorio;
}

// Puts a file made whole under its temporary name in its place, which is free.
bool MettiAlPosto(const QString &provvisorio, const QString &file)
{
    return QFile::rename(provvisorio, file) || Errore(QStringLiteral("cannot put %1 in place of %2").arg(provvisorio, file));
}

// Writes a new settings file naming the base folder and the default operator.
bool ScriviImpostazioni(const QString &file, const QString &base, const QString &operatore)
{
    struct Voce { const char *sezione, *chiave; QString valore; };
    const Voce voci[] = {
        {"PATH", "FILE", base},
        {"PATH", "WORK", base},
        {"PATH", "SAVE", base + QStringLiteral("save/")},
        {"PATH", "TEMP", base + QStringLiteral("temp/")},
        {"REPORT", "MODULI", base + QStringLiteral("report/")},
        {"BASE", "OPERATORE", operatore},
        {"PARAMETRI", "SOC_ACTIV", QString()},
        {"PARAMETRI", "DECIMALI", QStringLiteral("2")},
        {"PARAMETRI", "GesStampe", QStringLiteral("0")},
        {"STAMPA", "TIPO", QStringLiteral("V")},
        {"EURO", "CODEUR", QStringLiteral("EUR")},
        {"EURO", "CODLIT", QStringLiteral("LIT")},
        {"EURO", "CODBASE", QStringLiteral("EUR")},
        // The fifth option opens the visits ledger and the periodic visits on the client cards.
        {"OPZIONI", "OPZIONI", QStringLiteral("0000S")},
    };
    const QString provvisorio = Provvisorio(file);
    for (const Voce &v : voci)
        if (!ini::Scrivi(provvisorio, QString::fromLatin1(v.sezione), QString::fromLatin1(v.chiave), v.valore))
            return Errore(QStringLiteral("cannot write %1").arg(provvisorio));
    return MettiAlPosto(provvisorio, file);
}

// A setting of the file as the program reads it: trimmed, the default when missing or blank.
QString Impostazione(const QString &file, const QString &sezione, const QString &chiave,
                     const QString &predefinito)
{
    const QString valore = ini::Leggi(file, sezione, chiave).value_or(QString()).trimmed();
    return valore.isEmpty() || valore == QLatin1String("~") ? predefinito : valore;
}

// Copies the shipped report definitions, replacing older copies of them.
bool CopiaReport(const QString &cartella, const QString &destinazione)
{
    // Relative to an absolute folder: a relative one would nest its own name in the target.
    const QString origine = Paths::conBarra(QDir(cartella).absolutePath());
    QDirIterator it(origine, {QStringLiteral("*.rpt"), QStringLiteral("*.rep")}, QDir::Files,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString sorgente = it.next();
        const QString bersaglio = destinazione + QDir(origine).relativeFilePath(sorgente);
        if (!CreaCartella(QFileInfo(bersaglio).absolutePath()))
            return false;
        QFile::remove(bersaglio);
        if (!QFile::copy(sorgente, bersaglio))
            return Errore(QStringLiteral("cannot copy %1 to %2").arg(sorgente, bersaglio));
    }
    return true;
}

// Every report key the program prints, mapped to its shipped definition (kept when present).
void ModuliReport(dao::Database &db)
{
    for (const char *chiave : {"DistXcli", "DistXdit", "DistC04", "InterMed", "InterCumul", "CliTel", "CliEtic", "Cliente1", "CollTel"}) {
        const QString k = QString::fromLatin1(chiave);
        db.Execute(QStringLiteral("INSERT INTO Moduli (MdKey, MdFile) SELECT ?, ? WHERE NOT EXISTS (SELECT 1 FROM Moduli WHERE MdKey = ?)"),
                   {k, k + QStringLiteral(".rpt"), k});
    }
}

// A few localities for the locality search of the client cards, with their provinces, and the
// phone types of the cards' phone grid, each when its table is empty.
void CampioneLocalita(dao::Database &db)
{
    const auto vuota = [&db](const char *tabella) {
        RecordsetPtr rs = db.OpenRecordset(QStringLiteral("SELECT Count(*) AS N FROM ") + QLatin1String(tabella),
                                           dao::dbOpenSnapshot);
        return rs->Fields(0).Value().toLongLong() == 0;
    };
    if (vuota("TipiTelefono"))
        for (const char *tipo : {"TEL", "CELL", "FAX", "EMAIL"})
            db.Execute(QStringLiteral("INSERT INTO TipiTelefono (Codice) VALUES (?)"), {QString::fromLatin1(tipo)});
    if (vuota("TabProvincie")) {
        static const char *province[][2] = {
            {"RM", "ROMA"},    {"BG", "BERGAMO"}, {"TO", "TORINO"},  {"TV", "TREVISO"},   {"MI", "MILANO"},
            {"ME", "MESSINA"}, {"NA", "NAPOLI"},  {"FI", "FIRENZE"}, {"BO", "BOLOGNA"},   {"BZ", "BOLZANO"},
            {"VE", "VENEZIA"}, {"VR", "VERONA"},  {"GE", "GENOVA"},  {"PD", "PADOVA"},    {"BS", "BRESCIA"},
            {"FG", "FOGGIA"},  {"BN", "BENEVENTO"}};
        for (const auto &p : province)
            db.Execute(QStringLiteral("INSERT INTO TabProvincie (Codice, Descrizione) VALUES (?, ?)"),
                       {QString::fromLatin1(p[0]), QString::fromLatin1(p[1])});
    }
    if (!vuota("LOCALITA"))
        return;
    struct Localita { const char *nome, *cap, *regione, *provincia, *prefisso; };
    static const Localita campione[] = {
        {"ROMA", "00100", "LAZ", "RM", "06"},           {"ROMANO DI LOMBARDIA", "24058", "LOM", "BG", "0363"},
        {"ROMANO CANAVESE", "10090", "PIE", "TO", "0125"}, {"RONCADE", "31056", "VEN", "TV", "0422"},
        {"MILANO", "20100", "LOM", "MI", "02"},         {"MILAZZO", "98057", "SIC", "ME", "090"},
        {"TORINO", "10100", "PIE", "TO", "011"},        {"TORRE DEL GRECO", "80059", "CAM", "NA", "081"},
        {"NAPOLI", "80100", "CAM", "NA", "081"},        {"FIRENZE", "50100", "TOS", "FI", "055"},
        {"BOLOGNA", "40100", "EMR", "BO", "051"},       {"BOLZANO", "39100", "TAA", "BZ", "0471"},
        {"VENEZIA", "30100", "VEN", "VE", "041"},       {"VERONA", "37100", "VEN", "VR", "045"},
        {"GENOVA", "16100", "LIG", "GE", "010"},        {"PADOVA", "35100", "VEN", "PD", "049"},
        {"BERGAMO", "24100", "LOM", "BG", "035"},       {"BRESCIA", "25100", "LOM", "BS", "030"},
        {"SAN GIOVANNI ROTONDO", "71013", "PUG", "FG", "0882"},
        {"SAN GIOVANNI IN PERSICETO", "40017", "EMR", "BO", "051"},
        {"SANT'AGATA DE' GOTI", "82019", "CAM", "BN", "0823"}, {"CASTEL SAN PIETRO TERME", "40024", "EMR", "BO", "051"},
    };
    for (const Localita &l : campione)
        db.Execute(QStringLiteral("INSERT INTO LOCALITA (LocLocalita, LocCAP, LocRegione, LocProvincia, "
                                  "LocPrefisso) VALUES (?, ?, ?, ?, ?)"),
                   {QString::fromLatin1(l.nome), QString::fromLatin1(l.cap), QString::fromLatin1(l.regione),
                    QString::fromLatin1(l.provincia), QString::fromLatin1(l.prefisso)});
}

double Giorno(int g, int m, int a) { return dao::dayNumber(QDate(a, m, g)); }

// A small sample for a new demo base, so that every road shows something at once: clients,
// numeric causals with the register's balance causals, two companies, two banks, a category with
// its products, the euro and the lira with their rates; the movement causals, modalities and a
// mandate of clients 1 and 2 with three movements, and a second mandate of client 1 that has its
// holder but no movement yet (its first movement chooses the product).
void InserisciEsempio(dao::Database &db)
{
    db.Execute(QStringLiteral(
        "INSERT INTO Clienti (CliCodice, CliRagsoc, CliIndirizzo, CliCap, CliLocalita, CliProvincia, CliNazione,"
        " CliSesso, CliCodiceFiscale, CliCategoria, CliAbbinamento, CliVisite) VALUES"
        " (1, 'ROSSI MARIO', 'VIA ROMA 12', '20121', 'MILANO', 'MI', 'I', 'M', 'RSSMRA60A01F205X', ' ', 0, ' '),"
        " (2, 'BIANCHI ANNA', 'CORSO ITALIA 5', '10121', 'TORINO', 'TO', 'I', 'F', 'BNCNNA72C41L219K', ' ', 0, ' '),"
        " (3, 'VERDI LUCA', 'PIAZZA GARIBALDI 3', '80142', 'NAPOLI', 'NA', 'I', 'M', 'VRDLCU65M10F839Q', ' ', 0, ' '),"
        " (4, 'NERI PAOLA', 'VIA MAZZINI 40', '00185', 'ROMA', 'RM', 'I', 'F', 'NREPLA80D55H501T', ' ', 0, ' ')"));
    db.Execute(QStringLiteral("UPDATE Clienti SET CliUltimaVisita = ? WHERE CliCodice = 1"), {Giorno(15, 9, 2025)});
    // 007 and 008 are the causals the yearly balances write.
    db.Execute(QStringLiteral("INSERT INTO DistCausali (Codice, Descrizione, Segno) VALUES"
                              " ('001', 'VERSAMENTO', '+'), ('002', 'PRELIEVO', '-'), ('003', 'CEDOLA', '+'),"
                              " ('007', 'SALDO VERSAMENTI', '+'), ('008', 'SALDO PRELIEVI', '-')"));
    db.Execute(QStringLiteral("INSERT INTO Societa (SocNome, SocIndirizzo, SocCap, SocLocalita, SocProvincia) VALUES"
                              " ('ALFA SGR', 'VIA DANTE 10', '20121', 'MILANO', 'MI'),"
                              " ('BETA VITA', 'VIA VENETO 8', '00187', 'ROMA', 'RM')"));
    db.Execute(QStringLiteral("INSERT INTO DistBanche (CodBanca) VALUES ('BANCA POPOLARE'), ('CREDITO ITALIANO')"));
    // Funds have index values: kind "N", and products with index management on (0).
    db.Execute(QStringLiteral("INSERT INTO TabCategorie (Codice, Totale, Tipo, BuoniCattivi) VALUES ('FONDI', 'S', 'N', 0)"));
    db.Execute(QStringLiteral("INSERT INTO TabProdotti (Codice, Descrizione, Categoria, DescrDitta, Moneta, NoIndici) VALUES"
                              " ('AZEUR01', 'FONDO AZIONARIO EUROPA', 'FONDI', 'ALFA SGR', 'EUR', 0),"
                              " ('OBBL02', 'FONDO OBBLIGAZIONARIO BREVE', 'FONDI', 'ALFA SGR', 'EUR', 0),"
                              " ('BIL03', 'FONDO BILANCIATO', 'FONDI', 'BETA VITA', 'EUR', 0)"));
    // The nation the clients hold, then the currencies: the euro and the lira, listed by the rates.
    db.Execute(QStringLiteral("INSERT INTO TabNazioni (Codice, Descrizione, CodiceISO, CodiceISTAT, TipoNaz, GesCmb) VALUES"
                              " ('I', 'ITALIA', 'IT', '100', 'S', 0)"));
    db.Execute(QStringLiteral("INSERT INTO TabNazioni (Codice, Descrizione, GesCmb) VALUES"
                              " ('EUR', 'EURO', 1), ('LIT', 'LIRA ITALIANA', 2)"));
    const double dal = dao::dayNumber(QDate(1999, 1, 1));
    db.Execute(QStringLiteral("INSERT INTO TabCambi (CmbMoneta, CmbData, CmbValore) VALUES ('EUR', ?, 1), ('LIT', ?, 1936.27)"),
               {dal, dal});

    // Movement causals: kind and action as the causals window offers them.
    db.Execute(QStringLiteral("INSERT INTO TabCausali (Codice, Descrizione, Segno, Tipo, Azione) VALUES"
                              " ('001', 'SOTTOSCRIZIONE', '+', 'V', 0), ('002', 'VERSAMENTO SUCCESSIVO', '+', 'V', 1),"
                              " ('003', 'RISCATTO PARZIALE', '-', 'P', 10), ('004', 'RISCATTO TOTALE', '-', 'P', 11)"));
    db.Execute(QStringLiteral("INSERT INTO TabModalita (Codice, Descrizione) VALUES"
                              " ('01', 'UNICA SOLUZIONE'), ('02', 'PIANO DI ACCUMULO')"));
    db.Execute(QStringLiteral("INSERT INTO Mandati (ManMandato, ManProdotto, ManPiano) VALUES ('M00000001', 'AZEUR01', '01')"));
    db.Execute(QStringLiteral("INSERT INTO Cointestatari (CoMandato, CoCliente, CoIntestato) VALUES"
                              " ('M00000001', 1, 0), ('M00000001', 2, 0), ('M00000002', 1, 0)"));
    // Units and euro columns as the movement window computes them from the index values below.
    struct Movimento { int codice; const char *causale; double giorno, importo, indice; };
    const Movimento movimenti[] = {
        {1, "001", Giorno(1, 2, 2024), 10000, 10},
        {2, "002", Giorno(10, 3, 2025), 2000, 11.2},
        {3, "003", Giorno(20, 10, 2025), 1500, 12},
    };
    for (const Movimento &m : movimenti)
        db.Execute(QStringLiteral("INSERT INTO Movimenti (MovCodice, MovMandato, MovRapporto, MovCausale, MovData, MovQuote,"
                                  " MovMonetaImp, MovImportoMon, MovSpese, MovCommissioni, MovMonetaInd, MovIndiceMon,"
                                  " MovIndiceCmb, MovImporto, MovIndice, MovTipo, MovPerc1, MovPerc2) VALUES"
                                  " (?, 'M00000001', ' ', ?, ?, ?, 'EUR', ?, 0, 0, 'EUR', ?, 1, ?, ?, ' ', 0, 0)"),
                   {m.codice, QString::fromLatin1(m.causale), m.giorno, std::round(m.importo / m.indice * 1000) / 1000,
                    m.importo, m.indice, m.importo, m.indice});
}

// Three visits of client 1, around the movements of its mandate, and two interventions.
void InserisciEsempioVisite(dao::Database &db)
{
    struct Visita { double giorno, versato, saldo, dataSaldo; };
    const Visita visite[] = {
        {Giorno(15, 1, 2024), 5000, 5000, Giorno(31, 12, 2023)},
        {Giorno(15, 1, 2025), 15000, 15600, Giorno(31, 12, 2024)},
        {Giorno(15, 9, 2025), 17000, 17900, Giorno(31, 8, 2025)},
    };
    for (const Visita &v : visite)
        db.Execute(QStringLiteral("INSERT INTO VisiteN (VsCliente, VsData, VsVersato, VsPrelevato, VsTrasferitoP,"
                                  " VsTrasferitoN, VsSaldo, VsDataSaldo, VsPercAss, VsPercTir) VALUES"
                                  " (1, ?, ?, 0, 0, 0, ?, ?, 0, 0)"),
                   {v.giorno, v.versato, v.saldo, v.dataSaldo});
    db.Execute(QStringLiteral("INSERT INTO TabAzioni (TbaCodice, TbaDescrizione, TbaColore) VALUES"
                              " ('TEL', 'TELEFONATA DI CORTESIA', 0), ('REV', 'REVISIONE PORTAFOGLIO', 8388608)"));
}

// Index values of the three products, shared by the operators of the base.
void InserisciEsempioIndici(dao::Database &db)
{
    struct Indice { const char *prodotto; double giorno, valore; };
    const Indice indici[] = {
        {"AZEUR01", Giorno(2, 1, 2024), 10},   {"AZEUR01", Giorno(3, 3, 2025), 11.2},
        {"AZEUR01", Giorno(15, 10, 2025), 12}, {"AZEUR01", Giorno(1, 6, 2026), 12.4},
        {"OBBL02", Giorno(2, 1, 2024), 5},     {"OBBL02", Giorno(2, 1, 2025), 5.1},
        {"OBBL02", Giorno(2, 1, 2026), 5.2},   {"BIL03", Giorno(2, 1, 2024), 7.5},
        {"BIL03", Giorno(2, 1, 2025), 7.8},    {"BIL03", Giorno(2, 1, 2026), 8.1},
    };
    for (const Indice &i : indici)
        db.Execute(QStringLiteral("INSERT INTO Indici (IndProdotto, IndData, IndValore, IndMoneta, IndValoreMon)"
                                  " VALUES (?, ?, ?, 'EUR', ?)"),
                   {QString::fromLatin1(i.prodotto), i.giorno, i.valore, i.valore});
}

// A database made new, whole: its tables and its sample under the temporary name, then put in place.
bool CreaDatabase(DbKind tipo, const QString &percorso, const std::function<void(dao::Database &)> &campione)
{
    const QString provvisorio = Provvisorio(percorso);
    QString errore;
    if (!Schema::creaDatabase(tipo, provvisorio, &errore))
        return Errore(errore);
    if (campione) {
        try {
            const WorkspacePtr ws = dao::Workspace::Create();
            const DatabasePtr db = ws->OpenDatabase(provvisorio);
            ws->BeginTrans();
            campione(*db);
            ws->CommitTrans();
            ws->Close();
        } catch (const dao::Error &e) {
            QFile::remove(provvisorio);
            return Errore(QStringLiteral("%1: sample not written: %2").arg(percorso, e.Description()));
        }
    }
    return MettiAlPosto(provvisorio, percorso);
}

// A database that is there already, checked before anything is written into it.
bool ControllaEsistente(const QString &percorso)
{
    const dao::FileCheck::Verdict esito = ControllaFileOra(percorso);
    const QString motivo = QString(esito.reason).replace(QLatin1Char('\n'), QLatin1Char(' '));
    switch (esito.outcome) {
    case dao::FileCheck::Outcome::Sound:
        return true;
    case dao::FileCheck::Outcome::Damaged:
        return Errore(QStringLiteral("%1 is damaged (%2): nothing was written into it").arg(percorso, motivo));
    case dao::FileCheck::Outcome::Unknown:
        break;
    }
    return Errore(QStringLiteral("%1 cannot be checked (%2): nothing was written into it").arg(percorso, motivo));
}

// The operator's four databases, then the opening of the program, which links the work database.
// A database made here for the first time gets its sample; one that was there gets the tables, the
// report keys and the lists it lacks.
bool PreparaDatabase(const QString &base, const QString &lavoro, const QString &operatore)
{
    QString errore;
    if (!Schema::operatoreValido(operatore, &errore))
        return Errore(errore);
    const Schema::PercorsiOperatore p = Schema::percorsi(base, lavoro, operatore);
    struct FileBase {
        DbKind tipo;
        QString percorso;
        std::function<void(dao::Database &)> campione;
    };
    const FileBase files[] = {
        {DbKind::Operativo, p.operativo, [](dao::Database &db) {
             InserisciEsempio(db);
             ModuliReport(db);
             CampioneLocalita(db);
         }},
        {DbKind::Lavoro, p.lavoro, {}},
        {DbKind::Visite, p.visite, InserisciEsempioVisite},
        // The index database is the base's, shared by its operators: a new operator finds it filled.
        {DbKind::Indici, p.indici, InserisciEsempioIndici},
    };
    bool sani = true;
    for (const FileBase &f : files)
        if (QFileInfo::exists(f.percorso) || QFileInfo(f.percorso).isSymLink())
            sani = ControllaEsistente(f.percorso) && sani;
    if (!sani)
        return false;
    for (const FileBase &f : files) {
        const bool fatto = QFileInfo::exists(f.percorso) ? Schema::creaDatabase(f.tipo, f.percorso, &errore) || Errore(errore)
                                                         : CreaDatabase(f.tipo, f.percorso, f.campione);
        if (!fatto)
            return false;
    }

    glCartellaBase = base;
    glNomeDbIndici = Schema::nomeFile(DbKind::Indici);
    glPathDbOperativo = p.operativo;
    glPathDbLavoro = p.lavoro;
    glPathDbVisite = p.visite;
    bool fallito = false;
    SetMsgBoxHandler([&fallito](const MsgBoxCall &c) {
        // The links are the work database's.
        const QString dove = c.title.endsWith(QLatin1String("CONNESIONE TABELLE")) ? glPathDbLavoro + QStringLiteral(": ") : QString();
        fallito = !Errore(dove + QString(c.text).replace(QLatin1Char('\n'), QStringLiteral(": ")));
        return int(vb::Cancel);
    });
    ProgramEnd::impostaHandler([&fallito](int) { fallito = true; });
    ApriDatabase(nullptr);
    if (!fallito && glDbOperativo) {
        try {
            glWsOperativo->BeginTrans();
            ModuliReport(*glDbOperativo);
            CampioneLocalita(*glDbOperativo);
            glWsOperativo->CommitTrans();
        } catch (const dao::Error &e) {
            if (glWsOperativo->TransactionLevel() > 0)
                glWsOperativo->Rollback();
            fallito = !Errore(QStringLiteral("%1: %2").arg(glPathDbOperativo, e.Description()));
        }
    }
    glRsIndici.reset();
    ChiudiDatabase();
    return !fallito;
}

// The base named on the command line wins over the one an existing settings file names: [PATH]
// FILE becomes it, and the folders the file keeps inside the old base move with it (folders kept
// elsewhere stay where they are). Vecchia is the base the file named, when another.
bool ImpostaBase(const QString &file, const QString &base, QString &vecchia)
{
    const QString scritta = ini::Leggi(file, QStringLiteral("PATH"), QStringLiteral("FILE")).value_or(QString()).trimmed();
    vecchia = scritta.isEmpty() ? QString() : Paths::conBarra(QDir::cleanPath(scritta));
    if (vecchia == base) {
        vecchia.clear();
        return true;
    }
    struct Cartella { const char *sezione, *chiave; };
    for (const Cartella &c : {Cartella{"PATH", "WORK"}, Cartella{"PATH", "SAVE"}, Cartella{"PATH", "TEMP"},
                              Cartella{"REPORT", "MODULI"}}) {
        const QString sezione = QString::fromLatin1(c.sezione), chiave = QString::fromLatin1(c.chiave);
        const QString valore = Paths::conBarra(QDir::cleanPath(ini::Leggi(file, sezione, chiave).value_or(QString()).trimmed()));
        if (vecchia.isEmpty() || !valore.startsWith(vecchia))
            continue;
        if (!ini::Scrivi(file, sezione, chiave, base + valore.mid(vecchia.size())))
            return Errore(QStringLiteral("cannot set the base %1 in %2").arg(base, file));
    }
    if (!ini::Scrivi(file, QStringLiteral("PATH"), QStringLiteral("FILE"), base))
        return Errore(QStringLiteral("cannot set the base %1 in %2").arg(base, file));
    if (!scritta.isEmpty())
        std::printf("quorvan-setup: %s now names the base %s (it named %s)\n", qPrintable(file), qPrintable(base),
                    qPrintable(scritta));
    return true;
}

bool Prepara(const QString &cartellaBase, const QString &cartellaReport)
{
    const QString base = Paths::conBarra(QDir(cartellaBase).absolutePath());
    if (!CreaCartella(base) || !CreaCartella(Paths::cartellaWindows()))
        return false;

    const QString file = FileImpostazioni();
    const QString operatorePredefinito = Paths::utenteWindows().left(5).toUpper();
    if (!QFileInfo::exists(file) && !ScriviImpostazioni(file, base, operatorePredefinito))
        return false;
    // The file holds the mail password ([EMAIL] PASSWD): readable by its owner only.
    if (!QFile::setPermissions(file, QFile::ReadOwner | QFile::WriteOwner))
        return Errore(QStringLiteral("cannot restrict %1").arg(file));

    QString vecchia;
    if (!ImpostaBase(file, base, vecchia))
        return false;
    // An existing file may name other folders or another operator: follow it.
    const QString baseIni = Paths::conBarra(Impostazione(file, QStringLiteral("PATH"), QStringLiteral("FILE"), base));
    const QString operatore = Impostazione(file, QStringLiteral("BASE"), QStringLiteral("OPERATORE"),
                                           operatorePredefinito).toUpper();
    const QString moduli = Paths::conBarra(Impostazione(file, QStringLiteral("REPORT"), QStringLiteral("MODULI"), baseIni));
    if (!CreaCartella(baseIni + operatore) || !CreaCartella(moduli))
        return false;
    const QString lavoro = Paths::conBarra(Impostazione(file, QStringLiteral("PATH"), QStringLiteral("WORK"), baseIni));
    if (!PreparaDatabase(baseIni, lavoro, operatore))
        return false;
    // The built-in PDF printer saves on its own into the demo's pdf folder, so that graphic
    // prints and the test page work out of the box; settings already there are kept.
    // UseAutosave, which tells that the settings are there, is written last.
    const QString chiavePdf = SezioneRegistro(RadiceRegistro::CurrentUser, kChiaveStampantePdf);
    if (RegistryLeggi(chiavePdf, QStringLiteral("UseAutosave")).isEmpty()) {
        const QString cartellaPdf = baseIni + QStringLiteral("pdf/");
        if (!CreaCartella(cartellaPdf)
            || !RegistryScrivi(chiavePdf, QStringLiteral("AutosaveDirectory"), cartellaPdf)
            || !RegistryScrivi(chiavePdf, QStringLiteral("AutosaveFilename"), QStringLiteral("<Title>"))
            || !RegistryScrivi(chiavePdf, QStringLiteral("UseAutosave"), QStringLiteral("1")))
            return Errore(QStringLiteral("cannot write the PDF printer settings in %1").arg(RegistryFile()));
    }
    // A pdf folder of the old base moves with it.
    const QString pdfSalvata = Paths::conBarra(RegistryLeggi(chiavePdf, QStringLiteral("AutosaveDirectory")));
    if (!vecchia.isEmpty() && pdfSalvata.startsWith(vecchia)) {
        const QString cartellaPdf = base + pdfSalvata.mid(vecchia.size());
        if (!CreaCartella(cartellaPdf) || !RegistryScrivi(chiavePdf, QStringLiteral("AutosaveDirectory"), cartellaPdf))
            return Errore(QStringLiteral("cannot write the PDF printer settings in %1").arg(RegistryFile()));
    }
    return cartellaReport.isEmpty() || CopiaReport(Paths::conBarra(cartellaReport), moduli);
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList argomenti = app.arguments();
    if (argomenti.size() < 2 || argomenti.size() > 3) {
        std::fprintf(stderr, "usage: quorvan-setup <base folder> [reports folder]\n");
        return 2;
    }
    try {
        return Prepara(argomenti.at(1), argomenti.value(2)) ? 0 : 1;
    } catch (const std::exception &e) {
        Errore(QString::fromLocal8Bit(e.what()));
    }
    return 1;
}
