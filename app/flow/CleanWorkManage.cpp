/*
 * Constructs and destroys an otherwise empty QObject; no cleaning logic lives here.
 */
#include "CleanWorkManage.h"

CleanWorkManage::CleanWorkManage(QObject *parent)
    : QObject(parent)
{
}

CleanWorkManage::~CleanWorkManage() = default;
