/*
 * Provides a small in-process version of COM class lookup, object creation and one-dimensional
 * safe arrays. A ProgID is resolved to a CLSID from the registered servers, or after loading the
 * library a registry file names for it; CoCreateInstance then finds the factory by CLSID and calls
 * it. Servers and per-thread initialisation depths share one runtime lock, while the array
 * functions do not take it and keep just an atomic count of live arrays. A thread must have called
 * CoInitialize or CoInitializeEx before it creates objects.
 */
#include "win32_com.h"
#include "win32_module.h"
#include "win32_text.h"

#include <atomic>
#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace win32com_detail {

// The ProgID is stored as UTF-8 and is unique in the list, because registering it again overwrites
// the entry. A CLSID may appear under several ProgIDs.
struct Server
{
    std::string progId;
    CLSID clsid;
    Win32ComFactory factory;
};

struct Runtime
{
    std::mutex lock;
    std::vector<Server> servers;
    // An entry exists only while its thread's depth is above zero, so presence alone means
    // initialised.
    std::map<std::thread::id, int> initDepth;
    std::atomic<long> liveArrays{0};
};

inline Runtime& runtime()
{
    // Allocated once and never freed, so calls made while static destructors run still find a
    // valid lock and list.
    static Runtime* instance = new Runtime;
    return *instance;
}

}

namespace {

using win32com_detail::runtime;

const char* const kRegistryVariable = "ZAZOZAREV_COM_REGISTRY";
const char* const kRegisterEntry = "Win32ComRegisterServers";

// What the array block holds in front of the public descriptor.
struct ArrayBlock
{
    VARTYPE vt;
    SAFEARRAY array;
};

std::string trimmed(const std::string& text)
{
    const auto first = text.find_first_not_of(" \t\r\n");
    if (first == std::string::npos)
        return std::string();
    const auto last = text.find_last_not_of(" \t\r\n");
    return text.substr(first, last - first + 1);
}

bool findByProgId(const std::string& progId, CLSID* clsid)
{
    auto& rt = runtime();
    std::lock_guard<std::mutex> guard(rt.lock);
    for (const auto& server : rt.servers) {
        // The match is exact, including upper and lower case.
        if (server.progId == progId) {
            *clsid = server.clsid;
            return true;
        }
    }
    return false;
}

// Loads the library the registry file names for a ProgID and lets it register
// its classes. Called without the runtime lock: registration takes it.
void registerFromFile(const std::string& progId)
{
    const char* path = std::getenv(kRegistryVariable);
    if (!path || !*path)
        return;
    std::ifstream file(path);
    std::string line;
    while (std::getline(file, line)) {
        line = trimmed(line);
        if (line.empty() || line[0] == '#' || line[0] == ';')
            continue;
        // Splits at the first equals sign, so the library path may contain more of them: "A.B =
        // x.so" gives the ProgID "A.B" and the library "x.so".
        const auto equals = line.find('=');
        if (equals == std::string::npos || trimmed(line.substr(0, equals)) != progId)
            continue;
        const std::wstring library = Win32WideFromUtf8(trimmed(line.substr(equals + 1)));
        HMODULE module = LoadLibraryW(library.c_str());
        // The first line that matches the ProgID settles the search, even when its library does
        // not load; later lines for the same ProgID are not tried.
        if (!module)
            return;
        typedef HRESULT (*RegisterFn)();
        // Through void (*)(), the one function type that converts to any other.
        auto registerServers = reinterpret_cast<RegisterFn>(
            reinterpret_cast<void (*)()>(GetProcAddress(module, kRegisterEntry)));
        // The module is not unloaded afterwards, since the factories it registers are pointers
        // into its code.
        if (registerServers)
            registerServers();
        return;
    }
}

size_t elementSize(VARTYPE vt)
{
    switch (vt) {
    case VT_UI1: return 1;
    case VT_I2: return 2;
    case VT_I4: return 4;
    case VT_R4: return 4;
    case VT_R8: return 8;
    // Zero marks an unsupported type, which makes SafeArrayCreate return null.
    default: return 0;
    }
}

// Steps back from the public descriptor to the block around it. Valid only for arrays made by
// SafeArrayCreate, as no other descriptor has the type stored in front.
ArrayBlock* blockOf(SAFEARRAY* array)
{
    return reinterpret_cast<ArrayBlock*>(reinterpret_cast<char*>(array) - offsetof(ArrayBlock, array));
}

// Byte offset of an element, or -1 when the index lies outside the bounds.
long long elementOffset(SAFEARRAY* array, LONG* indices)
{
    // Widened first, so that subtracting a negative lower bound cannot overflow a LONG. With lower
    // bound 1 and 4-byte elements, index 3 gives position 2 and offset 8.
    const long long position = static_cast<long long>(indices[0]) - array->rgsabound[0].lLbound;
    if (position < 0 || position >= static_cast<long long>(array->rgsabound[0].cElements))
        return -1;
    return position * array->cbElements;
}

}

