#pragma once

// A private current directory for one test process: the laser library
// writes its card log ("cardLog.txt") into the current directory, and tests
// run in parallel from one program directory. The directory is removed, and
// the previous one made current again, when the object ends.

#include <filesystem>
#include <string>
#include <unistd.h>

class ScopedWorkDir
{
public:
    ScopedWorkDir()
    {
        char pattern[] = "/tmp/beamhead-test-XXXXXX";
        const char* made = mkdtemp(pattern);
        m_path = made ? made : "";
        char previous[4096];
        m_previous = getcwd(previous, sizeof previous) ? previous : "/";
        if (!m_path.empty() && chdir(m_path.c_str()) != 0)
            m_path.clear();
    }
    ~ScopedWorkDir()
    {
        if (chdir(m_previous.c_str()) != 0)
            return;
        std::error_code ignored;
        if (!m_path.empty())
            std::filesystem::remove_all(m_path, ignored);
    }
    ScopedWorkDir(const ScopedWorkDir&) = delete;
    ScopedWorkDir& operator=(const ScopedWorkDir&) = delete;

    const std::string& Path() const { return m_path; }

private:
    std::string m_path;
    std::string m_previous;
};
