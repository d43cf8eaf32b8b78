/*
 * Turns an INI scenario file into calls on the simulated controller. Load gathers the key=value
 * pairs of one section and hands them to ApplySection once the next header or the end of the file
 * closes it. ApplySection picks the Apply method by section name, and that method parses the
 * values with the Parse helpers and passes them on through the gtssim functions. The state that
 * changes belongs to the shared controller; a SimScenario object carries only the reason of a
 * failure. Sections take effect in file order, and the first error ends the load.
 */
#include "SimScenario.h"

#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <vector>

namespace {

std::string Trim(const std::string &s)
{
    std::size_t b = 0;
    std::size_t e = s.size();
    // isspace is undefined for negative values, which a plain char may hold for bytes above 127,
    // hence the cast. Carriage returns count as space, so files with CRLF line ends read the same.
    while (b < e && std::isspace(static_cast<unsigned char>(s[b])))
        ++b;
    while (e > b && std::isspace(static_cast<unsigned char>(s[e - 1])))
        --e;
    return s.substr(b, e - b);
}

// Parts come back trimmed. An empty part between two separators is kept, but a separator at the
// very end adds none: "a;;b;" gives "a", "" and "b".
std::vector<std::string> Split(const std::string &s, char sep)
{
    std::vector<std::string> parts;
    std::string part;
    std::istringstream in(s);
    while (std::getline(in, part, sep))
        parts.push_back(Trim(part));
    return parts;
}

// Any run of whitespace separates words, so "di 1   3" still gives three.
std::vector<std::string> Words(const std::string &s)
{
    std::vector<std::string> words;
    std::istringstream in(s);
    std::string w;
    while (in >> w)
        words.push_back(w);
    return words;
}

bool StartsWith(const std::string &s, const std::string &prefix)
{
    // compare clamps the length to what s holds, so a string shorter than the prefix just compares
    // unequal.
    return s.compare(0, prefix.size(), prefix) == 0;
}

} // namespace

bool SimScenario::Load(const std::string &path, std::string *error)
{
    std::ifstream in(path);
    if (!in) {
        if (error)
            *error = "cannot read the file";
        return false;
    }
    // Load is static, so this local object is what gives the Apply methods an m_error to write to.
    SimScenario scenario;
    std::string section;
    Keys keys;
    std::string line;
    int lineNo = 0;
    bool ok = true;
    while (ok && std::getline(in, line)) {
        ++lineNo;
        // ";" also separates rule conditions, so it starts a comment only at
        // the beginning of a line; "#" starts one anywhere.
        const std::size_t hash = line.find('#');
        const std::string text = Trim(hash == std::string::npos ? line : line.substr(0, hash));
        // The empty test must come first: the front and back calls below need at least one
        // character.
        if (text.empty() || text[0] == ';')
            continue;
        if (text.front() == '[') {
            if (text.back() != ']') {
                ok = scenario.Fail("line " + std::to_string(lineNo) + ": bad section header");
                break;
            }
            // A new header closes the section before it, so that one is applied now, before its
            // name and keys are replaced. The first header has nothing to close. If applying
            // fails, the loop condition ends the reading after this pass.
            if (!section.empty())
                ok = scenario.ApplySection(section, keys);
            // The text starts with "[" and ends with "]", so it has at least two characters and
            // size() - 2 cannot wrap around.
            section = Trim(text.substr(1, text.size() - 2));
            keys.clear();
            continue;
        }
        // Only the first "=" separates key from value, so "when=do 1 10 = 1" gives the key "when"
        // and the value "do 1 10 = 1".
        const std::size_t eq = text.find('=');
        if (eq == std::string::npos || section.empty()) {
            ok = scenario.Fail("line " + std::to_string(lineNo) + ": expected key=value inside a section");
            break;
        }
        std::string key = Trim(text.substr(0, eq));
        std::string value = Trim(text.substr(eq + 1));
        // A key repeated within one section overwrites the earlier value.
        keys[key] = value;
    }
    // No header follows the last section, so it is applied here.
    if (ok && !section.empty())
        ok = scenario.ApplySection(section, keys);
    if (!ok && error)
        *error = scenario.m_error;
    return ok;
}

