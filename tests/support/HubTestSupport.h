// Helpers of the hub tests: a program directory of its own per test, made
// and read with the sqlite3 command-line tool, so the database class is
// checked against an independent client.
#ifndef HUBTESTSUPPORT_H
#define HUBTESTSUPPORT_H

#include "CoreApplication.h"
#include "SqliteTool.h"

#include <QDir>
#include <QString>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cstdlib>

namespace hubtest {

// Qt's process and SQL classes want an application object.
inline void EnsureApplication()
{
    testsupport::EnsureCoreApplication();
}

// Runs sqlite3 on the file with the given SQL on its standard input and
// returns what it printed (rows as "a|b|c" lines).
inline QString Sqlite(const QString &dbFile, const QString &sql)
{
    const sqlitetool::Result result = sqlitetool::Run(dbFile, sql);
    EXPECT_TRUE(result.ran) << "sqlite3 did not run: " << result.errors.toStdString();
    EXPECT_TRUE(result.errors.isEmpty()) << result.errors.toStdString();
    EXPECT_EQ(result.exitCode, 0);
    return result.output;
}

inline QString SchemaSql()
{
    const QString schema = sqlitetool::SchemaSql();
    EXPECT_FALSE(schema.isEmpty()) << ZZ_DATABASE_SCHEMA;
    return schema;
}

// A fresh program directory named by $ZAZOZAREV_HOME for one test.
class ProgramHome
{
public:
    ProgramHome()
    {
        EnsureApplication();
        EXPECT_TRUE(m_dir.isValid());
        qputenv("ZAZOZAREV_HOME", m_dir.path().toUtf8());
    }
    ~ProgramHome() { qunsetenv("ZAZOZAREV_HOME"); }

    QString Path() const { return m_dir.path(); }
    QString DatabaseDir() const { return m_dir.path() + QStringLiteral("/database"); }
    QString DatabaseFile() const { return DatabaseDir() + QStringLiteral("/Zazozarev.db"); }

    // The database file with the shipped tables, then `sql` on top.
    void MakeDatabase(const QString &sql = QString())
    {
        ASSERT_TRUE(QDir().mkpath(DatabaseDir()));
        Sqlite(DatabaseFile(), SchemaSql() + sql);
    }

    QString Query(const QString &sql) const { return Sqlite(DatabaseFile(), sql); }

private:
    QTemporaryDir m_dir;
};

}  // namespace hubtest

#endif  // HUBTESTSUPPORT_H
