/*
 * Backs each critical section with a heap-allocated recursive mutex kept in its impl pointer, so
 * the owning thread may enter again but must leave as often; initialise before use, and delete
 * only once unlocked.
 */
#include "win32_sync.h"

#include <mutex>

namespace {
std::recursive_mutex* Impl(LPCRITICAL_SECTION section)
{
    return static_cast<std::recursive_mutex*>(section->impl);
}
} // namespace

void InitializeCriticalSection(LPCRITICAL_SECTION section)
{
    section->impl = new std::recursive_mutex;
}

void EnterCriticalSection(LPCRITICAL_SECTION section)
{
    Impl(section)->lock();
}

BOOL TryEnterCriticalSection(LPCRITICAL_SECTION section)
{
    return Impl(section)->try_lock() ? TRUE : FALSE;
}

void LeaveCriticalSection(LPCRITICAL_SECTION section)
{
    Impl(section)->unlock();
}

void DeleteCriticalSection(LPCRITICAL_SECTION section)
{
    delete Impl(section);
    section->impl = nullptr;
}
