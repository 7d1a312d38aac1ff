#pragma once
// A laid-out report: its pages as lists of drawing steps in millimetres from the page's
// top-left corner, ready to be painted on a PDF file, a printer or a preview.
#include "output/ReportDefinition.h"

#include <QRectF>
#include <QString>
#include <memory>
#include <vector>

class QPainter;
class QPagedPaintDevice;

struct ReportOp
{
    enum class Kind { Text, Line, Box };
    Kind kind = Kind::Text;
    QRectF rect; // a line runs from rect.topLeft() to rect.bottomRight()
    QString text;
    int font = 0;
    int align = 0;
    double pen = 0;
};

// Paints pages of drawing steps with one painter, the fonts made once for its device.
class ReportPagePainter
{
public:
    ReportPagePainter(QPainter &painter, const std::vector<ReportFont> &fonts);
    ~ReportPagePainter();
    void paint(const std::vector<ReportOp> &ops);

private:
    struct Fonts;
    QPainter &m_painter;
    std::unique_ptr<Fonts> m_fonts;
};

class ReportDocument
{
public:
    QPageSize::PageSizeId pageSize = QPageSize::A4;
    QPageLayout::Orientation orientation = QPageLayout::Portrait;
    std::vector<ReportFont> fonts;
    std::vector<std::vector<ReportOp>> pages;

    QPageLayout pageLayout() const;
    static QPageLayout pageLayout(QPageSize::PageSizeId size, QPageLayout::Orientation orientation);
    // Paints page `index` on a painter whose device is page-sized (no margins of its own).
    void paintPage(QPainter &painter, int index) const;
    // Paints every page, starting a new device page between them.
    // False when the device could not be painted on.
    bool paintAll(QPagedPaintDevice &device) const;
};
