/*
 * Runs the motion card facade against a simulated controller and reads the simulator's axis state
 * and call counts to tell which moves got through. The fixture keeps nine axis records;
 * WriteAxisConfig writes them to axis.ini and reads that into m_config, and InitGugaoCard turns
 * the configuration into the driver's motor table and opens the card. A changed record therefore
 * counts only once it has been written and an initialisation has taken it over, which no longer
 * happens after the card has opened. Positions are given in millimetres, while the simulator
 * reports pulses.
 */
#include "GugaoCardManage.h"
#include "HubTestSupport.h"

#include "CMotorDriver.h"
#include "DriverLog.h"
#include "GlobalDefine.h"
#include "ReadConfigFile.h"
#include "gts_sim.h"

#include <QDir>
#include <QFile>
#include <QTextStream>

#include <chrono>
#include <functional>
#include <map>
#include <string>
#include <thread>

using namespace std::chrono_literals;
using hubtest::ProgramHome;

namespace {

// The index into this array also selects the record in m_axes and the row in the driver's motor
// table, so the order must match the order in which InitGugaoCard fills the table.
const char *const kAxisGroups[] = {"axisX", "axisY", "axisZ", "axisRegular", "axisPushPin",
                                   "axisSaparateY", "axisSaparateZ", "axisSaparatePaperZ",
                                   "axisSaparateGlassZ"};

// A speed of its own per axis, so a move shows which record it took.
constexpr double kWorkDec = 4.0;
// Gives 16, 32, 64, 128 and then starts again, so neighbouring rows differ but rows four apart
// agree: index 1 and index 5 both give 32.
double WorkSpeed(int index)
{
    return 16.0 * (1 << (index % 4));
}

// One axis as written to axis.ini: the card axis number, the soft limits in millimetres, and the
// pulses that make up one millimetre.
struct AxisValues {
    int id;
    double negativeLimit;
    double positiveLimit;
    int pulseTo1mm;
};

// The simulated machine with every configured axis able to switch on, and a
// program directory whose axis.ini carries the given ids and limits.
class GugaoCardManageTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        gtssim::Reset();
        // The driver's own lines go beside the test's program directory.
        const QString logDir = m_home.Path() + QStringLiteral("/log");
        ASSERT_TRUE(QDir().mkpath(logDir));
        DriverLog::getInstance()->SetLogDir(logDir.toStdString());
        // Moves and homing ten times as fast as real time.
        gtssim::SetTimeScale(10.0);
        // Covers more axes than the nine configured, because a test may give a record a higher
        // card number, such as 13.
        for (int axis = 1; axis <= 16; ++axis) {
            gtssim::AxisSetup setup;
            setup.homingMs = 100.0;
            gtssim::ConfigureAxis(axis, setup);
        }
        // Row i gets card axis i + 1, with limits of -10 and 100 mm and 1000 pulses per mm. Tests
        // overwrite single fields before they write the file.
        for (int i = 0; i < 9; ++i)
            m_axes[i] = AxisValues{i + 1, -10.0, 100.0, 1000};
    }

    // Writes axis.ini from m_axes (with extra keys for group `extraGroup`)
    // and reads it into m_config.
    void WriteAxisConfig()
    {
        ASSERT_TRUE(QDir().mkpath(m_home.Path() + QStringLiteral("/config")));
        QFile file(m_home.Path() + QStringLiteral("/config/axis.ini"));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        QTextStream out(&file);
        // Most values grow with the row, so a value taken from the wrong row or key shows up. Row
        // 4, axisPushPin, gets workAcc 9, homeStartSpeed 7.5, homeEndSpeed 8.5 and homeModel 21.
        for (int i = 0; i < 9; ++i) {
            const AxisValues &a = m_axes[i];
            out << "[" << kAxisGroups[i] << "]\n"
                << "name=" << kAxisGroups[i] << "\n"
                << "id=" << a.id << "\n"
                << "workAcc=" << 5 + i << "\n"
                << "workDec=" << kWorkDec << "\n"
                << "workMoveSpeed=" << WorkSpeed(i) << "\n"
                << "homeAcc=" << 1.5 + i << "\n"
                << "homeDec=" << 2.5 + i << "\n"
                << "homeStartSpeed=" << 3.5 + i << "\n"
                << "homeEndSpeed=" << 4.5 + i << "\n"
                << "homeModel=" << 17 + i << "\n"
                << "positiveLimit=" << a.positiveLimit << "\n"
                << "negativeLimit=" << a.negativeLimit << "\n"
                << "pulseTo1mm=" << a.pulseTo1mm << "\n\n";
        }
        // The stream buffers its text, so it is flushed before the file closes, and the file is
        // closed before the configuration reads it.
        out.flush();
        file.close();
        m_config.ReadAllConfig();
    }

    // Takes m_axes as it stands at the call, so a test changes its records first. Later changes
    // don't reach the driver once the card is open.
    void OpenCard()
    {
        WriteAxisConfig();
        ASSERT_TRUE(m_facade.InitGugaoCard(m_config));
        ASSERT_NE(m_facade.GetDriver(), nullptr);
    }

    // Kit calls that a move makes once it gets past the veto.
    static uint64_t MoveCalls()
    {
        // Callers compare two readings taken around a refused move, so only the difference matters
        // and not the total.
        return gtssim::CallCount("GTN_SetPos") + gtssim::CallCount("GTN_Update")
            + gtssim::CallCount("GTN_GetEcatAxisMode");
    }

    // Members are built in this order and destroyed in reverse, so the program directory exists
    // before the configuration and the facade and outlasts both.
    ProgramHome m_home;
    AxisValues m_axes[9];
    ReadConfigFile m_config;
    GugaoCardManage m_facade;
};

}  // namespace

