/*
 * Settles on one directory per process for the COMn links, creates it on first demand and
 * publishes it in an environment variable. UseDirectory only records a wish; Path acts on it once
 * under the lock and afterwards returns the remembered result, and LinkPath builds on Path. The
 * shared state is a function-local static whose destructor clears a temporary directory away at
 * exit.
 */
#include "SerialPeerDir.h"

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <mutex>
#include <string>
#include <vector>

namespace {

struct DirState
{
    std::mutex lock;
    std::string requested;
    std::string path;
    bool temporary = false;

    ~DirState()
    {
        if (!temporary || path.empty())
            return;
        // Only what this process put there: links and files, then the directory.
        if (DIR* dir = ::opendir(path.c_str())) {
            // Names are collected first so that nothing is unlinked while readdir is still walking
            // the directory.
            std::vector<std::string> names;
            while (dirent* entry = ::readdir(dir)) {
                std::string name = entry->d_name;
                if (name != "." && name != "..")
                    names.push_back(name);
            }
            ::closedir(dir);
            for (const std::string& name : names)
                ::unlink((path + "/" + name).c_str());
        }
        ::rmdir(path.c_str());
    }
};

DirState& State()
{
    static DirState state;
    return state;
}

bool MakeDirectories(const std::string& path)
{
    std::string partial;
    size_t pos = 0;
    while (pos != std::string::npos) {
        // For "/a/b" the first pass tries "/a" and the last one, with pos at npos, the whole path.
        pos = path.find('/', pos + 1);
        partial = path.substr(0, pos);
        if (partial.empty())
            continue;
        if (::mkdir(partial.c_str(), 0755) != 0 && errno != EEXIST)
            return false;
    }
    return true;
}

} // namespace

void SerialPeerDir::UseDirectory(const std::string& directory)
{
    DirState& state = State();
    std::lock_guard<std::mutex> guard(state.lock);
    // Once a path is settled a later request is ignored, since links and the environment may
    // already point there.
    if (state.path.empty())
        state.requested = directory;
}

std::string SerialPeerDir::Path()
{
    DirState& state = State();
    std::lock_guard<std::mutex> guard(state.lock);
    if (!state.path.empty())
        return state.path;
    if (!state.requested.empty()) {
        // A failure leaves state.path empty, so the next call tries again.
        if (!MakeDirectories(state.requested))
            return std::string();
        char* real = ::realpath(state.requested.c_str(), nullptr);
        state.path = real != nullptr ? real : state.requested;
        std::free(real);
    } else {
        const char* base = std::getenv("TMPDIR");
        std::string pattern = std::string(base != nullptr && base[0] != '\0' ? base : "/tmp")
                              + "/zz-serial-XXXXXX";
        // mkdtemp writes the final name over the X's, so it needs a writable, null-terminated
        // copy.
        std::vector<char> buffer(pattern.begin(), pattern.end());
        buffer.push_back('\0');
        if (::mkdtemp(buffer.data()) == nullptr)
            return std::string();
        state.path = buffer.data();
        state.temporary = true;
    }
    ::setenv("ZAZOZAREV_SERIAL_DIR", state.path.c_str(), 1);
    return state.path;
}

std::string SerialPeerDir::LinkPath(unsigned port)
{
    std::string dir = Path();
    return dir.empty() ? std::string() : dir + "/COM" + std::to_string(port);
}
