// Marking jobs against the simulated marking server, registered in process
// under the server's ProgID.

#include "BeamHeadTestSupport.h"
#include "CMarkCtrl.h"
#include "CVomraVbDllMgr.h"
#include "LayserManager.h"
#include "MarkingServerSim.h"
#include "ch365_sim.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <thread>

using Polylines = std::vector<std::vector<Dbxy2>>;
using marking_scan::SLOT_DATA;
using marking_scan::SLOT_DATA_SEMI;
using marking_scan::SLOT_END;
using marking_scan::SLOT_INIT_PCI;
using marking_scan::SLOT_PARAMETERS;
using marking_scan::SLOT_START;

namespace {

// The calls of a complete job in the order they must reach the server.
const std::vector<int> kFullJob = {SLOT_INIT_PCI, SLOT_PARAMETERS, SLOT_START, SLOT_DATA, SLOT_END};
// The eleven values as they go out when SetMarkParam was never called. Their order on the wire is
// not that of the SetMarkParam arguments.
const std::vector<double> kDefaultParameters = {100, 500, 1, 341, 341, 1, 1.3673, 10, 30, 100, 30};

// Float parameters travel as float; compare at float precision.
void ExpectParameters(const std::vector<double>& sent, const std::vector<double>& expected)
{
    // The loop indexes both lists, so the lengths must agree first. A failed ASSERT leaves this
    // helper only; the calling test carries on.
    ASSERT_EQ(sent.size(), expected.size());
    for (size_t i = 0; i < sent.size(); ++i)
        EXPECT_FLOAT_EQ(static_cast<float>(sent[i]), static_cast<float>(expected[i])) << "position " << i;
}

// Returns the first call at the slot. If there is none, it records a failure and returns an empty
// call, because ASSERT cannot be used in a function that returns a value.
MarkingServerSim::Call CallAt(int slot)
{
    for (const auto& call : MarkingServerSim::Calls())
        if (call.slot == slot)
            return call;
    ADD_FAILURE() << "no call at slot " << slot;
    return MarkingServerSim::Call{};
}

// Names the nested type, so that the cases can write polylines as plain braces.
Polylines Lines(std::initializer_list<std::vector<Dbxy2>> lines)
{
    return Polylines(lines);
}

// Registers the simulated server before each case and checks afterwards that the job gave back
// what it took: server objects, arrays and COM initialisations.
class MarkingJobTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_FALSE(m_dir.Path().empty());
        // No laser-enable card in these runs: the jobs must go on without it.
        setenv("ZAZOZAREV_MODULE_DIR", m_dir.Path().c_str(), 1);
        ASSERT_EQ(MarkingServerSim::Register(), S_OK);
        MarkingServerSim::Reset();
        // These counters belong to the whole process, so TearDown compares with the values found
        // here instead of with zero.
        m_arraysBefore = Win32ComLiveSafeArrays();
        m_comThreadsBefore = Win32ComInitialisedThreads();
    }

    // Runs after the test body has ended, when its local objects are already destroyed. Whatever
    // is still alive here has leaked.
    void TearDown() override
    {
        EXPECT_EQ(MarkingServerSim::LiveObjects(), 0) << "server objects not released";
        EXPECT_EQ(Win32ComLiveSafeArrays(), m_arraysBefore) << "arrays not destroyed";
        // Job threads end their COM use before they finish.
        EXPECT_EQ(Win32ComInitialisedThreads(), m_comThreadsBefore) << "COM left initialised";
    }

    ScopedWorkDir m_dir;
    long m_arraysBefore = 0;
    long m_comThreadsBefore = 0;
};

}