// The fixture fills m_axes but initialises nothing, so the driver is still null. The empty journal
// shows that the refusals come from the facade and not from a failing card call.
TEST_F(GugaoCardManageTest, BeforeTheFirstInitialisationNothingReachesTheCard)
{
    EXPECT_EQ(m_facade.GetDriver(), nullptr);
    EXPECT_FALSE(m_facade.IsCardOpened());
    EXPECT_FALSE(m_facade.AbsMove(AXIS_X, 5.0));
    EXPECT_FALSE(m_facade.AbsMoveWithVel(AXIS_X, 5.0, 20.0, false));
    EXPECT_FALSE(m_facade.RelMove(AXIS_X, 1.0));
    EXPECT_FALSE(m_facade.Home(AXIS_X, true));
    EXPECT_TRUE(gtssim::Journal().empty());
}

TEST_F(GugaoCardManageTest, InitialisationFillsTheTableFromTheConfigurationAndOpensTheCard)
{
    m_axes[2].id = 13;  // axisZ configured under another card axis number
    OpenCard();
    EXPECT_TRUE(m_facade.IsCardOpened());
    EXPECT_TRUE(gtssim::Controller().open);

    const std::vector<MotorAttr> &table = *m_facade.GetDriver()->m_motorList;
    ASSERT_EQ(table.size(), 9u);
    // The record keeps row 2 although its card number is 13: rows follow the configuration groups,
    // not the axis numbers.
    const int expectedIds[] = {1, 2, 13, 4, 5, 6, 7, 8, 9};
    for (int i = 0; i < 9; ++i) {
        const MotorAttr &r = table[i];
        SCOPED_TRACE(kAxisGroups[i]);
        EXPECT_EQ(r.AxisId(), expectedIds[i]);
        EXPECT_EQ(r.PulseTo1mm(), 1000);
        EXPECT_DOUBLE_EQ(r.Acc(), 5 + i);
        EXPECT_DOUBLE_EQ(r.Dec(), kWorkDec);
        EXPECT_DOUBLE_EQ(r.Vel(), WorkSpeed(i));
        EXPECT_DOUBLE_EQ(r.ReturnAcc(), 1.5 + i);
        EXPECT_DOUBLE_EQ(r.ReturnDec(), 2.5 + i);
        EXPECT_DOUBLE_EQ(r.ReturnHomeStartVel(), 3.5 + i);
        EXPECT_DOUBLE_EQ(r.ReturnHomeEndVel(), 4.5 + i);
        EXPECT_EQ(r.ReturnHomeMode(), 17 + i);
        EXPECT_DOUBLE_EQ(r.NegativeLimit(), -10.0);
        EXPECT_DOUBLE_EQ(r.PositiveLimit(), 100.0);
        // The card opening enabled exactly the configured axes.
        EXPECT_TRUE(gtssim::Axis(expectedIds[i]).servoOn);
    }
    EXPECT_FALSE(gtssim::Axis(AXIS_Z).servoOn);

    // Axis 3 has no record now: refused without reaching the card.
    const uint64_t before = MoveCalls();
    EXPECT_FALSE(m_facade.AbsMove(AXIS_Z, 5.0));
    EXPECT_FALSE(m_facade.RelMove(AXIS_Z, 1.0));
    EXPECT_EQ(MoveCalls(), before);
    EXPECT_TRUE(m_facade.AbsMove(13, 5.0));
    // 5 mm at 1000 pulses per mm. The position is read right after the call, so AbsMove has to
    // wait for the end of the motion.
    EXPECT_DOUBLE_EQ(gtssim::Axis(13).prfPos, 5000.0);
}

