// A motion driver against the simulated controller, with its own day log.
#ifndef DRIVERFIXTURE_H
#define DRIVERFIXTURE_H

#include "CMotorDriver.h"
#include "DriverLog.h"
#include "LogDir.h"

#include <gts_sim.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

class DriverFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        gtssim::Reset();
        // Moves and homing of the simulated machine run 50 times faster.
        gtssim::SetTimeScale(50.0);
        ASSERT_FALSE(m_log.Path().empty());
        DriverLog::getInstance()->SetLogDir(m_log.Path());
    }
    void TearDown() override { gtssim::Reset(); }

    // Opens the card with the given axes and forgets the calls it took.
    void Open(std::vector<int> axes)
    {
        ASSERT_TRUE(m_drv.OpenCard(axes));
        gtssim::ClearJournal();
    }

    static MotorAttr Record(int axis, int pulsesPerMm = 1000, double acc = 1.0, double dec = 1.0, double vel = 50.0)
    {
        MotorAttr m;
        m.AxisId(axis);
        m.PulseTo1mm(pulsesPerMm);
        m.Acc(acc);
        m.Dec(dec);
        m.Vel(vel);
        return m;
    }

    static void Fail(const std::string &function, int axis = -1, int after = 0, int times = -1, int16_t status = -1)
    {
        gtssim::Fault f;
        f.function = function;
        f.axis = axis;
        f.after = after;
        f.times = times;
        f.status = status;
        gtssim::InjectFault(f);
    }

    static std::vector<gtssim::JournalEntry> Calls(const std::string &function)
    {
        return gtssim::JournalOf(function);
    }

    static std::vector<std::string> Args(const std::string &function)
    {
        std::vector<std::string> out;
        for (const auto &e : Calls(function))
            out.push_back(e.args);
        return out;
    }

    // "function(args)" of every call in order, repeats folded.
    static std::vector<std::string> Sequence()
    {
        std::vector<std::string> out;
        for (const auto &e : gtssim::Journal())
            out.push_back(e.function + "(" + e.args + ")");
        return out;
    }

    LogDir m_log;
    CMotorDriver m_drv;
};

#endif
