/*
 * Exercises ReadConfigFile, which turns a set of INI files into one ConfigValues and writes single
 * parts of it back. Each test places files under a TestHome, reads or writes through
 * ReadConfigFile, then looks at the values in memory, the keys on disk, or both. The writers share
 * one table of cases, run once with writes working and once with writes failing and then retried.
 * Further tables cover number conversion and the serial port defaults. A second ReadConfigFile
 * object is used where a test must see what is really on disk and not what the first object
 * remembers.
 */
#include "FileWritesFail.h"
#include "ReadConfigFile.h"
#include "TestHome.h"

#include <QDir>

#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <map>
#include <set>
#include <sstream>

namespace {

// Decodes explicitly as UTF-8, so the Chinese literals give the same text whatever the system's
// locale.
QString S(const char *utf8)
{
    return QString::fromUtf8(utf8);
}

// A missing file is not an error: text comes back empty and numbers zero, and the axis list still
// has its nine entries so that callers can index it. Serial ports are the exception and fall back
// to built-in numbers.
TEST(ReadConfigFile, MissingFilesGiveNineEmptyAxesAndZeros)
{
    TestHome home;
    ReadConfigFile config;
    config.ReadAllConfig();
    const ConfigValues v = config.GetConfig();

    ASSERT_EQ(v.m_axisList.size(), 9u);
    for (const Axis &axis : v.m_axisList) {
        EXPECT_TRUE(axis.name.empty());
        EXPECT_EQ(axis.id, 0);
        EXPECT_EQ(axis.workMoveSpeed, 0.0);
        EXPECT_EQ(axis.homeModel, 0);
        EXPECT_EQ(axis.positiveLimit, 0.0);
        EXPECT_EQ(axis.pulseTo1mm, 0);
    }
    EXPECT_TRUE(v.m_cameraAttr.IP.isEmpty());
    EXPECT_EQ(v.m_cameraAttr.port, 0);
    EXPECT_EQ(v.m_mirrorPos.mirrorX, 0.0);
    EXPECT_EQ(v.loadPosX, 0.0);
    EXPECT_EQ(v.moveToCameraPosy, 0.0);
    EXPECT_EQ(v.m_saparatePos.paperZAxisInitPos, 0.0);
    EXPECT_EQ(v.paperThickness, 0.0);
    EXPECT_TRUE(v.m_cleanMachineAttr.cleanMachineIP.isEmpty());
    EXPECT_EQ(v.m_gazAttr.gazPort, 0);
    EXPECT_EQ(v.m_serialPorts.robotPort, DEFAULT_ROBOT_PORT);
    EXPECT_EQ(v.m_serialPorts.cylinderPort, DEFAULT_CYLINDER_PORT);
    EXPECT_EQ(v.m_serialPorts.laserPort, DEFAULT_LASER_PORT);
    // Reading creates nothing.
    EXPECT_TRUE(home.AllFiles().isEmpty());
}

TEST(ReadConfigFile, PartialFilesReadMissingKeysAsZero)
{
    TestHome home;
    // The [axisUnknown] group matches none of the nine axes, so its id of 77 must not turn up in
    // any entry.
    home.WriteFile("/config/axis.ini",
                   "[axisY]\nname=axisY\nid=2\nworkAcc=1.5\n\n[axisUnknown]\nid=77\n");
    // The port sits in [other], so a lookup that ignored groups would return 99 where 0 is
    // expected.
    home.WriteFile("/config/camera.ini", "[camera]\nIP=127.0.0.5\n[other]\nport=99\n");
    home.WriteFile("/config/perPos.ini", "[saparate]\nglassAxisZInitPos=50\n");
    ReadConfigFile config;
    config.ReadAllConfig();
    const ConfigValues v = config.GetConfig();

    ASSERT_EQ(v.m_axisList.size(), 9u);
    // An entry's place follows from its group name, not from its order in the file: axisY is the
    // only known group here and still lands at index 1, leaving index 0 empty.
    EXPECT_TRUE(v.m_axisList[0].name.empty());
    EXPECT_EQ(v.m_axisList[1].name, "axisY");
    EXPECT_EQ(v.m_axisList[1].id, 2);
    EXPECT_EQ(v.m_axisList[1].workAcc, 1.5);
    EXPECT_EQ(v.m_axisList[1].workDec, 0.0);
    EXPECT_EQ(v.m_axisList[1].pulseTo1mm, 0);
    for (size_t i = 2; i < 9; ++i)
        EXPECT_EQ(v.m_axisList[i].id, 0) << i;
    EXPECT_EQ(v.m_cameraAttr.IP, QStringLiteral("127.0.0.5"));
    EXPECT_EQ(v.m_cameraAttr.port, 0);
    EXPECT_EQ(v.loadPosX, 0.0);
    EXPECT_EQ(v.m_saparatePos.glassAxisZInitPos, 50.0);
    EXPECT_EQ(v.m_saparatePos.saparatePtAxisY, 0.0);
}

// One raw text and what it must become under three conversion rules. For example "2.5" is no
// integer and gives 0 for an id, is cut to 2 for pulseTo1mm, and stays 2.5 for a double key.
struct NumberCase {
    const char *raw;
    int32_t asInt;        // integer keys (homeModel, id, ports)
    int32_t asTruncated;  // pulseTo1mm
    double asDouble;      // double keys
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of the
// type. Without it a failing case would be shown as raw bytes.
void PrintTo(const NumberCase &c, std::ostream *os)
{
    *os << '"' << c.raw << '"';
}

class NumberConversion : public ::testing::TestWithParam<NumberCase> {};

TEST_P(NumberConversion, IntegerKeysDoubleKeysAndPulseFactor)
{
    const NumberCase c = GetParam();
    TestHome home;
    const QString raw = QString::fromUtf8(c.raw);
    // The same text goes under keys of each kind in one file, so one read shows all three rules
    // side by side.
    home.WriteFile("/config/axis.ini", "[axisX]\nid=" + raw + "\nhomeModel=" + raw + "\npulseTo1mm=" + raw +
                                           "\nworkAcc=" + raw + "\n");
    home.WriteFile("/config/gaz.ini", "[gaz]\ngazPort=" + raw + "\n");
    ReadConfigFile config;
    config.ReadAllConfig();
    const ConfigValues v = config.GetConfig();

    EXPECT_EQ(v.m_axisList[0].id, c.asInt);
    EXPECT_EQ(v.m_axisList[0].homeModel, c.asInt);
    EXPECT_EQ(v.m_gazAttr.gazPort, c.asInt);
    EXPECT_EQ(v.m_axisList[0].pulseTo1mm, c.asTruncated);
    // Allows a few units in the last place, unlike the exact comparison used for the integers.
    EXPECT_DOUBLE_EQ(v.m_axisList[0].workAcc, c.asDouble);
}

// The rows that separate the rules: "1e3" gives 0 as an integer but 1000 for the pulse factor;
// "-3.7" is cut towards zero to -3; "99999999999" does not fit in 32 bits, so both integer results
// are 0 while the double survives. "1e999" overflows to infinity and therefore counts as not
// finite.
INSTANTIATE_TEST_SUITE_P(Table, NumberConversion,
                         ::testing::Values(NumberCase{"42", 42, 42, 42.0},
                                           NumberCase{"2.5", 0, 2, 2.5},
                                           NumberCase{"1000.9", 0, 1000, 1000.9},
                                           NumberCase{"-3.7", 0, -3, -3.7},
                                           NumberCase{"-12", -12, -12, -12.0},
                                           NumberCase{"1e3", 0, 1000, 1000.0},
                                           NumberCase{"abc", 0, 0, 0.0},
                                           NumberCase{"", 0, 0, 0.0},
                                           NumberCase{"1,5", 0, 0, 0.0},
                                           NumberCase{"99999999999", 0, 0, 99999999999.0},
                                           // not finite: a soft limit of "inf" would disable the veto
                                           NumberCase{"nan", 0, 0, 0.0},
                                           NumberCase{"inf", 0, 0, 0.0},
                                           NumberCase{"-inf", 0, 0, 0.0},
                                           NumberCase{"+INF", 0, 0, 0.0},
                                           NumberCase{"1e999", 0, 0, 0.0}));

// The whole configuration with every key set, plus keys and a group that no
// writer knows, so that a writer touching anything but its own keys shows.
const std::map<QString, QString> kFullFiles = {
    {"/config/axis.ini",
     "[axisX]\nname=axisX\nid=1\nworkAcc=1\nworkDec=2\nworkMoveSpeed=3\nhomeAcc=4\nhomeDec=5\n"
     "homeStartSpeed=6\nhomeEndSpeed=7\nhomeModel=8\npositiveLimit=9\nnegativeLimit=-9\n"
     "pulseTo1mm=1000\nforeign=keep\n\n"
     "[axisY]\nname=axisY\nid=2\nworkAcc=11\npulseTo1mm=500\n\n[other]\nx=1\n"},
    {"/config/camera.ini",
     "[camera]\nIP=127.0.0.4\nport=1\ncameraX=2\ncameraY=3\nonePixelTomm=4\nforeign=keep\n\n[other]\nx=1\n"},
    {"/config/mirror.ini", "[mirrorPos]\nmirrorX=1\nmirrorY=2\nmirrorStep=3\nforeign=keep\n\n[other]\nx=1\n"},
    {"/config/perPos.ini",
     "[perPos]\nloadPosX=1\nloadPosY=2\nmoveToCameraPosX=3\nmoveToCameraPosy=4\nforeign=keep\n\n"
     "[saparate]\nsaparatePutGlassAxisY=1\nsaparatePutGlassAxisZ=2\nsaparateTakePaperAxisY=3\n"
     "saparateTakePaperAxisZ=4\nsaparatePtAxisY=5\nsaparatePtAxisZ=6\nsaparateAxisZSafePos=7\n"
     "saparateTiltAxisYDis=8\ntransformerMoveDownDis=9\nglassAxisZInitPos=10\npaperZAxisInitPos=11\n"
     "foreign=keep\n\n[other]\nx=1\n"},
    {"/config/product.ini", "[paper]\npaperThickness=0.3\nforeign=keep\n\n[other]\nx=1\n"},
    {"/config/cleanMachine.ini",
     "[cleanMachine]\ncleanMachineIP=127.0.0.8\ncleanMachineport=2\nforeign=keep\n\n[other]\nx=1\n"},
    {"/config/gaz.ini", "[gaz]\ngazIP=127.0.0.9\ngazPort=3\nforeign=keep\n\n[other]\nx=1\n"},
};

// One writer under test together with its expected effects on disk and in memory. Both Writers
// tests run every case, so a new writer needs only a new entry in the table, provided that
// kFullFiles already holds its keys.
struct WriterCase {
    // Also becomes the suffix of the test name, so it must be unique and use only letters, digits
    // and underscores.
    const char *name;
    const char *file;
    std::function<bool(ReadConfigFile &)> write;  // returns the writer's result
    // "group/key" -> value the writer must leave in the file
    std::map<QString, QString> written;
    // what the re-read inside the writer must already show
    std::function<void(const ConfigValues &)> check;
};

void PrintTo(const WriterCase &c, std::ostream *os)
{
    *os << c.name;
}

class Writers : public ::testing::TestWithParam<WriterCase> {};

bool SameValue(const QString &a, const QString &b)
{
    bool okA = false;
    bool okB = false;
    const double da = a.toDouble(&okA);
    const double db = b.toDouble(&okB);
    return (okA && okB) ? da == db : a == b;
}

// Snapshots the keys of the target file, runs one writer, then sorts each key into written or
// kept. The other files must stay identical as a whole.
TEST_P(Writers, SetOnlyTheirOwnKeysAndReReadAtOnce)
{
    const WriterCase &c = GetParam();
    TestHome home;
    for (const auto &file : kFullFiles)
        home.WriteFile(file.first, file.second);
    const auto before = home.ReadKeys(c.file);

    ReadConfigFile config;
    // The writer runs on an object that has not read anything yet. Values that check expects
    // besides the written ones, such as a pulseTo1mm of 500 for the second axis, can therefore
    // only come from the writer's own re-read.
    EXPECT_TRUE(c.write(config));
    c.check(config.GetConfig());

    const auto after = home.ReadKeys(c.file);
    std::set<QString> keysBefore;
    std::set<QString> keysAfter;
    for (const auto &k : before)
        keysBefore.insert(k.first);
    for (const auto &k : after)
        keysAfter.insert(k.first);
    // Holds because kFullFiles already contains each key that the cases list; a key missing there
    // would show up here as added.
    EXPECT_EQ(keysAfter, keysBefore) << "a writer adds or drops no key";
    for (const auto &k : after) {
        const auto w = c.written.find(k.first);
        if (w != c.written.end()) {
            EXPECT_TRUE(SameValue(k.second, w->second)) << k.first.toStdString() << " = " << k.second.toStdString();
        } else {
            // Covers the foreign keys, the [other] group and the axis id, and compares the text
            // exactly since nothing should have rewritten these values.
            EXPECT_EQ(k.second, before.at(k.first)) << k.first.toStdString() << " must be kept";
        }
    }
    // The loop above walks the keys in the file, so a table entry that names a key absent from the
    // file would go unnoticed without this check.
    for (const auto &w : c.written)
        EXPECT_EQ(after.count(w.first), 1u) << w.first.toStdString();
    // Other files are not touched.
    for (const auto &file : kFullFiles) {
        if (file.first != QString::fromUtf8(c.file)) {
            // Compares the full content, not just the keys, so even a rewrite that changed only
            // layout or order would fail.
            EXPECT_EQ(QString::fromUtf8(home.ReadFile(file.first)), file.second) << file.first.toStdString();
        }
    }
}

// Its name selects the [axisX] group. Each number differs from the one in kFullFiles, so a field
// the writer skipped keeps its old value and is noticed.
Axis AxisXRecord()
{
    Axis a;
    a.name = "axisX";
    a.id = 55;  // never written
    a.workAcc = 10.5;
    a.workDec = 20.25;
    a.workMoveSpeed = 30;
    a.homeAcc = 40;
    a.homeDec = 50;
    a.homeStartSpeed = 60;
    a.homeEndSpeed = 70;
    a.homeModel = 35;
    a.positiveLimit = 123.456;
    a.negativeLimit = -7.5;
    a.pulseTo1mm = 2000;
    return a;
}

INSTANTIATE_TEST_SUITE_P(
    All, Writers,
    ::testing::Values(
        WriterCase{"WriteAxisParam", "/config/axis.ini",
                   [](ReadConfigFile &c) { return c.WriteAxisParam(AxisXRecord()); },
                   {{"axisX/name", "axisX"}, {"axisX/workAcc", "10.5"}, {"axisX/workDec", "20.25"},
                    {"axisX/workMoveSpeed", "30"}, {"axisX/homeAcc", "40"}, {"axisX/homeDec", "50"},
                    {"axisX/homeStartSpeed", "60"}, {"axisX/homeEndSpeed", "70"}, {"axisX/homeModel", "35"},
                    {"axisX/positiveLimit", "123.456"}, {"axisX/negativeLimit", "-7.5"},
                    {"axisX/pulseTo1mm", "2000"}},
                   [](const ConfigValues &v) {
                       EXPECT_EQ(v.m_axisList[0].id, 1);  // kept from the file
                       EXPECT_EQ(v.m_axisList[0].workDec, 20.25);
                       EXPECT_EQ(v.m_axisList[0].homeModel, 35);
                       EXPECT_EQ(v.m_axisList[0].pulseTo1mm, 2000);
                       // The neighbouring axis in the same file keeps its value.
                       EXPECT_EQ(v.m_axisList[1].pulseTo1mm, 500);
                   }},
        WriterCase{"WriteCameraAttr", "/config/camera.ini",
                   [](ReadConfigFile &c) {
                       // Mixes text, an integer, a fraction and a negative number, so one write
                       // covers each kind of value in this group.
                       CameraAttr cam;
                       cam.IP = "127.0.0.1";
                       cam.port = 8080;
                       cam.cameraX = 0.1;
                       cam.cameraY = -2;
                       cam.onePixelTomm = 5.5;
                       return c.WriteCameraAttr(cam);
                   },
                   {{"camera/IP", "127.0.0.1"}, {"camera/port", "8080"}, {"camera/cameraX", "0.1"},
                    {"camera/cameraY", "-2"}, {"camera/onePixelTomm", "5.5"}},
                   [](const ConfigValues &v) {
                       EXPECT_EQ(v.m_cameraAttr.port, 8080);
                       EXPECT_EQ(v.m_cameraAttr.cameraX, 0.1);
                       EXPECT_EQ(v.m_cameraAttr.IP, QStringLiteral("127.0.0.1"));
                   }},
        WriterCase{"WriteMirrorPosRecord", "/config/mirror.ini",
                   [](ReadConfigFile &c) {
                       MirrorPos m;
                       m.mirrorX = 1.25;
                       m.mirrorY = -3;
                       m.mirrorStep = 0.01;
                       return c.WriteMirrorPos(m);
                   },
                   {{"mirrorPos/mirrorX", "1.25"}, {"mirrorPos/mirrorY", "-3"}, {"mirrorPos/mirrorStep", "0.01"}},
                   [](const ConfigValues &v) { EXPECT_EQ(v.m_mirrorPos.mirrorStep, 0.01); }},
        WriterCase{"WriteMirrorPosNumbers", "/config/mirror.ini",
                   [](ReadConfigFile &c) { return c.WriteMirrorPos(4, 5, 6); },
                   {{"mirrorPos/mirrorX", "4"}, {"mirrorPos/mirrorY", "5"}, {"mirrorPos/mirrorStep", "6"}},
                   [](const ConfigValues &v) { EXPECT_EQ(v.m_mirrorPos.mirrorY, 5.0); }},
        WriterCase{"WriteLoadPos", "/config/perPos.ini", [](ReadConfigFile &c) { return c.WriteLoadPos(12.5, -1); },
                   {{"perPos/loadPosX", "12.5"}, {"perPos/loadPosY", "-1"}},
                   [](const ConfigValues &v) {
                       EXPECT_EQ(v.loadPosX, 12.5);
                       // Lives in the same [perPos] group but belongs to the other position
                       // writer, so it must keep the 3 from the file.
                       EXPECT_EQ(v.moveToCameraPosX, 3.0);
                   }},
        WriterCase{"WriteCameraAbsPos", "/config/perPos.ini",
                   [](ReadConfigFile &c) { return c.WriteCameraAbsPos(150, 120.5); },
                   {{"perPos/moveToCameraPosX", "150"}, {"perPos/moveToCameraPosy", "120.5"}},
                   [](const ConfigValues &v) {
                       EXPECT_EQ(v.moveToCameraPosy, 120.5);
                       // The reverse check: saving the camera position leaves the load position at
                       // 2.
                       EXPECT_EQ(v.loadPosY, 2.0);
                   }},
        WriterCase{"WriteSaparatePosRecord", "/config/perPos.ini",
                   [](ReadConfigFile &c) {
                       // The values run from 101 to 111.5 without repeats, so two fields swapped
                       // in the writer would both show a wrong number.
                       SaparatePos p;
                       p.saparatePutGlassAxisY = 101;
                       p.saparatePutGlassAxisZ = 102;
                       p.saparateTakePaperAxisY = 103;
                       p.saparateTakePaperAxisZ = 104;
                       p.saparatePtAxisY = 105;
                       p.saparatePtAxisZ = 106;
                       p.saparateAxisZSafePos = 107;
                       p.saparateTiltAxisYDis = 108;
                       p.transformerMoveDownDis = 109;
                       p.glassAxisZInitPos = 110;
                       p.paperZAxisInitPos = 111.5;
                       return c.WriteSaparatePos(p);
                   },
                   {{"saparate/saparatePutGlassAxisY", "101"}, {"saparate/saparatePutGlassAxisZ", "102"},
                    {"saparate/saparateTakePaperAxisY", "103"}, {"saparate/saparateTakePaperAxisZ", "104"},
                    {"saparate/saparatePtAxisY", "105"}, {"saparate/saparatePtAxisZ", "106"},
                    {"saparate/saparateAxisZSafePos", "107"}, {"saparate/saparateTiltAxisYDis", "108"},
                    {"saparate/transformerMoveDownDis", "109"}, {"saparate/glassAxisZInitPos", "110"},
                    {"saparate/paperZAxisInitPos", "111.5"}},
                   [](const ConfigValues &v) {
                       EXPECT_EQ(v.m_saparatePos.saparatePutGlassAxisY, 101.0);
                       EXPECT_EQ(v.m_saparatePos.paperZAxisInitPos, 111.5);
                       // [perPos] shares the file with [saparate] and must survive the rewrite.
                       EXPECT_EQ(v.loadPosX, 1.0);
                   }},
        WriterCase{"WriteSaparatePosNumbers", "/config/perPos.ini",
                   [](ReadConfigFile &c) { return c.WriteSaparatePos(1.5, 2.5, 3.5, 4.5, 5.5, 6.5, 7.5, 8.5, 9.5, 10.5, 11.5); },
                   {{"saparate/saparatePutGlassAxisY", "1.5"}, {"saparate/saparatePutGlassAxisZ", "2.5"},
                    {"saparate/saparateTakePaperAxisY", "3.5"}, {"saparate/saparateTakePaperAxisZ", "4.5"},
                    {"saparate/saparatePtAxisY", "5.5"}, {"saparate/saparatePtAxisZ", "6.5"},
                    {"saparate/saparateAxisZSafePos", "7.5"}, {"saparate/saparateTiltAxisYDis", "8.5"},
                    {"saparate/transformerMoveDownDis", "9.5"}, {"saparate/glassAxisZInitPos", "10.5"},
                    {"saparate/paperZAxisInitPos", "11.5"}},
                   [](const ConfigValues &v) { EXPECT_EQ(v.m_saparatePos.transformerMoveDownDis, 9.5); }},
        WriterCase{"WriteProductParam", "/config/product.ini", [](ReadConfigFile &c) { return c.WriteProductParam(0.25); },
                   {{"paper/paperThickness", "0.25"}},
                   [](const ConfigValues &v) { EXPECT_EQ(v.paperThickness, 0.25); }},
        WriterCase{"WriteCleanMachine", "/config/cleanMachine.ini",
                   [](ReadConfigFile &c) {
                       CleanMachineAttr m;
                       m.cleanMachineIP = "127.0.0.1";
                       m.cleanMachineport = 7003;
                       return c.WriteCleanMachine(m);
                   },
                   {{"cleanMachine/cleanMachineIP", "127.0.0.1"}, {"cleanMachine/cleanMachineport", "7003"}},
                   [](const ConfigValues &v) { EXPECT_EQ(v.m_cleanMachineAttr.cleanMachineport, 7003); }},
        WriterCase{"WriteGaz", "/config/gaz.ini",
                   [](ReadConfigFile &c) {
                       GazAttr g;
                       g.gazIP = "127.0.0.1";
                       g.gazPort = 7002;
                       return c.WriteGaz(g);
                   },
                   {{"gaz/gazIP", "127.0.0.1"}, {"gaz/gazPort", "7002"}},
                   [](const ConfigValues &v) { EXPECT_EQ(v.m_gazAttr.gazIP, QStringLiteral("127.0.0.1")); }}),
    [](const ::testing::TestParamInfo<WriterCase> &info) { return std::string(info.param.name); });

// Every value of a configuration read, one per line, so that two reads
// compare whole and a difference names its field.
std::string Describe(const ConfigValues &v)
{
    // Leaves out the serial ports, which none of the writer cases touch. A field added to
    // ConfigValues must be added here too, or the failure test will not notice a change in it.
    std::ostringstream out;
    // Seventeen significant digits are enough to tell any two doubles apart; the default of six
    // would hide small differences.
    out.precision(17);
    for (const Axis &a : v.m_axisList) {
        out << "axis " << a.name << ' ' << a.id << ' ' << a.workAcc << ' ' << a.workDec << ' ' << a.workMoveSpeed
            << ' ' << a.homeAcc << ' ' << a.homeDec << ' ' << a.homeStartSpeed << ' ' << a.homeEndSpeed << ' '
            << a.homeModel << ' ' << a.positiveLimit << ' ' << a.negativeLimit << ' ' << a.pulseTo1mm << '\n';
    }
    const CameraAttr &cam = v.m_cameraAttr;
    out << "camera " << cam.IP.toStdString() << ' ' << cam.port << ' ' << cam.cameraX << ' ' << cam.cameraY << ' '
        << cam.onePixelTomm << '\n';
    out << "mirror " << v.m_mirrorPos.mirrorX << ' ' << v.m_mirrorPos.mirrorY << ' ' << v.m_mirrorPos.mirrorStep
        << '\n';
    out << "perPos " << v.loadPosX << ' ' << v.loadPosY << ' ' << v.moveToCameraPosX << ' ' << v.moveToCameraPosy
        << '\n';
    const SaparatePos &p = v.m_saparatePos;
    out << "saparate " << p.saparatePutGlassAxisY << ' ' << p.saparatePutGlassAxisZ << ' '
        << p.saparateTakePaperAxisY << ' ' << p.saparateTakePaperAxisZ << ' ' << p.saparatePtAxisY << ' '
        << p.saparatePtAxisZ << ' ' << p.saparateAxisZSafePos << ' ' << p.saparateTiltAxisYDis << ' '
        << p.transformerMoveDownDis << ' ' << p.glassAxisZInitPos << ' ' << p.paperZAxisInitPos << '\n';
    out << "paper " << v.paperThickness << '\n';
    out << "cleanMachine " << v.m_cleanMachineAttr.cleanMachineIP.toStdString() << ' '
        << v.m_cleanMachineAttr.cleanMachineport << '\n';
    out << "gaz " << v.m_gazAttr.gazIP.toStdString() << ' ' << v.m_gazAttr.gazPort << '\n';
    return out.str();
}

// Runs in three stages: a write that fails, a check that neither memory nor disk has changed, and
// the same write again with the disk working. It starts with ReadAllConfig so that there are real
// values in memory to lose.
TEST_P(Writers, FailedWriteIsReportedAndChangesNoValueRead)
{
    const WriterCase &c = GetParam();
    TestHome home;
    for (const auto &file : kFullFiles)
        home.WriteFile(file.first, file.second);
    ReadConfigFile config;
    config.ReadAllConfig();
    const std::string before = Describe(config.GetConfig());
    const QStringList filesBefore = home.AllFiles();
    const auto keysBefore = home.ReadKeys(c.file);

    {
        // Writes fail for as long as this object lives. The inner scope ends it before the retry
        // further down, which would otherwise fail as well.
        FileWritesFail diskFull;
        EXPECT_FALSE(c.write(config));
    }
    // The object that failed must not show values it could not save.
    EXPECT_EQ(Describe(config.GetConfig()), before);
    // A new object knows nothing of the failed attempt, so it shows what the files really hold.
    ReadConfigFile fresh;
    fresh.ReadAllConfig();
    EXPECT_EQ(Describe(fresh.GetConfig()), before);
    // The same list of files means the failed save left no temporary or partial file behind.
    EXPECT_EQ(home.AllFiles(), filesBefore);
    EXPECT_EQ(home.ReadKeys(c.file), keysBefore);

    // Once the disk takes writes again, the same save goes through.
    EXPECT_TRUE(c.write(config));
    c.check(config.GetConfig());
    // Reads from disk again to prove that the retried values were stored and that memory and files
    // agree.
    ReadConfigFile later;
    later.ReadAllConfig();
    EXPECT_EQ(Describe(later.GetConfig()), Describe(config.GetConfig()));
}

// Provokes a failure without FileWritesFail: the path exists but cannot be opened as a file.
TEST(ReadConfigFile, CameraFileThatIsADirectoryIsNotWritten)
{
    TestHome home;
    // mkpath creates the last component as well, so camera.ini itself becomes a directory.
    ASSERT_TRUE(QDir(home.Path()).mkpath(QStringLiteral("config/camera.ini")));
    ReadConfigFile config;
    CameraAttr cam;
    cam.IP = QStringLiteral("127.0.0.1");
    cam.port = 8080;
    cam.cameraX = 1.5;
    EXPECT_FALSE(config.WriteCameraAttr(cam));

    // The rejected values, such as port 8080, must not remain in memory after the failed write.
    EXPECT_TRUE(config.GetConfig().m_cameraAttr.IP.isEmpty());
    EXPECT_EQ(config.GetConfig().m_cameraAttr.port, 0);
    ReadConfigFile fresh;
    fresh.ReadAllConfig();
    EXPECT_EQ(fresh.GetConfig().m_cameraAttr.port, 0);
    EXPECT_EQ(fresh.GetConfig().m_cameraAttr.cameraX, 0.0);
    // The directory does not count as a file, so an empty list means that nothing was written next
    // to it either.
    EXPECT_TRUE(home.AllFiles().isEmpty());
}

TEST(ReadConfigFile, WritersStoreDoublesWithoutLoss)
{
    TestHome home;
    ReadConfigFile config;
    // The sum is the double 0.30000000000000004, which needs 17 significant digits as text.
    // Written with fewer it would read back as 0.3 and fail the exact comparison below.
    const double value = 0.1 + 0.2;  // not exactly 0.3
    config.WriteProductParam(value);
    ReadConfigFile fresh;
    fresh.ReadAllConfig();
    EXPECT_EQ(fresh.GetConfig().paperThickness, value);
}

// The overload without a group uses the record's name as the group. Renaming an axis this way
// creates [axisXX] next to [axisX], and the reader goes on using the old group because the new
// name is not one of its nine.
TEST(ReadConfigFile, AxisSavedUnderAnotherNameGoesToANewGroupThatIsNotRead)
{
    TestHome home;
    home.WriteFile("/config/axis.ini", "[axisX]\nname=axisX\nid=1\nworkAcc=1\n");
    ReadConfigFile config;
    Axis renamed = AxisXRecord();
    renamed.name = "axisXX";
    config.WriteAxisParam(renamed);

    const ConfigValues v = config.GetConfig();
    // Still the value from [axisX], not the 10.5 just saved.
    EXPECT_EQ(v.m_axisList[0].workAcc, 1.0);
    const auto keys = home.ReadKeys("/config/axis.ini");
    EXPECT_EQ(keys.at("axisXX/workAcc"), QStringLiteral("10.5"));
    // The id is not written, so a newly created group has none.
    EXPECT_EQ(keys.count("axisXX/id"), 0u);
    EXPECT_EQ(keys.at("axisX/id"), QStringLiteral("1"));
}

TEST(ReadConfigFile, ChineseTextsReadFromAnOperatorFileAndSurviveAWrite)
{
    TestHome home;
    home.WriteFile("/config/axis.ini", S("[axisX]\nname=激光平台X轴\nid=1\n"));
    home.WriteFile("/config/gaz.ini", S("[gaz]\ngazIP=对准器\ngazPort=1\n"));
    ReadConfigFile config;
    config.ReadAllConfig();
    ConfigValues v = config.GetConfig();
    // The axis name is a std::string holding UTF-8, which fromStdString decodes; the gaz address
    // is already a QString.
    EXPECT_EQ(QString::fromStdString(v.m_axisList[0].name), S("激光平台X轴"));
    EXPECT_EQ(v.m_gazAttr.gazIP, S("对准器"));

    // A writer rewrites the whole file: other Chinese values keep their bytes.
    GazAttr gaz = v.m_gazAttr;
    gaz.gazIP = S("清洗机一号");
    config.WriteGaz(gaz);
    // Saves the name just as it was read, so a wrong conversion in either direction would damage
    // it here.
    config.WriteAxisParam(v.m_axisList[0]);
    // Looks at the raw bytes, because a reader would also accept escaped characters; this shows
    // that the file stays legible in a text editor.
    EXPECT_TRUE(home.ReadFile("/config/gaz.ini").contains(QByteArray("gazIP=") + S("清洗机一号").toUtf8()));
    EXPECT_TRUE(home.ReadFile("/config/axis.ini").contains(QByteArray("name=") + S("激光平台X轴").toUtf8()));

    ReadConfigFile fresh;
    fresh.ReadAllConfig();
    v = fresh.GetConfig();
    EXPECT_EQ(v.m_gazAttr.gazIP, S("清洗机一号"));
    EXPECT_EQ(QString::fromStdString(v.m_axisList[0].name), S("激光平台X轴"));
}

// An INI reader that takes commas as list separators would return a list or lose part of the text,
// so both reading and the round trip are checked.
TEST(ReadConfigFile, TextWithCommasReadsWhole)
{
    TestHome home;
    home.WriteFile("/config/camera.ini", "[camera]\nIP=a,b,c\n");
    ReadConfigFile config;
    config.ReadAllConfig();
    EXPECT_EQ(config.GetConfig().m_cameraAttr.IP, QStringLiteral("a,b,c"));

    CameraAttr cam = config.GetConfig().m_cameraAttr;
    // The space after the comma must survive too, which it would not if the text were split and
    // joined again.
    cam.IP = QStringLiteral("x, y");
    config.WriteCameraAttr(cam);
    ReadConfigFile fresh;
    fresh.ReadAllConfig();
    EXPECT_EQ(fresh.GetConfig().m_cameraAttr.IP, QStringLiteral("x, y"));
}

// Expected ports are plain numbers, not the DEFAULT_ constants, so changing a built-in port makes
// these cases fail until the table is updated.
struct SerialCase {
    const char *name;
    const char *file;  // nullptr: no serial.ini
    int32_t robot;
    int32_t cylinder;
    int32_t laser;
};

void PrintTo(const SerialCase &c, std::ostream *os)
{
    *os << c.name;
}

class SerialPorts : public ::testing::TestWithParam<SerialCase> {};

// Each port is decided on its own: a positive number in the file wins, while a missing key, zero,
// a negative number or text that is no number leaves the built-in port in place.
TEST_P(SerialPorts, ZeroOrMissingKeepsTheBuiltInPort)
{
    const SerialCase c = GetParam();
    TestHome home;
    // A null text means that the file is not created at all, which differs from a file with an
    // empty [serial] group.
    if (c.file)
        home.WriteFile("/config/serial.ini", QString::fromUtf8(c.file));
    ReadConfigFile config;
    config.ReadAllConfig();
    const SerialPortAttr p = config.GetConfig().m_serialPorts;
    EXPECT_EQ(p.robotPort, c.robot);
    EXPECT_EQ(p.cylinderPort, c.cylinder);
    EXPECT_EQ(p.laserPort, c.laser);
}

// The built-in ports are 2 for the robot and 1 for cylinder and laser. LaserOnly shows that they
// are independent: only the last one moves, giving 2, 1, 3.
INSTANTIATE_TEST_SUITE_P(
    Table, SerialPorts,
    ::testing::Values(SerialCase{"NoFile", nullptr, 2, 1, 1},
                      SerialCase{"EmptyGroup", "[serial]\n", 2, 1, 1},
                      SerialCase{"Zeros", "[serial]\nrobotPort=0\ncylinderPort=0\nlaserPort=0\n", 2, 1, 1},
                      SerialCase{"Unusable", "[serial]\nrobotPort=-4\nlaserPort=abc\n", 2, 1, 1},
                      SerialCase{"AllSet", "[serial]\nrobotPort=5\ncylinderPort=6\nlaserPort=7\n", 5, 6, 7},
                      SerialCase{"LaserOnly", "[serial]\nlaserPort=3\n", 2, 1, 3}),
    [](const ::testing::TestParamInfo<SerialCase> &info) { return std::string(info.param.name); });

// Index i of the array belongs to the key cylinderPort followed by i. The tables list six numbers,
// so with a larger CYLINDER_COUNT the remaining entries would be 0 and the comparison would fail.
struct CylinderPortCase {
    const char *name;
    const char *file;
    std::array<int32_t, CYLINDER_COUNT> ports;  // cylinders 0 to 5
};

void PrintTo(const CylinderPortCase &c, std::ostream *os)
{
    *os << c.name;
}

class CylinderPorts : public ::testing::TestWithParam<CylinderPortCase> {};

// A cylinder takes its own key if that is usable, otherwise the common cylinderPort, otherwise the
// built-in port 1.
TEST_P(CylinderPorts, OneCylinderKeyOverridesTheKeyOfAllSix)
{
    const CylinderPortCase c = GetParam();
    TestHome home;
    home.WriteFile("/config/serial.ini", QString::fromUtf8(c.file));
    ReadConfigFile config;
    config.ReadAllConfig();
    // Compares the whole array, so an override that reached the wrong cylinder fails as well.
    EXPECT_EQ(config.GetConfig().m_serialPorts.cylinderPorts, c.ports);
}

// In SomeOverridden the common 4 fills each place, then 7 replaces index 2 and 9 replaces index 5.
// In the last case 0, -2 and "abc" are unusable, so those cylinders fall back to the common 5 and
// not to the built-in 1, and cylinderPort6 is ignored because the indexes end at 5.
INSTANTIATE_TEST_SUITE_P(
    Table, CylinderPorts,
    ::testing::Values(
        CylinderPortCase{"NoKeys", "[serial]\n", {1, 1, 1, 1, 1, 1}},
        CylinderPortCase{"AllSix", "[serial]\ncylinderPort=4\n", {4, 4, 4, 4, 4, 4}},
        CylinderPortCase{"SomeOverridden", "[serial]\ncylinderPort=4\ncylinderPort2=7\ncylinderPort5=9\n",
                         {4, 4, 7, 4, 4, 9}},
        CylinderPortCase{"OverrideWithoutAllSix", "[serial]\ncylinderPort0=3\n", {3, 1, 1, 1, 1, 1}},
        CylinderPortCase{"EachItsOwn",
                         "[serial]\ncylinderPort0=10\ncylinderPort1=11\ncylinderPort2=12\ncylinderPort3=13\n"
                         "cylinderPort4=14\ncylinderPort5=15\n",
                         {10, 11, 12, 13, 14, 15}},
        CylinderPortCase{"UnusableOverridesKeepAllSix",
                         "[serial]\ncylinderPort=5\ncylinderPort1=0\ncylinderPort3=-2\ncylinderPort4=abc\n"
                         "cylinderPort6=8\n",
                         {5, 5, 5, 5, 5, 5}}),
    [](const ::testing::TestParamInfo<CylinderPortCase> &info) { return std::string(info.param.name); });

}  // namespace
