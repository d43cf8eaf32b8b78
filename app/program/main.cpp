#include "Zazozarev.h"

#include <QApplication>

int main(int argc, char *argv[])
{
    QApplication application(argc, argv);
    Q_INIT_RESOURCE(Zazozarev);
    // Without the resource the program keeps Qt's default look.
    application.setStyleSheet(Zazozarev::ProgramStyleSheet());

    Zazozarev window;
    window.showMaximized();
    return application.exec();
}