// Returns false so that a caller can record the reason and leave in one statement.
bool SimScenario::Fail(const std::string &why)
{
    m_error = why;
    return false;
}

bool SimScenario::ApplySection(const std::string &section, const Keys &keys)
{
    if (section == "controller")
        return ApplyController(keys);
    if (section == "inputs")
        return ApplyInputs(keys);
    // The rule methods do not know their section name, so a failure is recorded a second time with
    // the name in front. The new text is built from the old m_error before Fail overwrites it, as
    // in "[rule door]: function missing" style messages.
    if (StartsWith(section, "rule"))
        return ApplyRule(keys) || Fail("[" + section + "]: " + m_error);
    if (StartsWith(section, "fault"))
        return ApplyFault(keys) || Fail("[" + section + "]: " + m_error);
    if (StartsWith(section, "axis")) {
        long axis = 0;
        // The number is what follows the four letters of "axis". The range is checked while it is
        // still a long, before the cast to int.
        if (!ParseInt(section.substr(4), &axis) || axis < 1 || axis > gtssim::kAxisCount)
            return Fail("[" + section + "]: no such axis");
        return ApplyAxis(static_cast<int>(axis), keys) || Fail("[" + section + "]: " + m_error);
    }
    return Fail("[" + section + "]: unknown section");
}

bool SimScenario::ApplyController(const Keys &keys)
{
    // The map hands out keys in alphabetical order, not file order, and each takes effect at once:
    // ecatReadyAfter is already set when a bad timeScale is reported.
    for (const auto &kv : keys) {
        if (kv.first == "timeScale") {
            double scale = 0.0;
            if (!ParseDouble(kv.second, &scale) || scale <= 0.0)
                return Fail("[controller] timeScale: not a positive number");
            gtssim::SetTimeScale(scale);
        } else if (kv.first == "ecatReadyAfter") {
            long polls = 0;
            if (!ParseInt(kv.second, &polls))
                return Fail("[controller] ecatReadyAfter: not a number");
            gtssim::SetEcatReadyAfter(static_cast<int>(polls));
        } else {
            return Fail("[controller]: unknown key " + kv.first);
        }
    }
    return true;
}

bool SimScenario::ApplyAxis(int axis, const Keys &keys)
{
    // Starting from the axis's current setup keeps whatever this section leaves out, so a second
    // section for the same axis adds to the first. Changes stay in this copy until every key has
    // parsed.
    gtssim::AxisSetup s = gtssim::AxisConfig(axis);
    bool hasPosition = false;
    double position = 0.0;
    for (const auto &kv : keys) {
        const std::string &k = kv.first;
        const std::string &v = kv.second;
        long n = 0;
        bool ok = true;
        if (k == "enableAfter") {
            ok = ParseInt(v, &n);
            s.enableAfter = static_cast<int>(n);
        } else if (k == "homingMs") {
            ok = ParseDouble(v, &s.homingMs) && s.homingMs >= 0.0;
        } else if (k == "homeOffset") {
            ok = ParseDouble(v, &s.homeOffset);
        } else if (k == "homingResult") {
            // The range is checked before the cast, which would otherwise wrap 65539 to 3, the
            // code for a finished homing.
            ok = ParseInt(v, &n) && n >= 0 && n <= 0xFFFF;
            s.homingResult = static_cast<uint16_t>(n);
        } else if (k == "homingNeverEnds") {
            ok = ParseBool(v, &s.homingNeverEnds);
        } else if (k == "positiveLimit") {
            ok = ParseDouble(v, &s.positiveLimit);
            // Naming the key is what turns the limit on; the flag lets 0 be a real limit position.
            s.hasPositiveLimit = true;
        } else if (k == "negativeLimit") {
            ok = ParseDouble(v, &s.negativeLimit);
            s.hasNegativeLimit = true;
        } else if (k == "position") {
            ok = ParseDouble(v, &position);
            hasPosition = true;
        } else if (k == "forcedStatus") {
            ok = ParseInt(v, &n);
            s.forcedStatus = static_cast<int32_t>(n);
        } else if (k == "settleMs") {
            ok = ParseDouble(v, &s.settleMs) && s.settleMs >= 0.0;
        } else {
            return Fail("unknown key " + k);
        }
        if (!ok)
            return Fail(k + ": bad value " + v);
    }
    // Reached only when all keys are good, so a bad value leaves the axis as it was. The position
    // is not part of AxisSetup and is set separately, and only if given, since the default 0 would
    // otherwise move the axis.
    gtssim::ConfigureAxis(axis, s);
    if (hasPosition)
        gtssim::SetAxisPosition(axis, position);
    return true;
}