TEST_F(GugaoCardManageTest, SecondInitialisationAfterSuccessChangesNothing)
{
    OpenCard();
    CMotorDriver *driver = m_facade.GetDriver();
    const uint64_t opens = gtssim::CallCount("GTN_Open");

    // The new limit reaches the file and m_config but not the driver, which keeps 100. The move to
    // 200 at the end would pass under the new limit and is refused under the old one.
    m_axes[0].positiveLimit = 500.0;
    WriteAxisConfig();
    EXPECT_TRUE(m_facade.InitGugaoCard(m_config));
    EXPECT_EQ(m_facade.GetDriver(), driver);
    EXPECT_EQ(gtssim::CallCount("GTN_Open"), opens);
    EXPECT_DOUBLE_EQ(driver->m_motorList->front().PositiveLimit(), 100.0);
    EXPECT_FALSE(m_facade.AbsMove(AXIS_X, 200.0));
}

TEST_F(GugaoCardManageTest, FailedOpeningIsRetriedWithTheTableRefilled)
{
    WriteAxisConfig();
    gtssim::Fault fault;
    fault.function = "GTN_Open";
    // One failure only: the first opening meets it and the retry succeeds.
    fault.times = 1;
    gtssim::InjectFault(fault);

    EXPECT_FALSE(m_facade.InitGugaoCard(m_config));
    CMotorDriver *driver = m_facade.GetDriver();
    ASSERT_NE(driver, nullptr);
    EXPECT_FALSE(m_facade.IsCardOpened());
    // The table is filled even though the opening failed, so its size alone doesn't tell that the
    // card is usable.
    EXPECT_EQ(driver->m_motorList->size(), 9u);
    // A card that did not open moves nothing: it would read every position
    // as 0, so a relative move would become an absolute one.
    EXPECT_FALSE(m_facade.AbsMove(AXIS_X, 5.0));
    EXPECT_FALSE(m_facade.RelMove(AXIS_X, 1.0));
    EXPECT_FALSE(m_facade.Home(AXIS_X, true));

    m_axes[0].positiveLimit = 500.0;
    m_axes[1].pulseTo1mm = 200;
    WriteAxisConfig();
    EXPECT_TRUE(m_facade.InitGugaoCard(m_config));
    EXPECT_EQ(m_facade.GetDriver(), driver);
    // Both attempts count, the failed one and the retry.
    EXPECT_EQ(gtssim::CallCount("GTN_Open"), 2u);
    // Still nine rows and not eighteen: the retry replaces the old records instead of adding to
    // them.
    ASSERT_EQ(driver->m_motorList->size(), 9u);
    EXPECT_DOUBLE_EQ((*driver->m_motorList)[0].PositiveLimit(), 500.0);
    EXPECT_EQ((*driver->m_motorList)[1].PulseTo1mm(), 200);
    // 200 lies between the old limit of 100 and the new one of 500, so the move succeeds only with
    // the refilled table.
    EXPECT_TRUE(m_facade.AbsMove(AXIS_X, 200.0));
}

TEST_F(GugaoCardManageTest, SoftLimitsAreStrictAndRefusedMovesReachNoCard)
{
    OpenCard();
    struct Case {
        double target;
        bool moves;
    };
    // The limits themselves are refused: 100.0 and -10.0 fail, while 99.999 and -9.999 pass.
    const Case cases[] = {
        {100.0, false}, {-10.0, false}, {150.0, false}, {-10.5, false},
        {99.999, true}, {-9.999, true}, {12.5, true},   {0.0, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.target);
        // The axis is not reset between cases, so a refused move is compared with wherever the
        // case before left it.
        const double before = gtssim::Axis(AXIS_X).prfPos;
        const uint64_t calls = MoveCalls();
        EXPECT_EQ(m_facade.AbsMove(AXIS_X, c.target), c.moves);
        EXPECT_EQ(m_facade.AbsMoveWithVel(AXIS_X, c.target, 32.0, true), c.moves);
        if (c.moves) {
            // Millimetres to pulses with the axis's scale, truncated.
            EXPECT_EQ(gtssim::Axis(AXIS_X).target, static_cast<int32_t>(c.target * 1000.0));
        } else {
            EXPECT_EQ(MoveCalls(), calls);
            EXPECT_DOUBLE_EQ(gtssim::Axis(AXIS_X).prfPos, before);
        }
    }
}