HRESULT CoInitialize(LPVOID reserved)
{
    return CoInitializeEx(reserved, 0);
}

HRESULT CoInitializeEx(LPVOID, DWORD)
{
    auto& rt = runtime();
    std::lock_guard<std::mutex> guard(rt.lock);
    // A thread seen for the first time gets a depth of 0 here. Its first call then returns S_OK
    // and nested ones S_FALSE, which is also a success and needs its own CoUninitialize.
    int& depth = rt.initDepth[std::this_thread::get_id()];
    ++depth;
    return depth == 1 ? S_OK : S_FALSE;
}

void CoUninitialize()
{
    auto& rt = runtime();
    std::lock_guard<std::mutex> guard(rt.lock);
    const auto found = rt.initDepth.find(std::this_thread::get_id());
    if (found == rt.initDepth.end())
        return;
    // After two initialisations, the first call leaves depth 1 and the thread still initialised;
    // the second removes the entry.
    if (--found->second <= 0)
        rt.initDepth.erase(found);
}

HRESULT CLSIDFromProgID(LPCOLESTR progId, LPCLSID clsid)
{
    if (!progId || !clsid)
        return E_INVALIDARG;
    const std::string name = Win32Utf8FromWide(progId);
    if (findByProgId(name, clsid))
        return S_OK;
    // The registry file is consulted only when the list has no match. Success is judged by
    // searching again, not by whether the library loaded.
    registerFromFile(name);
    if (findByProgId(name, clsid))
        return S_OK;
    std::memset(clsid, 0, sizeof *clsid);
    return CO_E_CLASSSTRING;
}

HRESULT CoCreateInstance(REFCLSID clsid, LPUNKNOWN outer, DWORD context, REFIID iid, LPVOID* object)
{
    if (!object)
        return E_POINTER;
    *object = nullptr;
    Win32ComFactory factory = nullptr;
    {
        auto& rt = runtime();
        std::lock_guard<std::mutex> guard(rt.lock);
        if (rt.initDepth.find(std::this_thread::get_id()) == rt.initDepth.end())
            return CO_E_NOTINITIALIZED;
        if (outer)
            return CLASS_E_NOAGGREGATION;
        if (!(context & CLSCTX_INPROC_SERVER))
            return REGDB_E_CLASSNOTREG;
        for (const auto& server : rt.servers) {
            if (server.clsid == clsid) {
                factory = server.factory;
                break;
            }
        }
    }
    if (!factory)
        return REGDB_E_CLASSNOTREG;
    // Called after the lock is released: the mutex is not recursive, and a factory that itself
    // creates or registers classes would deadlock.
    return factory(iid, object);
}

HRESULT Win32ComRegisterServer(LPCOLESTR progId, REFCLSID clsid, Win32ComFactory factory)
{
    if (!progId || !factory)
        return E_INVALIDARG;
    const std::string name = Win32Utf8FromWide(progId);
    auto& rt = runtime();
    std::lock_guard<std::mutex> guard(rt.lock);
    for (auto& server : rt.servers) {
        // Replacing in place keeps one entry per ProgID, so a repeated registration changes the
        // CLSID and factory and still returns S_OK.
        if (server.progId == name) {
            server.clsid = clsid;
            server.factory = factory;
            return S_OK;
        }
    }
    rt.servers.push_back(win32com_detail::Server{name, clsid, factory});
    return S_OK;
}

HRESULT Win32ComUnregisterServer(LPCOLESTR progId)
{
    if (!progId)
        return E_INVALIDARG;
    const std::string name = Win32Utf8FromWide(progId);
    auto& rt = runtime();
    std::lock_guard<std::mutex> guard(rt.lock);
    for (auto it = rt.servers.begin(); it != rt.servers.end(); ++it) {
        if (it->progId == name) {
            rt.servers.erase(it);
            return S_OK;
        }
    }
    return S_FALSE;
}

