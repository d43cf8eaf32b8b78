#include "ProgramDir.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

namespace {
const char kHomeVariable[] = "ZAZOZAREV_HOME";
}

QString ProgramDir::Path()
{
    // Read at every call: tests point it at a fresh directory per case.
    const QString home = qEnvironmentVariable(kHomeVariable);
    if (!home.isEmpty())
        return QDir::cleanPath(QDir(home).absolutePath());
    if (QCoreApplication::instance())
        return QCoreApplication::applicationDirPath();
    // Without an application object Qt answers an empty directory, which
    // would put every file under the file system's root.
    return QFileInfo(QStringLiteral("/proc/self/exe")).canonicalPath();
}

QString ProgramDir::FilePath(const QString &relative)
{
    return Path() + relative;
}
