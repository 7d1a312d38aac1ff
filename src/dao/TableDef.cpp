/*
 * Returns a link's source path by dropping the case-insensitive ";DATABASE=" prefix, otherwise
 * empty.
 */
#include "dao/TableDef.h"

namespace dao {

QString TableDef::SourceFile() const
{
    static const QLatin1String prefix(";DATABASE=");
    return Connect.startsWith(prefix, Qt::CaseInsensitive) ? Connect.mid(prefix.size()) : QString();
}

}