SAFEARRAY* SafeArrayCreate(VARTYPE vt, UINT dims, SAFEARRAYBOUND* bounds)
{
    const size_t size = elementSize(vt);
    if (size == 0 || dims != 1 || !bounds)
        return nullptr;
    // Zeroed memory starts the array with no locks and its elements at zero.
    auto* block = static_cast<ArrayBlock*>(std::calloc(1, sizeof(ArrayBlock)));
    if (!block)
        return nullptr;
    void* data = nullptr;
    // An empty array keeps a null data pointer. That does no harm in the element calls, because
    // elementOffset rejects every index when cElements is 0.
    if (bounds[0].cElements > 0) {
        data = std::calloc(bounds[0].cElements, size);
        if (!data) {
            std::free(block);
            return nullptr;
        }
    }
    block->vt = vt;
    block->array.cDims = 1;
    block->array.cbElements = static_cast<ULONG>(size);
    block->array.pvData = data;
    block->array.rgsabound[0] = bounds[0];
    ++runtime().liveArrays;
    return &block->array;
}

HRESULT SafeArrayDestroy(SAFEARRAY* array)
{
    if (!array)
        return S_OK;
    // Refused while locked, so pointers handed out by SafeArrayAccessData stay valid until each
    // access has been matched by SafeArrayUnaccessData.
    if (array->cLocks > 0)
        return DISP_E_ARRAYISLOCKED;
    std::free(array->pvData);
    std::free(blockOf(array));
    --runtime().liveArrays;
    return S_OK;
}

HRESULT SafeArrayPutElement(SAFEARRAY* array, LONG* indices, void* value)
{
    if (!array || !indices || !value)
        return E_INVALIDARG;
    const long long offset = elementOffset(array, indices);
    if (offset < 0)
        return DISP_E_BADINDEX;
    // Copies cbElements bytes whatever the caller's type, so value must point to at least one
    // whole element of the array's type.
    std::memcpy(static_cast<char*>(array->pvData) + offset, value, array->cbElements);
    return S_OK;
}

HRESULT SafeArrayGetElement(SAFEARRAY* array, LONG* indices, void* value)
{
    if (!array || !indices || !value)
        return E_INVALIDARG;
    const long long offset = elementOffset(array, indices);
    if (offset < 0)
        return DISP_E_BADINDEX;
    std::memcpy(value, static_cast<char*>(array->pvData) + offset, array->cbElements);
    return S_OK;
}

HRESULT SafeArrayGetLBound(SAFEARRAY* array, UINT dim, LONG* bound)
{
    if (!array || !bound)
        return E_INVALIDARG;
    // Dimensions are counted from 1, and these arrays have just one.
    if (dim != 1)
        return DISP_E_BADINDEX;
    *bound = array->rgsabound[0].lLbound;
    return S_OK;
}

HRESULT SafeArrayGetUBound(SAFEARRAY* array, UINT dim, LONG* bound)
{
    if (!array || !bound)
        return E_INVALIDARG;
    // The upper bound is inclusive: lower bound 0 with 5 elements gives 4. An empty array gives
    // one less than its lower bound.
    if (dim != 1)
        return DISP_E_BADINDEX;
    *bound = array->rgsabound[0].lLbound + static_cast<LONG>(array->rgsabound[0].cElements) - 1;
    return S_OK;
}

HRESULT SafeArrayGetVartype(SAFEARRAY* array, VARTYPE* vt)
{
    if (!array || !vt)
        return E_INVALIDARG;
    *vt = blockOf(array)->vt;
    return S_OK;
}

UINT SafeArrayGetDim(SAFEARRAY* array)
{
    return array ? array->cDims : 0;
}

HRESULT SafeArrayAccessData(SAFEARRAY* array, void** data)
{
    if (!array || !data)
        return E_INVALIDARG;
    // Locks nest: after two accesses and one release the count is 1, and the array still cannot be
    // destroyed.
    ++array->cLocks;
    *data = array->pvData;
    return S_OK;
}

HRESULT SafeArrayUnaccessData(SAFEARRAY* array)
{
    // An unlock without a matching access is rejected, which keeps the count from dropping below
    // zero.
    if (!array || array->cLocks == 0)
        return E_INVALIDARG;
    --array->cLocks;
    return S_OK;
}

long Win32ComLiveSafeArrays()
{
    // Arrays created minus arrays destroyed; a destroy refused because of a lock leaves the count
    // unchanged.
    return runtime().liveArrays.load();
}

long Win32ComInitialisedThreads()
{
    auto& rt = runtime();
    std::lock_guard<std::mutex> guard(rt.lock);
    // Counts threads, not calls: a thread initialised three times counts once.
    return static_cast<long>(rt.initDepth.size());
}
