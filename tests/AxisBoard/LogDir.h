// A temporary log directory for one test, and readers of its day files.
#ifndef LOGDIR_H
#define LOGDIR_H

#include "DriverDayLog.h"

#include <dirent.h>
#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <fstream>
#include <string>
#include <vector>

// Owns the directory from constructor to destructor. The other methods read the disk on each call
// and cache nothing, so a test sees entries written since its last look.
class LogDir {
public:
    LogDir()
    {
        // mkdtemp overwrites the six X characters in place, so the template has to be a writable
        // array.
        char tmpl[] = "/tmp/axisboard_log_XXXXXX";
        const char *made = mkdtemp(tmpl);
        // The trailing slash lets the other methods append a bare file name. If mkdtemp fails the
        // path is empty, opendir fails on it and Files() returns an empty list.
        m_path = made ? std::string(made) + "/" : std::string();
    }
    ~LogDir()
    {
        // rmdir removes only an empty directory, so the files go first.
        for (const std::string &f : Files())
            unlink((m_path + f).c_str());
        rmdir(m_path.c_str());
    }
    // A copy would remove the same directory when it is destroyed, while the first object is still
    // in use.
    LogDir(const LogDir &) = delete;
    LogDir &operator=(const LogDir &) = delete;

    const std::string &Path() const { return m_path; }

    std::vector<std::string> Files() const
    {
        std::vector<std::string> names;
        if (DIR *d = opendir(m_path.c_str())) {
            while (dirent *e = readdir(d)) {
                const std::string n = e->d_name;
                if (n != "." && n != "..")
                    names.push_back(n);
            }
            closedir(d);
        }
        // readdir promises no order. Sorting by name gives AllLines() a repeatable sequence.
        std::sort(names.begin(), names.end());
        return names;
    }

    std::vector<std::string> Lines(const std::string &file) const
    {
        std::vector<std::string> lines;
        // A file that cannot be opened yields no lines rather than an error.
        std::ifstream in(m_path + file);
        std::string line;
        while (std::getline(in, line))
            lines.push_back(line);
        return lines;
    }

    std::vector<std::string> AllLines() const
    {
        std::vector<std::string> all;
        for (const std::string &f : Files()) {
            const auto lines = Lines(f);
            all.insert(all.end(), lines.begin(), lines.end());
        }
        return all;
    }

    // The texts of all entries, in file order.
    std::vector<std::string> Texts() const { return driverdaylog::Texts(m_path); }

    std::size_t Count(const std::string &text) const
    {
        // An entry counts only if its whole text is equal; a matching part is not enough.
        const auto texts = Texts();
        return static_cast<std::size_t>(std::count(texts.begin(), texts.end(), text));
    }

private:
    std::string m_path;
};

#endif
