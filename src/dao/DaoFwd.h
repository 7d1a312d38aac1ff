#pragma once
// Handle types of the database engine, for headers that only hold handles (program-wide state).
#include <memory>

namespace dao {
class Workspace;
class Database;
class Recordset;
class TableDef;
class Field;
}

using WorkspacePtr = std::shared_ptr<dao::Workspace>;
using DatabasePtr = std::shared_ptr<dao::Database>;
using RecordsetPtr = std::shared_ptr<dao::Recordset>;
