/*
 * Checks the Win32 calls and types the program relies on by calling them directly and comparing
 * return values, wait results and GetLastError. Thread tests start Body with a ThreadArgs: the run
 * counter tells the test that the thread has begun, and the release event decides when it ends.
 * Timing checks use lower bounds slightly below the requested delay and generous upper bounds, so
 * a busy machine does not fail them.
 */
#include <windows.h>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <string>
#include <thread>

namespace {

// The cast drops the fraction of a millisecond, so 79.9 ms reads as 79; callers compare against a
// bound a little below the delay they asked for.
long MsSince(std::chrono::steady_clock::time_point start)
{
    return static_cast<long>(
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start).count());
}

// Shared between a test and the thread it starts, so it must live until Body has returned. The
// plain members are set before the thread runs; the counter is atomic because the test polls it
// meanwhile.
struct ThreadArgs
{
    std::atomic<int> runs{0};
    HANDLE release = nullptr;
    unsigned exitCode = 0;
};

// Counts the run before it blocks, so a test that sees runs at 1 knows the thread is active and
// still held by the event. With a null release it returns at once.
unsigned __stdcall Body(void* arg)
{
    auto* args = static_cast<ThreadArgs*>(arg);
    ++args->runs;
    if (args->release != nullptr)
        WaitForSingleObject(args->release, INFINITE);
    return args->exitCode;
}

} // namespace

TEST(Win32Types, WindowsWidths)
{
    EXPECT_EQ(sizeof(DWORD), 4u);
    EXPECT_EQ(sizeof(WORD), 2u);
    EXPECT_EQ(MAXDWORD, 0xFFFFFFFFu);
    // Same 32 bits seen as signed: 0xFFFFFFFF becomes -1.
    EXPECT_EQ(static_cast<int>(MAXDWORD), -1);
}

TEST(Win32Events, ManualAndAutoReset)
{
    HANDLE manual = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    HANDLE automatic = CreateEventW(nullptr, FALSE, TRUE, nullptr);
    ASSERT_NE(manual, nullptr);
    ASSERT_NE(automatic, nullptr);
    EXPECT_EQ(WaitForSingleObject(manual, 0), WAIT_TIMEOUT);
    EXPECT_TRUE(SetEvent(manual));
    EXPECT_EQ(WaitForSingleObject(manual, 0), WAIT_OBJECT_0);
    EXPECT_EQ(WaitForSingleObject(manual, 0), WAIT_OBJECT_0);  // stays signalled
    EXPECT_TRUE(ResetEvent(manual));
    EXPECT_EQ(WaitForSingleObject(manual, 0), WAIT_TIMEOUT);
    EXPECT_EQ(WaitForSingleObject(automatic, 0), WAIT_OBJECT_0);
    EXPECT_EQ(WaitForSingleObject(automatic, 0), WAIT_TIMEOUT);  // cleared by the wait
    auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(WaitForSingleObject(manual, 80), WAIT_TIMEOUT);
    // The wait asks for 80 ms; 5 ms of slack absorbs truncation and timer granularity.
    EXPECT_GE(MsSince(start), 75);
    // Signals while the main thread is already waiting, which shows that a blocked wait wakes up.
    // The 5000 ms below is only a ceiling against a hang.
    std::thread setter([manual] {
        Sleep(30);
        SetEvent(manual);
    });
    EXPECT_EQ(WaitForSingleObject(manual, 5000), WAIT_OBJECT_0);
    setter.join();
    EXPECT_TRUE(CloseHandle(manual));
    EXPECT_TRUE(CloseHandle(automatic));
}

TEST(Win32Events, InvalidHandles)
{
    HANDLE event = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    EXPECT_TRUE(CloseHandle(event));
    EXPECT_FALSE(CloseHandle(event));
    // Must be read straight after the failed call, before another call can replace the thread's
    // error code.
    EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);
    EXPECT_FALSE(SetEvent(event));
    EXPECT_EQ(WaitForSingleObject(event, 0), WAIT_FAILED);
    EXPECT_FALSE(CloseHandle(INVALID_HANDLE_VALUE));
    EXPECT_EQ(CreateEventW(nullptr, TRUE, FALSE, L"named"), nullptr);
}

