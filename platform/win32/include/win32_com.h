// A minimal COM runtime: per-thread initialisation, in-process servers
// registered by ProgID, the IUnknown/IDispatch slot layout and one-dimensional
// automation arrays (SAFEARRAY).
//
// Interfaces are C++ classes with only pure virtual methods and no virtual
// destructor anywhere in the chain, so each method keeps its slot position in
// the function table exactly as a COM client expects.
//
// Servers are registered in process with Win32ComRegisterServer. When a ProgID
// is not registered and ZAZOZAREV_COM_REGISTRY names a registry file, its lines
// "ProgID=library" are consulted: the library is loaded (LoadLibraryW rules)
// and its exported Win32ComRegisterServers(), which registers its classes, is
// called once.
//
// Like the system's COM libraries, the runtime is one shared library of the
// process (Win32Com): every library that creates or serves COM objects sees
// one registry of servers and one count of initialised threads.
#pragma once

#include "win32_types.h"

#if defined(__GNUC__)
#define WIN32COM_API __attribute__((visibility("default")))
#else
#define WIN32COM_API
#endif

typedef LONG HRESULT;
typedef unsigned short USHORT;
typedef WORD VARTYPE;
typedef DWORD LCID;
typedef LONG DISPID;
typedef WCHAR OLECHAR;
typedef OLECHAR* LPOLESTR;
typedef const OLECHAR* LPCOLESTR;

#define SUCCEEDED(hr) (static_cast<HRESULT>(hr) >= 0)
#define FAILED(hr) (static_cast<HRESULT>(hr) < 0)
#define STDMETHODCALLTYPE

constexpr HRESULT S_OK = 0;
constexpr HRESULT S_FALSE = 1;
constexpr HRESULT E_NOTIMPL = static_cast<HRESULT>(0x80004001u);
constexpr HRESULT E_NOINTERFACE = static_cast<HRESULT>(0x80004002u);
constexpr HRESULT E_POINTER = static_cast<HRESULT>(0x80004003u);
constexpr HRESULT E_FAIL = static_cast<HRESULT>(0x80004005u);
constexpr HRESULT E_OUTOFMEMORY = static_cast<HRESULT>(0x8007000Eu);
constexpr HRESULT E_INVALIDARG = static_cast<HRESULT>(0x80070057u);
constexpr HRESULT REGDB_E_CLASSNOTREG = static_cast<HRESULT>(0x80040154u);
constexpr HRESULT CO_E_NOTINITIALIZED = static_cast<HRESULT>(0x800401F0u);
constexpr HRESULT CO_E_CLASSSTRING = static_cast<HRESULT>(0x800401F3u);
constexpr HRESULT CLASS_E_NOAGGREGATION = static_cast<HRESULT>(0x80040110u);
constexpr HRESULT DISP_E_BADINDEX = static_cast<HRESULT>(0x8002000Bu);
constexpr HRESULT DISP_E_ARRAYISLOCKED = static_cast<HRESULT>(0x8002000Du);

struct GUID
{
    DWORD Data1;
    WORD Data2;
    WORD Data3;
    BYTE Data4[8];
};
typedef GUID IID;
typedef GUID CLSID;
typedef const GUID& REFGUID;
typedef const IID& REFIID;
typedef const CLSID& REFCLSID;
typedef CLSID* LPCLSID;

inline bool operator==(const GUID& a, const GUID& b)
{
    if (a.Data1 != b.Data1 || a.Data2 != b.Data2 || a.Data3 != b.Data3)
        return false;
    for (int i = 0; i < 8; ++i)
        if (a.Data4[i] != b.Data4[i])
            return false;
    return true;
}
inline bool operator!=(const GUID& a, const GUID& b) { return !(a == b); }

constexpr GUID IID_IUnknown = {0x00000000, 0x0000, 0x0000, {0xC0, 0, 0, 0, 0, 0, 0, 0x46}};
constexpr GUID IID_IDispatch = {0x00020400, 0x0000, 0x0000, {0xC0, 0, 0, 0, 0, 0, 0, 0x46}};

constexpr DWORD CLSCTX_INPROC_SERVER = 0x1;

struct IUnknown
{
    virtual HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** object) = 0;
    virtual ULONG STDMETHODCALLTYPE AddRef() = 0;
    virtual ULONG STDMETHODCALLTYPE Release() = 0;
};
typedef IUnknown* LPUNKNOWN;

