#pragma once
// Lays a report's data out on pages by its definition: page headers repeated on every page,
// group headers and footers at the breaks of their fields, running and group totals, labels
// in columns, bands shown only when their condition holds.
#include "output/ReportData.h"
#include "output/ReportDefinition.h"
#include "output/ReportDocument.h"

#include <functional>

class ReportLayout
{
public:
    // The whole document.
    static ReportDocument run(const ReportDefinition &def, const ReportData &data);

    // Hands each page over as soon as it is complete (its drawing steps, its index from 0), so that
    // no more than one page is held. When the definition prints the page count, a first pass over
    // the rows counts the pages. The document's pages stay empty; `page` returns false to stop.
    // Returns the number of pages handed over.
    using PageSink = std::function<bool(std::vector<ReportOp> &ops, int index)>;
    static int stream(const ReportDefinition &def, const ReportData &data, const PageSink &page,
                      ReportDocument *frame = nullptr);
};
