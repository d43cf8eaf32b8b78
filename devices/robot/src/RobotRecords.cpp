/*
 * Defines how the shared robot records start out, copy and move. The types that hold a point
 * inherit its uneven treatment of z: constructing from another record flattens the point,
 * assigning keeps it whole. The command record moves its strings and copies its numbers, and its
 * two variant members exist only in one layout, so each member list repeats the same #ifndef.
 */
#include "RobotRecords.h"

#include <utility>

inline namespace ROBOT_RECORDS_LAYOUT {

CPointXYZ::CPointXYZ() : x(0.0), y(0.0), z(0.0) {}

// Copying (1, 2, 3) yields (1, 2, 0).
CPointXYZ::CPointXYZ(const CPointXYZ &other) : x(other.x), y(other.y), z(0.0) {}

CPointXYZ &CPointXYZ::operator=(const CPointXYZ &other)
{
    x = other.x;
    y = other.y;
    z = other.z;
    return *this;
}

CDataPoint::CDataPoint() : point(), flag(false) {}

CDataPoint::CDataPoint(const CDataPoint &other) : point(other.point), flag(other.flag) {}

// CPointXYZ has no move constructor, so moving also goes through its copy constructor and sets z
// to zero.
CDataPoint::CDataPoint(CDataPoint &&other) : point(other.point), flag(other.flag) {}

CDataPoint &CDataPoint::operator=(const CDataPoint &other)
{
    // Uses the point's assignment, so z survives here, unlike in the constructors above.
    point = other.point;
    flag = other.flag;
    return *this;
}

CDataPoint &CDataPoint::operator=(CDataPoint &&other)
{
    point = other.point;
    flag = other.flag;
    return *this;
}

CFontSizeScale::CFontSizeScale() : text(L"A"), scale()
{
    scale.x = 1.0;
    scale.y = 1.0;
}

CFontSizeScale::CFontSizeScale(const CFontSizeScale &other) : text(other.text), scale(other.scale) {}

CFontSizeScale::CFontSizeScale(CFontSizeScale &&other) : text(std::move(other.text)), scale(other.scale) {}

CFontSizeScale &CFontSizeScale::operator=(const CFontSizeScale &other)
{
    text = other.text;
    scale = other.scale;
    return *this;
}

CFontSizeScale &CFontSizeScale::operator=(CFontSizeScale &&other)
{
    text = std::move(other.text);
    scale = other.scale;
    return *this;
}

CFontSizeScale::~CFontSizeScale() = default;

// The strings start empty. A time-out of 1 second and wait mode 0 hold until something fills the
// record; variant starts at -1, which tells an unset bank from bank 0.
CRobotCmdInfo::CRobotCmdInfo()
    : cmdType(0), fromStation(0), toStation(0), position(0), slot(0), timeout(1), selector(0), waitMode(0)
#ifndef ROBOT_RECORDS_ARMPORT_LAYOUT
      , variant(-1), secondVariant(0)
#endif
{
}

// A new field must be added here, in the move constructor and in the move assignment; the copy
// assignment picks it up through them.
CRobotCmdInfo::CRobotCmdInfo(const CRobotCmdInfo &other)
    : cmdType(other.cmdType), fromStation(other.fromStation), toStation(other.toStation),
      position(other.position), slot(other.slot), parameter(other.parameter), command(other.command),
      error(other.error), reply(other.reply), timeout(other.timeout), selector(other.selector),
      waitMode(other.waitMode)
#ifndef ROBOT_RECORDS_ARMPORT_LAYOUT
      , variant(other.variant), secondVariant(other.secondVariant)
#endif
{
}

CRobotCmdInfo::CRobotCmdInfo(CRobotCmdInfo &&other)
    : cmdType(other.cmdType), fromStation(other.fromStation), toStation(other.toStation),
      position(other.position), slot(other.slot), parameter(std::move(other.parameter)),
      command(std::move(other.command)), error(std::move(other.error)), reply(std::move(other.reply)),
      timeout(other.timeout), selector(other.selector), waitMode(other.waitMode)
#ifndef ROBOT_RECORDS_ARMPORT_LAYOUT
      , variant(other.variant), secondVariant(other.secondVariant)
#endif
{
}

CRobotCmdInfo &CRobotCmdInfo::operator=(const CRobotCmdInfo &other)
{
    if (this != &other) {
        // Copies first, then moves the copy in, so a string copy that throws leaves this record
        // unchanged. The std::move selects the other overload, which keeps this from calling
        // itself.
        CRobotCmdInfo copy(other);
        *this = std::move(copy);
    }
    return *this;
}

CRobotCmdInfo &CRobotCmdInfo::operator=(CRobotCmdInfo &&other)
{
    // Moving a string onto itself would leave its content unspecified.
    if (this == &other)
        return *this;
    cmdType = other.cmdType;
    fromStation = other.fromStation;
    toStation = other.toStation;
    position = other.position;
    slot = other.slot;
    parameter = std::move(other.parameter);
    command = std::move(other.command);
    error = std::move(other.error);
    reply = std::move(other.reply);
    timeout = other.timeout;
    selector = other.selector;
    waitMode = other.waitMode;
#ifndef ROBOT_RECORDS_ARMPORT_LAYOUT
    variant = other.variant;
    secondVariant = other.secondVariant;
#endif
    return *this;
}

CRobotCmdInfo::~CRobotCmdInfo() = default;

} // inline namespace ROBOT_RECORDS_LAYOUT
