// Formats the arguments of a kit call for the journal: integers in decimal,
// doubles in their shortest exact form, texts as they are, comma-separated.
#ifndef SIMARGS_H
#define SIMARGS_H

#include <cstdio>
#include <cstdlib>
#include <string>
#include <type_traits>

namespace simargs {

inline std::string Text(double v)
{
    char buf[40];
    for (int precision = 15; precision <= 17; ++precision) {
        std::snprintf(buf, sizeof buf, "%.*g", precision, v);
        if (std::strtod(buf, nullptr) == v)
            break;
    }
    return buf;
}

inline std::string Text(const char *v) { return v ? v : ""; }
inline std::string Text(const std::string &v) { return v; }

template <class T, class = std::enable_if_t<std::is_integral<T>::value>>
std::string Text(T v)
{
    return std::to_string(static_cast<long long>(v));
}

inline std::string Join() { return std::string(); }

template <class T, class... Rest>
std::string Join(const T &first, const Rest &...rest)
{
    std::string s = Text(first);
    if (sizeof...(rest) > 0)
        s += "," + Join(rest...);
    return s;
}

} // namespace simargs

#endif