// Opaque here: the stand-in's servers answer the type-information and Invoke
// slots with E_NOTIMPL; clients call methods by slot.
struct ITypeInfo;
struct DISPPARAMS;
struct VARIANT;
struct EXCEPINFO;

struct IDispatch : public IUnknown
{
    virtual HRESULT STDMETHODCALLTYPE GetTypeInfoCount(UINT* count) = 0;
    virtual HRESULT STDMETHODCALLTYPE GetTypeInfo(UINT index, LCID locale, ITypeInfo** info) = 0;
    virtual HRESULT STDMETHODCALLTYPE GetIDsOfNames(REFIID iid, LPOLESTR* names, UINT count,
                                                    LCID locale, DISPID* ids) = 0;
    virtual HRESULT STDMETHODCALLTYPE Invoke(DISPID id, REFIID iid, LCID locale, WORD flags,
                                             DISPPARAMS* params, VARIANT* result,
                                             EXCEPINFO* exception, UINT* argError) = 0;
};

// COM use of the calling thread; S_FALSE when it was initialised already.
// Every successful call needs its CoUninitialize.
WIN32COM_API HRESULT CoInitialize(LPVOID reserved);
WIN32COM_API HRESULT CoInitializeEx(LPVOID reserved, DWORD coInit);
WIN32COM_API void CoUninitialize();

// CO_E_CLASSSTRING for an unknown ProgID.
WIN32COM_API HRESULT CLSIDFromProgID(LPCOLESTR progId, LPCLSID clsid);

// CO_E_NOTINITIALIZED on a thread that has not initialised COM,
// REGDB_E_CLASSNOTREG for an unknown class or one that is not in process.
WIN32COM_API HRESULT CoCreateInstance(REFCLSID clsid, LPUNKNOWN outer, DWORD context, REFIID iid, LPVOID* object);

// Creates one object of a class and returns the asked interface with one reference.
typedef HRESULT (*Win32ComFactory)(REFIID iid, void** object);
WIN32COM_API HRESULT Win32ComRegisterServer(LPCOLESTR progId, REFCLSID clsid, Win32ComFactory factory);
WIN32COM_API HRESULT Win32ComUnregisterServer(LPCOLESTR progId);

// Automation arrays. The stand-in handles one-dimensional arrays of fixed-size
// elements (VT_UI1, VT_I2, VT_I4, VT_R4, VT_R8).
enum VARENUM : VARTYPE {
    VT_EMPTY = 0,
    VT_I2 = 2,
    VT_I4 = 3,
    VT_R4 = 4,
    VT_R8 = 5,
    VT_UI1 = 17,
};

struct SAFEARRAYBOUND
{
    ULONG cElements;
    LONG lLbound;
};
typedef SAFEARRAYBOUND* LPSAFEARRAYBOUND;

struct SAFEARRAY
{
    USHORT cDims;
    USHORT fFeatures;
    ULONG cbElements;
    ULONG cLocks;
    PVOID pvData;
    SAFEARRAYBOUND rgsabound[1];
};
typedef SAFEARRAY* LPSAFEARRAY;

// Zero-filled; null for an unsupported type or dimension count.
WIN32COM_API SAFEARRAY* SafeArrayCreate(VARTYPE vt, UINT dims, SAFEARRAYBOUND* bounds);
WIN32COM_API HRESULT SafeArrayDestroy(SAFEARRAY* array);
WIN32COM_API HRESULT SafeArrayPutElement(SAFEARRAY* array, LONG* indices, void* value);
WIN32COM_API HRESULT SafeArrayGetElement(SAFEARRAY* array, LONG* indices, void* value);
WIN32COM_API HRESULT SafeArrayGetLBound(SAFEARRAY* array, UINT dim, LONG* bound);
WIN32COM_API HRESULT SafeArrayGetUBound(SAFEARRAY* array, UINT dim, LONG* bound);
WIN32COM_API HRESULT SafeArrayGetVartype(SAFEARRAY* array, VARTYPE* vt);
WIN32COM_API UINT SafeArrayGetDim(SAFEARRAY* array);
WIN32COM_API HRESULT SafeArrayAccessData(SAFEARRAY* array, void** data);
WIN32COM_API HRESULT SafeArrayUnaccessData(SAFEARRAY* array);

// Arrays created and not yet destroyed in this process, for leak checks.
WIN32COM_API long Win32ComLiveSafeArrays();
// Threads whose CoInitialize calls are not all balanced yet, for leak checks.
WIN32COM_API long Win32ComInitialisedThreads();
