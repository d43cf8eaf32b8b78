// Reading back the motion library's day log: one file "<day>.txt" a day in
// its log directory, one entry a line, the entry's text after "logContent:".
// Header only and without Qt, for the driver's own tests and the rig.
#ifndef DRIVERDAYLOG_H
#define DRIVERDAYLOG_H

#include <dirent.h>

#include <algorithm>
#include <fstream>
#include <string>
#include <vector>

namespace driverdaylog {

// The texts of every entry of the directory's day files, day by day, in
// file order.
inline std::vector<std::string> Texts(std::string dir)
{
    if (!dir.empty() && dir.back() != '/')
        dir += '/';
    std::vector<std::string> days;
    if (DIR *d = opendir(dir.c_str())) {
        while (dirent *e = readdir(d)) {
            const std::string name = e->d_name;
            if (name.size() > 4 && name.compare(name.size() - 4, 4, ".txt") == 0)
                days.push_back(name);
        }
        closedir(d);
    }
    std::sort(days.begin(), days.end());
    static const std::string marker = "logContent:";
    std::vector<std::string> texts;
    for (const std::string &day : days) {
        std::ifstream in(dir + day);
        std::string line;
        while (std::getline(in, line)) {
            const std::size_t at = line.find(marker);
            if (at != std::string::npos)
                texts.push_back(line.substr(at + marker.size()));
        }
    }
    return texts;
}

}  // namespace driverdaylog

#endif
