#include "FileWritesFail.h"

FileWritesFail::FileWritesFail()
{
    // Without this the kernel ends the process with SIGXFSZ instead of
    // failing the write.
    struct sigaction ignore {};
    ignore.sa_handler = SIG_IGN;
    sigaction(SIGXFSZ, &ignore, &m_signalBefore);
    getrlimit(RLIMIT_FSIZE, &m_before);
    rlimit none = m_before;
    none.rlim_cur = 0;
    setrlimit(RLIMIT_FSIZE, &none);
}

FileWritesFail::~FileWritesFail()
{
    setrlimit(RLIMIT_FSIZE, &m_before);
    sigaction(SIGXFSZ, &m_signalBefore, nullptr);
}
