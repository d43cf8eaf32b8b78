// The card object is process-wide and its open flag never goes back, so every
// case runs in its own process (one CTest entry each) and sets up which
// library directory it uses before the first use.

#include "BeamHeadTestSupport.h"
#include "CCh365Card.h"
#include "ch365_sim.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <limits>
#include <thread>

using ch365sim::Call;
using ch365sim::Function;

namespace {

// Journalled for each attempt to open, including those where no card answers.
const Call kOpen{Function::OpenDevice, 0, 1, 1};
// Page 0xFF is the resting state: it is set once after opening and again after each write that
// needed another page.
const Call kPageDefault{Function::SetA15_A8, 0, 0xFF, 0};

// The address here is the low byte only. The page in force supplies the high byte, so 0xDE on page
// 0xFF is output byte 0xFFDE.
Call write(uint32_t address, uint32_t value)
{
    return Call{Function::WriteIoByte, 0, address, value};
}

Call page(uint32_t high)
{
    return Call{Function::SetA15_A8, 0, high, 0};
}

// One call per line, used as the message when a journal comparison fails.
std::string describe(const std::vector<Call>& calls)
{
    std::string text;
    for (const auto& call : calls)
        text += ch365sim::describe(call) + "\n";
    return text;
}

// Starts each case with an empty journal and a card that answers. The member directory is made
// before SetUp runs and outlives the test body, so the log lines of a case land in it.
class CardTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_FALSE(m_dir.Path().empty());
        ch365sim::clearJournal();
        ch365sim::setCardPresent(true);
    }

    // Has to run before the card loads its library; the last setenv argument replaces a value
    // already in the environment.
    void UseLibraryDirectory(const std::string& directory)
    {
        setenv("ZAZOZAREV_MODULE_DIR", directory.c_str(), 1);
    }

    void ExpectJournal(const std::vector<Call>& expected)
    {
        const auto calls = ch365sim::journal();
        EXPECT_EQ(calls, expected) << "journal:\n" << describe(calls);
    }

    ScopedWorkDir m_dir;
};

}

TEST_F(CardTest, FirstInitialisationOpensPagesAndSwitchesTheLaserOff)
{
    CCh365Card* card = CCh365Card::getInstance();
    card->InitCard();
    EXPECT_TRUE(card->IsOpen());
    // The order counts: the page must be in force before port 0xDE is written, and the zero
    // written there switches off the eight low outputs.
    ExpectJournal({kOpen, kPageDefault, write(0xDE, 0x00)});
    EXPECT_EQ(CardLogTexts(), std::vector<std::string>({"ch365 pci IniPciCard is OK"}));

    // Open for good: a later initialisation loads nothing and writes nothing.
    ch365sim::clearJournal();
    card->InitCard();
    card->InitCard();
    ExpectJournal({});
    EXPECT_EQ(CardLogTexts().size(), 1u);
}

TEST_F(CardTest, WritesBeforeOpeningTouchNoPort)
{
    CCh365Card* card = CCh365Card::getInstance();
    card->WritePortState(true);
    card->WritePortState(false);
    card->SetOutputBit(CCh365Card::OutputChannel{3, false}, true);
    // The closed card refuses the direct port write as well as the calls that go through the
    // output images.
    card->WriteCardPort(0xDE, 0x80);
    ExpectJournal({});
    EXPECT_FALSE(card->IsOpen());
}

TEST_F(CardTest, OutputImagesChangeOneBitAtATime)
{
    CCh365Card* card = CCh365Card::getInstance();
    card->InitCard();
    ch365sim::clearJournal();

    // WritePortState drives bit 7 of the low image and leaves the other bits alone: 0x80 and 0x00
    // while nothing else is set, then 0x84 once bit 2 has added 0x04.
    card->WritePortState(true);
    card->WritePortState(false);
    card->SetOutputBit(CCh365Card::OutputChannel{2, false}, true);
    card->WritePortState(true);
    // Bits 8 and above go to the high image and port 0xDD.
    card->SetOutputBit(CCh365Card::OutputChannel{9, false}, true);
    // The second field of the channel inverts the level, so switching it on clears the bit. Bit 9
    // is bit 1 of the high image, which goes from 0x02 back to 0x00.
    card->SetOutputBit(CCh365Card::OutputChannel{9, true}, true);
    // No channel: nothing.
    card->SetOutputBit(CCh365Card::OutputChannel{}, true);
    // Bit 7 is the same one that WritePortState drives. The inverted channel clears it, taking the
    // low image from 0x84 to 0x04.
    card->SetOutputBit(CCh365Card::OutputChannel{7, true}, true);

    ExpectJournal({write(0xDE, 0x80), write(0xDE, 0x00), write(0xDE, 0x04), write(0xDE, 0x84),
                   write(0xDD, 0x02), write(0xDD, 0x00), write(0xDE, 0x04)});
    EXPECT_EQ(ch365sim::outputByte(0xFFDE), 0x04);
}

