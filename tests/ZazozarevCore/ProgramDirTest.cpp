/*
 * Checks how the program directory is chosen: the ZAZOZAREV_HOME variable if it holds something,
 * otherwise the directory of the executable. The table runs with a QCoreApplication alive, and a
 * separate case covers the lookup without one. The variable belongs to the whole process, so each
 * case sets or clears it before asking for a path.
 */
#include "ProgramDir.h"

#include <QCoreApplication>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <ostream>
#include <string>

namespace {

struct EnvCase {
    // Becomes the last part of the test name, so it must be unique in the table and hold only
    // characters gtest accepts there.
    const char *name;
    const char *value;   // nullptr: unset
    bool fromVariable;   // the answer is the variable's directory
};

// Readable and the same at every build (the default would print the
// record's bytes, pointers included, into the CTest name).
void PrintTo(const EnvCase &c, std::ostream *os)
{
    *os << (c.value ? std::string("ZAZOZAREV_HOME=") + c.value : std::string("ZAZOZAREV_HOME unset"));
}

class ProgramDirTest : public ::testing::TestWithParam<EnvCase> {};

TEST_P(ProgramDirTest, VariableWinsOverTheExecutableDirectory)
{
    // QCoreApplication keeps references to argc and argv, so these locals are declared first and
    // outlive it.
    int argc = 1;
    char name[] = "ZazozarevCoreTest";
    char *argv[] = {name, nullptr};
    QCoreApplication app(argc, argv);

    const EnvCase c = GetParam();
    if (c.value)
        qputenv("ZAZOZAREV_HOME", c.value);
    else
        qunsetenv("ZAZOZAREV_HOME");

    const QString expected = c.fromVariable ? QStringLiteral("/tmp/zz-home")
                                            : QCoreApplication::applicationDirPath();
    // The variable's path comes back tidied: both "/tmp/zz-home/" and "/tmp//zz-home/." give
    // "/tmp/zz-home".
    EXPECT_EQ(ProgramDir::Path(), expected);
    EXPECT_EQ(ProgramDir::FilePath(QStringLiteral("/config/axis.ini")),
              expected + QStringLiteral("/config/axis.ini"));
    qunsetenv("ZAZOZAREV_HOME");
}

INSTANTIATE_TEST_SUITE_P(Env, ProgramDirTest,
                         ::testing::Values(EnvCase{"Plain", "/tmp/zz-home", true},
                                           EnvCase{"TrailingSlash", "/tmp/zz-home/", true},
                                           EnvCase{"DoubleSlashAndDot", "/tmp//zz-home/.", true},
                                           EnvCase{"Empty", "", false},
                                           EnvCase{"Unset", nullptr, false}),
                         [](const ::testing::TestParamInfo<EnvCase> &info) { return std::string(info.param.name); });

TEST(ProgramDirNoApp, FallsBackToTheExecutableDirectoryNotTheRoot)
{
    // An application object left alive would answer the lookup itself and the fallback would go
    // untested.
    ASSERT_EQ(QCoreApplication::instance(), nullptr);
    qunsetenv("ZAZOZAREV_HOME");
    const QString path = ProgramDir::Path();
    EXPECT_FALSE(path.isEmpty());
    // On Linux this link points to the running binary; canonicalPath resolves it and drops the
    // file name.
    EXPECT_EQ(path, QFileInfo(QStringLiteral("/proc/self/exe")).canonicalPath());
}

}  // namespace
