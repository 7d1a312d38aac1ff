#pragma once
// Readable failure output for Qt strings and string lists.
#include "common/DbFixture.h" // PrintTo(QString)

#include <QStringList>
#include <ostream>

inline void PrintTo(const QStringList &l, std::ostream *os) { *os << '[' << l.join(QStringLiteral("|")).toStdString() << ']'; }
