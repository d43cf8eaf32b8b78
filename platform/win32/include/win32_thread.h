// Threads with _beginthreadex semantics over pthreads, and Sleep.
//
// Differences from Windows, on purpose: a running thread cannot be suspended
// (SuspendThread fails with ERROR_NOT_SUPPORTED unless the thread was created
// suspended and has not been resumed yet), and there is no TerminateThread:
// threads are ended cooperatively and joined.
#pragma once

#include "win32_types.h"

constexpr DWORD CREATE_SUSPENDED = 0x00000004u;
constexpr DWORD STILL_ACTIVE = 0x00000103u;

constexpr int THREAD_PRIORITY_LOWEST = -2;
constexpr int THREAD_PRIORITY_BELOW_NORMAL = -1;
constexpr int THREAD_PRIORITY_NORMAL = 0;
constexpr int THREAD_PRIORITY_ABOVE_NORMAL = 1;
constexpr int THREAD_PRIORITY_HIGHEST = 2;

typedef unsigned(__stdcall* _beginthreadex_proc_type)(void*);

// Starts a thread; returns its handle as an integer, 0 on failure. initFlag may
// hold CREATE_SUSPENDED; the thread then starts at the first ResumeThread.
// WaitForSingleObject on the handle joins the thread; CloseHandle of a thread
// that still runs lets it finish on its own.
uintptr_t _beginthreadex(void* security, unsigned stackSize, _beginthreadex_proc_type start,
                         void* argument, unsigned initFlag, unsigned* threadId);

// Previous suspend count, or (DWORD)-1 on failure.
DWORD SuspendThread(HANDLE thread);
DWORD ResumeThread(HANDLE thread);

// Accepted and ignored: an unprivileged process cannot raise its priority on Linux.
BOOL SetThreadPriority(HANDLE thread, int priority);
int GetThreadPriority(HANDLE thread);

BOOL GetExitCodeThread(HANDLE thread, LPDWORD exitCode);
DWORD GetCurrentThreadId();

void Sleep(DWORD milliseconds);