TEST_F(GugaoCardManageTest, OneVetoOnTheDriverJudgesEachAxisByItsOwnRecord)
{
    // Y now allows less than X, so one target can get two answers: 50 mm passes on X and fails on
    // Y. On Y, 0 and 20 are the limits themselves and are refused.
    m_axes[1].negativeLimit = 0.0;
    m_axes[1].positiveLimit = 20.0;
    OpenCard();
    struct Case {
        int axis;
        double target;
        bool moves;
    };
    const Case cases[] = {
        {AXIS_X, 50.0, true},  {AXIS_Y, 50.0, false}, {AXIS_Y, 10.0, true},
        {AXIS_X, -5.0, true},  {AXIS_Y, -5.0, false}, {AXIS_Y, 0.0, false},
        {AXIS_Y, 20.0, false}, {AXIS_X, 20.0, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::to_string(c.axis) + " to " + std::to_string(c.target));
        EXPECT_EQ(m_facade.AbsMove(c.axis, c.target), c.moves);
    }

    // The veto sits on the driver, so a move made on the driver directly is
    // judged the same way; an axis without a record is never moved.
    CMotorDriver *driver = m_facade.GetDriver();
    const uint64_t calls = MoveCalls();
    // The driver reports 0 for success and 1 for a refusal, the reverse of the facade's bool when
    // read as a condition.
    EXPECT_EQ(driver->AbsMove(AXIS_Y, 1000, 50.0, 5.0, 4.0, 16.0, true), 1);
    EXPECT_EQ(driver->AbsMove(21, 1000, 1.0, 5.0, 4.0, 16.0, true), 1);
    EXPECT_EQ(MoveCalls(), calls);
    EXPECT_EQ(driver->AbsMove(AXIS_Y, 1000, 15.0, 5.0, 4.0, 16.0, true), 0);
    // The scale passed in the call applies: 15 mm times 1000 gives 15000 pulses.
    EXPECT_DOUBLE_EQ(gtssim::Axis(AXIS_Y).prfPos, 15000.0);
}

TEST_F(GugaoCardManageTest, MovesUseTheScaleAndSpeedsOfTheirAxis)
{
    m_axes[1].pulseTo1mm = 250;
    OpenCard();
    EXPECT_TRUE(m_facade.AbsMove(AXIS_Y, 12.5));
    // 12.5 mm times 250 pulses gives 3125. AXIS_Y is row 1, hence speed 32 and acceleration 5 + 1.
    EXPECT_DOUBLE_EQ(gtssim::Axis(AXIS_Y).prfPos, 3125.0);
    EXPECT_DOUBLE_EQ(gtssim::Axis(AXIS_Y).vel, WorkSpeed(1));
    EXPECT_DOUBLE_EQ(gtssim::Axis(AXIS_Y).trap.acc, 6.0);
    EXPECT_DOUBLE_EQ(gtssim::Axis(AXIS_Y).trap.dec, kWorkDec);
    // The driver converts back with the same scale: 3125 / 250 = 12.5 mm.
    EXPECT_DOUBLE_EQ(m_facade.GetDriver()->GetCurPos(AXIS_Y), 12.5);

    EXPECT_TRUE(m_facade.AbsMoveWithVel(AXIS_Y, 20.0, 8.0, true));
    // The speed in the call replaces the record's 32 for this move, while the scale still comes
    // from the record: 20 mm times 250 gives 5000.
    EXPECT_DOUBLE_EQ(gtssim::Axis(AXIS_Y).vel, 8.0);
    EXPECT_DOUBLE_EQ(gtssim::Axis(AXIS_Y).prfPos, 5000.0);
}

