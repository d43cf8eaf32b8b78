#pragma once

// Helpers shared by the laser library's tests: a private working directory
// (the card log is written to the current directory, and tests run in
// parallel from one program directory) and readers of the card log.

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>
#include <vector>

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

inline std::vector<std::string> ReadLines(const std::string& path)
{
    std::vector<std::string> lines;
    std::ifstream file(path);
    std::string line;
    while (std::getline(file, line))
        lines.push_back(line);
    return lines;
}

// The texts of the card log's lines in the current directory, in order.
inline std::vector<std::string> CardLogTexts()
{
    static const std::string kContent = "logContent:";
    std::vector<std::string> texts;
    for (const auto& line : ReadLines("cardLog.txt")) {
        const auto at = line.find(kContent);
        texts.push_back(at == std::string::npos ? "<malformed> " + line : line.substr(at + kContent.size()));
    }
    return texts;
}
