#include "Zazozarev.h"

#include <QApplication>
#include <QFile>
#include <QString>

int main(int argc, char *argv[])
{
    QApplication application(argc, argv);
    Q_INIT_RESOURCE(Zazozarev);

    QFile styleSheet(QStringLiteral(":/Zazozarev/style/global.qss"));
    if (styleSheet.open(QIODevice::ReadOnly)) {
        application.setStyleSheet(QString::fromUtf8(styleSheet.readAll()));
        styleSheet.close();
    }

    Zazozarev window;
    window.showMaximized();
    return application.exec();
}
