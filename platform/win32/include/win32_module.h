// Loading a shared library by its Windows name and looking up its functions,
// over dlopen.
//
// A bare name such as "CH365DLL.DLL" maps to "libCH365DLL.so" (a trailing
// ".dll" of any case dropped, "lib" put in front, ".so" appended) and is
// looked for in the program's directory, the directory of /proc/self/exe, as
// Windows looks beside the program first. ZAZOZAREV_MODULE_DIR, when set,
// names another directory to look in instead (tests point it at an empty
// directory or at a library build lacking a function). A name holding a "/"
// is opened as the path it is.
#pragma once

#include "win32_types.h"

#include <string>

typedef struct HINSTANCE__* HINSTANCE;
typedef HINSTANCE HMODULE;
typedef LONG_PTR(WINAPI* FARPROC)();

// Null on failure; GetLastError then gives ERROR_MOD_NOT_FOUND.
HMODULE LoadLibraryW(LPCWSTR fileName);
// Null when the module holds no such function (ERROR_PROC_NOT_FOUND).
FARPROC GetProcAddress(HMODULE module, LPCSTR procName);
BOOL FreeLibrary(HMODULE module);

constexpr DWORD ERROR_MOD_NOT_FOUND = 126;
constexpr DWORD ERROR_PROC_NOT_FOUND = 127;

// The file LoadLibraryW would open for a name (exposed for diagnostics and tests).
std::string Win32ModulePath(LPCWSTR fileName);
