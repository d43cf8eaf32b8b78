/*
 * Drives a laser source by text commands over a serial port and runs marking jobs through
 * CMarkCtrl. Each command opens the port, writes, waits for the reply and closes again, so the
 * port is not held between commands. Marking takes another path: SetMarkParam only stores values
 * in m_param, and RunJob hands them to a new CMarkCtrl, so the parameters must be set before a job
 * starts.
 */
#include "LayserManager.h"

#include "CCh365Card.h"
#include "CMarkCtrl.h"

#include <windows.h>

#include <cstdio>
#include <iterator>

namespace {

const int kDefaultBaudRate = 115200;
const char* const kSettingsSuffix = ",N,8,1";
const int kSynchronousMode = 0;
const DWORD kReadTimeoutMs = 500;
// The laser source answers within this time after a command.
const DWORD kReplyWaitMs = 500;
const char kCommandEnd = '\r';
const char kReplyLineFeed = '\n';

const char* const kInitCommands[] = {"GEXT:1", "G:1", "BEI:1", "ON"};
const char* const kUnInitCommands[] = {"G:0", "GEXT:0", "OFF"};
const char* const kEFreqPrefix = "EPRF:";
const char* const kQFreqPrefix = "Q:";

const float kDefaultTenth = 100.0f;

}

LayserManager::LayserManager()
    : m_port(DEFAULT_PORT),
      m_baudRate(kDefaultBaudRate),
      m_seventh(0.0),
      m_tenth(kDefaultTenth)
{
}

LayserManager::~LayserManager() = default;

void LayserManager::InitLaser()
{
    // Takes effect only when the card was opened earlier in the process.
    CCh365Card::getInstance()->WritePortState(false);
    // Four commands, each with a fixed wait of 500 ms, block the caller for about two seconds or
    // more.
    SendCommands(kInitCommands, std::size(kInitCommands));
    OpenLaser(false);
}

void LayserManager::UnInitLaser()
{
    SendCommands(kUnInitCommands, std::size(kUnInitCommands));
    // The card is not opened here; an unopened card ignores the write.
    CCh365Card::getInstance()->WritePortState(false);
}

void LayserManager::OpenLaser(bool on)
{
    CMarkCtrl mark;
    mark.OpenLaser(on);
}

void LayserManager::SendCommands(const char* const* commands, size_t count)
{
    // Every command goes out whatever the previous one got back.
    for (size_t i = 0; i < count; ++i) {
        // A fresh copy for each round, because SendCommand appends to the string it is given.
        std::string command = commands[i];
        SendCommand(command);
    }
}

bool LayserManager::SendCommand(std::string& command)
{
    // Changes the caller's string: sent a second time, it would end in two carriage returns.
    command += kCommandEnd;
    SetWorkMode(kSynchronousMode, kReadTimeoutMs);
    const std::string settings = std::to_string(m_baudRate) + kSettingsSuffix;
    // The opening's result is left alone: after a failed opening the write and
    // the read find the port closed and the exchange ends with an empty reply.
    Open(static_cast<DWORD>(m_port), settings.c_str());
    Write(command.c_str());
    Sleep(kReplyWaitMs);
    std::string reply = ReadStr();
    Close();
    return CheckResponse(reply);
}

bool LayserManager::CheckResponse(std::string& reply)
{
    // Success means that a line feed arrived; the words of the reply are not looked at, and a
    // reply cut off before the line feed fails.
    return !reply.empty() && reply.find(kReplyLineFeed) != std::string::npos;
}

void LayserManager::SendWithValue(const char* prefix, double value)
{
    char text[512];
    // %f writes six decimals, so 20.5 with the first prefix becomes EPRF:20.500000. Even the
    // largest double needs fewer than 330 characters, so the buffer holds it.
    std::snprintf(text, sizeof text, "%s%f", prefix, value);
    std::string command = text;
    SendCommand(command);
}

void LayserManager::SetEFreq(double frequency)
{
    SendWithValue(kEFreqPrefix, frequency);
}

void LayserManager::SetQFreq(double frequency)
{
    SendWithValue(kQFreqPrefix, frequency);
}

void LayserManager::SetMarkParam(float workSpeed, float emptySpeed, int32_t openFrontDelay,
                                 int32_t openBackDelay, int32_t closeFrontDelay,
                                 int32_t closeBackDelay, int32_t drTime, float laserFreq,
                                 float laserPower)
{
    // Positional initialisation: the values must stay in the field order of MarkParam, as swapped
    // neighbours of the same type would compile unnoticed.
    m_param = MarkParam{workSpeed,      emptySpeed, openFrontDelay, openBackDelay, closeFrontDelay,
                        closeBackDelay, drTime,     laserFreq,      laserPower};
}

bool LayserManager::StartMark(std::vector<std::vector<Dbxy2>>& polylines)
{
    return RunJob(polylines, JobKind::Polylines, 0, 0);
}

bool LayserManager::StartMarkSemi(std::vector<std::vector<Dbxy2>>& polylines)
{
    return RunJob(polylines, JobKind::MeanPoints, 0, 0);
}

bool LayserManager::TestMarkSemi(std::vector<std::vector<Dbxy2>>& polylines, int first, int second)
{
    return RunJob(polylines, JobKind::MeanPoints, first, second);
}

bool LayserManager::RunJob(std::vector<std::vector<Dbxy2>>& polylines, JobKind kind, int semiFirst,
                           int semiSecond)
{
    CMarkCtrl mark;
    // Must come before the start call below, since the object is new and keeps nothing from an
    // earlier job.
    mark.SetConfigMarkParam(m_seventh, m_param.workSpeed, m_param.emptySpeed, m_param.openFrontDelay,
                            m_param.openBackDelay, m_param.closeFrontDelay, m_param.closeBackDelay,
                            m_param.drTime, m_param.laserFreq, m_param.laserPower, m_tenth);
    mark.SetSemiValues(semiFirst, semiSecond);
    return kind == JobKind::Polylines ? mark.StartMarkPci(polylines) : mark.StartMarkSemiVb(polylines);
}
