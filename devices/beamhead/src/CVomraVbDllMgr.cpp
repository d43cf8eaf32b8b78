/*
 * Drives the marking server over COM for one job. VbIniCard creates the server object through Ini
 * when there is none yet, and until then the other server calls return false. The data calls
 * flatten polylines into a list of doubles, copy it into a SAFEARRAY whose length is computed
 * separately, and destroy the array once the server returns. Success means a non-negative HRESULT;
 * the result value each server method writes does not affect it. ReleaseCom comes last, on the
 * thread that ran Ini, and leaves the client ready to create a new object.
 */
#include "CVomraVbDllMgr.h"

#include "CardLog.h"

#include <string>

namespace {

const wchar_t* const kServerProgId = L"marking_scan.marking_scan_dll";
const int kLogLevel = 0;
const int kFirstSettingDefault = 40;
const int kSecondSettingDefault = 60;

const ULONG kInitArrayElements = 5;
const int16_t kInitThird = 0;
const int16_t kInitFourth = 1;
const int16_t kInitFifth = 0;
const int16_t kInitSeventh = 0;
const int32_t kDataValue = 60;
const int32_t kSemiFirstValue = 20;
const int32_t kSemiSecondValue = 0;
const double kArrayTerminator = 0.0;
// The mean-point array is sized at three elements per value.
const long kSemiElementsPerValue = 3;

void cardLog(const std::string& text)
{
    CardLog::getInstance()->WriteLog(kLogLevel, text);
}

}

CVomraVbDllMgr::CVomraVbDllMgr()
    : m_created(0),
      m_com(nullptr),
      m_firstSetting(kFirstSettingDefault),
      m_secondSetting(kSecondSettingDefault),
      m_comInits(0),
      m_ownsCom(false)
{
}

// The copy borrows the pointer without AddRef, so it is usable only until the creating client
// releases the object. It starts with no COM initialisations to balance, because those stay with
// the client that made them.
CVomraVbDllMgr::CVomraVbDllMgr(const CVomraVbDllMgr& other)
    : m_created(other.m_created),
      m_com(other.m_com),
      m_firstSetting(other.m_firstSetting),
      m_secondSetting(other.m_secondSetting),
      m_comInits(0),
      m_ownsCom(false)
{
}

// Neither ownership nor the initialisation count is taken from the other client. After switching
// to a different object this client only borrows it.
CVomraVbDllMgr& CVomraVbDllMgr::operator=(const CVomraVbDllMgr& other)
{
    if (this != &other) {
        // A copy of this client shares its server object: letting go of it
        // here would leave both holding a released object. Keep it, and the
        // hold on it, when it is the one being assigned.
        if (!(m_com && other.m_com == m_com))
            ReleaseCom();
        m_created = other.m_created;
        m_com = other.m_com;
        m_firstSetting = other.m_firstSetting;
        m_secondSetting = other.m_secondSetting;
    }
    return *this;
}

bool CVomraVbDllMgr::Ini()
{
    // S_FALSE, meaning COM was already initialised on this thread, also counts as success and
    // needs its own CoUninitialize. A failed call must not be balanced, so it is not counted.
    if (SUCCEEDED(CoInitialize(nullptr)))
        ++m_comInits;
    CLSID clsid{};
    CLSIDFromProgID(kServerProgId, &clsid);
    void* object = nullptr;
    const HRESULT status = CoCreateInstance(clsid, nullptr, CLSCTX_INPROC_SERVER,
                                            marking_scan::IID__marking_scan_dll, &object);
    if (FAILED(status) || !object) {
        m_com = nullptr;
        cardLog("mark dll com is error");
        return false;
    }
    m_com = static_cast<marking_scan::_marking_scan_dll*>(object);
    m_ownsCom = true;
    m_created = 1;
    cardLog("mark dll com is ok");
    return true;
}

bool CVomraVbDllMgr::VbIniCard(int16_t first, int16_t second)
{
    // Prevents a second server object while one is held. A failed Ini leaves m_created at 0, so
    // the next call tries again.
    if (m_created == 0)
        Ini();
    if (!m_com)
        return false;
    // SafeArrayCreate clears its memory, so the server receives five zero bytes.
    SAFEARRAYBOUND bound{kInitArrayElements, 0};
    SAFEARRAY* initData = SafeArrayCreate(VT_UI1, 1, &bound);
    int16_t third = kInitThird;
    int16_t fourth = kInitFourth;
    int16_t fifth = kInitFifth;
    int16_t seventh = kInitSeventh;
    int16_t result = 0;
    const HRESULT status =
        m_com->Marking_init_pci(&first, &second, &third, &fourth, &fifth, &initData, &seventh, &result);
    // The server's own result is only logged; the caller learns just the COM status.
    cardLog("Marking_init_pci is " + std::to_string(result));
    SafeArrayDestroy(initData);
    return SUCCEEDED(status);
}

bool CVomraVbDllMgr::MarkingStart()
{
    if (!m_com)
        return false;
    int16_t result = 0;
    return SUCCEEDED(m_com->Marking_start(&result));
}

bool CVomraVbDllMgr::MarkingStop()
{
    if (!m_com)
        return false;
    int16_t result = 0;
    return SUCCEEDED(m_com->Marking_stop(&result));
}

bool CVomraVbDllMgr::CallMarkingData(std::vector<std::vector<Dbxy2>>& polylines)
{
    if (!m_com)
        return false;
    SAFEARRAY* data = CreatSafeArray(polylines);
    if (!data)
        return false;
    int16_t result = 0;
    const HRESULT status = m_com->Marking_data(&data, kDataValue, &result);
    SafeArrayDestroy(data);
    return SUCCEEDED(status);
}

