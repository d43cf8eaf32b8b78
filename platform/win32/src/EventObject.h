// Event behind CreateEventW.
#pragma once

#include "Win32Object.h"

#include <condition_variable>
#include <mutex>

class EventObject : public Win32Object
{
public:
    EventObject(bool manualReset, bool signalled);
    DWORD Wait(DWORD milliseconds) override;
    void Set();
    void Reset();

private:
    std::mutex m_lock;
    // Waited on with m_lock held and m_signalled as the condition, so a Set made before the wait
    // is not lost.
    std::condition_variable m_changed;
    bool m_manualReset;
    bool m_signalled;
};
