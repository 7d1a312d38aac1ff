#pragma once
// What a report prints: the rows of its header, body and footer tables, free of any database.
// Field names are matched without regard to case, as the work tables' columns are.
#include <QString>
#include <QVariant>
#include <memory>
#include <utility>
#include <vector>

class ReportRecord
{
public:
    ReportRecord() = default;
    ReportRecord(std::initializer_list<std::pair<QString, QVariant>> fields);

    // Sets a field, keeping the order in which fields were first set.
    void set(const QString &name, const QVariant &value);
    // The field's value; an invalid QVariant (Null) when the record has no such field.
    QVariant value(const QString &name) const;
    // As value(), trying the position `hint` first and updating it: rows of one table share their
    // column order, so a cached position makes lookups along a table cheap.
    QVariant value(const QString &name, int &hint) const;

    int size() const { return int(m_fields.size()); }
    const std::pair<QString, QVariant> &at(int i) const { return m_fields[size_t(i)]; }
    // Replaces the value of the field at position i (a reader filling one record row after row).
    void setAt(int i, QVariant value) { m_fields[size_t(i)].second = std::move(value); }

private:
    std::vector<std::pair<QString, QVariant>> m_fields;
};

using ReportTable = std::vector<ReportRecord>;

// Body rows read one at a time, so that a report of any length is laid out and painted without
// holding its rows. Each pass starts again at the first row.
class ReportRows
{
public:
    virtual ~ReportRows() = default;
    virtual void rewind() = 0;
    // The pass's next row, nullptr at its end. A row stays valid until next() has been called
    // twice more (the layout compares each row with the one before).
    virtual const ReportRecord *next() = 0;
};

struct ReportData
{
    ReportTable header; // one row in practice
    ReportTable body;   // printed in this order, unless rows is set
    ReportTable footer; // zero or one row; a layout can depend on whether it has one
    std::shared_ptr<ReportRows> rows; // when set, the body rows in place of body
};
