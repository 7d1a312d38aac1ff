#pragma once
// Turns a field value into printed text with the format codes the report definitions use
// ("#,##0.00", "#0", "dd/mm/yyyy", ...) through the program's own formatting routines, so the
// separators are the program's Italian ones. Amounts are rounded to the format's decimals, halves
// away from zero.
#include <QString>
#include <QVariant>

class ReportFormat
{
public:
    ReportFormat() = default;
    explicit ReportFormat(const QString &code);

    // False when the code is neither a number nor a date format.
    bool isValid() const { return m_kind != Kind::Invalid; }
    QString apply(const QVariant &value) const;

    // A value read as a number: numbers as they are, texts in the user's or the C notation.
    static bool toNumber(const QVariant &value, double &out);

private:
    enum class Kind { None, Number, Date, Invalid };
    Kind m_kind = Kind::None;
    int m_decimals = 0;
    bool m_grouping = false;
    QString m_dateFormat; // in Qt's notation
};
