// Code-page conversions. The process's ANSI code page on Linux is UTF-8, so
// CP_ACP and CP_UTF8 convert alike.
#pragma once

#include "win32_types.h"

#include <string>

constexpr UINT CP_ACP = 0;
constexpr UINT CP_UTF8 = 65001;

// Returns the number of wide characters written (or needed when wideCount is 0),
// including the terminating zero when byteCount is -1; 0 on failure.
int MultiByteToWideChar(UINT codePage, DWORD flags, LPCSTR bytes, int byteCount,
                        LPWSTR wide, int wideCount);

// Returns the number of bytes written (or needed when byteCount is 0), including
// the terminating zero when wideCount is -1; 0 on failure.
int WideCharToMultiByte(UINT codePage, DWORD flags, LPCWSTR wide, int wideCount,
                        LPSTR bytes, int byteCount, LPCSTR defaultChar, LPBOOL usedDefault);

// Whole zero-terminated texts between UTF-8 and wide characters; empty on a
// null pointer or a failed conversion.
std::string Win32Utf8FromWide(LPCWSTR wide);
std::wstring Win32WideFromUtf8(const std::string& text);