TEST(Win32Threads, SuspendedStartJoinAndExitCode)
{
    ThreadArgs args;
    args.exitCode = 42;
    args.release = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    unsigned id = 0;
    HANDLE thread = reinterpret_cast<HANDLE>(_beginthreadex(nullptr, 0, &Body, &args, CREATE_SUSPENDED, &id));
    ASSERT_NE(thread, nullptr);
    EXPECT_NE(id, 0u);
    Sleep(50);
    EXPECT_EQ(args.runs.load(), 0);
    // Both calls return the count before the change. CREATE_SUSPENDED starts it at 1, this raises
    // it to 2, and the two resumes return 2 and 1, leaving 0, at which point Body starts.
    EXPECT_EQ(SuspendThread(thread), 1u);  // not started yet: counts up
    EXPECT_EQ(ResumeThread(thread), 2u);
    EXPECT_EQ(ResumeThread(thread), 1u);
    // Polls for at least a second, 200 rounds of 5 ms, and stops as soon as Body has counted
    // itself.
    for (int i = 0; i < 200 && args.runs.load() == 0; ++i)
        Sleep(5);
    EXPECT_EQ(args.runs.load(), 1);
    EXPECT_EQ(SuspendThread(thread), static_cast<DWORD>(-1));  // a running thread is never stopped
    DWORD code = 0;
    EXPECT_TRUE(GetExitCodeThread(thread, &code));
    // Body is still blocked on the release event, so there is no exit code yet; 42 appears only
    // after SetEvent and the wait.
    EXPECT_EQ(code, STILL_ACTIVE);
    EXPECT_EQ(WaitForSingleObject(thread, 50), WAIT_TIMEOUT);
    SetEvent(args.release);
    EXPECT_EQ(WaitForSingleObject(thread, 5000), WAIT_OBJECT_0);
    EXPECT_TRUE(GetExitCodeThread(thread, &code));
    EXPECT_EQ(code, 42u);
    EXPECT_TRUE(SetThreadPriority(thread, THREAD_PRIORITY_ABOVE_NORMAL));
    EXPECT_TRUE(CloseHandle(thread));
    CloseHandle(args.release);
}

TEST(Win32Threads, ClosingTheHandleOfARunningThreadLetsItFinish)
{
    // Static, because once the handle is closed nothing can join the thread, and Body may still
    // read this after the test has returned.
    static ThreadArgs args;
    args.release = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    HANDLE thread = reinterpret_cast<HANDLE>(_beginthreadex(nullptr, 0, &Body, &args, 0, nullptr));
    ASSERT_NE(thread, nullptr);
    EXPECT_TRUE(CloseHandle(thread));
    SetEvent(args.release);
    for (int i = 0; i < 200 && args.runs.load() == 0; ++i)
        Sleep(5);
    EXPECT_EQ(args.runs.load(), 1);
}

TEST(Win32CriticalSection, RecursiveAndExclusive)
{
    CRITICAL_SECTION section;
    InitializeCriticalSection(&section);
    EnterCriticalSection(&section);
    EnterCriticalSection(&section);
    std::atomic<bool> otherGotIt{true};
    // The attempt needs a second thread, since the owner would simply enter again. The flag starts
    // as true, so false proves that the attempt was refused.
    std::thread other([&] {
        otherGotIt = TryEnterCriticalSection(&section) != FALSE;
        if (otherGotIt)
            LeaveCriticalSection(&section);
    });
    other.join();
    EXPECT_FALSE(otherGotIt.load());
    // Two enters need two leaves; after only one the section would still be owned and the second
    // attempt would fail.
    LeaveCriticalSection(&section);
    LeaveCriticalSection(&section);
    std::thread again([&] {
        otherGotIt = TryEnterCriticalSection(&section) != FALSE;
        if (otherGotIt)
            LeaveCriticalSection(&section);
    });
    again.join();
    EXPECT_TRUE(otherGotIt.load());
    DeleteCriticalSection(&section);
}

TEST(Win32Text, MultiByteAndWideRoundTrip)
{
    const char* texts[] = {"115200,N,8,1", "设备运行中，请等待", "", "a\xE2\x82\xAC"};
    for (const char* text : texts) {
        // A source length of -1 makes the count include the terminator, which is why wide.back()
        // is expected to be null.
        int wideLength = MultiByteToWideChar(CP_ACP, 0, text, -1, nullptr, 0);
        ASSERT_GT(wideLength, 0) << text;
        std::wstring wide(static_cast<size_t>(wideLength), L'\0');
        ASSERT_EQ(MultiByteToWideChar(CP_ACP, 0, text, -1, &wide[0], wideLength), wideLength);
        EXPECT_EQ(wide.back(), L'\0');
        // Goes out through CP_ACP and comes back through CP_UTF8, so non-ASCII text matches only
        // where the ANSI code page is UTF-8.
        int byteLength = WideCharToMultiByte(CP_UTF8, 0, wide.c_str(), -1, nullptr, 0, nullptr, nullptr);
        std::string back(static_cast<size_t>(byteLength), '\0');
        ASSERT_EQ(WideCharToMultiByte(CP_UTF8, 0, wide.c_str(), -1, &back[0], byteLength, nullptr, nullptr),
                  byteLength);
        EXPECT_STREQ(back.c_str(), text);
    }
    // Twelve characters plus the terminator.
    EXPECT_EQ(MultiByteToWideChar(CP_ACP, 0, "115200,N,8,1", -1, nullptr, 0), 13);
    wchar_t small[2];
    // Needs four units with the terminator but has room for two, so the call fails rather than
    // truncating.
    EXPECT_EQ(MultiByteToWideChar(CP_ACP, 0, "abc", -1, small, 2), 0);
    EXPECT_EQ(GetLastError(), ERROR_INSUFFICIENT_BUFFER);
    EXPECT_EQ(MultiByteToWideChar(936, 0, "abc", -1, nullptr, 0), 0);  // unknown code page
}

TEST(Win32Time, SleepAndTickCount)
{
    DWORD before = GetTickCount();
    Sleep(60);
    // Unsigned subtraction stays right even if the tick counter wraps between the two readings.
    DWORD elapsed = GetTickCount() - before;
    EXPECT_GE(elapsed, 55u);
    EXPECT_LT(elapsed, 2000u);
}
