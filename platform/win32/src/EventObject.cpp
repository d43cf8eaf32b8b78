/*
 * Implements Win32 events as a flag guarded by a mutex and a condition variable, along with the
 * functions that create, set and reset them through handles. A waiter sleeps until the flag is up;
 * setting it wakes one waiter or all of them, depending on the reset mode.
 */
#include "EventObject.h"

#include "win32_sync.h"

#include <chrono>

EventObject::EventObject(bool manualReset, bool signalled)
    : m_manualReset(manualReset), m_signalled(signalled)
{
}

DWORD EventObject::Wait(DWORD milliseconds)
{
    std::unique_lock<std::mutex> guard(m_lock);
    auto isSet = [this] { return m_signalled; };
    // INFINITE is handled apart because as a plain number it would be a finite wait of 4294967295
    // ms, about 49.7 days.
    if (milliseconds == INFINITE)
        m_changed.wait(guard, isSet);
    else if (!m_changed.wait_for(guard, std::chrono::milliseconds(milliseconds), isSet))
        return WAIT_TIMEOUT;
    // Clearing the flag under the lock that tested it lets one Set release a single waiter.
    if (!m_manualReset)
        m_signalled = false;
    return WAIT_OBJECT_0;
}

void EventObject::Set()
{
    std::lock_guard<std::mutex> guard(m_lock);
    m_signalled = true;
    if (m_manualReset)
        m_changed.notify_all();
    else
        m_changed.notify_one();
}

void EventObject::Reset()
{
    std::lock_guard<std::mutex> guard(m_lock);
    m_signalled = false;
}

HANDLE CreateEventW(LPSECURITY_ATTRIBUTES, BOOL manualReset, BOOL initialState, LPCWSTR name)
{
    if (name != nullptr && name[0] != L'\0') {
        SetLastError(ERROR_NOT_SUPPORTED);
        return nullptr;
    }
    return Win32Object::Register(std::make_shared<EventObject>(manualReset != FALSE,
                                                               initialState != FALSE));
}

BOOL SetEvent(HANDLE event)
{
    auto object = Win32Object::LookupAs<EventObject>(event);
    if (!object) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    object->Set();
    return TRUE;
}

BOOL ResetEvent(HANDLE event)
{
    auto object = Win32Object::LookupAs<EventObject>(event);
    if (!object) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    object->Reset();
    return TRUE;
}
