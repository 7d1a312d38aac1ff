#include "output/ReportDocument.h"

#include <QFont>
#include <QFontMetricsF>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QPen>

QPageLayout ReportDocument::pageLayout() const
{
    return QPageLayout(QPageSize(pageSize), orientation, QMarginsF(0, 0, 0, 0), QPageLayout::Millimeter);
}

void ReportDocument::paintPage(QPainter &painter, int index) const
{
    QPaintDevice *dev = painter.device();
    const double sx = dev->logicalDpiX() / 25.4;
    const double sy = dev->logicalDpiY() / 25.4;
    // Fonts and their metrics are built once per page; point sizes follow the device's own dpi.
    std::vector<QFont> qfonts;
    std::vector<QFontMetricsF> metrics;
    qfonts.reserve(fonts.size());
    metrics.reserve(fonts.size());
    for (const ReportFont &f : fonts) {
        QFont q(f.family);
        q.setPointSizeF(f.size);
        q.setBold(f.bold);
        q.setItalic(f.italic);
        qfonts.push_back(q);
        metrics.emplace_back(q, dev);
    }
    int current = -1;
    QPen pen(Qt::black);
    painter.setPen(pen);
    for (const ReportOp &op : pages[size_t(index)]) {
        switch (op.kind) {
        case ReportOp::Kind::Text: {
            if (op.text.isEmpty())
                break;
            if (op.font != current) {
                painter.setFont(qfonts[size_t(op.font)]);
                current = op.font;
            }
            const QFontMetricsF &fm = metrics[size_t(op.font)];
            double x = op.rect.left() * sx;
            if (op.align & (Qt::AlignRight | Qt::AlignHCenter)) {
                const double free = op.rect.width() * sx - fm.horizontalAdvance(op.text);
                x += (op.align & Qt::AlignRight) ? free : free / 2;
            }
            painter.drawText(QPointF(x, op.rect.top() * sy + fm.ascent()), op.text);
            break;
        }
        case ReportOp::Kind::Line:
        case ReportOp::Kind::Box:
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

bool ReportDocument::paintAll(QPagedPaintDevice &device) const
{
    device.setPageLayout(pageLayout());
    QPainter painter;
    if (!painter.begin(&device))
        return false;
    for (int i = 0; i < int(pages.size()); ++i) {
        if (i > 0 && !device.newPage())
            return false;
        paintPage(painter, i);
    }
    return painter.end();
}
