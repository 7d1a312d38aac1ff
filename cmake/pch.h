// Precompiled for every library and test program: the headers nearly every file uses.
#pragma once
#ifdef __cplusplus
#include <memory>
#include <string>
#include <vector>
#include <functional>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QDate>
#include <QDateTime>
#include <QLocale>
#include <QObject>
#include <QWidget>
#endif
