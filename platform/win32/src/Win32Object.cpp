/*
 * Maps HANDLE values to shared objects and routes the generic handle calls to them. Each call
 * fetches its own reference under the table lock and works on the object after the lock is
 * released, so a long wait does not block other handles. The last error is kept per thread.
 */
#include "Win32Object.h"

#include <chrono>
#include <mutex>
#include <unordered_map>

namespace {

// Never destroyed: worker threads of objects that live until the process ends
// (the program's device objects) may still look up handles while static
// destructors run at exit.
std::mutex& TableLock()
{
    static std::mutex* lock = new std::mutex;
    return *lock;
}

std::unordered_map<HANDLE, std::shared_ptr<Win32Object>>& Table()
{
    static auto* table = new std::unordered_map<HANDLE, std::shared_ptr<Win32Object>>;
    return *table;
}

thread_local DWORD t_lastError = ERROR_SUCCESS;

} // namespace

// Default for kinds of object that cannot be waited on; ThreadObject overrides it.
DWORD Win32Object::Wait(DWORD)
{
    SetLastError(ERROR_INVALID_HANDLE);
    return WAIT_FAILED;
}

HANDLE Win32Object::Register(const std::shared_ptr<Win32Object>& object)
{
    HANDLE handle = object.get();
    std::lock_guard<std::mutex> guard(TableLock());
    Table()[handle] = object;
    return handle;
}

std::shared_ptr<Win32Object> Win32Object::Lookup(HANDLE handle)
{
    std::lock_guard<std::mutex> guard(TableLock());
    auto it = Table().find(handle);
    return it == Table().end() ? nullptr : it->second;
}

std::shared_ptr<Win32Object> Win32Object::Unregister(HANDLE handle)
{
    std::lock_guard<std::mutex> guard(TableLock());
    auto it = Table().find(handle);
    if (it == Table().end())
        return nullptr;
    // Copied out before the erase, so the object's destructor cannot run while the table lock is
    // held.
    std::shared_ptr<Win32Object> object = it->second;
    Table().erase(it);
    return object;
}

DWORD GetLastError()
{
    return t_lastError;
}

void SetLastError(DWORD error)
{
    t_lastError = error;
}

BOOL CloseHandle(HANDLE handle)
{
    // Removal comes first, so of two closes of one handle the second finds nothing and fails, and
    // OnClose runs once per registration.
    std::shared_ptr<Win32Object> object = Win32Object::Unregister(handle);
    if (!object) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    object->OnClose();
    return TRUE;
}

DWORD WaitForSingleObject(HANDLE handle, DWORD milliseconds)
{
    std::shared_ptr<Win32Object> object = Win32Object::Lookup(handle);
    if (!object) {
        SetLastError(ERROR_INVALID_HANDLE);
        return WAIT_FAILED;
    }
    return object->Wait(milliseconds);
}

DWORD GetTickCount()
{
    using namespace std::chrono;
    // The cast wraps after 2^32 ms, about 49.7 days. Unsigned differences survive it: from
    // 0xFFFFFFF0 to 0x10 is 32 ms.
    return static_cast<DWORD>(
        duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}
