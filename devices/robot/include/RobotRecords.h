#pragma once

// Plain records shared by the robot libraries. Each library compiles its own
// copy and keeps it inside (static code, not exported), and so does every
// program that uses the records: ArmPort builds with
// ROBOT_RECORDS_ARMPORT_LAYOUT, which gives its robot command record the older
// layout without the two variant members. The two layouts must never be passed
// from one library to the other.
//
// Each layout's records live in an inline namespace of their own, so that the
// two are distinct types to the linker as well: a program holding both
// libraries (a tool, a test) can never bind a record of one layout to the
// other's constructor, which would write past the smaller record.

#include <string>

#include "CString.h"
#include "GlobalVariableType.h"

#ifdef ROBOT_RECORDS_ARMPORT_LAYOUT
#define ROBOT_RECORDS_LAYOUT armport_layout
#else
#define ROBOT_RECORDS_LAYOUT armservice_layout
#endif

inline namespace ROBOT_RECORDS_LAYOUT {

// A point of three coordinates. Copy construction deliberately drops z while
// assignment keeps it: callers that copy a point into a new object get a plane
// point, which is what the vision offset and the font scale expect.
class CPointXYZ
{
public:
    CPointXYZ();
    CPointXYZ(const CPointXYZ &other);
    CPointXYZ &operator=(const CPointXYZ &other);

    double x;
    double y;
    double z;
};

class CDataPoint
{
public:
    CDataPoint();
    CDataPoint(const CDataPoint &other);
    CDataPoint(CDataPoint &&other);
    CDataPoint &operator=(const CDataPoint &other);
    CDataPoint &operator=(CDataPoint &&other);

    CPointXYZ point;
    bool flag;
};

class CFontSizeScale
{
public:
    CFontSizeScale();
    CFontSizeScale(const CFontSizeScale &other);
    CFontSizeScale(CFontSizeScale &&other);
    CFontSizeScale &operator=(const CFontSizeScale &other);
    CFontSizeScale &operator=(CFontSizeScale &&other);
    ~CFontSizeScale();

    CString text;
    CPointXYZ scale;
};

// Working record of a robot command: the caller fills the type and the
// arguments the type reads, the engine fills the command text, the wait mode
// and the time-out from its command table and leaves the reply and any failure
// text here.
class CRobotCmdInfo
{
public:
    CRobotCmdInfo();
    CRobotCmdInfo(const CRobotCmdInfo &other);
    CRobotCmdInfo(CRobotCmdInfo &&other);
    CRobotCmdInfo &operator=(const CRobotCmdInfo &other);
    CRobotCmdInfo &operator=(CRobotCmdInfo &&other);
    ~CRobotCmdInfo();

    int cmdType;
    int fromStation;    // station kind a transfer starts from (older driver)
    int toStation;      // station kind a transfer ends at (older driver)
    int position;       // station number, or first operation argument
    int slot;           // cassette slot; the bank of the older driver's bank switch
    std::string parameter; // "up" or "down" for the finder check
    std::string command;   // command text without its line end
    std::string error;     // failure text left by the engine
    std::string reply;     // reply kept by the wait modes that keep one
    int timeout;        // reply time-out in seconds
    int selector;       // variant of the mapping commands
    int waitMode;       // 0 none, 1 reply holding ">", 2 echo, 3 pause and one read
#ifndef ROBOT_RECORDS_ARMPORT_LAYOUT
    int variant;        // bank of the bank switch; first variant of types 36, 37
    int secondVariant;  // second variant of types 36, 37
#endif
};

} // inline namespace ROBOT_RECORDS_LAYOUT
