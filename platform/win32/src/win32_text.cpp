/*
 * Converts between UTF-8 and wide text, storing one code point per wchar_t, which therefore has to
 * be 32 bits wide. The two Win32-style calls convert everything into a temporary first, then
 * return the needed size, refuse a short buffer or copy the result. The two string helpers call
 * them twice, once to measure and once to fill.
 */
#include "win32_text.h"

#include <string>
#include <vector>

namespace {

// Decodes UTF-8; malformed bytes become U+FFFD.
std::u32string Decode(const char* bytes, size_t length)
{
    std::u32string out;
    size_t i = 0;
    while (i < length) {
        unsigned char c = static_cast<unsigned char>(bytes[i]);
        char32_t cp;
        size_t extra;
        // The lead byte gives the top bits and the number of bytes to follow. For E2 82 AC, cp
        // starts as 2 with two extra bytes, then becomes 0x82 and finally 0x20AC, the euro sign.
        if (c < 0x80) { cp = c; extra = 0; }
        else if ((c & 0xE0) == 0xC0) { cp = c & 0x1F; extra = 1; }
        else if ((c & 0xF0) == 0xE0) { cp = c & 0x0F; extra = 2; }
        else if ((c & 0xF8) == 0xF0) { cp = c & 0x07; extra = 3; }
        else { out.push_back(0xFFFD); ++i; continue; }
        bool ok = true;
        for (size_t k = 1; k <= extra; ++k) {
            if (i + k >= length) { ok = false; break; }
            unsigned char n = static_cast<unsigned char>(bytes[i + k]);
            if ((n & 0xC0) != 0x80) { ok = false; break; }
            cp = (cp << 6) | (n & 0x3F);
        }
        // Only the lead byte is skipped, so a good character after a broken sequence survives: E2
        // 41 gives U+FFFD and then "A".
        if (!ok) { out.push_back(0xFFFD); ++i; continue; }
        out.push_back(cp);
        i += extra + 1;
    }
    return out;
}

void Encode(char32_t cp, std::string& out)
{
    if (cp < 0x80) {
        out.push_back(static_cast<char>(cp));
    } else if (cp < 0x800) {
        out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else if (cp < 0x10000) {
        out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    }
}

bool KnownCodePage(UINT codePage)
{
    // CP_ACP is accepted as another name for UTF-8; neither conversion looks at the code page
    // again.
    return codePage == CP_ACP || codePage == CP_UTF8;
}

} // namespace

int MultiByteToWideChar(UINT codePage, DWORD, LPCSTR bytes, int byteCount, LPWSTR wide, int wideCount)
{
    if (!KnownCodePage(codePage) || bytes == nullptr || byteCount == 0 || byteCount < -1 || wideCount < 0) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    // A count of -1 means null-terminated text, and the terminator is converted and counted too:
    // "abc" needs 4. With an explicit count no terminator is added.
    size_t length = byteCount == -1 ? std::char_traits<char>::length(bytes) + 1 : static_cast<size_t>(byteCount);
    std::u32string text = Decode(bytes, length);
    int needed = static_cast<int>(text.size());
    if (wideCount == 0)
        return needed;
    // It is all or nothing: a short buffer is left unwritten instead of receiving a cut text.
    if (wide == nullptr || wideCount < needed) {
        SetLastError(ERROR_INSUFFICIENT_BUFFER);
        return 0;
    }
    for (int i = 0; i < needed; ++i)
        wide[i] = static_cast<wchar_t>(text[static_cast<size_t>(i)]);
    return needed;
}

int WideCharToMultiByte(UINT codePage, DWORD, LPCWSTR wide, int wideCount, LPSTR bytes, int byteCount,
                        LPCSTR, LPBOOL usedDefault)
{
    if (!KnownCodePage(codePage) || wide == nullptr || wideCount == 0 || wideCount < -1 || byteCount < 0) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    size_t length = wideCount == -1 ? std::char_traits<wchar_t>::length(wide) + 1 : static_cast<size_t>(wideCount);
    std::string out;
    for (size_t i = 0; i < length; ++i) {
        char32_t cp = static_cast<char32_t>(wide[i]);
        // Values above the last Unicode code point become U+FFFD, which keeps Encode within four
        // bytes.
        Encode(cp > 0x10FFFF ? 0xFFFD : cp, out);
    }
    if (usedDefault != nullptr)
        *usedDefault = FALSE;
    int needed = static_cast<int>(out.size());
    if (byteCount == 0)
        return needed;
    if (bytes == nullptr || byteCount < needed) {
        SetLastError(ERROR_INSUFFICIENT_BUFFER);
        return 0;
    }
    out.copy(bytes, out.size());
    return needed;
}

std::string Win32Utf8FromWide(LPCWSTR wide)
{
    if (wide == nullptr)
        return std::string();
    const int size = WideCharToMultiByte(CP_UTF8, 0, wide, -1, nullptr, 0, nullptr, nullptr);
    if (size <= 0)
        return std::string();
    std::vector<char> bytes(static_cast<size_t>(size));
    WideCharToMultiByte(CP_UTF8, 0, wide, -1, bytes.data(), size, nullptr, nullptr);
    // Building from the pointer stops at the terminator included in the size, so it does not end
    // up inside the string.
    return std::string(bytes.data());
}

std::wstring Win32WideFromUtf8(const std::string& text)
{
    // With -1 the text is read up to its first null, so anything after an embedded null is
    // dropped.
    const int size = MultiByteToWideChar(CP_UTF8, 0, text.c_str(), -1, nullptr, 0);
    if (size <= 0)
        return std::wstring();
    std::vector<wchar_t> chars(static_cast<size_t>(size));
    MultiByteToWideChar(CP_UTF8, 0, text.c_str(), -1, chars.data(), size);
    return std::wstring(chars.data());
}
