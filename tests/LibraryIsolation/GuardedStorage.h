// Builds objects between two guard areas, to see whether a constructor,
// copy or assignment writes past the object it was given.
#pragma once

#include <cstddef>
#include <cstring>
#include <functional>
#include <new>
#include <string>

namespace {

// Internal to each file that includes it: the two robot libraries' record
// types are checked from two files, each with its library's layout.
template <class T>
class GuardedStorage
{
public:
    static constexpr std::size_t kGuard = 64;
    static constexpr unsigned char kFill = 0xA5;

    GuardedStorage() { std::memset(m_area, kFill, sizeof m_area); }

    T *Construct() { return new (m_area + kGuard) T(); }
    T *CopyConstruct(const T &from) { return new (m_area + kGuard) T(from); }
    T &Object() { return *std::launder(reinterpret_cast<T *>(m_area + kGuard)); }
    void Destroy() { Object().~T(); }

    // True while nothing was written into either guard area.
    bool GuardsIntact() const
    {
        for (std::size_t i = 0; i < kGuard; ++i)
            if (m_area[i] != kFill || m_area[kGuard + sizeof(T) + i] != kFill)
                return false;
        return true;
    }

private:
    alignas(alignof(std::max_align_t)) unsigned char m_area[kGuard + sizeof(T) + kGuard];
};

// Default construction, copy construction and assignment of T, each in
// guarded storage; check tells what is wrong with a default object ("" when
// nothing). Returns "" when all went well, else what went wrong.
template <class T>
std::string CheckInGuardedStorage(const std::string &name, const std::function<std::string(const T &)> &check)
{
    const std::string size = " (" + std::to_string(sizeof(T)) + " bytes)";
    GuardedStorage<T> first;
    T &made = *first.Construct();
    std::string problem = check(made);
    if (!first.GuardsIntact())
        return name + size + ": the constructor wrote outside the object";
    {
        GuardedStorage<T> second;
        T &copy = *second.CopyConstruct(made);
        const bool copyInside = second.GuardsIntact();
        copy = made;
        const bool assignInside = second.GuardsIntact();
        second.Destroy();
        if (!copyInside)
            return name + size + ": the copy constructor wrote outside the object";
        if (!assignInside)
            return name + size + ": the assignment wrote outside the object";
    }
    first.Destroy();
    if (!first.GuardsIntact())
        return name + size + ": the destructor wrote outside the object";
    return problem.empty() ? std::string() : name + size + ": " + problem;
}

} // namespace
