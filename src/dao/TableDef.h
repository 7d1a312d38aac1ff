#pragma once
// A table definition as the database lists it: a local table, or a link of the work database
// naming its source table and source file (Connect = ";DATABASE=" + path).
#include "dao/DaoTypes.h"

#include <QString>
#include <QStringList>
#include <vector>

namespace dao {

enum TableDefAttribute : qint64 { dbAttachedTable = 0x40000000 };

struct IndexDef {
    QString Name;  // the engine's name ("primaria"); SQLite's index is named table + "__" + name
    QStringList Fields;
    bool Unique = false;
};

class TableDef {
public:
    QString Name;
    QString SourceTableName;  // the table itself for a local table
    QString Connect;          // empty for a local table
    qint64 Attributes = 0;    // dbAttachedTable for a link
    // A local table always; a link when its source file and source table exist.
    bool Valid = true;
    // Filled by Database::GetTableDef, empty in the list of Database::TableDefs.
    std::vector<ColumnInfo> Fields;
    std::vector<IndexDef> Indexes;

    bool IsLink() const { return (Attributes & dbAttachedTable) != 0; }
    // The path of a link's source file (Connect less ";DATABASE=").
    QString SourceFile() const;
};

}
