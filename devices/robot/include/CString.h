/*
 * Wraps one std::wstring so that records can build, assign, compare and read wide text, handing it
 * out as a zero-terminated pointer.
 */
#pragma once

#include <cstddef>
#include <string>

// Small wide-character text class standing in for the one the robot records
// were first written with; it holds only what the records need.
class CString
{
public:
    CString() = default;
    // A null pointer becomes empty text here and in the pointer assignment below; building a
    // std::wstring from null would be undefined.
    CString(const wchar_t *text) : m_text(text ? text : L"") {}
    CString(const std::wstring &text) : m_text(text) {}
    CString(const CString &other) : m_text(other.m_text) {}
    CString(CString &&other) noexcept : m_text(std::move(other.m_text)) {}
    ~CString() = default;

    CString &operator=(const CString &other)
    {
        m_text = other.m_text;
        return *this;
    }
    CString &operator=(CString &&other) noexcept
    {
        m_text = std::move(other.m_text);
        return *this;
    }
    CString &operator=(const wchar_t *text)
    {
        m_text = text ? text : L"";
        return *this;
    }

    int GetLength() const { return static_cast<int>(m_text.size()); }
    bool IsEmpty() const { return m_text.empty(); }
    void Empty() { m_text.clear(); }
    const wchar_t *GetString() const { return m_text.c_str(); }
    // The pointer refers to the text held inside, so it is valid only until this object is changed
    // or destroyed.
    operator const wchar_t *() const { return m_text.c_str(); }

    bool operator==(const CString &other) const { return m_text == other.m_text; }
    bool operator!=(const CString &other) const { return m_text != other.m_text; }

private:
    std::wstring m_text;
};
