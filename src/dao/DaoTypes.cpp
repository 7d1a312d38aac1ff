/*
 * Converts values between the program's types and SQLite storage. columnFromDeclared derives a
 * column's engine type and size from its declared SQL type. toStorage checks a value against that
 * type and converts it before a write, readColumn and readColumnInto read a column back as the
 * matching QVariant, and bindValue binds statement parameters. Dates are day numbers counted from
 * 30 December 1899, with the time as a fraction of a day, and true is stored as -1. readColumnInto
 * and the scratch form of bindValue reuse storage across rows and skip UTF-8 conversion when the
 * text is ASCII.
 */
#include "dao/DaoTypes.h"

#include "dao/DaoError.h"

#include <QRegularExpression>
#include <cmath>
#include <limits>
#include <sqlite3.h>

namespace dao {

namespace {
// Day number 0: 31 December 1899 is day 1 and 1 January 1900 is day 2.
const QDate kDayZero(1899, 12, 30);

struct Range {
    double low, high;
};
}

namespace {
// The n of "TEXT(n)", "VARCHAR(n)" or "CHAR(n)" (blanks allowed around the parts); -1 otherwise.
// Read by hand: every query recordset reads its columns' declared types.
int sizedTextLength(const QString& d)
{
    // i stays 0 when no prefix matches. The caller has already upper-cased the text, so "VARCHAR (
    // 50 )" gives 50, while "TEXT", "TEXT()" and "TEXT(50" give -1.
    qsizetype i = 0;
    for (const char* kind : {"TEXT", "VARCHAR", "CHAR"})
        if (d.startsWith(QLatin1String(kind))) {
            i = qsizetype(qstrlen(kind));
            break;
        }
    if (i == 0)
        return -1;
    const auto skipBlanks = [&] {
        while (i < d.size() && d.at(i).isSpace())
            ++i;
    };
    skipBlanks();
    if (i >= d.size() || d.at(i) != QLatin1Char('('))
        return -1;
    ++i;
    skipBlanks();
    const qsizetype digits = i;
    while (i < d.size() && d.at(i).isDigit())
        ++i;
    if (i == digits)
        return -1;
    const int n = d.mid(digits, i - digits).toInt();
    skipBlanks();
    return i < d.size() && d.at(i) == QLatin1Char(')') ? n : -1;
}
}

ColumnInfo columnFromDeclared(const QString& name, const QString& declared)
{
    ColumnInfo c;
    c.name = name;
    c.declared = declared;
    // The checks are prefix matches on the trimmed, upper-cased type. A plain TEXT without a size,
    // or a bare INT, reaches the last branch and becomes memo.
    const QString d = declared.trimmed().toUpper();
    if (const int size = sizedTextLength(d); size >= 0) {
        c.type = dbText;
        c.size = size;
    } else if (d.startsWith(QLatin1String("LONGTEXT")) || d.startsWith(QLatin1String("MEMO"))) {
        c.type = dbMemo;
    } else if (d.startsWith(QLatin1String("TINYINT"))) {
        c.type = dbByte; c.size = 1;
    } else if (d.startsWith(QLatin1String("SMALLINT"))) {
        c.type = dbInteger; c.size = 2;
    } else if (d.startsWith(QLatin1String("BIGINT"))) {
        c.type = dbBigInt; c.size = 8;
    } else if (d.startsWith(QLatin1String("INTEGER"))) {
        c.type = dbLong; c.size = 4;
    } else if (d.startsWith(QLatin1String("CURRENCY"))) {
        c.type = dbCurrency; c.size = 8;
    } else if (d.startsWith(QLatin1String("FLOAT"))) {
        c.type = dbSingle; c.size = 4;
    } else if (d.startsWith(QLatin1String("DOUBLE")) || d.startsWith(QLatin1String("REAL"))) {
        c.type = dbDouble; c.size = 8;
    } else if (d.startsWith(QLatin1String("DATETIME"))) {
        c.type = dbDate; c.size = 8;
    } else if (d.startsWith(QLatin1String("BOOLEAN"))) {
        c.type = dbBoolean; c.size = 1;
    } else if (d.startsWith(QLatin1String("BLOB"))) {
        c.type = dbLongBinary;
    } else {
        // Undeclared or unknown types (results of expressions) are treated as long text.
        c.type = dbMemo;
    }
    return c;
}

double dayNumber(const QDate& date)
{
    return double(kDayZero.daysTo(date));
}

double dayNumber(const QDateTime& dt)
{
    const QTime t = dt.time();
    // The time is a fraction of a day, so noon on 1 January 1900 is 2.5.
    return dayNumber(dt.date()) + t.msecsSinceStartOfDay() / 86400000.0;
}

QDate dateFromDayNumber(double day)
{
    // Rounding down keeps the date for any time of day. Negative values move back a day: -0.5
    // gives day -1, which is 29 December 1899.
    return kDayZero.addDays(qint64(std::floor(day)));
}

QDateTime dateTimeFromDayNumber(double day)
{
    const double whole = std::floor(day);
    // The fraction is rounded to whole milliseconds, so 2.5 gives 1 January 1900 at 12:00. If a
    // fraction rounds up to a full day, addMSecs carries it to midnight of the next day.
    const qint64 ms = qint64(std::llround((day - whole) * 86400000.0));
    return QDateTime(kDayZero.addDays(qint64(whole)), QTime(0, 0)).addMSecs(ms);
}

namespace {
double numberOf(const QVariant& v, const ColumnInfo& c)
{
    switch (v.typeId()) {
    case QMetaType::Double: return *static_cast<const double*>(v.constData());
    case QMetaType::Int: return *static_cast<const int*>(v.constData());
    case QMetaType::QDate: return dayNumber(v.toDate());
    case QMetaType::QDateTime: return dayNumber(v.toDateTime());
    case QMetaType::Bool: return v.toBool() ? -1.0 : 0.0;
    default: break;
    }
    bool ok = false;
    double d = 0;
    if (v.typeId() == QMetaType::QString) {
        const QString s = v.toString().trimmed();
        d = s.toDouble(&ok);
    } else {
        d = v.toDouble(&ok);
    }
    if (!ok || !std::isfinite(d))
        raise(errConversion);
    return d;
}

QVariant integral(const QVariant& v, const ColumnInfo& c, double low, double high)
{
    qlonglong n;
    if (v.typeId() == QMetaType::Int) {
        n = *static_cast<const int*>(v.constData());
    } else if (v.typeId() == QMetaType::LongLong) {
        n = *static_cast<const qlonglong*>(v.constData());
    } else {
        // Fractions round half to even, as the engine rounds values stored into integer fields.
        const double d = std::nearbyint(numberOf(v, c));
        if (d < low || d > high)
            raise(errNumericOverflow, c.name);
        n = qlonglong(d);
    }
    // This check also catches Int and LongLong inputs that were taken as they are. For example,
    // 300 written to a dbByte column raises errNumericOverflow naming the column.
    if (n < low || n > high)
        raise(errNumericOverflow, c.name);
    // Only dbBigInt keeps a qlonglong; the narrower ranges all fit in int.
    return c.type == dbBigInt ? QVariant(n) : QVariant(int(n));
}
}

QVariant toStorage(const ColumnInfo& c, QVariant v)
{
    // A non-string null becomes an empty QVariant, which binds as SQL NULL. A string is never
    // turned into a null here.
    if (v.isNull() && v.typeId() != QMetaType::QString)
        return QVariant();
    switch (c.type) {
    case dbText:
    case dbMemo: {
        if (v.typeId() == QMetaType::QString)
            return v;
        if (v.typeId() == QMetaType::Bool)
            return v.toBool() ? QStringLiteral("-1") : QStringLiteral("0");
        return v.toString();
    }
    case dbBoolean:
        if (v.typeId() == QMetaType::Bool)
            return v;
        if (v.typeId() == QMetaType::QString) {
            const QString s = v.toString().trimmed();
            // Accepts "true" or "false" in any case. Other text is parsed as a number and is true
            // when nonzero, so text like "yes" raises errConversion.
            if (s.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0) return true;
            if (s.compare(QLatin1String("false"), Qt::CaseInsensitive) == 0) return false;
        }
        return numberOf(v, c) != 0;
    case dbByte: return integral(v, c, 0, 255);
    case dbInteger: return integral(v, c, -32768, 32767);
    case dbLong: return integral(v, c, -2147483648.0, 2147483647.0);
    // These bounds are doubles slightly inside the qlonglong range, so the cast after the check
    // stays in range.
    case dbBigInt: return integral(v, c, -9.2e18, 9.2e18);
    case dbCurrency: {
        const double d = numberOf(v, c);
        // Values are rounded to four decimals, half away from zero, so 1.23456 becomes 1.2346.
        if (std::fabs(d) > 922337203685477.0)
            raise(errNumericOverflow, c.name);
        return std::round(d * 10000.0) / 10000.0;
    }
    case dbSingle: {
        const double d = numberOf(v, c);
        if (std::fabs(d) > double(std::numeric_limits<float>::max()))
            raise(errNumericOverflow, c.name);
        // The value goes through float so that what is stored has single precision: 0.1 is stored
        // as 0.100000001490116...
        return double(float(d));
    }
    case dbDouble:
    // Dates come in as day numbers through numberOf.
    case dbDate: return numberOf(v, c);
    default: return v;
    }
}

// type is the column's engine type, not SQLite's storage class. NULL gives an empty QVariant for
// every type. Columns with no known type fall to the default branch and are read by their storage
// class.
QVariant readColumn(sqlite3_stmt* s, int i, int type)
{
    const int st = sqlite3_column_type(s, i);
    if (st == SQLITE_NULL)
        return QVariant();
    switch (type) {
    case dbText:
    case dbMemo: {
        const auto* p = reinterpret_cast<const char*>(sqlite3_column_text(s, i));
        return QString::fromUtf8(p, sqlite3_column_bytes(s, i));
    }
    case dbBoolean: return sqlite3_column_int64(s, i) != 0;
    case dbByte:
    case dbInteger:
    case dbLong: return int(sqlite3_column_int64(s, i));
    case dbBigInt: return qlonglong(sqlite3_column_int64(s, i));
    case dbCurrency:
    case dbSingle:
    case dbDouble:
    case dbDate: return sqlite3_column_double(s, i);
    default:
        switch (st) {
        case SQLITE_INTEGER: return qlonglong(sqlite3_column_int64(s, i));
        case SQLITE_FLOAT: return sqlite3_column_double(s, i);
        case SQLITE_BLOB:
            return QByteArray(static_cast<const char*>(sqlite3_column_blob(s, i)), sqlite3_column_bytes(s, i));
        default: {
            const auto* p = reinterpret_cast<const char*>(sqlite3_column_text(s, i));
            return QString::fromUtf8(p, sqlite3_column_bytes(s, i));
        }
        }
    }
}

namespace {
bool isAscii(const char* p, qsizetype n)
{
    // ORs every unit together; the result stays below 0x80 only if no unit has a bit above 7 set.
    // Empty input counts as ASCII.
    unsigned char any = 0;
    for (qsizetype k = 0; k < n; ++k)
        any |= static_cast<unsigned char>(p[k]);
    return any < 0x80;
}

bool isAscii(const char16_t* p, qsizetype n)
{
    char16_t any = 0;
    for (qsizetype k = 0; k < n; ++k)
        any |= p[k];
    return any < 0x80;
}
}

// Reuses v from the previous row. An int or double is overwritten in place when v already holds
// that kind. A string is overwritten in place when v's QString is not shared and the bytes are
// ASCII. Boolean and dbBigInt values always go through readColumn.
void readColumnInto(sqlite3_stmt* s, int i, int type, QVariant& v)
{
    if (type != dbText && type != dbMemo) {
        // A number goes where the last row's number of the same kind was.
        const int held = v.typeId();
        const bool whole = type == dbByte || type == dbInteger || type == dbLong;
        const bool real = type == dbCurrency || type == dbSingle || type == dbDouble || type == dbDate;
        if (((whole && held == QMetaType::Int) || (real && held == QMetaType::Double)) && sqlite3_column_type(s, i) != SQLITE_NULL) {
            if (whole)
                *static_cast<int*>(v.data()) = int(sqlite3_column_int64(s, i));
            else
                *static_cast<double*>(v.data()) = sqlite3_column_double(s, i);
            return;
        }
        v = readColumn(s, i, type);
        return;
    }
    const auto* p = reinterpret_cast<const char*>(sqlite3_column_text(s, i));
    // A null text pointer for a column that is not NULL is read as empty text.
    if (!p) {
        if (sqlite3_column_type(s, i) == SQLITE_NULL) {
            v = QVariant();
            return;
        }
        p = "";
    }
    const qsizetype n = sqlite3_column_bytes(s, i);
    auto* text = v.typeId() == QMetaType::QString ? static_cast<QString*>(v.data()) : nullptr;
    // isDetached means no other QString shares the buffer, so writing through data() cannot change
    // another copy. ASCII bytes map one to one onto UTF-16 units, so no decoding is needed.
    if (text && text->isDetached() && isAscii(p, n)) {
        text->resize(n);
        char16_t* out = reinterpret_cast<char16_t*>(text->data());
        for (qsizetype k = 0; k < n; ++k)
            out[k] = static_cast<unsigned char>(p[k]);
    } else if (text) {
        *text = QString::fromUtf8(p, n);
    } else {
        v = QString::fromUtf8(p, n);
    }
}

// Binds with SQLITE_STATIC, so SQLite does not copy the text. scratch must stay unchanged until
// the statement has finished using that parameter.
void bindValue(sqlite3_stmt* s, int i, const QVariant& v, QByteArray& scratch)
{
    if (v.typeId() != QMetaType::QString) {
        bindValue(s, i, v);
        return;
    }
    const auto* text = static_cast<const QString*>(v.constData());
    const auto* p = reinterpret_cast<const char16_t*>(text->constData());
    const qsizetype n = text->size();
    // ASCII UTF-16 units narrow one to one to UTF-8 bytes; any other text is fully encoded.
    if (isAscii(p, n)) {
        scratch.resize(n);
        char* out = scratch.data();
        for (qsizetype k = 0; k < n; ++k)
            out[k] = char(p[k]);
    } else {
        scratch = text->toUtf8();
    }
    sqlite3_bind_text64(s, i, scratch.constData(), sqlite3_uint64(scratch.size()), SQLITE_STATIC, SQLITE_UTF8);
}

void bindValue(sqlite3_stmt* s, int i, const QVariant& v)
{
    const int type = v.typeId();
    // Non-string nulls bind SQL NULL. Strings always bind as text.
    if (type != QMetaType::QString && v.isNull()) {
        sqlite3_bind_null(s, i);
        return;
    }
    switch (type) {
    case QMetaType::Bool: sqlite3_bind_int(s, i, v.toBool() ? -1 : 0); break;
    // The types the engine's own reads and writes hold, taken without a conversion.
    case QMetaType::Int: sqlite3_bind_int64(s, i, *static_cast<const int*>(v.constData())); break;
    case QMetaType::LongLong: sqlite3_bind_int64(s, i, *static_cast<const qlonglong*>(v.constData())); break;
    case QMetaType::Double: sqlite3_bind_double(s, i, *static_cast<const double*>(v.constData())); break;
    case QMetaType::UInt:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::UChar:
    case QMetaType::Char:
    case QMetaType::SChar:
    case QMetaType::Long: sqlite3_bind_int64(s, i, v.toLongLong()); break;
    case QMetaType::ULong:
    // Values above the qint64 maximum wrap to negative numbers in the cast.
    case QMetaType::ULongLong: sqlite3_bind_int64(s, i, qint64(v.toULongLong())); break;
    case QMetaType::Float: sqlite3_bind_double(s, i, v.toDouble()); break;
    case QMetaType::QDate: sqlite3_bind_double(s, i, dayNumber(v.toDate())); break;
    case QMetaType::QDateTime: sqlite3_bind_double(s, i, dayNumber(v.toDateTime())); break;
    case QMetaType::QByteArray: {
        const QByteArray b = v.toByteArray();
        // SQLITE_TRANSIENT makes SQLite copy the bytes, because b is destroyed when this case
        // ends.
        sqlite3_bind_blob64(s, i, b.constData(), sqlite3_uint64(b.size()), SQLITE_TRANSIENT);
        break;
    }
    default: {
        const QByteArray u = v.toString().toUtf8();
        // The text is copied for the same reason, since u is local to this case.
        sqlite3_bind_text64(s, i, u.constData(), sqlite3_uint64(u.size()), SQLITE_TRANSIENT, SQLITE_UTF8);
        break;
    }
    }
}

}