bool SimScenario::ApplyInputs(const Keys &keys)
{
    for (const auto &kv : keys) {
        gtssim::Point p;
        long value = 0;
        // The value is parsed only if the point is good, and the point is set only if both are. A
        // refusal by SetPoint fails the load like a parse error.
        if (!ParsePoint(kv.first, &p) || !ParseInt(kv.second, &value) || !gtssim::SetPoint(p, static_cast<int>(value)))
            return Fail("[inputs]: bad entry " + kv.first + "=" + kv.second);
    }
    return true;
}

bool SimScenario::ApplyRule(const Keys &keys)
{
    gtssim::PlantRule rule;
    auto target = keys.find("target");
    // Outputs parse as valid points too, so the kind needs its own test: a rule drives an input.
    if (target == keys.end() || !ParsePoint(target->second, &rule.target) ||
        (rule.target.kind != gtssim::PointKind::DigitalInput && rule.target.kind != gtssim::PointKind::AnalogInput))
        return Fail("target must be an input point");
    auto when = keys.find("when");
    if (when != keys.end()) {
        for (const std::string &text : Split(when->second, ';')) {
            // Allows a doubled ";" between conditions.
            if (text.empty())
                continue;
            gtssim::Condition c;
            if (!ParseCondition(text, &c))
                return Fail("bad condition " + text);
            rule.when.push_back(c);
        }
    }
    long n = 0;
    auto value = keys.find("value");
    if (value == keys.end() || !ParseInt(value->second, &n))
        return Fail("value missing or not a number");
    rule.value = static_cast<int>(n);
    auto otherwise = keys.find("otherwise");
    if (otherwise != keys.end()) {
        if (!ParseInt(otherwise->second, &n))
            return Fail("otherwise: not a number");
        rule.hasOtherwise = true;
        rule.otherwise = static_cast<int>(n);
    }
    // Keys were looked up by name above, so a misspelt one would pass unnoticed without this loop.
    // It runs before AddRule, so a rejected section adds no rule.
    for (const auto &kv : keys)
        if (kv.first != "target" && kv.first != "when" && kv.first != "value" && kv.first != "otherwise")
            return Fail("unknown key " + kv.first);
    gtssim::AddRule(rule);
    return true;
}

bool SimScenario::ApplyFault(const Keys &keys)
{
    // Keys that are absent keep the defaults of Fault: axis -1, after 0, status -1 and times -1.
    gtssim::Fault fault;
    for (const auto &kv : keys) {
        long n = 0;
        // The only value that is text, so it is taken before the number parsing that the other
        // keys share.
        if (kv.first == "function") {
            fault.function = kv.second;
            continue;
        }
        if (!ParseInt(kv.second, &n))
            return Fail(kv.first + ": not a number");
        if (kv.first == "axis")
            fault.axis = static_cast<int>(n);
        else if (kv.first == "after")
            fault.after = static_cast<int>(n);
        else if (kv.first == "status")
            fault.status = static_cast<int16_t>(n);
        else if (kv.first == "times")
            fault.times = static_cast<int>(n);
        else
            return Fail("unknown key " + kv.first);
    }
    if (fault.function.empty())
        return Fail("function missing");
    gtssim::InjectFault(fault);
    return true;
}

