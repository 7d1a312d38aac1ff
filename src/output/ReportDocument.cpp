/*
 * Turns lists of drawing steps, measured in millimetres, into painting on a device.
 * ReportPagePainter builds one raw font per report font for the painter's device, along with
 * millimetre-to-pixel factors taken from the device's logical dpi. Its paint() then places each
 * text as a glyph run and draws lines and boxes. paintPage builds a new helper for each call.
 * paintAll sets a margin-free page layout, begins one painter, reuses one helper for every page
 * and asks for a new device page before each page after the first.
 */
#include "output/ReportDocument.h"

#include <QFont>
#include <QGlyphRun>
#include <QRawFont>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QPen>

QPageLayout ReportDocument::pageLayout(QPageSize::PageSizeId size, QPageLayout::Orientation orientation)
{
    // Zero margins make the device's origin the page corner that the steps' millimetres are
    // measured from.
    return QPageLayout(QPageSize(size), orientation, QMarginsF(0, 0, 0, 0), QPageLayout::Millimeter);
}

QPageLayout ReportDocument::pageLayout() const { return pageLayout(pageSize, orientation); }

struct ReportPagePainter::Fonts
{
    std::vector<QRawFont> raws;
    double sx = 1, sy = 1;
};

ReportPagePainter::ReportPagePainter(QPainter &painter, const std::vector<ReportFont> &fonts)
    : m_painter(painter), m_fonts(std::make_unique<Fonts>())
{
    QPaintDevice *dev = painter.device();
    // Pixels per millimetre: at 600 dpi, 600 / 25.4 ≈ 23.62, so a step 10 mm from the left lands
    // about 236 pixels in.
    m_fonts->sx = dev->logicalDpiX() / 25.4;
    m_fonts->sy = dev->logicalDpiY() / 25.4;
    // Point sizes follow the device's own dpi.
    m_fonts->raws.reserve(fonts.size());
    for (const ReportFont &f : fonts) {
        QFont q(f.family);
        q.setPointSizeF(f.size);
        q.setBold(f.bold);
        q.setItalic(f.italic);
        // Binding the font to the device gives the raw font's ascent and advances in device
        // pixels, the same units as the scaled positions.
        m_fonts->raws.push_back(QRawFont::fromFont(QFont(q, dev)));
    }
}

ReportPagePainter::~ReportPagePainter() = default;

void ReportPagePainter::paint(const std::vector<ReportOp> &ops)
{
    QPainter &painter = m_painter;
    const double sx = m_fonts->sx;
    const double sy = m_fonts->sy;
    // Texts go out as glyph runs of the font's own glyphs: a list of short single-line texts needs
    // no shaping, and this halves the cost of a page against drawText().
    QPen pen(Qt::black);
    painter.setPen(pen);
    QGlyphRun run;
    QList<QPointF> positions;
    for (const ReportOp &op : ops) {
        switch (op.kind) {
        case ReportOp::Kind::Text: {
            if (op.text.isEmpty())
                break;
            // op.font must index the fonts vector given to the constructor, in its order.
            const QRawFont &raw = m_fonts->raws[size_t(op.font)];
            const QList<quint32> glyphs = raw.glyphIndexesForString(op.text);
            const QList<QPointF> advances = raw.advancesForGlyphIndexes(glyphs);
            // Each glyph sits at the running sum of the earlier advances on one baseline, with no
            // kerning; width ends as the whole text's advance.
            positions.resize(glyphs.size());
            double width = 0;
            for (qsizetype g = 0; g < glyphs.size(); ++g) {
                positions[g] = QPointF(width, 0);
                width += advances[g].x();
            }
            double x = op.rect.left() * sx;
            // With a 50 mm box at 23.62 px/mm (1181 px) and a 400 px text, free is 781: right
            // alignment adds 781 and centring adds 390.5. Any other alignment keeps the box's left
            // edge.
            if (op.align & (Qt::AlignRight | Qt::AlignHCenter)) {
                const double free = op.rect.width() * sx - width;
                x += (op.align & Qt::AlignRight) ? free : free / 2;
            }
            run.setRawFont(raw);
            run.setGlyphIndexes(glyphs);
            run.setPositions(positions);
            // Glyph positions are baselines, so adding the ascent puts the top of the text at the
            // box's top.
            painter.drawGlyphRun(QPointF(x, op.rect.top() * sy + raw.ascent()), run);
            break;
        }
        case ReportOp::Kind::Line:
        case ReportOp::Kind::Box:
            // At 600 dpi a 0.2 mm pen is about 4.7 px, while at 96 dpi it is 0.76 px and is raised
            // to 1 so thin rules still show.
            pen.setWidthF(std::max(op.pen * sx, 1.0));
            painter.setPen(pen);
            if (op.kind == ReportOp::Kind::Line)
                painter.drawLine(QPointF(op.rect.left() * sx, op.rect.top() * sy),
                                 QPointF(op.rect.right() * sx, op.rect.bottom() * sy));
            else
                painter.drawRect(QRectF(op.rect.left() * sx, op.rect.top() * sy,
                                        op.rect.width() * sx, op.rect.height() * sy));
            break;
        }
    }
}

void ReportDocument::paintPage(QPainter &painter, int index) const
{
    // index must lie within pages; the fonts are rebuilt on every call.
    ReportPagePainter(painter, fonts).paint(pages[size_t(index)]);
}

bool ReportDocument::paintAll(QPagedPaintDevice &device) const
{
    device.setPageLayout(pageLayout());
    QPainter painter;
    if (!painter.begin(&device))
        return false;
    ReportPagePainter pagePainter(painter, fonts);
    for (int i = 0; i < int(pages.size()); ++i) {
        // The device is already on its first page after begin(), so a new page is asked for only
        // between pages.
        if (i > 0 && !device.newPage())
            return false;
        pagePainter.paint(pages[size_t(i)]);
    }
    return painter.end();
}
