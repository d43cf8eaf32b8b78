/*
 * Passes a narrow-text serial interface on to the one engine object it owns, converting settings
 * to wide characters and filling in fixed arguments. The work mode is only stored when set and
 * takes hold at the next opening, so it has to come first. After that the notify callable
 * announces waiting bytes, and the read calls fetch them.
 */
#include "CCommMgr.h"

#include <cstring>
#include <vector>

CCommMgr::CCommMgr() : m_comm(ComComm::DEFAULT_OPTION)
{
}

CCommMgr::~CCommMgr() = default;

void CCommMgr::SetWorkMode(int overlapped, DWORD readTimeout)
{
    m_comm.SetWorkMode(overlapped, readTimeout);
}

bool CCommMgr::Open(DWORD port, const char* settings)
{
    if (settings == nullptr)
        return false;
    // With -1 the count includes the terminating zero: "115200,N,8,1" gives 13.
    int length = MultiByteToWideChar(CP_ACP, 0, settings, -1, nullptr, 0);
    if (length <= 0)
        return false;
    // Sized in wide characters: wchar_t is 4 bytes here, not 2.
    std::vector<wchar_t> wide(static_cast<size_t>(length));
    if (MultiByteToWideChar(CP_ACP, 0, settings, -1, wide.data(), length) <= 0)
        return false;
    return m_comm.Open(port, wide.data());
}

bool CCommMgr::Open(DWORD port, DWORD baudRate)
{
    if (m_comm.IsOpen())
        return true;
    return m_comm.Open(port, baudRate, NOPARITY, 8, ONESTOPBIT);
}

void CCommMgr::Close()
{
    m_comm.Close(CLOSE_TIMEOUT);
}

bool CCommMgr::IsOpen() const
{
    return m_comm.IsOpen();
}

void CCommMgr::SetNotify(const std::function<void()>& notify)
{
    m_comm.SetDataCallBack(notify);
}

DWORD CCommMgr::Write(const char* text)
{
    const DWORD length = text != nullptr ? static_cast<DWORD>(std::strlen(text)) : 0;
    // A null text goes on as an empty one, so a closed port is still reported.
    return m_comm.Write(text != nullptr ? text : "", length);
}

DWORD CCommMgr::WriteBuf(const void* bytes, DWORD count)
{
    return m_comm.Write(bytes, count);
}

DWORD CCommMgr::ReadBuf(char* buffer, DWORD count)
{
    return m_comm.Read(buffer, count, INFINITE);
}

int CCommMgr::Read(void* buffer, DWORD count)
{
    return static_cast<int>(m_comm.Read(buffer, count, INFINITE));
}

std::string CCommMgr::ReadStr()
{
    char area[READ_STR_AREA];
    // On a closed port this is a static empty text, so the unset area is not read.
    return std::string(m_comm.ReadString(area, READ_STR_AREA, INFINITE));
}

void CCommMgr::SetWnd(HWND)
{
}

void CCommMgr::SetBufferSize(DWORD, DWORD)
{
}

int CCommMgr::GetInputSize()
{
    return 0;
}