TEST_F(GugaoCardManageTest, RelativeMovesStartFromThePlannedPosition)
{
    OpenCard();
    ASSERT_TRUE(m_facade.AbsMove(AXIS_SAPARATE_Z, 5.0));
    EXPECT_TRUE(m_facade.RelMove(AXIS_SAPARATE_Z, 2.5));
    // 5 + 2.5 = 7.5 mm, or 7500 pulses. The next move of -10 mm leads to -2.5 mm, which is still
    // inside the limits.
    EXPECT_DOUBLE_EQ(gtssim::Axis(AXIS_SAPARATE_Z).prfPos, 7500.0);
    EXPECT_TRUE(m_facade.RelMove(AXIS_SAPARATE_Z, -10.0));
    EXPECT_DOUBLE_EQ(gtssim::Axis(AXIS_SAPARATE_Z).prfPos, -2500.0);

    // The veto sees the resulting absolute target.
    EXPECT_FALSE(m_facade.RelMove(AXIS_SAPARATE_Z, -7.5));
    // From -2.5 mm, the distances -7.5 and 102.5 end exactly on -10 and 100, and both are refused.
    // Judged as a position, -7.5 would have passed.
    EXPECT_FALSE(m_facade.RelMove(AXIS_SAPARATE_Z, 102.5));
    EXPECT_DOUBLE_EQ(gtssim::Axis(AXIS_SAPARATE_Z).prfPos, -2500.0);
    EXPECT_FALSE(m_facade.RelMove(21, 1.0));
}

TEST_F(GugaoCardManageTest, MoveWithoutWaitReturnsWhileTheAxisStillMoves)
{
    OpenCard();
    // Back to real time after the card is open. At the fixture's tenfold speed the 90 s travel
    // would end in about 9 s, and a call that waited would still meet the 30 s bound.
    gtssim::SetTimeScale(1.0);
    const auto start = std::chrono::steady_clock::now();
    // 90 mm at 1 pulse/ms takes 90 s: only a start can return this soon.
    EXPECT_TRUE(m_facade.AbsMoveWithVel(AXIS_SAPARATE_PAPER_Z, 90.0, 1.0, false));
    EXPECT_LT(std::chrono::steady_clock::now() - start, 30s);
    EXPECT_TRUE(gtssim::Axis(AXIS_SAPARATE_PAPER_Z).moving);
    EXPECT_EQ(gtssim::Axis(AXIS_SAPARATE_PAPER_Z).target, 90000);
    // Ends the long travel, so the axis isn't left moving when the fixture is torn down.
    m_facade.GetDriver()->StopAllAxisMotion();
}

TEST_F(GugaoCardManageTest, HomingReportsTheDriverResult)
{
    OpenCard();
    // Moves away from zero first, so that a position of 0 afterwards shows that the homing took
    // place.
    ASSERT_TRUE(m_facade.AbsMove(AXIS_PUSH_PIN, 30.0));
    EXPECT_TRUE(m_facade.Home(AXIS_PUSH_PIN, true));
    EXPECT_DOUBLE_EQ(gtssim::Axis(AXIS_PUSH_PIN).prfPos, 0.0);
    // The homing method and speeds come from the axis's record.
    EXPECT_EQ(gtssim::Axis(AXIS_PUSH_PIN).homingParams.method, 21);
    // AXIS_PUSH_PIN is row 4: 3.5 + 4 = 7.5 for the start speed, 4.5 + 4 = 8.5 for the end speed,
    // and 17 + 4 = 21 for the method.
    EXPECT_DOUBLE_EQ(gtssim::Axis(AXIS_PUSH_PIN).homingParams.speed1, 7.5);
    EXPECT_DOUBLE_EQ(gtssim::Axis(AXIS_PUSH_PIN).homingParams.speed2, 8.5);

    gtssim::Fault fault;
    fault.function = "GTN_StartEcatHoming";
    // Injected after the successful homing, so only the second Home call meets the fault.
    gtssim::InjectFault(fault);
    EXPECT_FALSE(m_facade.Home(AXIS_PUSH_PIN, true));
}

