#pragma once
// What a report prints: the rows of its header, body and footer tables, free of any database.
// Field names are matched without regard to case, as the work tables' columns are.
#include <QString>
#include <QVariant>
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

private:
    std::vector<std::pair<QString, QVariant>> m_fields;
};

using ReportTable = std::vector<ReportRecord>;

struct ReportData
{
    ReportTable header; // one row in practice
    ReportTable body;   // printed in this order
    ReportTable footer; // zero or one row; a layout can depend on whether it has one
};
