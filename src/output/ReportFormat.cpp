/*
 * Reads a format code once and then uses it to turn field values into printed text. The
 * constructor picks a number, date or invalid kind from the code's characters, recording decimals
 * and grouping for numbers or a Qt date pattern for dates. toNumber reads numeric variants
 * directly and text in the program's locale, then the C locale. apply formats by kind: numbers
 * with grouping or fixed decimals, dates from date values or day numbers. Any other value is
 * printed plainly, with doubles shown without a trailing fraction when they are whole.
 */
#include "output/ReportFormat.h"

#include "platform/TraduzioniQt.h"
#include "shell/SubRoutines.h"

#include <QDate>
#include <QDateTime>
#include <QLocale>
#include <cmath>

namespace {
// Day numbers count from 30 December 1899, as the databases store dates.
const QDate kDayZero(1899, 12, 30);

QString plainNumber(double v)
{
    // Whole values below 1e15 print as integers, 1234.0 giving "1234"; others use the locale's
    // shortest digits with its decimal separator and no grouping.
    if (std::isfinite(v) && v == std::trunc(v) && std::fabs(v) < 1e15)
        return QString::number(qlonglong(v));
    QLocale loc = LocaleProgramma();
    loc.setNumberOptions(QLocale::OmitGroupSeparator);
    return loc.toString(v, 'f', QLocale::FloatingPointShortest);
}
} // namespace

ReportFormat::ReportFormat(const QString &code)
{
    const QString c = code.trimmed();
    if (c.isEmpty())
        return;
    // Any 'd' or 'y' makes a date code, and then only d, m, y and the separators are allowed:
    // "dd/mm/yyyy" passes, while "dd/mm hh" is invalid.
    if (c.contains(QLatin1Char('d'), Qt::CaseInsensitive) || c.contains(QLatin1Char('y'), Qt::CaseInsensitive)) {
        // Only day, month and year codes with separators: "mm" is the month here.
        for (QChar ch : c) {
            if (QString("dmyDMY/.- ").contains(ch))
                continue;
            m_kind = Kind::Invalid;
            return;
        }
        m_kind = Kind::Date;
        // Lowercase 'm' is minutes in Qt patterns, so "DD/MM/YY" becomes "dd/MM/yy".
        m_dateFormat = c.toLower().replace(QLatin1Char('m'), QLatin1Char('M'));
        return;
    }
    bool afterPoint = false;
    bool anyDigit = false;
    // "#,##0.00" gives grouping and 2 decimals. A ',' or a second '.' after the point, or any
    // other character, makes the code invalid.
    for (QChar ch : c) {
        if (ch == QLatin1Char('#') || ch == QLatin1Char('0')) {
            anyDigit = true;
            if (afterPoint)
                ++m_decimals;
        } else if (ch == QLatin1Char(',') && !afterPoint) {
            m_grouping = true;
        } else if (ch == QLatin1Char('.') && !afterPoint) {
            afterPoint = true;
        } else {
            m_kind = Kind::Invalid;
            return;
        }
    }
    // A code with no '#' or '0', such as ",", is invalid.
    m_kind = anyDigit ? Kind::Number : Kind::Invalid;
}

bool ReportFormat::toNumber(const QVariant &value, double &out)
{
    if (!value.isValid() || value.isNull())
        return false;
    switch (value.typeId()) {
    // Numeric types convert directly; a bool gives 1 or 0.
    case QMetaType::Double: case QMetaType::Float: case QMetaType::Int: case QMetaType::UInt:
    case QMetaType::LongLong: case QMetaType::ULongLong: case QMetaType::Long: case QMetaType::Short:
    case QMetaType::Bool:
        out = value.toDouble();
        return true;
    default:
        break;
    }
    const QString s = value.toString().trimmed();
    if (s.isEmpty())
        return false;
    bool ok = false;
    out = LocaleProgramma().toDouble(s, &ok);
    // Falling back to the C locale also reads text written with a '.' decimal point when the
    // program's locale uses another separator.
    if (!ok)
        out = QLocale::c().toDouble(s, &ok);
    return ok;
}

QString ReportFormat::apply(const QVariant &value) const
{
    // Null or invalid values print as empty text whatever the kind.
    if (!value.isValid() || value.isNull())
        return QString();
    switch (m_kind) {
    case Kind::Number: {
        double v = 0;
        if (!toNumber(value, v))
            return value.toString();
        return m_grouping ? FormattaNumero(v, m_decimals) : FormattaFisso(v, m_decimals);
    }
    case Kind::Date: {
        QDate d;
        if (value.typeId() == QMetaType::QDate)
            d = value.toDate();
        else if (value.typeId() == QMetaType::QDateTime)
            d = value.toDateTime().date();
        else if (double n = 0; value.typeId() != QMetaType::QString && toNumber(value, n)) {
            // Day 0 is the program's "no date".
            if (std::floor(n) == 0)
                return QString();
            // The fraction is dropped: 45000.75 counts as day 45000. A day that floors to 0 was
            // already returned empty above.
            d = kDayZero.addDays(qint64(std::floor(n)));
        }
        else
            return value.toString(); // a date already written as text prints as written
        return d.isValid() ? LocaleProgramma().toString(d, m_dateFormat) : QString();
    }
    default:
        break;
    }
    // Invalid codes and values of no matching kind end here: doubles through plainNumber,
    // everything else as its own text.
    if (value.typeId() == QMetaType::Double || value.typeId() == QMetaType::Float)
        return plainNumber(value.toDouble());
    return value.toString();
}