// A move the soft-limit veto refused is described for the thread that made
// it: the axis by its configured name ("轴" and its number without one) and
// the limits the veto compared with, as the parameter page shows numbers.
TEST_F(GugaoCardManageTest, ARefusedMoveIsDescribedByItsAxisAndLimits)
{
    // The limits are chosen for how they print: fractions stay as they are, and 1234567 is
    // shortened to six significant digits, 1.23457e+06.
    m_axes[1].negativeLimit = 0.5;
    m_axes[1].positiveLimit = 20.25;
    m_axes[8].positiveLimit = 1234567.0;
    WriteAxisConfig();
    QFile file(m_home.Path() + QStringLiteral("/config/axis.ini"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    QString text = QString::fromUtf8(file.readAll());
    file.close();
    // WriteAxisConfig uses the group name as the axis name, so the file is edited afterwards. The
    // pattern includes "name=" and the line end, so section headers stay untouched.
    text.replace(QStringLiteral("name=axisY\n"), QStringLiteral("name=工作台Y轴\n"));
    text.replace(QStringLiteral("name=axisZ\n"), QStringLiteral("name=\n"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(text.toUtf8());
    file.close();
    // WriteAxisConfig read the file before the edit, so it has to be read again for the new names
    // to count.
    m_config.ReadAllConfig();

    // No card yet: refused, but not by the veto.
    EXPECT_FALSE(m_facade.AbsMove(AXIS_X, 500.0));
    EXPECT_EQ(m_facade.LastVetoText(), QString());
    ASSERT_TRUE(m_facade.InitGugaoCard(m_config));
    // Starts the relative cases from 5 mm: -20 leads to -15, outside the limits, and 2 leads to 7,
    // inside them.
    ASSERT_TRUE(m_facade.AbsMove(AXIS_SAPARATE_Z, 5.0));

    const QString x = QStringLiteral("axisX目标位置超出软限位(-10mm ~ 100mm)");
    const QString y = QStringLiteral("工作台Y轴目标位置超出软限位(0.5mm ~ 20.25mm)");
    const QString z = QStringLiteral("轴3目标位置超出软限位(-10mm ~ 100mm)");
    const QString glass = QStringLiteral("axisSaparateGlassZ目标位置超出软限位(-10mm ~ 1.23457e+06mm)");
    // The move is stored as a function so that it runs inside the loop, after the refusal that
    // precedes each case, and not while the table is built.
    struct Case {
        const char *what;
        std::function<bool()> move;
        bool moves;
        QString text;
    };
    const Case cases[] = {
        {"X on its upper limit", [&] { return m_facade.AbsMove(AXIS_X, 100.0); }, false, x},
        {"X inside", [&] { return m_facade.AbsMove(AXIS_X, 50.0); }, true, QString()},
        {"X below", [&] { return m_facade.AbsMoveWithVel(AXIS_X, -11.0, 32.0, true); }, false, x},
        {"Y below, without waiting", [&] { return m_facade.AbsMoveWithVel(AXIS_Y, 0.5, 8.0, false); }, false, y},
        {"Z nameless", [&] { return m_facade.AbsMove(AXIS_Z, 150.0); }, false, z},
        {"separation Z by a distance", [&] { return m_facade.RelMove(AXIS_SAPARATE_Z, -20.0); }, false,
         QStringLiteral("axisSaparateZ目标位置超出软限位(-10mm ~ 100mm)")},
        {"separation Z by a distance inside", [&] { return m_facade.RelMove(AXIS_SAPARATE_Z, 2.0); }, true,
         QString()},
        {"glass Z beyond", [&] { return m_facade.AbsMove(AXIS_SAPARATE_GLASS_Z, 2000000.0); }, false, glass},
        // Refused for want of a record, which no limit explains.
        {"an axis not configured", [&] { return m_facade.AbsMove(21, 1.0); }, false, QString()},
        {"an axis not configured, by a distance", [&] { return m_facade.RelMove(21, 1.0); }, false, QString()},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // A refusal before does not stay with the next move.
        EXPECT_FALSE(m_facade.AbsMove(AXIS_Y, 30.0));
        // 30 mm is beyond Y's limit of 20.25, so every case starts with Y's text in place. A
        // successful move, or one refused for want of a record, must clear it.
        EXPECT_EQ(m_facade.LastVetoText(), y);
        EXPECT_EQ(c.move(), c.moves);
        EXPECT_EQ(m_facade.LastVetoText(), c.text);
    }

    // Another thread's refusal is that thread's to tell.
    ASSERT_TRUE(m_facade.AbsMove(AXIS_X, 20.0));
    // The move on X just before succeeded, so this thread's text is empty when the other thread is
    // refused.
    QString seenThere;
    std::thread other([&] {
        m_facade.AbsMove(AXIS_X, 1000.0);
        // Asked on the thread that made the move, since the text belongs to the calling thread.
        // The join lets the main thread read the copy.
        seenThere = m_facade.LastVetoText();
    });
    other.join();
    EXPECT_EQ(seenThere, x);
    EXPECT_EQ(m_facade.LastVetoText(), QString());
}