TEST_F(MarkingJobTest, OneJobRunsInOrderOnItsOwnThread)
{
    LayserManager laser;
    Polylines lines = Lines({{Dbxy2(1, 2), Dbxy2(3, 4)}});
    // StartMark returns only when the job has finished, so the journal can be read right away
    // without waiting.
    EXPECT_TRUE(laser.StartMark(lines));

    const auto calls = MarkingServerSim::Calls();
    EXPECT_EQ(MarkingServerSim::Slots(), kFullJob);
    ASSERT_EQ(calls.size(), kFullJob.size());
    for (const auto& call : calls) {
        // The job has a thread of its own, and its calls stay on that one thread and that one
        // server object.
        EXPECT_NE(call.thread, std::this_thread::get_id());
        EXPECT_EQ(call.thread, calls[0].thread);
        EXPECT_EQ(call.object, calls[0].object);
    }
    // The server gets 100 ms between the parameters and the start.
    EXPECT_GE(calls[2].at - calls[1].at, std::chrono::milliseconds(100));

    // The initialisation passes its plain numbers in this list and, separately, an array of five
    // zero bytes.
    EXPECT_EQ(calls[0].arguments, std::vector<double>({0, 0, 0, 1, 0, 0}));
    EXPECT_EQ(calls[0].arrayType, VT_UI1);
    EXPECT_EQ(calls[0].array, std::vector<double>(5, 0.0));
    ExpectParameters(calls[1].arguments, kDefaultParameters);
    EXPECT_EQ(calls[3].arguments, std::vector<double>({60}));
    EXPECT_EQ(calls[4].arguments, std::vector<double>({-1, 1, 8, 1, 0}));
    // The end call does pass an array argument, but the array pointer inside it is null.
    EXPECT_TRUE(calls[4].hasArray);
    EXPECT_TRUE(calls[4].arrayNull);

    EXPECT_EQ(MarkingServerSim::CreatedObjects(), 1);
    // The missing card library is logged first, and the job still runs to its end.
    EXPECT_EQ(CardLogTexts(), std::vector<std::string>({"LoadLibrary CH365DLL.DLL is error",
                                                         "mark dll com is ok", "Marking_init_pci is 0"}));
}

TEST_F(MarkingJobTest, CardIsOpenedWithTheOutputOffBeforeTheFirstJob)
{
    // The laser-enable card of the program's directory this time.
    unsetenv("ZAZOZAREV_MODULE_DIR");
    ch365sim::clearJournal();
    LayserManager laser;
    Polylines lines = Lines({{Dbxy2(1, 2)}});
    EXPECT_TRUE(laser.StartMark(lines));
    const auto opened = ch365sim::journal();
    // Opening, page and output off: three entries and no more, so the job itself does not switch
    // the output.
    ASSERT_EQ(opened.size(), 3u);
    EXPECT_EQ(opened[0].function, ch365sim::Function::OpenDevice);
    // The extra parentheses keep the macro from taking the commas inside the braces as argument
    // separators.
    EXPECT_EQ(opened[1], (ch365sim::Call{ch365sim::Function::SetA15_A8, 0, 0xFF, 0}));
    EXPECT_EQ(opened[2], (ch365sim::Call{ch365sim::Function::WriteIoByte, 0, 0xDE, 0x00}));
    // The card is opened before the job thread creates its server object.
    EXPECT_EQ(CardLogTexts(), std::vector<std::string>({"ch365 pci IniPciCard is OK", "mark dll com is ok",
                                                         "Marking_init_pci is 0"}));

    // Open for good: the next job leaves the card alone.
    ch365sim::clearJournal();
    EXPECT_TRUE(laser.StartMark(lines));
    EXPECT_TRUE(ch365sim::journal().empty());
    // The server journal was not cleared between the jobs, so it holds both: two times five calls.
    EXPECT_EQ(MarkingServerSim::Slots().size(), 2 * kFullJob.size());
}

