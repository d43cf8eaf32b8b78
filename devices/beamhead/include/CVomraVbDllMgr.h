#pragma once

#include "BeamHeadGlobal.h"

#include "Dbxy2.h"
#include "marking_scan.h"

#include <cstdint>
#include <vector>

// Client of the marking server: creates the server object by its ProgID,
// packs polylines into automation arrays of doubles and calls the server's
// methods by slot. One client is made, used and dropped on one job thread.
//
// Each call returns true when it reached the server and the server's COM
// status was not negative; without a server object nothing is called.
class BEAMHEAD_EXPORT CVomraVbDllMgr
{
public:
    CVomraVbDllMgr();
    // Copies share the server object. Only the client that created it releases
    // it (ReleaseCom); a copy's ReleaseCom just lets go of its pointer.
    // Assignment lets go of this client's object first, unless the other
    // client shares it: then it stays, held as before.
    CVomraVbDllMgr(const CVomraVbDllMgr& other);
    CVomraVbDllMgr& operator=(const CVomraVbDllMgr& other);

    virtual bool Ini();

    bool VbIniCard(int16_t first, int16_t second);
    bool MarkingStart();
    bool MarkingStop();
    bool CallMarkingData(std::vector<std::vector<Dbxy2>>& polylines);
    bool CallMarkingDataInSemi(std::vector<std::vector<Dbxy2>>& polylines);
    bool CallMarkingEnd(int32_t first, int32_t second, int32_t third, int32_t fourth, int32_t fifth,
                        SAFEARRAY* data);

    marking_scan::_marking_scan_dll* GetCom() { return m_com; }
    bool IsCreated() const { return m_created != 0; }

    // A VT_R8 array three times the vector's length, the values from index 0.
    SAFEARRAY* CreatSafeArray(std::vector<double>& values);
    SAFEARRAY* CreatSafeArrayD(std::vector<double>& values);

    // The mean-point values of the semi data call: the number of non-empty
    // polylines, the mean point of each, and a closing 0.0.
    static std::vector<double> MeanPointValues(const std::vector<std::vector<Dbxy2>>& polylines);

    int GetFirstSetting() const { return m_firstSetting; }
    int GetSecondSetting() const { return m_secondSetting; }
    void SetSettings(int first, int second);

    // Ends this thread's use of the server: releases the object and balances
    // the thread's COM initialisation. Called by the job thread when its job is
    // over, since every job creates a new server object.
    void ReleaseCom();

private:
    SAFEARRAY* CreatSafeArray(std::vector<std::vector<Dbxy2>>& polylines);
    static long CalElementsCnt(const std::vector<std::vector<Dbxy2>>& polylines);
    static long CalElementsCnt(const std::vector<double>& values);
    static SAFEARRAY* BuildDoubleArray(const std::vector<double>& values, long elementCount);

    int32_t m_created;
    marking_scan::_marking_scan_dll* m_com;
    int m_firstSetting;
    int m_secondSetting;
    // Successful CoInitialize calls on this client's thread still to balance.
    int m_comInits;
    // This client created the server object and holds its reference.
    bool m_ownsCom;
};
