#pragma once

// Helpers shared by the laser library's tests: the private working
// directory of ScopedWorkDir.h (the card log is written to the current
// directory) and readers of the card log.

#include "ScopedWorkDir.h"

#include <fstream>
#include <string>
#include <vector>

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
