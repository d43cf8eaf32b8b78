#pragma once

#include <mutex>
#include <vector>

#include "JelExcecute.h"
#include "RobotExport.h"

// The wafer kind; it selects the robot's bank. The type is fixed to int so
// that any kind a caller computes (the cassette check can give 3) is a valid
// value that TakeWafer can refuse.
enum JudgeCassMappingType : int
{
    IronRingWafer = 0, // wafer on an iron-ring frame: bank 0
    BareWafer = 1      // bare wafer: bank 1
};

enum eDealWaferType
{
    eTakeWafer = 0,
    ePutWafer = 1
};

// The wafer robot as the main program sees it. Every operation is synchronous;
// those that talk to the robot hold the object's lock from start to end, so that a bank switch and the
// station move that depends on it can never interleave with another thread's
// commands.
class ROBOT_EXPORT JelRobotExportManage
{
public:
    JelRobotExportManage();
    ~JelRobotExportManage();

    JelRobotExportManage(const JelRobotExportManage &) = delete;
    JelRobotExportManage &operator=(const JelRobotExportManage &) = delete;

    bool Initjel(int port, int baud);

    // Fills map with one entry per cassette slot, slot 1 first: 1 occupied,
    // 0 empty.
    bool MappingCass(int station, std::vector<char> &map);

    bool SwitchBank(int bank);
    bool CheckFinderExistWafer();

    // Moves the arm to the station in the bank of the wafer kind. The same
    // robot program takes and puts, so slot and deal do not reach the robot.
    bool TakeWafer(JudgeCassMappingType kind, int station, int slot, eDealWaferType deal);

    // Stores the robot's port number without touching the port.
    void SetPortNumber(int port);
    int GetPortNumber() const;

private:
    bool SwitchBankLocked(int bank);

    JelExcecute m_jel;
    mutable std::mutex m_mutex;
};