TEST_F(MarkingJobTest, MarkParametersHoldUntilTheNextCall)
{
    LayserManager laser;
    // An empty list is enough here, since the parameters are sent whatever there is to mark.
    Polylines lines;
    laser.SetMarkParam(200, 800, 2, 300, 310, 3, 40, 50, 20);
    EXPECT_TRUE(laser.StartMark(lines));
    EXPECT_TRUE(laser.StartMark(lines));
    laser.SetMarkParam(1.5f, 2.5f, 4, 5, 6, 7, 8, 9.5f, 10.5f);
    EXPECT_TRUE(laser.StartMark(lines));

    std::vector<std::vector<double>> sent;
    for (const auto& call : MarkingServerSim::Calls())
        if (call.slot == SLOT_PARAMETERS)
            sent.push_back(call.arguments);
    ASSERT_EQ(sent.size(), 3u);
    // The first six values keep their places. Then come the fixed 1.3673, the ninth argument 20,
    // the eighth 50, the fixed 100 and last the seventh 40.
    ExpectParameters(sent[0], {200, 800, 2, 300, 310, 3, 1.3673, 20, 50, 100, 40});
    ExpectParameters(sent[1], sent[0]);
    ExpectParameters(sent[2], {1.5, 2.5, 4, 5, 6, 7, 1.3673, 10.5, 9.5, 100, 8});

    // Every job creates its own server object and initialises the card again.
    EXPECT_EQ(MarkingServerSim::CreatedObjects(), 3);
    std::vector<const void*> objects;
    for (const auto& call : MarkingServerSim::Calls())
        if (call.slot == SLOT_INIT_PCI)
            objects.push_back(call.object);
    // Only the number is compared: the addresses may repeat, because a new object can take the
    // memory of a released one.
    EXPECT_EQ(objects.size(), 3u);
}

TEST_F(MarkingJobTest, SeventhValueIsAlwaysSentAsTheFixedOne)
{
    CMarkCtrl mark;
    // The leading 2.5 is accepted but never goes out; the seventh value sent is still 1.3673. The
    // 10 moves to place eight and the 77 to place ten.
    mark.SetConfigMarkParam(2.5, 100, 500, 1, 341, 341, 1, 30, 30, 10, 77);
    Polylines lines;
    EXPECT_TRUE(mark.StartMarkPci(lines));
    // The finished job has already cleared the busy mark, so the next one can start on the same
    // object.
    EXPECT_FALSE(mark.IsBusy());
    ExpectParameters(CallAt(SLOT_PARAMETERS).arguments, {100, 500, 1, 341, 341, 1, 1.3673, 10, 30, 77, 30});
}

TEST_F(MarkingJobTest, PolylineArrayLayout)
{
    struct Case
    {
        const char* name;
        Polylines lines;
        std::vector<double> array;
    };
    // Each polyline is its point count followed by x and y of each point, and a zero closes the
    // list. The array has one element per polyline, two per point and one more: 2 + 10 + 1 = 13 in
    // the first case. An empty polyline writes no count where it stands, but its element remains
    // as an extra zero at the end, which is why both orders of the one-point case give the same
    // array.
    const std::vector<Case> cases = {
        {"two polylines", Lines({{Dbxy2(1, 2), Dbxy2(3, 4)}, {Dbxy2(5, 6), Dbxy2(7, 8), Dbxy2(9, 10)}}),
         {2, 1, 2, 3, 4, 3, 5, 6, 7, 8, 9, 10, 0}},
        {"empty then one point", Lines({{}, {Dbxy2(1.25, -2.5)}}), {1, 1.25, -2.5, 0, 0}},
        {"one point then empty", Lines({{Dbxy2(1.25, -2.5)}, {}}), {1, 1.25, -2.5, 0, 0}},
        {"empty list", Polylines(), {0}},
        {"only empty polylines", Lines({{}, {}}), {0, 0, 0}},
    };
    for (const auto& c : cases) {
        MarkingServerSim::Reset();
        LayserManager laser;
        Polylines lines = c.lines;
        EXPECT_TRUE(laser.StartMark(lines)) << c.name;
        EXPECT_EQ(MarkingServerSim::Slots(), kFullJob) << c.name;
        const auto data = CallAt(SLOT_DATA);
        EXPECT_EQ(data.arrayType, VT_R8) << c.name;
        // The server sees an array that starts at index 0.
        EXPECT_EQ(data.arrayLowerBound, 0) << c.name;
        EXPECT_EQ(data.array, c.array) << c.name;

        std::vector<MarkingServerSim::Polyline> expected;
        for (const auto& line : c.lines) {
            // An empty polyline leaves nothing to decode, so it is not expected back.
            if (line.empty())
                continue;
            MarkingServerSim::Polyline points;
            for (const auto& point : line)
                points.emplace_back(point.x, point.y);
            expected.push_back(points);
        }
        // Reading the array the way the simulated server does must return the polylines that were
        // put in, extra zeros at the end notwithstanding.
        EXPECT_EQ(MarkingServerSim::DecodePolylines(data.array), expected) << c.name;
    }
}

