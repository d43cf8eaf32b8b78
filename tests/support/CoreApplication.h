// The Qt application object that Qt's process and SQL classes want, for
// test programs that do not make one themselves. A program that shows
// widgets makes its QApplication first (guitest::EnsureApplication).
#ifndef COREAPPLICATION_H
#define COREAPPLICATION_H

#include <QCoreApplication>

namespace testsupport {

inline void EnsureCoreApplication()
{
    if (QCoreApplication::instance())
        return;
    static int argc = 1;
    static char name[] = "ZazozarevTests";
    static char *argv[] = {name, nullptr};
    static QCoreApplication *app = new QCoreApplication(argc, argv);
    (void)app;
}

}  // namespace testsupport

#endif  // COREAPPLICATION_H
