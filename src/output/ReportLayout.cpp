/*
 * Lays a report definition's bands onto pages, one body row at a time, stacking them in the page
 * size's millimetres and starting a new page whenever the next band would reach the space kept for
 * the page footer. Builder::run drives the pass: at group breaks it closes footers innermost first
 * and opens headers outermost first, adds each row to the running and group sums, then places its
 * body bands. flushPage keeps each finished page, hands it to the sink with its page texts
 * resolved, or drops it when only counting. When a page item prints the total "%2", stream runs a
 * counting pass first, because a page already handed over can no longer change.
 */
#include "output/ReportLayout.h"

#include <cmath>

namespace {

// What a run does with the pages: keeps them all, only counts them, or hands each one over.
enum class Mode { Whole, Count, Stream };

// run() resets neither the page count nor the sums, so each Builder serves a single run.
class Builder
{
public:
    Builder(const ReportDefinition &def, const ReportData &data, Mode mode, int total = 0,
            const ReportLayout::PageSink *sink = nullptr)
        : m_def(def), m_data(data), m_mode(mode), m_total(total), m_sink(sink)
    {
        m_doc.pageSize = def.pageSize;
        m_doc.orientation = def.orientation;
        m_doc.fonts = def.fonts;
        const QSizeF size = QPageSize(def.pageSize).size(QPageSize::Millimeter);
        // In landscape the page's height is the paper's width: A4 (210 by 297) gives a height of
        // 210.
        m_pageHeight = def.orientation == QPageLayout::Landscape ? size.width() : size.height();
        m_running.assign(def.sums.size(), 0.0);
        m_groupSums.assign(def.groups.size(), std::vector<double>(def.sums.size(), 0.0));
        // A hint of -1 means no field position is cached yet; record lookups fill it in on first
        // use.
        m_sumHints.assign(def.sums.size(), -1);
        m_groupHints.assign(def.groups.size(), -1);
        // One hint vector per band, in band order, with one slot per item, so placeBand can index
        // them with the band's own index.
        for (const ReportBand &b : def.bands)
            m_hints.emplace_back(b.items.size(), -1);
    }

    ReportDocument run();
    int pages() const { return m_pageCount; }

private:
    const ReportRecord *nextRow();
    void flushPage();
    void resolvePageTexts(std::vector<ReportOp> &ops, int number, int total) const;

    QVariant fieldValue(const QString &name, const ReportRecord *row, int &hint) const;
    bool shows(const ReportBand &b, const ReportRecord *row) const;
    double heightOf(ReportBand::Kind kind, int group, const ReportRecord *row) const;
    // Places the bands of a kind that show; labels (advance false) leave the position alone.
    void place(ReportBand::Kind kind, int group, const ReportRecord *row, double dx = 0, bool advance = true);
    void addToSums(const ReportRecord &row);
    void placeBand(size_t index, const ReportRecord *row, double dx);
    void newPage();
    void endPage();
    void ensure(double height);
    QString groupKey(int level, const ReportRecord &row);

