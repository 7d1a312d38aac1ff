#pragma once
// Table names in SQL text bound to the database that runs it. SQLite looks unqualified names
// up in every attached file; a database of the engine must see its own tables and links first,
// so the names standing where a table is expected are rewritten as schema-qualified names.
#include <QString>
#include <functional>

namespace dao {

enum class NamePosition {
    Read,      // FROM, JOIN, a comma in a FROM list
    Write,     // INSERT INTO, UPDATE, DELETE FROM
    Define,    // CREATE/DROP/ALTER TABLE, VIEW, INDEX, TRIGGER
};

// Called with the unquoted name and where it stands; returns the text to put in its place, or
// an empty string to leave it. allowAlias tells whether "AS name" may follow the replacement.
using NameResolver = std::function<QString(const QString& name, NamePosition where, bool allowAlias)>;

QString qualifyTableNames(const QString& sql, const NameResolver& resolve);

// True when the text starts with CREATE, DROP or ALTER (after comments and blanks).
bool isDefinition(const QString& sql);

}
