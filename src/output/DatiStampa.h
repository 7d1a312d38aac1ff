#pragma once
// The rows a report prints, read from the report work tables of a database: the header
// (PrtTesta), the body (PrtCorpo, or PrtClienti for the client prints) and the footer (PrtPiede),
// each in the order the print wrote them. The body is read as the report is laid out, a row at a
// time, so a report of any length holds one page at the most.
#include "dao/DaoFwd.h"
#include "output/ReportData.h"

#include <QString>

// Throws ReportError when a table cannot be read or the body table is not a report work table.
ReportData LeggiDatiStampa(const DatabasePtr &db, const QString &tabellaCorpo = QStringLiteral("PrtCorpo"));
