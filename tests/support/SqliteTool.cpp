/*
 * Feeds SQL to a sqlite3 child process and collects its exit code and both output streams,
 * blocking until it ends or times out.
 */
#include "SqliteTool.h"

#include <QFile>
#include <QProcess>

namespace sqlitetool {

Result Run(const QString &dbFile, const QString &sql)
{
    Result result;
    QProcess process;
    process.start(QStringLiteral("sqlite3"), {QStringLiteral("-batch"), dbFile});
    if (!process.waitForStarted(10000)) {
        result.errors = QStringLiteral("sqlite3 did not start");
        return result;
    }
    process.write(sql.toUtf8());
    // Closing standard input signals end of file; without it sqlite3 would keep waiting for more
    // SQL until the timeout below.
    process.closeWriteChannel();
    result.ran = process.waitForFinished(30000);
    result.exitCode = process.exitCode();
    result.errors = QString::fromUtf8(process.readAllStandardError());
    result.output = QString::fromUtf8(process.readAllStandardOutput()).trimmed();
    return result;
}

QString SchemaSql()
{
    QFile file(QStringLiteral(ZZ_DATABASE_SCHEMA));
    if (!file.open(QIODevice::ReadOnly))
        return QString();
    return QString::fromUtf8(file.readAll());
}

}  // namespace sqlitetool
