/*
 * Fields live in a vector searched without regard to case. A name set twice keeps its first
 * position and takes the last value, so {{"A",1},{"a",2}} holds one field A = 2.
 */
#include "output/ReportData.h"

ReportRecord::ReportRecord(std::initializer_list<std::pair<QString, QVariant>> fields)
{
    for (const auto &f : fields)
        set(f.first, f.second);
}

void ReportRecord::set(const QString &name, const QVariant &value)
{
    for (auto &f : m_fields) {
        if (f.first.compare(name, Qt::CaseInsensitive) == 0) {
            f.second = value;
            return;
        }
    }
    m_fields.emplace_back(name, value);
}

QVariant ReportRecord::value(const QString &name) const
{
    int hint = -1;
    return value(name, hint);
}

QVariant ReportRecord::value(const QString &name, int &hint) const
{
    const int n = size();
    // A hint pointing at another field falls back to the full scan and is moved to the match; a
    // miss leaves the hint unchanged.
    if (hint >= 0 && hint < n && m_fields[size_t(hint)].first.compare(name, Qt::CaseInsensitive) == 0)
        return m_fields[size_t(hint)].second;
    for (int i = 0; i < n; ++i) {
        if (m_fields[size_t(i)].first.compare(name, Qt::CaseInsensitive) == 0) {
            hint = i;
            return m_fields[size_t(i)].second;
        }
    }
    return QVariant();
}