TEST_F(MarkingJobTest, ZIsNeverSent)
{
    Polylines lines(1);
    // Built in place: a reallocation would copy-construct and drop z already.
    lines[0].reserve(2);
    lines[0].emplace_back(1, 2, 99);
    lines[0].emplace_back(3, 4, 98);
    // Confirms that z is really in the input; otherwise the test would pass without showing
    // anything.
    ASSERT_EQ(lines[0][0].z, 99);
    LayserManager laser;
    EXPECT_TRUE(laser.StartMark(lines));
    EXPECT_EQ(CallAt(SLOT_DATA).array, std::vector<double>({2, 1, 2, 3, 4, 0}));
}

TEST_F(MarkingJobTest, SemiJobSendsOneMeanPointPerPolyline)
{
    struct Case
    {
        const char* name;
        Polylines lines;
        std::vector<double> values;
    };
    // The array holds the number of points, then one mean x and y per polyline that is not empty,
    // then a closing zero. In the first case the third point repeats the first and is left out, so
    // (0,0) and (2,0) give (1,0); counting it would give x = 2/3. In the second (1,1) and (3,5)
    // give (2,3). An empty list leaves the count 0 and the closing zero.
    const std::vector<Case> cases = {
        {"repeated first point counted once", Lines({{Dbxy2(0, 0), Dbxy2(2, 0), Dbxy2(0, 0)}, {Dbxy2(1, 1)}}),
         {2, 1, 0, 1, 1, 0}},
        {"empty polyline skipped", Lines({{}, {Dbxy2(1, 1), Dbxy2(3, 5)}, {}}), {1, 2, 3, 0}},
        {"empty list", Polylines(), {0, 0}},
    };
    for (const auto& c : cases) {
        MarkingServerSim::Reset();
        LayserManager laser;
        Polylines lines = c.lines;
        // The 7 and 9 do not show up in the data call, whose plain arguments stay 20 and 0.
        EXPECT_TRUE(laser.TestMarkSemi(lines, 7, 9)) << c.name;
        EXPECT_EQ(MarkingServerSim::Slots(),
                  std::vector<int>({SLOT_INIT_PCI, SLOT_PARAMETERS, SLOT_START, SLOT_DATA_SEMI, SLOT_END}))
            << c.name;
        const auto data = CallAt(SLOT_DATA_SEMI);
        EXPECT_EQ(data.arguments, std::vector<double>({20, 0})) << c.name;
        std::vector<double> expected = c.values;
        // The array has three elements for each value and the surplus is zero: the four values 1,
        // 2, 3, 0 travel in twelve elements.
        expected.resize(3 * c.values.size(), 0.0);
        EXPECT_EQ(data.array, expected) << c.name;
    }
    LayserManager laser;
    Polylines lines = Lines({{Dbxy2(4, 4)}});
    EXPECT_TRUE(laser.StartMarkSemi(lines));
}

TEST_F(MarkingJobTest, SemiValuesReachTheClientSettings)
{
    // A new client starts with 40 and 60 and keeps a changed pair in itself; no server is needed
    // for that.
    CVomraVbDllMgr client;
    EXPECT_EQ(client.GetFirstSetting(), 40);
    EXPECT_EQ(client.GetSecondSetting(), 60);
    client.SetSettings(7, 9);
    EXPECT_EQ(client.GetFirstSetting(), 7);
    EXPECT_EQ(client.GetSecondSetting(), 9);
}

