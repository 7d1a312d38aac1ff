/*
 * Gives access to one column of the recordset that owns it: name, type, size and attributes come
 * from its column list by index, and value reads and writes go to the recordset.
 */
#include "dao/Field.h"

#include "dao/Recordset.h"

namespace dao {

const QString& Field::Name() const { return m_rs->m_columns[m_index].name; }
int Field::Type() const { return m_rs->m_columns[m_index].type; }
int Field::Size() const { return m_rs->m_columns[m_index].size; }
int Field::Attributes() const { return m_rs->m_columns[m_index].attributes; }

QVariant Field::Value() const
{
    m_rs->check();
    return m_rs->currentValue(m_index);
}

void Field::SetValue(const QVariant& value)
{
    m_rs->check();
    // setValue takes a modifiable value, so a const value is copied first.
    QVariant copy = value;
    m_rs->setValue(m_index, copy);
}

void Field::SetValue(QVariant&& value)
{
    m_rs->check();
    m_rs->setValue(m_index, value);
}

}
