// The one-key return page against the simulated machine: the button, the
// run tip around the return, and the box with the return's outcome. Each
// case runs in a process of its own (zz_add_gtest), with a fresh machine.
#include "StepScreensTestSupport.h"

#include "MachineRig.h"

#include "GlobalDataCenter.h"
#include "GlobalDefine.h"
#include "GlobalFuncCenter.h"
#include "MachineActionLock.h"
#include "OneReturnWafer.h"
#include "OneStepCommonFunc.h"
#include "RunTipUI.h"

#include "GuiTestSupport.h"
#include "SimRobot.h"

#include <QAbstractButton>

#include <gtest/gtest.h>

#include <memory>
#include <thread>

using namespace steptest;

namespace {

QString S(const char *utf8)
{
    return QString::fromUtf8(utf8);
}

struct Outcome
{
    QStringList tip;
    std::shared_ptr<guitest::BoxSeen> box;
    bool tipUpAtBox = false;
    int boxes = 0;
};

// Presses "一键退片" and answers the box it ends with.
Outcome PressReturn(OneReturnWafer &page)
{
    Outcome outcome;
    BoxWatcher watcher;
    outcome.box = guitest::AnswerNextBox(QStringLiteral("OK"), 60000);
    outcome.tip = PressAndWait(Button(&page, "pushButton_returnWafer"));
    guitest::WaitUntil([&outcome] { return outcome.box->answered; }, 5000);
    outcome.tipUpAtBox = watcher.tipUpAtBox;
    outcome.boxes = watcher.boxes;
    return outcome;
}

void ExpectBox(const Outcome &outcome, const char *text)
{
    EXPECT_EQ(outcome.tip, TipFlash());
    ASSERT_TRUE(outcome.box->answered);
    EXPECT_EQ(outcome.boxes, 1);
    EXPECT_EQ(outcome.box->title, S("提示"));
    EXPECT_EQ(outcome.box->text, S(text));
    // The result is sent before "END": its box comes up under the tip.
    EXPECT_TRUE(outcome.tipUpAtBox);
    EXPECT_FALSE(GlobalFuncCenter::getInstance()->RunTip()->isVisible());
}

class OneKeyReturnPage : public MachineTest
{
protected:
    void SetUp() override
    {
        MachineTest::SetUp();
        rig->Sql(QStringLiteral("DELETE FROM WaferPos;"));
        rig->ClearRecords();
    }
};

}  // namespace

TEST_F(OneKeyReturnPage, NoWaferInsideTheMachine)
{
    OneReturnWafer page;
    const Outcome outcome = PressReturn(page);
    ExpectBox(outcome, "没有需要返回的晶圆");
    // Only the finder was asked; nothing moved.
    EXPECT_EQ(TrafficOf(*rig), "robot: $1CS8\n");
}

TEST_F(OneKeyReturnPage, AWaferOnTheFinderGoesBackThroughTheAligner)
{
    rig->Robot().SetWaferOnFinder(true);
    OneReturnWafer page;
    const Outcome outcome = PressReturn(page);
    ExpectBox(outcome, "一键回退成功");
    // Aligned as the cassette's bare wafers, taken back, put into station 3.
    EXPECT_EQ(TrafficOf(*rig),
              "robot: $1CS8 $1G4 $1G15 $1G4 $1G13\n"
              "log: ExecuteCommand: m_cassSlot:-1 ,m_cassType:1 ,waferCurPos:12 ,m_commandType:2 is success\n"
              "log: ExecuteCommand: m_cassSlot:1 ,m_cassType:1 ,waferCurPos:10 ,m_commandType:3 is success\n"
              "aligner: 1\n");
}

TEST_F(OneKeyReturnPage, MoreWafersThanFreeSlots)
{
    // The finder, the laser table and the separation table hold a wafer;
    // the return cassette has two free slots (2 and 21).
    rig->Robot().SetWaferOnFinder(true);
    rig->Sql(QStringLiteral("INSERT INTO WaferPos VALUES (3, 6, 1), (4, 7, 1);"));
    OneReturnWafer page;
    const Outcome outcome = PressReturn(page);
    ExpectBox(outcome, "右侧料盒空槽不够");
    // The finder's wafer and the laser table's went back; the separation
    // table's stays, and so does its record.
    EXPECT_EQ(TrafficOf(*rig),
              "robot: $1CS8 $1G4 $1G15 $1G4 $1G13 $1G4 $1G16 $1G4 $1G15 $1G4 $1G15 $1G4 $1G13\n"
              "log: ExecuteCommand: m_cassSlot:-1 ,m_cassType:1 ,waferCurPos:12 ,m_commandType:2 is success\n"
              "log: ExecuteCommand: m_cassSlot:1 ,m_cassType:1 ,waferCurPos:10 ,m_commandType:3 is success\n"
              "log: ExecuteCommand: m_cassSlot:3 ,m_cassType:1 ,waferCurPos:12 ,m_commandType:4 is success\n"
              "log: ExecuteCommand: m_cassSlot:3 ,m_cassType:1 ,waferCurPos:10 ,m_commandType:9 is success\n"
              "log: ExecuteCommand: m_cassSlot:1 ,m_cassType:1 ,waferCurPos:5 ,m_commandType:1 is success\n"
              "log: ExecuteCommand: m_cassSlot:-1 ,m_cassType:1 ,waferCurPos:12 ,m_commandType:2 is success\n"
              "log: ExecuteCommand: m_cassSlot:1 ,m_cassType:1 ,waferCurPos:10 ,m_commandType:3 is success\n"
              "axes: 1@10000 2@10000\n"
              "outputs: 1=0\n"
              "lifts: 1500\n"
              "aligner: 3\n");
    EXPECT_EQ(rig->Sql(QStringLiteral("SELECT slot, waferPos, cassType FROM WaferPos;")), QStringLiteral("4|7|1"));
}