TEST_F(MarkingJobTest, UnregisteredServerEndsTheJobWithoutCalls)
{
    // Takes back the registration made in SetUp, so the job cannot create its server object.
    ASSERT_EQ(MarkingServerSim::Unregister(), S_OK);
    CMarkCtrl mark;
    Polylines lines = Lines({{Dbxy2(1, 2)}});
    EXPECT_FALSE(mark.StartMarkPci(lines));
    EXPECT_FALSE(mark.IsBusy());
    // The failed job's thread has already been joined, so the object can be destroyed or used
    // again.
    EXPECT_FALSE(mark.GetThreadObj().joinable());
    EXPECT_TRUE(MarkingServerSim::Calls().empty());
    // Checked before the next jobs run, because they would add lines of their own.
    EXPECT_EQ(CardLogTexts(), std::vector<std::string>({"LoadLibrary CH365DLL.DLL is error",
                                                         "mark dll com is error"}));

    LayserManager laser;
    EXPECT_FALSE(laser.StartMark(lines));
    EXPECT_FALSE(laser.StartMarkSemi(lines));
}

TEST_F(MarkingJobTest, FailingCallEndsTheJobAndReportsIt)
{
    struct Case
    {
        int failSlot;
        std::vector<int> slots;
    };
    // A failure before the start ends the job on the spot. From the start call on, the end call
    // goes out whatever failed, so a job that may have begun on the server is also closed there.
    const std::vector<Case> cases = {
        {SLOT_INIT_PCI, {SLOT_INIT_PCI}},
        {SLOT_PARAMETERS, {SLOT_INIT_PCI, SLOT_PARAMETERS}},
        // Once the start went out, the end call follows.
        {SLOT_START, {SLOT_INIT_PCI, SLOT_PARAMETERS, SLOT_START, SLOT_END}},
        {SLOT_DATA, kFullJob},
        {SLOT_END, kFullJob},
    };
    for (const auto& c : cases) {
        MarkingServerSim::Reset();
        MarkingServerSim::FailSlot(c.failSlot);
        LayserManager laser;
        Polylines lines = Lines({{Dbxy2(1, 2)}});
        EXPECT_FALSE(laser.StartMark(lines)) << "failing slot " << c.failSlot;
        EXPECT_EQ(MarkingServerSim::Slots(), c.slots) << "failing slot " << c.failSlot;
        // Checked while the laser object still exists: the job itself releases the server, even
        // after a failure, and does not leave it to a destructor.
        EXPECT_EQ(MarkingServerSim::LiveObjects(), 0) << "failing slot " << c.failSlot;
    }
}

TEST_F(MarkingJobTest, InitialisationResultIsLogged)
{
    for (int16_t result : {int16_t(0), int16_t(-3), int16_t(12)}) {
        MarkingServerSim::SetInitResult(result);
        CVomraVbDllMgr client;
        // The call succeeds for each of these results, negative ones included; the number the
        // server returns is only logged. It also creates the server object, as Ini() was not
        // called before.
        EXPECT_TRUE(client.VbIniCard(0, 0));
        EXPECT_EQ(CardLogTexts().back(), "Marking_init_pci is " + std::to_string(result));
        // Lets go of the server before the next round creates another.
        client.ReleaseCom();
    }
}

TEST_F(MarkingJobTest, ClientWithoutServerCallsNothing)
{
    CVomraVbDllMgr client;
    Polylines lines = Lines({{Dbxy2(1, 2)}});
    // A new client holds no server until it is told to create one. Each call below checks for that
    // and returns false, and none creates one on the way.
    EXPECT_EQ(client.GetCom(), nullptr);
    EXPECT_FALSE(client.MarkingStart());
    EXPECT_FALSE(client.MarkingStop());
    EXPECT_FALSE(client.CallMarkingData(lines));
    EXPECT_FALSE(client.CallMarkingDataInSemi(lines));
    EXPECT_FALSE(client.CallMarkingEnd(-1, 1, 8, 1, 0, nullptr));
    EXPECT_TRUE(MarkingServerSim::Calls().empty());
}

