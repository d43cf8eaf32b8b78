#pragma once

#include "BeamHeadGlobal.h"

#include "Dbxy2.h"
#include "MarkParam.h"

#include <cstdint>
#include <thread>
#include <vector>

class CVomraVbDllMgr;

// One galvanometer marking job: holds the job's mark parameters, runs the whole
// exchange with the marking server on a job thread of its own and waits for
// that thread before the starting call returns.
class BEAMHEAD_EXPORT CMarkCtrl
{
public:
    CMarkCtrl();
    ~CMarkCtrl();
    CMarkCtrl(const CMarkCtrl&) = delete;
    CMarkCtrl& operator=(const CMarkCtrl&) = delete;

    void SetConfigMarkParam(double seventh, float workSpeed, float emptySpeed, int32_t openFrontDelay,
                            int32_t openBackDelay, int32_t closeFrontDelay, int32_t closeBackDelay,
                            int32_t drTime, float laserFreq, float laserPower, float tenth);

    // Both return whether the job went through: the server object was created
    // and no server call failed. Callers may ignore the result.
    bool StartMarkPci(std::vector<std::vector<Dbxy2>>& polylines);
    bool StartMarkSemiVb(std::vector<std::vector<Dbxy2>>& polylines);

    // The two job thread bodies.
    void MarkPciThreadExt();
    void MarkPciSemiThread();

    void OpenLaser(bool on);

    std::thread& GetThreadObj() { return m_thread; }
    bool IsBusy() const { return m_busy; }

    // The two values the semi job copies into the server client's settings.
    void SetSemiValues(int first, int second);

private:
    enum class DataCall { Polylines, MeanPoints };

    bool RunJob(std::vector<std::vector<Dbxy2>>& polylines, void (CMarkCtrl::*body)());
    void RunOnServer(DataCall dataCall, bool copySemiValues);
    bool SetMarkParam(CVomraVbDllMgr& client);

    bool m_busy;
    std::vector<std::vector<Dbxy2>>* m_polylines;
    std::thread m_thread;
    double m_seventh;
    MarkParam m_param;
    float m_tenth;
    int m_passCount;
    int m_semiFirst;
    int m_semiSecond;
    // Written by the job thread, read by the starter after the join.
    bool m_jobOk;
};