    const ReportDefinition &m_def;
    const ReportData &m_data;
    const Mode m_mode;
    const int m_total; // pages of the whole report, when streaming
    const ReportLayout::PageSink *m_sink;
    ReportDocument m_doc;
    std::vector<ReportOp> m_page; // the page being laid out
    int m_pageCount = 0;
    bool m_stopped = false;
    size_t m_nextBody = 0;
    bool m_bodyHasRows = false;
    const ReportRecord *m_titleRow = nullptr; // the first body row, which the title reads
    double m_pageHeight = 0;
    double m_y = 0;
    std::vector<double> m_running;
    std::vector<std::vector<double>> m_groupSums;
    std::vector<int> m_sumHints;
    std::vector<int> m_groupHints;
    std::vector<std::vector<int>> m_hints; // per band and item: cached field positions
    const ReportRecord *m_lastRow = nullptr;
    int m_activeGroup = -1; // the group level whose footer is being placed
    double m_footerHeight = 0;
};

// Returns an invalid QVariant when neither the row nor the first header or footer record has the
// field, and Format::apply receives that as it is.
QVariant Builder::fieldValue(const QString &name, const ReportRecord *row, int &hint) const
{
    // The current body row first, then the header and footer rows: their names never overlap.
    if (row) {
        QVariant v = row->value(name, hint);
        if (v.isValid())
            return v;
    }
    // Header and footer lookups share a throwaway hint, because one cached position could not fit
    // both records.
    int none = -1;
    for (const ReportTable *t : {&m_data.header, &m_data.footer}) {
        if (!t->empty()) {
            QVariant v = t->front().value(name, none);
            if (v.isValid())
                return v;
        }
    }
    return QVariant();
}

// Every condition must hold for the band to show; negate turns a condition around.
bool Builder::shows(const ReportBand &b, const ReportRecord *row) const
{
    for (const ReportCondition &c : b.when) {
        bool holds = true;
        if (c.kind == ReportCondition::Kind::TableHasRows) {
            // Table 1 is the body, 0 the header, and anything else the footer. The body is judged
            // by whether run read a first row, which covers both the row source and the in-memory
            // table.
            holds = c.table == 1 ? m_bodyHasRows : !(c.table == 0 ? m_data.header : m_data.footer).empty();
        } else if (c.kind == ReportCondition::Kind::FieldEquals) {
            int hint = -1;
            // Only the field's text is trimmed; the condition's value is compared as written.
            holds = fieldValue(c.field, row, hint).toString().trimmed() == c.value;
        }
        // A condition fails when its result equals negate: with negate false, a false result hides
        // the band.
        if (holds == c.negate)
            return false;
    }
    return true;
}

// Measures before placing, so callers can decide on a page break with the same conditions that
// place will apply.
double Builder::heightOf(ReportBand::Kind kind, int group, const ReportRecord *row) const
{
    double h = 0;
    for (const ReportBand &b : m_def.bands)
        if (b.kind == kind && b.group == group && shows(b, row))
            h += b.height;
    return h;
}

void Builder::placeBand(size_t index, const ReportRecord *row, double dx)
{
    if (m_mode == Mode::Count)
        return; // only the positions matter
    const ReportBand &band = m_def.bands[index];
    std::vector<int> &hints = m_hints[index];
    auto &ops = m_page;
    // dx moves a label sideways into its column; item positions are relative to the band's top
    // left corner.
    const double left = m_def.marginLeft + dx;
    for (size_t i = 0; i < band.items.size(); ++i) {
        const ReportItem &it = band.items[i];
        ReportOp op;
        op.font = it.font;
        op.align = it.align;
        op.pen = it.pen;
        op.rect = QRectF(left + it.x, m_y + it.y, it.w, it.h);
        switch (it.kind) {
        case ReportItem::Kind::Text:
            op.text = it.text;
            break;
        case ReportItem::Kind::Field:
            op.text = it.format.apply(fieldValue(it.text, row, hints[i]));
            break;
        case ReportItem::Kind::Sum: {
            // Inside a group footer a sum shows that group's total, everywhere else the running
            // total.
            const double v = m_activeGroup >= 0 ? m_groupSums[size_t(m_activeGroup)][size_t(it.sumIndex)]
                                                : m_running[size_t(it.sumIndex)];
            op.text = it.format.apply(v);
            break;
        }
        case ReportItem::Kind::Page:
            // Resolved once the number of pages is known.
            op.text = it.text;
            // A pen of -1 marks the operation for resolvePageTexts, which sets it back to 0 once
            // the numbers are in.
            op.pen = -1;
            break;
        case ReportItem::Kind::Line:
            op.kind = ReportOp::Kind::Line;
            // For lines, w and h give the end point's x and y rather than a size.
            op.rect = QRectF(QPointF(left + it.x, m_y + it.y), QPointF(left + it.w, m_y + it.h));
            break;
        case ReportItem::Kind::Box:
            op.kind = ReportOp::Kind::Box;
            break;
        }
        ops.push_back(std::move(op));
    }
}

void Builder::place(ReportBand::Kind kind, int group, const ReportRecord *row, double dx, bool advance)
{
    const double top = m_y;
    for (size_t i = 0; i < m_def.bands.size(); ++i) {
        const ReportBand &b = m_def.bands[i];
        if (b.kind != kind || b.group != group || !shows(b, row))
            continue;
        placeBand(i, row, dx);
        m_y += b.height;
    }
    if (!advance)
        m_y = top;
}

// The page footer sits at the bottom of the usable page, in the space that ensure keeps free.
void Builder::endPage()
{
    m_y = m_pageHeight - m_def.marginBottom - m_footerHeight;
    place(ReportBand::Kind::PageFooter, -1, m_lastRow);
}

// Fills "%1" with the page number and "%2" with the total: "Page %1 of %2" on page 3 of 7 reads
// "Page 3 of 7".
void Builder::resolvePageTexts(std::vector<ReportOp> &ops, int number, int total) const
{
    for (ReportOp &op : ops) {
        if (op.kind == ReportOp::Kind::Text && op.pen < 0) {
            op.text = QString(op.text).replace(QLatin1String("%1"), QString::number(number))
                          .replace(QLatin1String("%2"), QString::number(total));
            op.pen = 0;
        }
    }
}

// m_pageCount is 1-based, so the sink receives index m_pageCount - 1. A false answer sets
// m_stopped, which ends run's row loop, and any page laid out after that is dropped.
void Builder::flushPage()
{
    if (m_mode == Mode::Whole) {
        m_doc.pages.push_back(std::move(m_page));
    } else if (m_mode == Mode::Stream && !m_stopped) {
        resolvePageTexts(m_page, m_pageCount, m_total);
        m_stopped = !(*m_sink)(m_page, m_pageCount - 1);
    }
    m_page.clear();
}

void Builder::newPage()
{
    // Page bands show running totals, also when the break falls inside a group footer.
    const int group = m_activeGroup;
    m_activeGroup = -1;
    if (m_pageCount > 0) {
        endPage();
        flushPage();
    }
    ++m_pageCount;
    m_y = m_def.marginTop;
    // The title goes only on the first page, above the page header, and reads the first body row.
    if (m_pageCount == 1)
        place(ReportBand::Kind::Title, -1, m_titleRow);
    place(ReportBand::Kind::PageHeader, -1, m_lastRow);
    m_activeGroup = group;
}

const ReportRecord *Builder::nextRow()
{
    if (m_data.rows)
        return m_data.rows->next();
    return m_nextBody < m_data.body.size() ? &m_data.body[m_nextBody++] : nullptr;
}

// With a page height of 297, a bottom margin of 10 and a footer of 15, the limit is 272, so at y
// 265 a band of 10 moves to a new page. The small tolerance keeps rounding from forcing a break.
void Builder::ensure(double height)
{
    const double limit = m_pageHeight - m_def.marginBottom - m_footerHeight;
    // A band taller than a whole page still goes on a fresh page once, never in an endless loop.
    if (m_y + height > limit + 1e-9 && m_y > m_def.marginTop + 1e-9)
        newPage();
}

QString Builder::groupKey(int level, const ReportRecord &row)
{
    return row.value(m_def.groups[size_t(level)], m_groupHints[size_t(level)]).toString();
}

// Values that do not read as numbers are skipped. Each value goes into every group level's sums,
// and a level's sums restart when its header opens.
void Builder::addToSums(const ReportRecord &row)
{
    for (size_t s = 0; s < m_def.sums.size(); ++s) {
        double v = 0;
        if (ReportFormat::toNumber(row.value(m_def.sums[s], m_sumHints[s]), v)) {
            m_running[s] += v;
            for (auto &g : m_groupSums)
                g[s] += v;
        }
    }
}

ReportDocument Builder::run()
{
    // Rewinding lets the counting pass and the painting pass read the same rows.
    if (m_data.rows)
        m_data.rows->rewind();
    m_nextBody = 0;
    const ReportRecord *row = nextRow();
    m_bodyHasRows = row != nullptr;
    // The footer space is measured once, without a row, and reserved on every page.
    m_footerHeight = heightOf(ReportBand::Kind::PageFooter, -1, nullptr);
    m_titleRow = row;
    // The first page opens even without rows, so the title, the page header and the summary still
    // print.
    newPage();
    const int levels = int(m_def.groups.size());
    std::vector<QString> keys(static_cast<size_t>(levels));
    const bool labels = m_def.labelsAcross > 0;
    int column = 0;

    for (bool first = true; row && !m_stopped; first = false) {
        // With keys (A,X) followed by (A,Y), changed is 1. With (B,Y) next it is 0, and both
        // levels break even though the inner key repeats. On the first row every level opens.
        int changed = levels; // outermost level that breaks here
        for (int g = 0; g < levels; ++g) {
            QString k = groupKey(g, *row);
            if ((first || k != keys[size_t(g)]) && changed == levels)
                changed = g;
            keys[size_t(g)] = std::move(k);
        }
        // Broken groups close innermost first, with the previous row and that group's sums.
        if (!first) {
            for (int g = levels - 1; g >= changed; --g) {
                m_activeGroup = g;
                ensure(heightOf(ReportBand::Kind::GroupFooter, g, m_lastRow));
                place(ReportBand::Kind::GroupFooter, g, m_lastRow);
                m_activeGroup = -1;
            }
        }
        // The opening headers and the first body row are measured together, so a header never ends
        // a page alone.
        if (changed < levels) {
            // Keep a group header with the first row of its group.
            double h = heightOf(ReportBand::Kind::Body, -1, row);
            for (int g = changed; g < levels; ++g)
                h += heightOf(ReportBand::Kind::GroupHeader, g, row);
            ensure(h);
            for (int g = changed; g < levels; ++g) {
                std::fill(m_groupSums[size_t(g)].begin(), m_groupSums[size_t(g)].end(), 0.0);
                place(ReportBand::Kind::GroupHeader, g, row);
            }
        }
        // Labels fill labelsAcross columns before moving down one labelHeight. With 3 across, rows
        // 1 to 3 go to columns 0, 1 and 2 on the same line. Space is checked only at the start of
        // a line.
        if (labels) {
            const double h = m_def.labelHeight;
            if (column == 0)
                ensure(h);
            addToSums(*row);
            place(ReportBand::Kind::Body, -1, row, column * m_def.labelWidth, false);
            if (++column == m_def.labelsAcross) {
                column = 0;
                m_y += h;
            }
        } else {
            ensure(heightOf(ReportBand::Kind::Body, -1, row));
            addToSums(*row);
            place(ReportBand::Kind::Body, -1, row);
        }
        m_lastRow = row;
        row = nextRow();
    }
    // A partly filled last line of labels still takes its height.
    if (labels && column > 0)
        m_y += m_def.labelHeight;
    // At the end every open group closes, but only when at least one row was read.
    if (m_lastRow) {
        for (int g = levels - 1; g >= 0; --g) {
            m_activeGroup = g;
            ensure(heightOf(ReportBand::Kind::GroupFooter, g, m_lastRow));
            place(ReportBand::Kind::GroupFooter, g, m_lastRow);
            m_activeGroup = -1;
        }
    }
    ensure(heightOf(ReportBand::Kind::Summary, -1, m_lastRow));
    place(ReportBand::Kind::Summary, -1, m_lastRow);
    endPage();
    flushPage();

    // Only when all pages are kept can the page count be known before the texts are resolved.
    if (m_mode == Mode::Whole) {
        const int total = int(m_doc.pages.size());
        for (size_t p = 0; p < m_doc.pages.size(); ++p)
            resolvePageTexts(m_doc.pages[p], int(p) + 1, total);
    }
    return std::move(m_doc);
}

// Only page items that print the total need the counting pass.
bool printsPageCount(const ReportDefinition &def)
{
    for (const ReportBand &b : def.bands)
        for (const ReportItem &it : b.items)
            if (it.kind == ReportItem::Kind::Page && it.text.contains(QLatin1String("%2")))
                return true;
    return false;
}

} // namespace

ReportDocument ReportLayout::run(const ReportDefinition &def, const ReportData &data)
{
    return Builder(def, data, Mode::Whole).run();
}

int ReportLayout::stream(const ReportDefinition &def, const ReportData &data, const PageSink &page,
                         ReportDocument *frame)
{
    int total = 0;
    if (printsPageCount(def)) {
        Builder counter(def, data, Mode::Count);
        counter.run();
        total = counter.pages();
    }
    Builder painter(def, data, Mode::Stream, total, &page);
    // The painter's document holds the page settings and fonts; in streaming its pages stay empty.
    ReportDocument doc = painter.run();
    if (frame)
        *frame = std::move(doc);
    return painter.pages();
}