TEST_F(MarkingJobTest, DoubleArraysHoldThreeElementsPerValue)
{
    CVomraVbDllMgr client;
    std::vector<double> values = {1.5, -2, 3};
    // Both functions build the same array. The caller owns it and must destroy it, or TearDown
    // finds it left over.
    for (SAFEARRAY* array : {client.CreatSafeArray(values), client.CreatSafeArrayD(values)}) {
        ASSERT_NE(array, nullptr);
        LONG upper = 0;
        SafeArrayGetUBound(array, 1, &upper);
        // Three values make nine elements, so the last index is 8.
        EXPECT_EQ(upper, 8);
        std::vector<double> elements;
        for (LONG i = 0; i <= upper; ++i) {
            // Starting at -1 makes a failed read visible; with 0 it would look like one of the
            // filler elements.
            double value = -1;
            SafeArrayGetElement(array, &i, &value);
            elements.push_back(value);
        }
        EXPECT_EQ(elements, std::vector<double>({1.5, -2, 3, 0, 0, 0, 0, 0, 0}));
        SafeArrayDestroy(array);
    }
}

// The client calls by slot position; a raw call through the function table
// reaches the same methods.
TEST_F(MarkingJobTest, MethodsSitAtTheirSlotPositions)
{
    // S_OK rather than S_FALSE shows that this thread had not been initialised before.
    ASSERT_EQ(CoInitialize(nullptr), S_OK);
    CLSID clsid{};
    ASSERT_EQ(CLSIDFromProgID(L"marking_scan.marking_scan_dll", &clsid), S_OK);
    void* object = nullptr;
    ASSERT_EQ(CoCreateInstance(clsid, nullptr, CLSCTX_INPROC_SERVER, marking_scan::IID__marking_scan_dll,
                               &object),
              S_OK);
    // A COM object begins with a pointer to its function table, so reading through the object once
    // gives the table.
    void** table = *static_cast<void***>(object);
    int16_t result = 0;
    // As a plain function, a method takes the object as its first argument, and its result comes
    // back through the last pointer. The return value only tells whether the call worked.
    typedef HRESULT (*NoArgument)(void*, int16_t*);
    for (int slot : {SLOT_START, marking_scan::SLOT_STOP})
        EXPECT_EQ(reinterpret_cast<NoArgument>(table[slot])(object, &result), S_OK);
    typedef HRESULT (*Data)(void*, SAFEARRAY**, int32_t, int16_t*);
    // The array is passed as the address of a pointer; here the pointer itself is null, and the
    // call still has to arrive.
    SAFEARRAY* none = nullptr;
    EXPECT_EQ(reinterpret_cast<Data>(table[SLOT_DATA])(object, &none, 60, &result), S_OK);
    EXPECT_EQ(MarkingServerSim::Slots(), std::vector<int>({SLOT_START, marking_scan::SLOT_STOP, SLOT_DATA}));
    // The object has to be released before COM is shut down on this thread.
    static_cast<IUnknown*>(object)->Release();
    CoUninitialize();
}

