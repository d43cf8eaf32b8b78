/*
 * Lets a test watch and steer an in-process COM server. The factory makes server objects whose
 * Marking_ methods check their pointers, build a journal entry in begin, add any array with
 * copyArray and hand it to finish, which stores it and picks the status. Objects share one
 * process-wide state: the journal, the chosen init result and failing slot, and the object
 * counters. The static functions set or read that state, so a choice applies to objects that
 * already exist as well as to later ones. Register has to run before a client can create the
 * server by its ProgID.
 */
#include "MarkingServerSim.h"

#include <atomic>
#include <mutex>

namespace {

const wchar_t* const kProgId = L"marking_scan.marking_scan_dll";

struct SimState
{
    // Guards calls, initResult and failSlot. The two counters are atomic instead, because objects
    // are created and released without taking this lock.
    std::mutex lock;
    std::vector<MarkingServerSim::Call> calls;
    int16_t initResult = 0;
    int failSlot = -1;
    std::atomic<long> live{0};
    std::atomic<long> created{0};
};

// Allocated on first use and never deleted, so an object released while the process shuts down
// still finds valid counters and a valid mutex.
SimState& state()
{
    static SimState* instance = new SimState;
    return *instance;
}

// Integers need this explicit conversion inside a braced list of doubles, where an implicit one
// from a variable is a narrowing error.
template <typename T>
double num(T value)
{
    return static_cast<double>(value);
}

// Copies the elements into the entry, since the caller may change or destroy its array after the
// call. A null array is still marked as passed, which tells it apart from a method without an
// array.
void copyArray(SAFEARRAY* array, MarkingServerSim::Call& call)
{
    call.hasArray = true;
    call.arrayNull = array == nullptr;
    if (!array)
        return;
    SafeArrayGetVartype(array, &call.arrayType);
    // Starts as an empty range, so the loop does nothing if the bounds calls leave these values
    // alone.
    LONG lower = 0;
    LONG upper = -1;
    SafeArrayGetLBound(array, 1, &lower);
    SafeArrayGetUBound(array, 1, &upper);
    call.arrayLowerBound = lower;
    // The upper bound is inclusive: three elements from lower bound 1 give indices 1 to 3, stored
    // at positions 0 to 2 of call.array.
    for (LONG i = lower; i <= upper; ++i) {
        double element = 0.0;
        if (call.arrayType == VT_R8) {
            SafeArrayGetElement(array, &i, &element);
        } else if (call.arrayType == VT_UI1) {
            // The element is copied out in its own size, so a byte needs a byte variable before it
            // is widened. Elements of types other than VT_R8 and VT_UI1 are recorded as 0.0, which
            // keeps the recorded length right.
            BYTE byte = 0;
            SafeArrayGetElement(array, &i, &byte);
            element = byte;
        }
        call.array.push_back(element);
    }
}

// Final: deleted only through its own Release, never through an interface.
class Server final : public marking_scan::_marking_scan_dll
{
public:
    Server()
    {
        ++state().live;
        ++state().created;
    }

    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** object) override
    {
        if (!object)
            return E_POINTER;
        // One pointer answers all three ids, so clients that compare IUnknown pointers see the
        // same object.
        if (iid == IID_IUnknown || iid == IID_IDispatch || iid == marking_scan::IID__marking_scan_dll) {
            *object = static_cast<marking_scan::_marking_scan_dll*>(this);
            AddRef();
            return S_OK;
        }
        *object = nullptr;
        return E_NOINTERFACE;
    }
    ULONG STDMETHODCALLTYPE AddRef() override { return ++m_references; }
    ULONG STDMETHODCALLTYPE Release() override
    {
        // The count is kept in a local because no member may be touched after delete this.
        const ULONG left = --m_references;
        if (left == 0) {
            --state().live;
            delete this;
        }
        return left;
    }

