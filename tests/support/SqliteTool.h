// The sqlite3 command-line tool as an independent client of the machine
// database, for fixtures that are not GoogleTest programs (a QTest program
// may use it too). hubtest::Sqlite wraps it with GoogleTest checks.
#ifndef SQLITETOOL_H
#define SQLITETOOL_H

#include <QString>

namespace sqlitetool {

struct Result
{
    bool ran = false;    // the tool started and finished in time
    int exitCode = -1;
    QString output;      // rows as "a|b|c" lines, trimmed
    QString errors;
    bool Ok() const { return ran && exitCode == 0 && errors.isEmpty(); }
};

// Runs sqlite3 on the file with the SQL on its standard input.
Result Run(const QString &dbFile, const QString &sql);

// The shipped schema of the machine database (ZZ_DATABASE_SCHEMA); empty
// when it cannot be read.
QString SchemaSql();

}  // namespace sqlitetool

#endif  // SQLITETOOL_H
