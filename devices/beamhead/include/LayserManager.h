#pragma once

#include "BeamHeadGlobal.h"

#include "CCommMgr.h"
#include "Dbxy2.h"
#include "MarkParam.h"

#include <atomic>
#include <cstdint>
#include <string>
#include <vector>

// Everything the main program does with the laser: starts and stops the laser
// source over its serial port with short ASCII commands, holds the mark
// parameters of the next job and runs marking jobs through the marking server.
// Every operation runs on the calling thread and returns when its work is done.
class BEAMHEAD_EXPORT LayserManager : public CCommMgr
{
public:
    static constexpr int DEFAULT_PORT = 1;

    LayserManager();
    ~LayserManager();

    // The serial port of the laser source, a setting of the installation; no I/O.
    // It may be set from another thread while a command runs: that command
    // keeps the port it opened, the next one takes the new number.
    void SetPortNumber(int port) { m_port = port; }
    int GetPortNumber() const { return m_port; }

    void InitLaser();
    void UnInitLaser();
    void OpenLaser(bool on);

    // One exchange: the command gets a carriage return appended (the caller's
    // text is changed); true when the reply holds a line feed.
    bool SendCommand(std::string& command);
    bool CheckResponse(std::string& reply);

    void SetEFreq(double frequency);
    void SetQFreq(double frequency);

    void SetMarkParam(float workSpeed, float emptySpeed, int32_t openFrontDelay, int32_t openBackDelay,
                      int32_t closeFrontDelay, int32_t closeBackDelay, int32_t drTime, float laserFreq,
                      float laserPower);

    // Each returns whether the job went through (server created, no call failed).
    bool StartMark(std::vector<std::vector<Dbxy2>>& polylines);
    bool StartMarkSemi(std::vector<std::vector<Dbxy2>>& polylines);
    bool TestMarkSemi(std::vector<std::vector<Dbxy2>>& polylines, int first, int second);

private:
    enum class JobKind { Polylines, MeanPoints };
    bool RunJob(std::vector<std::vector<Dbxy2>>& polylines, JobKind kind, int semiFirst, int semiSecond);
    void SendCommands(const char* const* commands, size_t count);
    void SendWithValue(const char* prefix, double value);

    std::atomic<int> m_port;
    int m_baudRate;
    // Handed to every job first; the job sends a fixed value in its place.
    double m_seventh;
    MarkParam m_param;
    // Handed to every job last; no operation changes it.
    float m_tenth;
};
