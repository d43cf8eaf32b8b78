#pragma once

#include <QObject>

// Empty Qt object of the robot facade library. It shares its name with the
// robot service's class but nothing else, so the library exports nothing.
class JelRobotExportManage : public QObject
{
    Q_OBJECT

public:
    explicit JelRobotExportManage(QObject *parent = nullptr);
    ~JelRobotExportManage() override;
};
