#pragma once
// One field of a recordset: its name, type and size, and the value of the current record (or of
// the edit buffer during AddNew/Edit). A null QVariant is Null.
#include "dao/DaoFwd.h"

#include <QString>
#include <QVariant>

namespace dao {

class Field {
public:
    Field(Recordset* owner, int index) : m_rs(owner), m_index(index) {}

    const QString& Name() const;
    int Type() const;
    int Size() const;
    int Attributes() const;
    int OrdinalPosition() const { return m_index; }

    // Throws 3021 without a current record, 3167 on a deleted one.
    QVariant Value() const;
    // Throws 3020 outside AddNew/Edit; 3163 for text longer than the field; 3421/3349 for a value
    // the field's type cannot hold.
    void SetValue(const QVariant& value);
    void SetValue(QVariant&& value);  // the same, taking the value over
    Field& operator=(const QVariant& value)
    {
        SetValue(value);
        return *this;
    }
    Field& operator=(QVariant&& value)
    {
        SetValue(std::move(value));
        return *this;
    }
    bool IsNull() const { return Value().isNull(); }

private:
    Recordset* m_rs;
    int m_index;
};

}
