/*
 * Runs Win32-style threads on pthreads. _beginthreadex registers the object for a handle and
 * starts the pthread, which waits in Run until the suspend count is zero, calls the start routine
 * and publishes its exit code under m_lock. Wait, Suspend, Resume and ExitCode work on that same
 * state from other threads, with m_changed signalling both the opened gate and the end. Whichever
 * of Wait, OnClose or the destructor gets to Release first decides whether the pthread is joined
 * or detached.
 */
#include "ThreadObject.h"

#include <sys/syscall.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <thread>

namespace {
std::atomic<unsigned> g_nextThreadId{1000};
thread_local unsigned t_threadId = 0;
} // namespace

ThreadObject::ThreadObject(_beginthreadex_proc_type start, void* argument, bool suspended,
                           unsigned id)
    : m_start(start), m_argument(argument), m_id(id), m_thread(), m_suspendCount(suspended ? 1 : 0)
{
}

ThreadObject::~ThreadObject()
{
    // Only reached once nobody holds the handle and the thread has let go of it.
    Release(false);
}

bool ThreadObject::Start(unsigned stackSize)
{
    pthread_attr_t attributes;
    pthread_attr_init(&attributes);
    if (stackSize != 0)
        pthread_attr_setstacksize(&attributes, stackSize);
    // This self-reference must be in place before pthread_create, because the new thread may run
    // at once and takes it over in Run. If creation fails it is cleared again, as the cycle would
    // otherwise keep the object alive for good.
    m_self = shared_from_this();
    int rc = pthread_create(&m_thread, &attributes, &ThreadObject::Trampoline, this);
    pthread_attr_destroy(&attributes);
    if (rc != 0) {
        m_self.reset();
        return false;
    }
    m_created = true;
    return true;
}

void* ThreadObject::Trampoline(void* self)
{
    static_cast<ThreadObject*>(self)->Run();
    return nullptr;
}

void ThreadObject::Run()
{
    // Declared outside the locked blocks so that it is dropped last. If the handle is already
    // closed, dropping it may destroy this object, so no member may be touched after that.
    std::shared_ptr<Win32Object> keepAlive;
    {
        std::unique_lock<std::mutex> guard(m_lock);
        // A thread whose count is already zero passes straight through. Once m_entered is set,
        // Suspend refuses, so the gate is passed once.
        m_changed.wait(guard, [this] { return m_suspendCount == 0; });
        m_entered = true;
        keepAlive.swap(m_self);
    }
    t_threadId = m_id;
    DWORD code = m_start(m_argument);
    {
        std::lock_guard<std::mutex> guard(m_lock);
        m_exitCode = code;
        m_done = true;
    }
    m_changed.notify_all();
}

void ThreadObject::Release(bool join)
{
    std::lock_guard<std::mutex> guard(m_releaseLock);
    // Without a created pthread m_thread holds no valid id, and a second join or detach of the
    // same pthread would be undefined.
    if (m_released || !m_created)
        return;
    m_released = true;
    if (join && !pthread_equal(m_thread, pthread_self()))
        pthread_join(m_thread, nullptr);
    else
        pthread_detach(m_thread);
}

DWORD ThreadObject::Wait(DWORD milliseconds)
{
    {
        std::unique_lock<std::mutex> guard(m_lock);
        auto ended = [this] { return m_done; };
        // INFINITE needs its own branch, since as a number it would be a bounded wait. A time-out
        // of 0 tests m_done once and returns.
        if (milliseconds == INFINITE)
            m_changed.wait(guard, ended);
        else if (!m_changed.wait_for(guard, std::chrono::milliseconds(milliseconds), ended))
            return WAIT_TIMEOUT;
    }
    Release(true);
    return WAIT_OBJECT_0;
}

void ThreadObject::OnClose()
{
    bool done;
    {
        std::lock_guard<std::mutex> guard(m_lock);
        done = m_done;
    }
    // A finished thread is joined at once; a running one is detached and carries on without its
    // handle.
    Release(done);
}

DWORD ThreadObject::Suspend()
{
    std::lock_guard<std::mutex> guard(m_lock);
    if (m_entered) {
        // A running pthread cannot be stopped safely at an arbitrary point.
        SetLastError(ERROR_NOT_SUPPORTED);
        return static_cast<DWORD>(-1);
    }
    // Returns the count before the increment: a thread created suspended gives 1 and then needs
    // two calls to Resume.
    return m_suspendCount++;
}

DWORD ThreadObject::Resume()
{
    DWORD previous;
    {
        std::lock_guard<std::mutex> guard(m_lock);
        previous = m_suspendCount;
        // The count is unsigned, so it must stop at zero instead of wrapping.
        if (m_suspendCount > 0)
            --m_suspendCount;
    }
    m_changed.notify_all();
    return previous;
}

bool ThreadObject::ExitCode(DWORD* code)
{
    std::lock_guard<std::mutex> guard(m_lock);
    *code = m_exitCode;
    return true;
}

uintptr_t _beginthreadex(void*, unsigned stackSize, _beginthreadex_proc_type start, void* argument,
                         unsigned initFlag, unsigned* threadId)
{
    if (start == nullptr) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    unsigned id = g_nextThreadId.fetch_add(1);
    auto object = std::make_shared<ThreadObject>(start, argument, (initFlag & CREATE_SUSPENDED) != 0, id);
    // Registered before the start, so the handle exists by the time the thread runs. A failed
    // start takes it out of the table again.
    HANDLE handle = Win32Object::Register(object);
    if (!object->Start(stackSize)) {
        Win32Object::Unregister(handle);
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return 0;
    }
    if (threadId != nullptr)
        *threadId = id;
    return reinterpret_cast<uintptr_t>(handle);
}

DWORD SuspendThread(HANDLE thread)
{
    auto object = Win32Object::LookupAs<ThreadObject>(thread);
    if (!object) {
        SetLastError(ERROR_INVALID_HANDLE);
        return static_cast<DWORD>(-1);
    }
    return object->Suspend();
}

DWORD ResumeThread(HANDLE thread)
{
    auto object = Win32Object::LookupAs<ThreadObject>(thread);
    if (!object) {
        SetLastError(ERROR_INVALID_HANDLE);
        return static_cast<DWORD>(-1);
    }
    return object->Resume();
}

BOOL SetThreadPriority(HANDLE thread, int)
{
    if (!Win32Object::LookupAs<ThreadObject>(thread)) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    return TRUE;
}

int GetThreadPriority(HANDLE)
{
    return THREAD_PRIORITY_NORMAL;
}

BOOL GetExitCodeThread(HANDLE thread, LPDWORD exitCode)
{
    auto object = Win32Object::LookupAs<ThreadObject>(thread);
    if (!object || exitCode == nullptr) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    return object->ExitCode(exitCode) ? TRUE : FALSE;
}

DWORD GetCurrentThreadId()
{
    // Threads not started by _beginthreadex have no id yet and take the kernel's, cached per
    // thread.
    if (t_threadId == 0)
        t_threadId = static_cast<unsigned>(syscall(SYS_gettid));
    return t_threadId;
}

void Sleep(DWORD milliseconds)
{
    std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
}
