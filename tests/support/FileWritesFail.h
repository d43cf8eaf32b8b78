#ifndef FILEWRITESFAIL_H
#define FILEWRITESFAIL_H

#include <csignal>
#include <sys/resource.h>

// While the object lives, every write that would grow a file fails with
// EFBIG in this process, as on a full disk. Tests run as root, so file
// permissions cannot make a write fail; the file size limit binds root too
// and lets the product really reach its write. Streams to pipes (test
// output) are not affected.
class FileWritesFail
{
public:
    FileWritesFail();
    ~FileWritesFail();

    FileWritesFail(const FileWritesFail &) = delete;
    FileWritesFail &operator=(const FileWritesFail &) = delete;

private:
    rlimit m_before{};
    struct sigaction m_signalBefore{};
};

#endif  // FILEWRITESFAIL_H
