#pragma once

#include <QString>
#include <QStringList>

#include <vector>

// The four database files of an operator: operational, work, visits and the shared indices.
enum class DbKind { Operativo, Lavoro, Visite, Indici };

// Declared types: "TEXT(n)", "LONGTEXT", "TINYINT", "SMALLINT", "INTEGER", "CURRENCY", "FLOAT",
// "DOUBLE", "DATETIME" (day numbers since 30/12/1899), "BOOLEAN" (-1/0),
// "INTEGER PRIMARY KEY AUTOINCREMENT" for an autonumber.
struct ColumnSpec {
    QString nome;
    QString tipo;
    QString predefinito;  // SQL literal of the default, empty for none
};

// A named index; in SQLite it is called <table>__<name>.
struct IndexSpec {
    QString nome;
    bool unico = false;
    QStringList colonne;
};

struct TableSpec {
    QString nome;
    DbKind db = DbKind::Operativo;
    std::vector<ColumnSpec> colonne;
    std::vector<IndexSpec> indici;

    const ColumnSpec* colonna(const QString& nomeColonna) const;  // case-insensitive
    const IndexSpec* indice(const QString& nomeIndice) const;      // case-insensitive
};

// One attached table of the work database: the link carries the name of its source table.
struct LinkSpec {
    int slot;  // position in the fixed list of 60 slots; -1 for Indici, which follows the list
    QString nome;
    QString tabellaSorgente;
    DbKind db;
};

namespace Schema {

inline constexpr int kNumeroCollegamenti = 52;

QString nomeFile(DbKind db);  // "DatiKZ.mdb", "WorkKZ.mdb", "VisiteKZ.mdb", "IndiciKZ.mdb"

const std::vector<TableSpec>& tabelle();
const TableSpec* tabella(const QString& nome, DbKind db);  // case-insensitive
std::vector<const TableSpec*> tabelleDi(DbKind db);

// The links of the work database, in slot order, Indici last.
const std::vector<LinkSpec>& collegamenti();

QString nomeIndiceSqlite(const QString& tabella, const QString& indice);  // "T__N"
int larghezzaTesto(const QString& tipo);  // n of "TEXT(n)", 0 for any other type

QString ddl(const TableSpec& t);                // CREATE TABLE
QStringList ddlIndici(const TableSpec& t);      // CREATE INDEX, one per named index

// Creates the file when missing and every table of that database that is missing; existing
// tables and their rows are left as they are.
bool creaDatabase(DbKind db, const QString& path, QString* error);

// The four paths of an operator; folders may or may not end with "/".
struct PercorsiOperatore {
    QString operativo, lavoro, visite, indici;
};
PercorsiOperatore percorsi(const QString& cartellaBase, const QString& cartellaLavoro,
                           const QString& operatore);

// False, with the reason in error, for an operator name that cannot be a folder of the base.
bool operatoreValido(const QString& operatore, QString* error);

// Creates the operator's folders and the four databases (base/op/DatiKZ.mdb,
// base/op/VisiteKZ.mdb, work/op/WorkKZ.mdb, base/IndiciKZ.mdb).
bool creaCartellaOperatore(const QString& cartellaBase, const QString& cartellaLavoro,
                           const QString& operatore, QString* error);

}  // namespace Schema
