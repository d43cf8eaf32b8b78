/*
 * Maps Windows library names to shared objects and loads them through the dl functions.
 * LoadLibraryW gets its path from Win32ModulePath and returns the dlopen handle itself as the
 * HMODULE, which GetProcAddress and FreeLibrary pass straight to dlsym and dlclose.
 */
#include "win32_module.h"
#include "win32_text.h"

#include <dlfcn.h>
#include <unistd.h>

#include <cctype>
#include <cstdlib>
#include <vector>

namespace {

const char* const kModuleDirVariable = "ZAZOZAREV_MODULE_DIR";
const char* const kWindowsSuffix = ".dll";
const char* const kLibraryPrefix = "lib";
const char* const kLibrarySuffix = ".so";

std::string programDirectory()
{
    std::vector<char> path(4096);
    const ssize_t length = readlink("/proc/self/exe", path.data(), path.size() - 1);
    if (length <= 0)
        return ".";
    // readlink adds no terminating null, so the string is built from the returned length.
    std::string exe(path.data(), static_cast<size_t>(length));
    const auto slash = exe.rfind('/');
    return slash == std::string::npos ? std::string(".") : exe.substr(0, slash);
}

bool endsWithNoCase(const std::string& text, const std::string& suffix)
{
    if (text.size() < suffix.size())
        return false;
    for (size_t i = 0; i < suffix.size(); ++i) {
        const auto a = static_cast<unsigned char>(text[text.size() - suffix.size() + i]);
        const auto b = static_cast<unsigned char>(suffix[i]);
        if (std::tolower(a) != std::tolower(b))
            return false;
    }
    return true;
}

}

std::string Win32ModulePath(LPCWSTR fileName)
{
    if (!fileName)
        return std::string();
    std::string name = Win32Utf8FromWide(fileName);
    // A name with a slash is taken as a finished path and gets no prefix, suffix or directory.
    if (name.find('/') != std::string::npos)
        return name;
    // The suffix goes whatever its case, while the rest keeps its case: "Foo.DLL" ends up as
    // "libFoo.so".
    if (endsWithNoCase(name, kWindowsSuffix))
        name.resize(name.size() - std::string(kWindowsSuffix).size());
    if (name.rfind(kLibraryPrefix, 0) != 0)
        name = kLibraryPrefix + name;
    if (!endsWithNoCase(name, kLibrarySuffix))
        name += kLibrarySuffix;
    const char* overrideDir = std::getenv(kModuleDirVariable);
    // An empty variable counts as unset and falls back to the program's directory.
    const std::string dir = overrideDir && *overrideDir ? std::string(overrideDir) : programDirectory();
    return dir + "/" + name;
}

HMODULE LoadLibraryW(LPCWSTR fileName)
{
    const std::string path = Win32ModulePath(fileName);
    // RTLD_NOW makes unresolved symbols fail here instead of at a later call.
    void* handle = path.empty() ? nullptr : dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!handle) {
        SetLastError(ERROR_MOD_NOT_FOUND);
        return nullptr;
    }
    return static_cast<HMODULE>(handle);
}

FARPROC GetProcAddress(HMODULE module, LPCSTR procName)
{
    if (!module || !procName) {
        SetLastError(ERROR_INVALID_HANDLE);
        return nullptr;
    }
    dlerror();
    void* address = dlsym(module, procName);
    if (!address) {
        SetLastError(ERROR_PROC_NOT_FOUND);
        return nullptr;
    }
    return reinterpret_cast<FARPROC>(address);
}

BOOL FreeLibrary(HMODULE module)
{
    if (!module) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    return dlclose(module) == 0 ? TRUE : FALSE;
}
