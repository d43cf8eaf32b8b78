// Wire facts of the motion controller as the driver uses them: the core,
// the status bits, the drive modes and the fixed timing of the card
// operations. Kept in one place for the card driver and the axis-table
// driver.
#ifndef GUGAOCONST_H
#define GUGAOCONST_H

#include <chrono>
#include <cstdint>

namespace gugao {

constexpr int16_t kCore = 1;
constexpr int16_t kOpenChannel = 5;
constexpr int16_t kOpenParam = 1;
constexpr int16_t kGLinkCard = 0;
constexpr const char *kConfigFileName = "gtn_core1.cfg";

// Axis status word (GTN_GetSts).
constexpr int32_t kStsAlarm = 0x2;
constexpr int32_t kStsFollowError = 0x10;
constexpr int32_t kStsPositiveLimit = 0x20;
constexpr int32_t kStsNegativeLimit = 0x40;
constexpr int32_t kStsSmoothStop = 0x80;
constexpr int32_t kStsEmergencyStop = 0x100;
constexpr int32_t kStsServoOn = 0x200;
constexpr int32_t kStsMoving = 0x400;

// Drive modes of operation and homing status.
constexpr int16_t kModeHoming = 6;
constexpr int16_t kModeMove = 8;
constexpr uint16_t kHomingFinished = 3;
constexpr uint16_t kHomingInProgress = 0;
constexpr int16_t kDefaultHomingMethod = 1;

// Card opening.
constexpr int kReadyPolls = 20;
constexpr int kEnableTries = 6;
constexpr int16_t kClearAxisCount = 10;
constexpr std::chrono::milliseconds kReadyPollPause{500};
constexpr std::chrono::milliseconds kAfterZeroPause{500};
constexpr std::chrono::milliseconds kAfterAxisOnPause{300};
constexpr std::chrono::milliseconds kAxisOnFailedPause{1000};
constexpr std::chrono::milliseconds kAfterEnablePause{50};
constexpr std::chrono::milliseconds kAxisOffPause{50};

// Moves.
constexpr int16_t kSmoothTime = 50;
constexpr std::chrono::milliseconds kAfterSetPosPause{100};
constexpr std::chrono::milliseconds kAfterUpdatePause{100};
// The move wait counts as if each pass took 25 ms, up to 12,000,000: the
// 480,000th pass gives up.
constexpr long kWaitPassStep = 25;
constexpr long kWaitPassLimit = 12000000;
constexpr std::chrono::microseconds kDefaultMoveWaitPause{1000};

// Homing.
constexpr std::chrono::milliseconds kHomeWatchPause{200};
constexpr std::chrono::milliseconds kDefaultHomingTimeout{120000};
constexpr int kHomingWatchFinished = 0;
constexpr int kHomingWatchFailed = 1;
constexpr int kHomingWatchGivenUp = 2;

// Every axis of the core, and the option bit of every axis: an immediate stop.
constexpr int32_t kAllAxes = -1;
constexpr int32_t kAllOptions = -1;

inline int32_t AxisMask(int axis)
{
    return static_cast<int32_t>(1u << (axis - 1));
}

} // namespace gugao

#endif
