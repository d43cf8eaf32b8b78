// Kernel objects behind HANDLE values and the table that keeps them alive.
//
// A HANDLE is the address of its object; the table holds a shared reference, so
// an operation running on one thread keeps the object alive while another
// thread closes the handle.
#pragma once

#include "win32_types.h"

#include <memory>

class Win32Object : public std::enable_shared_from_this<Win32Object>
{
public:
    virtual ~Win32Object() = default;
    // WaitForSingleObject on this kind of object.
    virtual DWORD Wait(DWORD milliseconds);
    // CloseHandle: the handle is gone from the table; release what others wait for.
    virtual void OnClose() {}

    static HANDLE Register(const std::shared_ptr<Win32Object>& object);
    static std::shared_ptr<Win32Object> Lookup(HANDLE handle);
    static std::shared_ptr<Win32Object> Unregister(HANDLE handle);

    template <class T>
    static std::shared_ptr<T> LookupAs(HANDLE handle)
    {
        return std::dynamic_pointer_cast<T>(Lookup(handle));
    }
};