TEST(ComRuntime, CreationNeedsCoInitializeOnTheCallingThread)
{
    // These cases have no fixture, so each one registers the server itself.
    ASSERT_EQ(MarkingServerSim::Register(), S_OK);
    CLSID clsid{};
    ASSERT_EQ(CLSIDFromProgID(L"marking_scan.marking_scan_dll", &clsid), S_OK);
    void* object = nullptr;
    // No CoInitialize yet: finding the class id already works, but creating an object does not,
    // and the pointer stays null.
    EXPECT_EQ(CoCreateInstance(clsid, nullptr, CLSCTX_INPROC_SERVER, IID_IUnknown, &object),
              CO_E_NOTINITIALIZED);
    EXPECT_EQ(object, nullptr);

    ASSERT_EQ(CoInitialize(nullptr), S_OK);
    // S_FALSE means already initialised. It still counts as a success and needs its own
    // CoUninitialize, which is why there are two further down.
    EXPECT_EQ(CoInitialize(nullptr), S_FALSE);
    // Another thread has its own COM state.
    HRESULT elsewhere = S_OK;
    // Joined at once, so the result can be read below without a lock.
    std::thread([&] {
        void* other = nullptr;
        elsewhere = CoCreateInstance(clsid, nullptr, CLSCTX_INPROC_SERVER, IID_IUnknown, &other);
    }).join();
    EXPECT_EQ(elsewhere, CO_E_NOTINITIALIZED);

    EXPECT_EQ(CoCreateInstance(clsid, nullptr, CLSCTX_INPROC_SERVER, IID_IUnknown, &object), S_OK);
    ASSERT_NE(object, nullptr);
    EXPECT_EQ(MarkingServerSim::LiveObjects(), 1);
    static_cast<IUnknown*>(object)->Release();
    EXPECT_EQ(MarkingServerSim::LiveObjects(), 0);
    CoUninitialize();
    CoUninitialize();
    // After the second CoUninitialize the thread is back where it began and creation is refused
    // again.
    EXPECT_EQ(CoCreateInstance(clsid, nullptr, CLSCTX_INPROC_SERVER, IID_IUnknown, &object),
              CO_E_NOTINITIALIZED);

    CLSID unknown{};
    // An id that nobody registered is an error of the lookup itself, before any object is asked
    // for.
    EXPECT_EQ(CLSIDFromProgID(L"no.such.server", &unknown), CO_E_CLASSSTRING);
}

TEST(ComRuntime, RegistryFileLoadsTheServerLibrary)
{
    ScopedWorkDir dir;
    {
        // The inner block closes the file, so its content is complete before the lookup reads it.
        // The lines also cover a comment and spaces around the equals sign.
        std::ofstream registry("com-registry.ini");
        registry << "# ProgID=library\n"
                 << "other.server=libNoSuchServer.so\n"
                 << "marking_scan.marking_scan_dll = libMarkingServerSim.so\n";
    }
    setenv("ZAZOZAREV_COM_REGISTRY", (dir.Path() + "/com-registry.ini").c_str(), 1);
    CLSID clsid{};
    EXPECT_EQ(CLSIDFromProgID(L"marking_scan.marking_scan_dll", &clsid), S_OK);
    // The class id is that of the simulated server, so the entry led to the right library.
    EXPECT_TRUE(clsid == MarkingServerSim::CLSID_MarkingServer);
    // An entry whose library cannot be loaded gives the same error as an unknown ProgID.
    EXPECT_EQ(CLSIDFromProgID(L"other.server", &clsid), CO_E_CLASSSTRING);
}