    HRESULT STDMETHODCALLTYPE GetTypeInfoCount(UINT* count) override
    {
        if (count)
            *count = 0;
        return E_NOTIMPL;
    }
    HRESULT STDMETHODCALLTYPE GetTypeInfo(UINT, LCID, ITypeInfo**) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*) override
    {
        return E_NOTIMPL;
    }
    HRESULT STDMETHODCALLTYPE Invoke(DISPID, REFIID, LCID, WORD, DISPPARAMS*, VARIANT*, EXCEPINFO*,
                                     UINT*) override
    {
        return E_NOTIMPL;
    }

    // The reserved methods fill table positions so the named ones keep theirs; the position comes
    // from the interface's declaration, not from the order here. They bypass finish, so they leave
    // no journal entry and FailSlot does not affect them.
    HRESULT STDMETHODCALLTYPE Reserved07() override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE Reserved08() override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE Reserved09() override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE Reserved10() override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE Reserved11() override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE Reserved12() override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE Reserved13() override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE Reserved14() override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE Reserved15() override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE Reserved16() override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE Reserved17() override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE Reserved18() override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE Reserved19() override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE Reserved20() override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE Reserved21() override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE Reserved22() override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE Reserved24() override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE Reserved28() override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE Reserved31() override { return E_NOTIMPL; }

    HRESULT STDMETHODCALLTYPE Marking_init_pci(int16_t* first, int16_t* second, int16_t* third,
                                               int16_t* fourth, int16_t* fifth, SAFEARRAY** initData,
                                               int16_t* seventh, int16_t* result) override
    {
        // A null pointer is refused before begin, so such a call does not appear in the journal.
        if (!first || !second || !third || !fourth || !fifth || !initData || !seventh || !result)
            return E_POINTER;
        Call call = begin(marking_scan::SLOT_INIT_PCI, {num(*first), num(*second), num(*third), num(*fourth),
                                                         num(*fifth), num(*seventh)});
        copyArray(*initData, call);
        // Read in a scope of its own: finish takes the same non-recursive mutex and would deadlock
        // if this guard were still held. The result is written only on success, so a failed slot
        // leaves the caller's value as it was.
        int16_t answer = 0;
        {
            std::lock_guard<std::mutex> guard(state().lock);
            answer = state().initResult;
        }
        const HRESULT status = finish(call);
        if (SUCCEEDED(status))
            *result = answer;
        return status;
    }

    HRESULT STDMETHODCALLTYPE Marking_data(SAFEARRAY** polylines, int32_t value, int16_t* result) override
    {
        // Only the outer pointer must be non-null; a null array behind it is accepted and recorded
        // as such.
        if (!polylines || !result)
            return E_POINTER;
        Call call = begin(marking_scan::SLOT_DATA, {num(value)});
        copyArray(*polylines, call);
        return finish(call);
    }

    HRESULT STDMETHODCALLTYPE Marking_data_semi(SAFEARRAY** points, int32_t first, int32_t second,
                                                int32_t* result) override
    {
        if (!points || !result)
            return E_POINTER;
        Call call = begin(marking_scan::SLOT_DATA_SEMI,
                          {num(first), num(second)});
        copyArray(*points, call);
        return finish(call);
    }

    HRESULT STDMETHODCALLTYPE Marking_end(int32_t* first, int32_t* second, int32_t* third,
                                          int32_t* fourth, int32_t* fifth, SAFEARRAY** data,
                                          int16_t* result) override
    {
        if (!first || !second || !third || !fourth || !fifth || !data || !result)
            return E_POINTER;
        Call call = begin(marking_scan::SLOT_END, {num(*first), num(*second),
                                                   num(*third), num(*fourth),
                                                   num(*fifth)});
        copyArray(*data, call);
        return finish(call);
    }

    HRESULT STDMETHODCALLTYPE Marking_stop(int16_t* result) override
    {
        if (!result)
            return E_POINTER;
        Call call = begin(marking_scan::SLOT_STOP, {});
        return finish(call);
    }

    HRESULT STDMETHODCALLTYPE Marking_para(float* workSpeed, float* emptySpeed, int32_t* openFrontDelay,
                                           int32_t* openBackDelay, int32_t* closeFrontDelay,
                                           int32_t* closeBackDelay, double* seventh, float* laserPower,
                                           float* laserFreq, float* tenth, int32_t* drTime,
                                           int16_t* result) override
    {
        if (!workSpeed || !emptySpeed || !openFrontDelay || !openBackDelay || !closeFrontDelay
            || !closeBackDelay || !seventh || !laserPower || !laserFreq || !tenth || !drTime || !result)
            return E_POINTER;
        // The float values go in without num, as float to double is not narrowing.
        Call call = begin(marking_scan::SLOT_PARAMETERS,
                          {*workSpeed, *emptySpeed, num(*openFrontDelay),
                           num(*openBackDelay), num(*closeFrontDelay),
                           num(*closeBackDelay), *seventh, *laserPower, *laserFreq,
                           *tenth, num(*drTime)});
        return finish(call);
    }

    HRESULT STDMETHODCALLTYPE Marking_start(int16_t* result) override
    {
        if (!result)
            return E_POINTER;
        Call call = begin(marking_scan::SLOT_START, {});
        return finish(call);
    }

