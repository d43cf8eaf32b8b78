// Reader of machine scenario files (keys documented in gts_sim.h).
#ifndef SIMSCENARIO_H
#define SIMSCENARIO_H

#include "gts_sim.h"

#include <map>
#include <string>

// Load does its work on an instance of its own, so the error text of one load cannot mix with
// another's.
class SimScenario {
public:
    static bool Load(const std::string &path, std::string *error);

private:
    using Keys = std::map<std::string, std::string>;

    // The Apply methods return false with the reason in m_error.
    bool ApplySection(const std::string &section, const Keys &keys);
    bool ApplyController(const Keys &keys);
    bool ApplyAxis(int axis, const Keys &keys);
    bool ApplyInputs(const Keys &keys);
    bool ApplyRule(const Keys &keys);
    bool ApplyFault(const Keys &keys);
    bool Fail(const std::string &why);

    // The parsers are static and cannot set m_error; they only report failure, and the calling
    // Apply method words the reason.
    static bool ParsePoint(const std::string &text, gtssim::Point *point);
    static bool ParseCondition(const std::string &text, gtssim::Condition *c);
    static bool ParseDouble(const std::string &text, double *v);
    static bool ParseInt(const std::string &text, long *v);
    static bool ParseBool(const std::string &text, bool *v);

    std::string m_error;
};

#endif
