// Thread behind _beginthreadex: a pthread that may wait at a start gate
// (CREATE_SUSPENDED) and is joined by the first wait that sees it ended.
#pragma once

#include "Win32Object.h"
#include "win32_thread.h"

#include <pthread.h>

#include <condition_variable>
#include <mutex>

class ThreadObject : public Win32Object
{
public:
    ThreadObject(_beginthreadex_proc_type start, void* argument, bool suspended, unsigned id);
    ~ThreadObject() override;

    bool Start(unsigned stackSize);
    DWORD Wait(DWORD milliseconds) override;
    void OnClose() override;
    DWORD Suspend();
    DWORD Resume();
    bool ExitCode(DWORD* code);
    unsigned Id() const { return m_id; }

private:
    static void* Trampoline(void* self);
    void Run();
    // Joins or detaches the pthread, once.
    void Release(bool join);

    _beginthreadex_proc_type m_start;
    void* m_argument;
    unsigned m_id;
    pthread_t m_thread;
    bool m_created = false;

    std::mutex m_lock;
    std::condition_variable m_changed;
    DWORD m_suspendCount;
    bool m_entered = false;
    bool m_done = false;
    DWORD m_exitCode = STILL_ACTIVE;

    std::mutex m_releaseLock;
    bool m_released = false;
    // Keeps the object alive while the thread runs.
    std::shared_ptr<Win32Object> m_self;
};