// Expects exactly three words, such as "ai 1 2" for analog input 2 of station 1. The point may be
// partly filled when this returns false, so callers must drop it then.
bool SimScenario::ParsePoint(const std::string &text, gtssim::Point *point)
{
    const std::vector<std::string> w = Words(text);
    if (w.size() != 3)
        return false;
    if (w[0] == "di")
        point->kind = gtssim::PointKind::DigitalInput;
    else if (w[0] == "do")
        point->kind = gtssim::PointKind::DigitalOutput;
    else if (w[0] == "ai")
        point->kind = gtssim::PointKind::AnalogInput;
    else if (w[0] == "ao")
        point->kind = gtssim::PointKind::AnalogOutput;
    else
        return false;
    long station = 0;
    long index = 0;
    if (!ParseInt(w[1], &station) || !ParseInt(w[2], &index))
        return false;
    point->station = static_cast<int>(station);
    point->index = static_cast<int>(index);
    return station >= 0 && station < gtssim::kStationCount && index >= 0;
}

bool SimScenario::ParseCondition(const std::string &text, gtssim::Condition *c)
{
    // The order matters because find looks for the operator anywhere in the text, so the
    // two-character operators must come before the single characters they contain. "axis 7 >=
    // 20000" matches ">=" and splits into "axis 7" and "20000"; with "=" tried first the left side
    // would be "axis 7 >", which is no point.
    static const struct {
        const char *text;
        gtssim::CompareOp op;
    } ops[] = {
        {"!=", gtssim::CompareOp::NotEqual}, {"<=", gtssim::CompareOp::LessEqual},
        {">=", gtssim::CompareOp::GreaterEqual}, {"=", gtssim::CompareOp::Equal},
        {"<", gtssim::CompareOp::Less}, {">", gtssim::CompareOp::Greater},
    };
    for (const auto &o : ops) {
        const std::size_t at = text.find(o.text);
        if (at == std::string::npos)
            continue;
        const std::string left = Trim(text.substr(0, at));
        const std::string right = Trim(text.substr(at + std::char_traits<char>::length(o.text)));
        c->op = o.op;
        if (!ParseDouble(right, &c->value))
            return false;
        const std::vector<std::string> w = Words(left);
        // "axis 7" has two words and a point has three, so the two forms cannot be confused.
        if (w.size() == 2 && w[0] == "axis") {
            long axis = 0;
            c->onAxis = true;
            if (!ParseInt(w[1], &axis) || axis < 1 || axis > gtssim::kAxisCount)
                return false;
            c->axis = static_cast<int>(axis);
            return true;
        }
        c->onAxis = false;
        return ParsePoint(left, &c->point);
    }
    return false;
}

bool SimScenario::ParseDouble(const std::string &text, double *v)
{
    const std::string t = Trim(text);
    if (t.empty())
        return false;
    char *end = nullptr;
    // strtod reports a range error through errno but does not clear it on success, so an old error
    // would look like a new one.
    errno = 0;
    const double d = std::strtod(t.c_str(), &end);
    // The whole text must be used up: "12ms" stops at "m" and fails. The caller's value is left
    // alone on failure.
    if (errno != 0 || *end != '\0')
        return false;
    *v = d;
    return true;
}

bool SimScenario::ParseInt(const std::string &text, long *v)
{
    const std::string t = Trim(text);
    if (t.empty())
        return false;
    char *end = nullptr;
    errno = 0;
    // Base 0 lets the prefix choose the base: "0x10" is 16, and a leading zero means octal, so
    // "010" is 8.
    const long n = std::strtol(t.c_str(), &end, 0);
    if (errno != 0 || *end != '\0')
        return false;
    *v = n;
    return true;
}

// Accepts exactly 1, true, 0 and false in lower case; other text is an error and does not count as
// false.
bool SimScenario::ParseBool(const std::string &text, bool *v)
{
    const std::string t = Trim(text);
    if (t == "1" || t == "true") {
        *v = true;
        return true;
    }
    if (t == "0" || t == "false") {
        *v = false;
        return true;
    }
    return false;
}
