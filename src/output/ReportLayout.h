#pragma once
// Lays a report's data out on pages by its definition: page headers repeated on every page,
// group headers and footers at the breaks of their fields, running and group totals, labels
// in columns, bands shown only when their condition holds.
#include "output/ReportData.h"
#include "output/ReportDefinition.h"
#include "output/ReportDocument.h"

class ReportLayout
{
public:
    static ReportDocument run(const ReportDefinition &def, const ReportData &data);
};
