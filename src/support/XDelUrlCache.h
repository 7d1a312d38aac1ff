#pragma once
// Pages and downloads are always fetched anew from the network (no internet cache is kept), so
// the deletion of cached entries has nothing to delete.
#include <QString>

inline void CancellaCacheUrl(const QString &) {}