TEST_F(CardTest, BitsOutsideTheTwoOutputBytesWriteNothing)
{
    CCh365Card* card = CCh365Card::getInstance();
    card->InitCard();
    ch365sim::clearJournal();

    // The highest valid bit: 15 - 8 = 7, hence 0x80 on port 0xDD.
    card->SetOutputBit(CCh365Card::OutputChannel{15, false}, true);
    // Several of these would hit a real output if a shift count were reduced to its low five bits:
    // 32 would become 0 and 40 would become 8.
    for (int bit : {16, 23, 31, 32, 39, 40, 63, 64, 1000, -2, -40, std::numeric_limits<int>::min(),
                    std::numeric_limits<int>::max()}) {
        card->SetOutputBit(CCh365Card::OutputChannel{bit, false}, true);
        card->SetOutputBit(CCh365Card::OutputChannel{bit, true}, true);
    }
    // The result 0x81 is bit 15 from above plus bit 8, which shows that the refused bits left no
    // trace in the high image either.
    card->SetOutputBit(CCh365Card::OutputChannel{8, false}, true);
    card->SetOutputBit(CCh365Card::OutputChannel{0, false}, true);
    ExpectJournal({write(0xDD, 0x80), write(0xDD, 0x81), write(0xDE, 0x01)});
}

TEST_F(CardTest, PortsFromFFAreWrittenThroughTheAddressPage)
{
    CCh365Card* card = CCh365Card::getInstance();
    card->InitCard();
    ch365sim::clearJournal();

    // 0x1DE splits into page 0x01 and low byte 0xDE, and the resting page is put back afterwards.
    // 0xFF already takes this way, with page 0x00, while 0xFE is written directly on the resting
    // page.
    card->WriteCardPort(0x1DE, 0x55);
    card->WriteCardPort(0xFF, 0x11);
    card->WriteCardPort(0xFE, 0x22);
    ExpectJournal({page(0x01), write(0xDE, 0x55), page(0xFF),
                   page(0x00), write(0xFF, 0x11), page(0xFF),
                   write(0xFE, 0x22)});
    // Read back by full address: the byte went to page 0x01, not to the output port at 0xFFDE.
    EXPECT_EQ(ch365sim::outputByte(0x01DE), 0x55);
}

TEST_F(CardTest, MissingLibraryIsLoggedAtEveryAttempt)
{
    // The private directory holds no library, so the load has to fail.
    UseLibraryDirectory(m_dir.Path());
    CCh365Card* card = CCh365Card::getInstance();
    card->InitCard();
    card->InitCard();
    // Writing to the closed card starts no new attempt; the log keeps the two lines from the two
    // InitCard calls.
    card->WritePortState(true);
    EXPECT_FALSE(card->IsOpen());
    ExpectJournal({});
    EXPECT_EQ(CardLogTexts(), std::vector<std::string>(2, "LoadLibrary CH365DLL.DLL is error"));
}

TEST_F(CardTest, LibraryLackingAFunctionIsRefused)
{
    UseLibraryDirectory(CH365_PARTIAL_DIR);
    CCh365Card* card = CCh365Card::getInstance();
    // The direct load logs the first of the two lines and InitCard the second.
    EXPECT_TRUE(card->LoadCardLibrary() == false);
    card->InitCard();
    card->WritePortState(true);
    EXPECT_FALSE(card->IsOpen());
    EXPECT_EQ(CardLogTexts(), std::vector<std::string>(2, "CH365mOpenDevice is error"));
}

TEST_F(CardTest, MissingCardIsLoggedAtEveryAttemptAndLaterFound)
{
    ch365sim::setCardPresent(false);
    CCh365Card* card = CCh365Card::getInstance();
    card->InitCard();
    card->InitCard();
    card->WritePortState(true);
    EXPECT_FALSE(card->IsOpen());
    // After a refused open neither the page nor an output is touched.
    ExpectJournal({kOpen, kOpen});
    EXPECT_EQ(CardLogTexts(), std::vector<std::string>(2, "ch365 pci is not discovered"));

    // Every attempt tries again, so a card that answers later is taken.
    ch365sim::setCardPresent(true);
    ch365sim::clearJournal();
    card->InitCard();
    EXPECT_TRUE(card->IsOpen());
    ExpectJournal({kOpen, kPageDefault, write(0xDE, 0x00)});
    EXPECT_EQ(CardLogTexts().back(), "ch365 pci IniPciCard is OK");
}

TEST(CardInstance, ConcurrentFirstUseYieldsOneObject)
{
    // Each thread writes its own element, and the elements are read only after the joins, so the
    // vector needs no lock.
    std::vector<CCh365Card*> seen(16, nullptr);
    std::vector<std::thread> threads;
    for (size_t i = 0; i < seen.size(); ++i)
        threads.emplace_back([&seen, i] { seen[i] = CCh365Card::getInstance(); });
    for (auto& thread : threads)
        thread.join();
    for (auto* instance : seen)
        EXPECT_EQ(instance, seen[0]);
}

// The simulated machine sets the card up through the environment, read at the
// stand-in's first use.
TEST(CardEnvironment, NoCardAndCallJournalFile)
{
    ScopedWorkDir dir;
    const std::string journalPath = dir.Path() + "/ch365-journal.txt";
    setenv("ZAZOZAREV_CH365_NO_CARD", "1", 1);
    setenv("ZAZOZAREV_CH365_JOURNAL", journalPath.c_str(), 1);
    CCh365Card::getInstance()->InitCard();
    EXPECT_FALSE(CCh365Card::getInstance()->IsOpen());
    // The failed open is recorded in the file too, and nothing follows it.
    EXPECT_EQ(ReadLines(journalPath), std::vector<std::string>({"CH365mOpenDevice(0, 0x1, 0x1)"}));
}