bool CVomraVbDllMgr::CallMarkingDataInSemi(std::vector<std::vector<Dbxy2>>& polylines)
{
    if (!m_com)
        return false;
    std::vector<double> values = MeanPointValues(polylines);
    SAFEARRAY* data = CreatSafeArrayD(values);
    if (!data)
        return false;
    int32_t result = 0;
    const HRESULT status = m_com->Marking_data_semi(&data, kSemiFirstValue, kSemiSecondValue, &result);
    SafeArrayDestroy(data);
    return SUCCEEDED(status);
}

// The server gets the address of the local pointer, so a null array still arrives as a valid
// SAFEARRAY**. Unlike the data calls, this one does not destroy the array, which stays with the
// caller.
bool CVomraVbDllMgr::CallMarkingEnd(int32_t first, int32_t second, int32_t third, int32_t fourth,
                                    int32_t fifth, SAFEARRAY* data)
{
    if (!m_com)
        return false;
    int16_t result = 0;
    return SUCCEEDED(m_com->Marking_end(&first, &second, &third, &fourth, &fifth, &data, &result));
}

SAFEARRAY* CVomraVbDllMgr::CreatSafeArray(std::vector<double>& values)
{
    return BuildDoubleArray(values, CalElementsCnt(values));
}

SAFEARRAY* CVomraVbDllMgr::CreatSafeArrayD(std::vector<double>& values)
{
    return BuildDoubleArray(values, CalElementsCnt(values));
}

// Each polyline becomes its point count followed by its x, y pairs, and one terminator closes the
// list. For {(1,2),(3,4)} and {(5,6)} the values are 2, 1, 2, 3, 4, 1, 5, 6, 0.
SAFEARRAY* CVomraVbDllMgr::CreatSafeArray(std::vector<std::vector<Dbxy2>>& polylines)
{
    // Empty polylines take no values but still count in the element count; their
    // elements stay 0.0 behind the terminator.
    std::vector<double> values;
    for (const auto& polyline : polylines) {
        if (polyline.empty())
            continue;
        values.push_back(static_cast<double>(polyline.size()));
        for (const auto& point : polyline) {
            values.push_back(point.x);
            values.push_back(point.y);
        }
    }
    values.push_back(kArrayTerminator);
    return BuildDoubleArray(values, CalElementsCnt(polylines));
}

long CVomraVbDllMgr::CalElementsCnt(const std::vector<std::vector<Dbxy2>>& polylines)
{
    // Starts at 1 for the terminator. Polylines of two and one points give 1 + 5 + 3 = 9, exactly
    // the values packed; an empty polyline would add one spare element.
    long count = 1;
    for (const auto& polyline : polylines)
        count += 1 + 2 * static_cast<long>(polyline.size());
    return count;
}

long CVomraVbDllMgr::CalElementsCnt(const std::vector<double>& values)
{
    // Two polylines give six mean-point values, hence 18 elements, of which the last 12 stay 0.0.
    return kSemiElementsPerValue * static_cast<long>(values.size());
}

// elementCount must be at least values.size(), since SafeArrayPutElement rejects an index outside
// the bounds and the whole array is then dropped. On success the caller owns the array and has to
// destroy it.
SAFEARRAY* CVomraVbDllMgr::BuildDoubleArray(const std::vector<double>& values, long elementCount)
{
    SAFEARRAYBOUND bound{static_cast<ULONG>(elementCount), 0};
    SAFEARRAY* array = SafeArrayCreate(VT_R8, 1, &bound);
    if (!array)
        return nullptr;
    for (size_t i = 0; i < values.size(); ++i) {
        LONG index = static_cast<LONG>(i);
        double value = values[i];
        if (FAILED(SafeArrayPutElement(array, &index, &value))) {
            SafeArrayDestroy(array);
            return nullptr;
        }
    }
    return array;
}

std::vector<double> CVomraVbDllMgr::MeanPointValues(const std::vector<std::vector<Dbxy2>>& polylines)
{
    std::vector<double> values;
    // Holds the place of the polyline count, which is known only after the loop has skipped the
    // empty ones. With no usable polyline the result is just 0.0, 0.0.
    values.push_back(0.0);
    long counted = 0;
    for (const auto& polyline : polylines) {
        // An empty polyline has no first point to start from; it is left out.
        if (polyline.empty())
            continue;
        const Dbxy2& first = polyline.front();
        double sumX = first.x;
        double sumY = first.y;
        long count = 1;
        // Points equal to the first, wherever they stand, are counted once.
        for (const auto& point : polyline) {
            // Keeps a closing point from weighting the mean. The square (0,0), (4,0), (4,4),
            // (0,4), (0,0) sums to 8 and 8 over 4 points, giving (2,2); counting the repeat would
            // give 1.6.
            if (point == first)
                continue;
            sumX += point.x;
            sumY += point.y;
            ++count;
        }
        values.push_back(sumX / count);
        values.push_back(sumY / count);
        ++counted;
    }
    values[0] = static_cast<double>(counted);
    values.push_back(kArrayTerminator);
    return values;
}

void CVomraVbDllMgr::SetSettings(int first, int second)
{
    m_firstSetting = first;
    m_secondSetting = second;
}

void CVomraVbDllMgr::ReleaseCom()
{
    // The object has to go before CoUninitialize, which may unload the server's library. Clearing
    // the pointer and running the counter down to zero makes a repeated call do nothing.
    if (m_com && m_ownsCom)
        m_com->Release();
    m_com = nullptr;
    m_ownsCom = false;
    m_created = 0;
    for (; m_comInits > 0; --m_comInits)
        CoUninitialize();
}
