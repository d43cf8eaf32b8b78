/*
 * Gives the process flow static access to the I/O points and the axes. Each call fetches the
 * motion driver afresh from GlobalObjCenter, so no pointer is kept here. A read of 0 can therefore
 * be a real value or a missing driver, and HasDriver tells the two apart.
 */
#include "MachineIo.h"

#include "GlobalDefine.h"
#include "GlobalObjCenter.h"

#include "CMotorDriver.h"

namespace {

CMotorDriver *Driver()
{
    return GlobalObjCenter::getInstance()->m_gugaoCardManage.GetDriver();
}

}  // namespace

bool MachineIo::HasDriver()
{
    return Driver() != nullptr;
}

int MachineIo::WriteOutput(uint16_t bit, int value)
{
    CMotorDriver *driver = Driver();
    if (!driver)
        return 1;
    return driver->WriteIO(static_cast<int16_t>(IO_STATION), static_cast<int16_t>(bit),
                           static_cast<unsigned char>(value));
}

int MachineIo::ReadInput(uint16_t bit)
{
    CMotorDriver *driver = Driver();
    if (!driver)
        return 0;
    return driver->ReadDi(static_cast<int16_t>(IO_STATION), static_cast<int16_t>(bit));
}

int16_t MachineIo::ReadAnalog(uint16_t channel)
{
    CMotorDriver *driver = Driver();
    if (!driver)
        return 0;
    return driver->ReadDo(static_cast<int16_t>(IO_STATION), static_cast<int16_t>(channel));
}

double MachineIo::AxisPosition(int axis)
{
    CMotorDriver *driver = Driver();
    return driver ? driver->GetCurPos(axis) : 0.0;
}

bool MachineIo::IsAxisMoving(int axis)
{
    CMotorDriver *driver = Driver();
    return driver && driver->IsMoveing(axis);
}

bool MachineIo::WaitAxisStopped(int axis)
{
    CMotorDriver *driver = Driver();
    // The driver's 0 for success becomes true; a missing driver gives false, so it cannot pass for
    // a stopped axis.
    return driver && driver->WaitMoveEnd(axis) == 0;
}

int MachineIo::PulsesPerMm(int axis)
{
    CMotorDriver *driver = Driver();
    // A caller that divides by this value must first rule out the 0.
    return driver ? driver->QueryMotor(axis).PulseTo1mm() : 0;
}

void MachineIo::StopAllAxes()
{
    if (CMotorDriver *driver = Driver())
        driver->StopAllAxisMotion();
}
