#pragma once
// A report definition: the parsed form of a ".rpt"/".rep" file (format described in
// reports/README.md). Positions and sizes are millimetres from the band's top-left corner.
#include "output/ReportFormat.h"

#include <QPageLayout>
#include <QPageSize>
#include <QString>
#include <stdexcept>
#include <vector>

// A definition that cannot be read; names the line when one is at fault.
class ReportError : public std::runtime_error
{
public:
    ReportError(const QString &message, int line = 0);
    int line() const { return m_line; }
    QString message() const { return QString::fromUtf8(what()); }

private:
    int m_line;
};

struct ReportFont
{
    QString name;
    QString family = QStringLiteral("DejaVu Sans");
    double size = 9;
    bool bold = false;
    bool italic = false;
};

struct ReportItem
{
    enum class Kind { Text, Field, Sum, Page, Line, Box };
    Kind kind = Kind::Text;
    double x = 0, y = 0, w = 0, h = 0; // a line runs from (x, y) to (w, h)
    QString text;                     // literal text, field name, or page-number pattern
    ReportFormat format;
    int align = 0;                    // Qt::AlignLeft / AlignRight / AlignHCenter
    int font = 0;                     // index into ReportDefinition::fonts
    double pen = 0.2;                 // line width of lines and boxes
    int sumIndex = -1;                // for sums: index into ReportDefinition::sums
    int line = 0;                     // of the definition, for messages
};

// A test that a band prints only when it holds: whether a table has rows, or a field's value.
struct ReportCondition
{
    enum class Kind { TableHasRows, FieldEquals };
    Kind kind = Kind::TableHasRows;
    bool negate = false;
    int table = 0; // 0 header, 1 body, 2 footer
    QString field;
    QString value;
};

struct ReportBand
{
    enum class Kind { Title, PageHeader, GroupHeader, Body, GroupFooter, Summary, PageFooter };
    Kind kind = Kind::Body;
    int group = -1; // level of a group band, 0 outermost
    double height = -1;
    std::vector<ReportCondition> when; // all must hold
    std::vector<ReportItem> items;
    int line = 0;
};

struct ReportDefinition
{
    QPageSize::PageSizeId pageSize = QPageSize::A4;
    QPageLayout::Orientation orientation = QPageLayout::Portrait;
    double marginLeft = 15, marginTop = 12, marginRight = 15, marginBottom = 12;
    std::vector<ReportFont> fonts{ReportFont{QStringLiteral("default")}};
    std::vector<ReportBand> bands;   // in file order
    std::vector<QString> groups;     // group fields, outermost first
    std::vector<QString> sums;       // summed body fields
    int labelsAcross = 0;            // 0: a list; otherwise labels in columns
    double labelWidth = 0, labelHeight = 0;
    QString bodyTable = QStringLiteral("PrtCorpo"); // work table of the body rows

    // Throws ReportError naming the line at fault; `source` names the file in messages.
    static ReportDefinition parse(const QString &text, const QString &source = QString());
    static ReportDefinition fromFile(const QString &path);
};
