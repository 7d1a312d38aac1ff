#pragma once
// Field types of the engine and the conversions between program values (QVariant, a null
// QVariant being Null) and what SQLite stores. Columns are declared with these type names:
//   TEXT(n) text of n characters   LONGTEXT memo     TINYINT byte      SMALLINT 16-bit integer
//   INTEGER 32-bit integer         BIGINT            CURRENCY money    FLOAT single
//   DOUBLE                          DATETIME day number since 30/12/1899 (fraction = time of day)
//   BOOLEAN -1/0                    INTEGER PRIMARY KEY AUTOINCREMENT  autonumber
// Money is kept as REAL rounded to four decimals, so that SQL sums read plain numbers.
#include <QDate>
#include <QDateTime>
#include <QString>
#include <QVariant>

struct sqlite3_stmt;

namespace dao {

enum DataType {
    dbBoolean = 1,
    dbByte = 2,
    dbInteger = 3,
    dbLong = 4,
    dbCurrency = 5,
    dbSingle = 6,
    dbDouble = 7,
    dbDate = 8,
    dbBinary = 9,
    dbText = 10,
    dbLongBinary = 11,
    dbMemo = 12,
    dbBigInt = 16,
};

enum FieldAttribute { dbAutoIncrField = 16 };

enum RecordsetType { dbOpenTable = 1, dbOpenDynaset = 2, dbOpenSnapshot = 4, dbOpenForwardOnly = 8 };

struct ColumnInfo {
    QString name;
    QString declared;
    int type = dbText;
    int size = 0;        // characters for text, bytes for numbers, as the engine reported them
    int attributes = 0;  // dbAutoIncrField
    bool notNull = false;
};

// Type and size of a declared column type ("TEXT(20)", "CURRENCY", ...).
ColumnInfo columnFromDeclared(const QString& name, const QString& declared);

// A program value as a column of the given type holds it: QString for text (the caller checks
// sizes), int for byte/integer/long, qlonglong for BIGINT, double for money (rounded to four
// decimals), single, double and dates (day numbers), bool for BOOLEAN (bound as -1/0).
// Throws dao::Error 3421 (not convertible) or 3349 (out of range).
// Taken by value: a value handed over whole (a field's value copied into another field) moves
// into the buffer without a copy.
QVariant toStorage(const ColumnInfo& column, QVariant value);
// The value of a result column read as the column's type (Null as a null QVariant).
QVariant readColumn(sqlite3_stmt* stmt, int index, int type);
// The same into value, reusing the text it holds when nothing else shares it: reading row after
// row into one buffer then allocates nothing for texts that fit where the last row's were.
void readColumnInto(sqlite3_stmt* stmt, int index, int type, QVariant& value);
// Binds a program value: strings as text, numbers as numbers, QDate/QDateTime as day numbers,
// bool as -1/0, null as NULL.
void bindValue(sqlite3_stmt* stmt, int index, const QVariant& value);
// Binds a program value as bindValue does, a text as UTF-8 put into scratch, which the caller
// keeps unchanged until the statement has stepped: SQLite stores UTF-8, and converting here saves
// it converting UTF-16 and a copy of each text; scratch keeps its room for the next row.
void bindValue(sqlite3_stmt* stmt, int index, const QVariant& value, QByteArray& scratch);

// Day numbers: days since 30 December 1899, the fraction being the time of day.
double dayNumber(const QDate& date);
double dayNumber(const QDateTime& dateTime);
QDate dateFromDayNumber(double day);
QDateTime dateTimeFromDayNumber(double day);

}
