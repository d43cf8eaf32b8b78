/*
 * Keeps a copy of each callback the owner registers, replacing the earlier one. No lock is taken,
 * so register before other threads use the driver.
 */
#include "IGugaoDriver.h"

void IGugaoDriver::RegisterAxisMoveSafeCallBack(const std::function<bool(int, double)> &callback)
{
    MoveSafe = callback;
}

void IGugaoDriver::RegisterAxisPrevHomeCallBack(const std::function<bool(int)> &callback)
{
    PrevHome = callback;
}

void IGugaoDriver::RegisterAxisAfterHomeCallBack(const std::function<bool(int)> &callback)
{
    AfterHome = callback;
}

void IGugaoDriver::RegisterSetIoSageCallBack(const std::function<bool(int, unsigned char)> &callback)
{
    SetIoSafe = callback;
}
