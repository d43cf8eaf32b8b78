/*
 * Passes the parent to QObject, so a parent object deletes this one.
 */
#include "JelRobotExportManage.h"

JelRobotExportManage::JelRobotExportManage(QObject *parent) : QObject(parent) {}

JelRobotExportManage::~JelRobotExportManage() = default;
