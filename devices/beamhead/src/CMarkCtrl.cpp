#include "CMarkCtrl.h"

#include "CCh365Card.h"
#include "CVomraVbDllMgr.h"

#include <windows.h>

namespace {

const float kDefaultTenth = 100.0f;
const int kDefaultPassCount = 1;

// The server is always sent this value in the seventh position, whatever was
// configured.
const double kSentSeventh = 1.3673;
// The server needs this pause between taking the parameters and the start.
const DWORD kParameterSettleMs = 100;

const int16_t kCardInitFirst = 0;
const int16_t kCardInitSecond = 0;
const int32_t kEndValues[5] = {-1, 1, 8, 1, 0};

}

CMarkCtrl::CMarkCtrl()
    : m_busy(false),
      m_polylines(nullptr),
      m_seventh(0.0),
      m_tenth(kDefaultTenth),
      m_passCount(kDefaultPassCount),
      m_semiFirst(0),
      m_semiSecond(0),
      m_jobOk(false)
{
}

CMarkCtrl::~CMarkCtrl()
{
    if (m_thread.joinable())
        m_thread.join();
}

void CMarkCtrl::SetConfigMarkParam(double seventh, float workSpeed, float emptySpeed,
                                   int32_t openFrontDelay, int32_t openBackDelay,
                                   int32_t closeFrontDelay, int32_t closeBackDelay, int32_t drTime,
                                   float laserFreq, float laserPower, float tenth)
{
    m_seventh = seventh;
    m_param = MarkParam{workSpeed,      emptySpeed, openFrontDelay, openBackDelay, closeFrontDelay,
                        closeBackDelay, drTime,     laserFreq,      laserPower};
    m_tenth = tenth;
}

bool CMarkCtrl::StartMarkPci(std::vector<std::vector<Dbxy2>>& polylines)
{
    return RunJob(polylines, &CMarkCtrl::MarkPciThreadExt);
}

bool CMarkCtrl::StartMarkSemiVb(std::vector<std::vector<Dbxy2>>& polylines)
{
    return RunJob(polylines, &CMarkCtrl::MarkPciSemiThread);
}

bool CMarkCtrl::RunJob(std::vector<std::vector<Dbxy2>>& polylines, void (CMarkCtrl::*body)())
{
    // The card object has no lock: it is used here, before the job thread runs.
    // A missing card leaves the laser-enable output undriven; the job still runs.
    CCh365Card::getInstance()->InitCard();
    m_busy = true;
    m_jobOk = false;
    m_polylines = &polylines;
    m_thread = std::thread(body, this);
    m_thread.join();
    m_polylines = nullptr;
    return m_jobOk;
}

void CMarkCtrl::MarkPciThreadExt()
{
    RunOnServer(DataCall::Polylines, false);
}

void CMarkCtrl::MarkPciSemiThread()
{
    RunOnServer(DataCall::MeanPoints, true);
}

void CMarkCtrl::RunOnServer(DataCall dataCall, bool copySemiValues)
{
    // The client, and with it the server object, belongs to this thread: COM is
    // initialised here and every server call comes from here.
    CVomraVbDllMgr client;
    if (copySemiValues)
        client.SetSettings(m_semiFirst, m_semiSecond);

    bool ok = client.VbIniCard(kCardInitFirst, kCardInitSecond);
    // Without a server object there is nothing to call. A card that failed to
    // initialise, or parameters the server did not take, are not marked with.
    if (ok)
        ok = SetMarkParam(client);
    if (ok) {
        Sleep(kParameterSettleMs);
        // Once the start went out the server expects the end call, whatever
        // happens in between.
        ok = client.MarkingStart();
        for (int pass = 0; ok && pass < m_passCount; ++pass) {
            ok = dataCall == DataCall::Polylines ? client.CallMarkingData(*m_polylines)
                                                 : client.CallMarkingDataInSemi(*m_polylines);
        }
        const bool ended = client.CallMarkingEnd(kEndValues[0], kEndValues[1], kEndValues[2],
                                                 kEndValues[3], kEndValues[4], nullptr);
        ok = ok && ended;
    }
    m_jobOk = ok;
    m_busy = false;
    // Each job creates a new server object; this one is done with.
    client.ReleaseCom();
}

bool CMarkCtrl::SetMarkParam(CVomraVbDllMgr& client)
{
    m_seventh = kSentSeventh;
    marking_scan::_marking_scan_dll* server = client.GetCom();
    if (!server)
        return false;
    int16_t result = 0;
    // The server takes laser power before frequency and the dr time last.
    MarkParam& p = m_param;
    const HRESULT status = server->Marking_para(&p.workSpeed, &p.emptySpeed, &p.openFrontDelay,
                                                &p.openBackDelay, &p.closeFrontDelay, &p.closeBackDelay,
                                                &m_seventh, &p.laserPower, &p.laserFreq, &m_tenth,
                                                &p.drTime, &result);
    return SUCCEEDED(status);
}

void CMarkCtrl::OpenLaser(bool on)
{
    CCh365Card* card = CCh365Card::getInstance();
    card->InitCard();
    card->WritePortState(on);
}

void CMarkCtrl::SetSemiValues(int first, int second)
{
    m_semiFirst = first;
    m_semiSecond = second;
}
