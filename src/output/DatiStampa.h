#pragma once
// The rows a report prints, read from the report work tables of a database: the header
// (PrtTesta), the body (PrtCorpo, or PrtClienti for the client prints) and the footer (PrtPiede),
// each in the order the print wrote them. The body is read as the report is laid out, a row at a
// time, so a report of any length holds one page at the most.
#include "dao/DaoFwd.h"
#include "output/ReportData.h"

#include <QString>

// Every print calls this before it fills the work tables: it empties all that the report reads
// (PrtTesta, the body table and PrtPiede), so no row of an earlier print is read as this print's.
// Throws the first dao::Error after trying every table, ReportError for a body table that prints
// do not fill.
void SvuotaTemporaneiStampa(const DatabasePtr &db, const QString &tabellaCorpo = QStringLiteral("PrtCorpo"));

// Throws ReportError when a table cannot be read or the body table is not a report work table.
ReportData LeggiDatiStampa(const DatabasePtr &db, const QString &tabellaCorpo = QStringLiteral("PrtCorpo"));