TEST_F(OneKeyReturnPage, AFailingStepEndsTheReturn)
{
    rig->Robot().SetWaferOnFinder(true);
    rig->Robot().SetErrorFor("$1G15");
    OneReturnWafer page;
    const Outcome outcome = PressReturn(page);
    ExpectBox(outcome, "执行错误,请手动拿出晶圆，并清理软件记忆");
    // The robot refused to take the wafer back from the aligner: nothing after it ran.
    EXPECT_EQ(TrafficOf(*rig),
              "robot: $1CS8 $1G4 $1G15\n"
              "log: ExecuteCommand: m_cassSlot:-1 ,m_cassType:1 ,waferCurPos:12 ,m_commandType:2 is success\n"
              "log: ExecuteCommand: m_cassSlot:1 ,m_cassType:1 ,waferCurPos:12 ,m_commandType:3 is error\n"
              "aligner: 1\n");
}

// Every outcome's text, through the page's own signal, sent from another
// thread as the return's worker sends it. "No free slot" cannot come from
// the simulated machine: the robot library's map always has two free slots.
TEST_F(OneKeyReturnPage, EachResultShowsItsTextAndOtherValuesShowNothing)
{
    OneReturnWafer page;
    struct Row {
        int flag;
        const char *text;  // nullptr: no box
    };
    const std::vector<Row> rows = {
        {RETURN_OK, "一键回退成功"},
        {RETURN_NO_WAFER, "没有需要返回的晶圆"},
        {RETURN_NO_EMPTY_SLOT, "右侧料盒没有空槽被退回"},
        {RETURN_SLOT_NOT_ENOUGH, "右侧料盒空槽不够"},
        {RETURN_ERROR, "执行错误,请手动拿出晶圆，并清理软件记忆"},
        {5, nullptr},
        {-1, nullptr},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.flag);
        BoxWatcher watcher;
        auto box = guitest::AnswerNextBox(QStringLiteral("OK"), row.text ? 5000 : 300);
        std::thread([&page, &row] { emit page.signal_sendFlag(row.flag); }).join();
        guitest::WaitUntil([&box] { return box->answered; }, row.text ? 5000 : 500);
        if (row.text) {
            ASSERT_TRUE(box->answered);
            EXPECT_EQ(box->title, S("提示"));
            EXPECT_EQ(box->text, S(row.text));
            EXPECT_EQ(watcher.boxes, 1);
        } else {
            EXPECT_FALSE(box->answered);
            EXPECT_EQ(watcher.boxes, 0);
        }
    }
    EXPECT_EQ(TrafficOf(*rig), "");
}

TEST_F(OneKeyReturnPage, APressWhileAnotherActionRunsStartsNothing)
{
    rig->Robot().SetWaferOnFinder(true);
    OneReturnWafer page;
    WhileTheMachineIsHeld([&] {
        BoxWatcher watcher;
        TipRecorder tip;
        PressRefused(Button(&page, "pushButton_returnWafer"));
        guitest::WaitUntil([] { return false; }, 300);
        EXPECT_TRUE(tip.seen.isEmpty());
        EXPECT_EQ(watcher.boxes, 1);
        EXPECT_EQ(TrafficOf(*rig), "");
    });
    // A second press while the first return runs, under its run tip (the
    // busy box is answered before the return's result box comes).
    rig->Robot().SetMotionTimeMs(500);
    BoxWatcher watcher;
    Button(&page, "pushButton_returnWafer")->click();
    ASSERT_TRUE(guitest::WaitUntil([] { return GlobalFuncCenter::getInstance()->RunTip()->isVisible(); }));
    PressRefused(Button(&page, "pushButton_returnWafer"));
    auto box = guitest::AnswerNextBox(QStringLiteral("OK"), 60000);
    ASSERT_TRUE(guitest::WaitUntil([&box] { return box->answered; }, 60000));
    guitest::WaitUntil([] { return !MachineActionLock::IsHeld(); }, 5000);
    EXPECT_EQ(box->text, S("一键回退成功"));
    guitest::WaitUntil([] { return false; }, 300);
    EXPECT_EQ(watcher.boxes, 2);
}