private:
    typedef MarkingServerSim::Call Call;

    // Takes the thread and time on entry, before any array is copied. Nothing is shared yet, so no
    // lock is needed.
    Call begin(int slot, std::vector<double> arguments)
    {
        Call call;
        call.slot = slot;
        call.thread = std::this_thread::get_id();
        call.at = std::chrono::steady_clock::now();
        call.object = this;
        call.arguments = std::move(arguments);
        return call;
    }

    // Stores the entry even when the slot is set to fail. Entries are in the order calls finish,
    // so with several threads their times may not be ascending.
    HRESULT finish(Call& call)
    {
        std::lock_guard<std::mutex> guard(state().lock);
        const bool fail = state().failSlot == call.slot;
        state().calls.push_back(std::move(call));
        return fail ? E_FAIL : S_OK;
    }

    // Starts at 1, the reference held by the creator.
    std::atomic<ULONG> m_references{1};
};

// The new object holds one reference and a successful QueryInterface makes it two; the Release
// leaves one for the caller. For an unsupported id the Release drops the count from 1 to 0 and
// deletes the object, which still counts as created.
HRESULT createServer(REFIID iid, void** object)
{
    if (!object)
        return E_POINTER;
    *object = nullptr;
    auto* server = new Server;
    const HRESULT status = server->QueryInterface(iid, object);
    server->Release();
    return status;
}

}

const CLSID MarkingServerSim::CLSID_MarkingServer = {
    0x5E1A7D30, 0x2B4C, 0x4F61, {0x9A, 0x1D, 0x3C, 0x52, 0x7E, 0x80, 0x14, 0x6B}};

HRESULT MarkingServerSim::Register()
{
    return Win32ComRegisterServer(kProgId, CLSID_MarkingServer, &createServer);
}

HRESULT MarkingServerSim::Unregister()
{
    return Win32ComUnregisterServer(kProgId);
}

void MarkingServerSim::Reset()
{
    std::lock_guard<std::mutex> guard(state().lock);
    state().calls.clear();
    state().initResult = 0;
    state().failSlot = -1;
}

void MarkingServerSim::SetInitResult(int16_t result)
{
    std::lock_guard<std::mutex> guard(state().lock);
    state().initResult = result;
}

void MarkingServerSim::FailSlot(int slot)
{
    std::lock_guard<std::mutex> guard(state().lock);
    state().failSlot = slot;
}

// Returns a copy made under the lock, so callers can walk it while other threads go on recording.
std::vector<MarkingServerSim::Call> MarkingServerSim::Calls()
{
    std::lock_guard<std::mutex> guard(state().lock);
    return state().calls;
}

// Works on the copy from Calls, so the lock is not held during the loop.
std::vector<int> MarkingServerSim::Slots()
{
    std::vector<int> slots;
    for (const auto& call : Calls())
        slots.push_back(call.slot);
    return slots;
}

long MarkingServerSim::LiveObjects()
{
    return state().live.load();
}

long MarkingServerSim::CreatedObjects()
{
    return state().created.load();
}

// For example, 2, 0, 0, 10, 0, 0 gives one polyline with the points (0, 0) and (10, 0); the last 0
// stands where a count is expected and ends the loop.
std::vector<MarkingServerSim::Polyline> MarkingServerSim::DecodePolylines(const std::vector<double>& array)
{
    std::vector<Polyline> polylines;
    size_t at = 0;
    while (at < array.size() && array[at] != 0.0) {
        const auto points = static_cast<size_t>(array[at++]);
        Polyline polyline;
        // The size check keeps a count larger than the remaining data from reading past the end;
        // the polyline then holds just the complete pairs found.
        for (size_t i = 0; i < points && at + 1 < array.size(); ++i, at += 2)
            polyline.emplace_back(array[at], array[at + 1]);
        polylines.push_back(polyline);
    }
    return polylines;
}

// Entry point the COM stand-in calls after loading this library through a
// registry file.
extern "C" HRESULT Win32ComRegisterServers()
{
    return MarkingServerSim::Register();
}
