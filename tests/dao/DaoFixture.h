#pragma once
// Databases in a temporary folder, made through the engine itself with plain DDL.
#include "dao/Database.h"
#include "dao/DaoError.h"
#include "dao/Recordset.h"
#include "dao/Workspace.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

class DaoFixture : public ::testing::Test {
protected:
    QTemporaryDir dir;
    WorkspacePtr ws = dao::Workspace::Create();

    QString path(const QString& name) const { return dir.filePath(name); }

    // Creates an empty database file and opens it in ws, running each statement given.
    DatabasePtr create(const QString& name, const QStringList& ddl = {})
    {
        QFile f(path(name));
        f.open(QIODevice::WriteOnly);
        f.close();
        DatabasePtr db = ws->OpenDatabase(path(name));
        for (const auto& sql : ddl)
            db->Execute(sql);
        return db;
    }

    // The engine error number thrown by f, or 0.
    template <class F>
    static int errorOf(F&& f)
    {
        try {
            f();
        } catch (const dao::Error& e) {
            return e.Number();
        }
        return 0;
    }
};