TEST(ComRuntime, SafeArrayBoundsAndTypes)
{
    const long before = Win32ComLiveSafeArrays();
    // Three elements counted from 0, so the valid indexes are 0 to 2.
    SAFEARRAYBOUND bound{3, 0};
    // Refused: VT_EMPTY has no element to store, and arrays of two dimensions are not supported.
    EXPECT_EQ(SafeArrayCreate(VT_EMPTY, 1, &bound), nullptr);
    EXPECT_EQ(SafeArrayCreate(VT_R8, 2, &bound), nullptr);
    SAFEARRAY* array = SafeArrayCreate(VT_R8, 1, &bound);
    ASSERT_NE(array, nullptr);
    EXPECT_EQ(Win32ComLiveSafeArrays(), before + 1);
    VARTYPE vt = VT_EMPTY;
    EXPECT_EQ(SafeArrayGetVartype(array, &vt), S_OK);
    EXPECT_EQ(vt, VT_R8);
    EXPECT_EQ(SafeArrayGetDim(array), 1u);
    double value = 4.5;
    // One past the end; the next check goes one below the start, and neither may store anything.
    LONG index = 3;
    EXPECT_EQ(SafeArrayPutElement(array, &index, &value), DISP_E_BADINDEX);
    index = -1;
    EXPECT_EQ(SafeArrayPutElement(array, &index, &value), DISP_E_BADINDEX);
    index = 2;
    EXPECT_EQ(SafeArrayPutElement(array, &index, &value), S_OK);
    double read = 0;
    EXPECT_EQ(SafeArrayGetElement(array, &index, &read), S_OK);
    EXPECT_EQ(read, 4.5);
    void* data = nullptr;
    EXPECT_EQ(SafeArrayAccessData(array, &data), S_OK);
    // While the data is being accessed the array is locked and cannot be destroyed. It remains
    // valid, and the same call succeeds after SafeArrayUnaccessData.
    EXPECT_EQ(SafeArrayDestroy(array), DISP_E_ARRAYISLOCKED);
    EXPECT_EQ(SafeArrayUnaccessData(array), S_OK);
    EXPECT_EQ(SafeArrayDestroy(array), S_OK);
    EXPECT_EQ(Win32ComLiveSafeArrays(), before);
}

TEST_F(MarkingJobTest, AssignmentFromACopyKeepsTheSharedServerAlive)
{
    CVomraVbDllMgr client;
    ASSERT_TRUE(client.Ini());
    // Kept to show later that the assignments pass on this very object and create none.
    marking_scan::_marking_scan_dll* const server = client.GetCom();
    CVomraVbDllMgr copy(client);
    // Both sides hold the same server here. Releasing the old one before taking the new one would
    // destroy the object that is being assigned.
    client = copy;
    EXPECT_EQ(MarkingServerSim::LiveObjects(), 1);
    EXPECT_EQ(client.GetCom(), server);
    EXPECT_TRUE(client.IsCreated());
    EXPECT_TRUE(client.MarkingStart());
    EXPECT_TRUE(copy.MarkingStart());
    const std::vector<MarkingServerSim::Call> calls = MarkingServerSim::Calls();
    ASSERT_EQ(calls.size(), 2u);
    // Two clients, one server object: both calls arrived at the same place.
    EXPECT_EQ(calls[0].object, calls[1].object);

    // Assigning another server's client still lets go of this one.
    CVomraVbDllMgr other;
    ASSERT_TRUE(other.Ini());
    EXPECT_EQ(MarkingServerSim::LiveObjects(), 2);
    // The server that other created has no further holder and is released, which takes the count
    // from 2 to 1; other then shares the first one.
    other = copy;
    EXPECT_EQ(MarkingServerSim::LiveObjects(), 1);
    EXPECT_EQ(other.GetCom(), server);
    // Neither other nor copy created the shared server, so releasing them only lets go of their
    // pointers. The original client is still its creator, even after it was assigned from a copy.
    other.ReleaseCom();
    copy.ReleaseCom();
    EXPECT_EQ(MarkingServerSim::LiveObjects(), 1) << "still held by its creator";
    client.ReleaseCom();
    EXPECT_EQ(MarkingServerSim::LiveObjects(), 0);
}

TEST_F(MarkingJobTest, CopiesShareTheServerAndOnlyTheCreatorReleasesIt)
{
    CVomraVbDllMgr client;
    ASSERT_TRUE(client.Ini());
    CVomraVbDllMgr copy(client);
    EXPECT_EQ(copy.GetCom(), client.GetCom());
    // True for a copy as well: it means that a server is at hand, not that this client has to
    // release it.
    EXPECT_TRUE(copy.IsCreated());
    copy.ReleaseCom();
    EXPECT_EQ(MarkingServerSim::LiveObjects(), 1);
    EXPECT_TRUE(client.MarkingStart());
    client.ReleaseCom();
    // The release also clears the pointer, so the client is back in the state without a server.
    EXPECT_EQ(client.GetCom(), nullptr);
}
