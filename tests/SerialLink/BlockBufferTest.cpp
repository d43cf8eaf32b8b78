/*
 * Exercises ComComm::BlockBuffer as a byte queue made of chained blocks: Append, or Reserve
 * followed by Commit, adds bytes at the tail, and Take removes them from the head. The tests check
 * byte order and also the number of blocks left, because a small last block is kept for reuse
 * while a large one, or one with a successor, is freed once drained. Each test builds its own
 * buffer.
 */
#include "ComComm.h"

#include <gtest/gtest.h>

#include <cstring>
#include <ostream>
#include <string>
#include <vector>

namespace {

typedef ComComm::BlockBuffer Buffer;

std::string Bytes(size_t n, char first = 'a')
{
    std::string s;
    for (size_t i = 0; i < n; ++i)
        s.push_back(static_cast<char>(first + i % 26));
    return s;
}

// Take may deliver fewer bytes than asked, so the result is cut to its return value: asking for
// 100 when 50 are held gives 50 characters.
std::string TakeAll(Buffer& buffer, DWORD count)
{
    std::vector<char> out(count);
    DWORD n = buffer.Take(out.data(), count);
    return std::string(out.data(), n);
}

} // namespace

TEST(BlockBuffer, SmallAppendsShareOneBlockAndKeepOrder)
{
    Buffer buffer;
    for (int i = 0; i < 10; ++i)
        EXPECT_EQ(buffer.Append("abcde", 5), 5u);
    EXPECT_EQ(buffer.SafeSize(), 50u);
    EXPECT_EQ(buffer.BlockCount(), 1u);
    EXPECT_EQ(buffer.FirstBlock()->capacity, Buffer::BLOCK_SIZE);
    std::string all = TakeAll(buffer, 100);
    EXPECT_EQ(all.size(), 50u);
    EXPECT_EQ(all.substr(0, 10), "abcdeabcde");
}

TEST(BlockBuffer, OverflowGoesIntoOneNewBlockSizedForTheWholeAppend)
{
    Buffer buffer;
    buffer.Append(Bytes(1000).data(), 1000);
    std::string big = Bytes(3000, 'A');
    EXPECT_EQ(buffer.Append(big.data(), 3000), 3000u);
    ASSERT_EQ(buffer.BlockCount(), 2u);
    EXPECT_EQ(buffer.FirstBlock()->end, Buffer::BLOCK_SIZE);  // the first block was filled up
    // With 1024-byte blocks, 24 bytes fill the first and 2976 remain, yet the new block must have
    // room for all 3000.
    EXPECT_GE(buffer.FirstBlock()->next->capacity, 3000u);
    EXPECT_EQ(buffer.Size(), 4000u);
    std::string all = TakeAll(buffer, 4000);
    EXPECT_EQ(all, Bytes(1000) + big);
}

struct RetentionCase
{
    const char* name;
    DWORD firstAppend;
    DWORD secondAppend;  // 0: none
    DWORD take;
    DWORD blocksAfter;
};

// The case's name, so that its test name (and the CTest name built from
// it) is the same at every build instead of the record's raw bytes.
void PrintTo(const RetentionCase& c, std::ostream* os)
{
    *os << c.name;
}

class BlockRetention : public ::testing::TestWithParam<RetentionCase>
{
};

TEST_P(BlockRetention, DrainedBlocks)
{
    const RetentionCase& c = GetParam();
    Buffer buffer;
    std::string first = Bytes(c.firstAppend);
    buffer.Append(first.data(), c.firstAppend);
    if (c.secondAppend != 0) {
        std::string second = Bytes(c.secondAppend);
        buffer.Append(second.data(), c.secondAppend);
    }
    buffer.Take(nullptr, c.take);
    EXPECT_EQ(buffer.BlockCount(), c.blocksAfter) << c.name;
    // A kept empty block must start again at offset 0, or its used space would be lost to later
    // appends. The case that takes 40 of 100 bytes still holds 60 and skips this check.
    if (c.blocksAfter == 1 && buffer.Size() == 0) {
        EXPECT_EQ(buffer.FirstBlock()->begin, 0u);
        EXPECT_EQ(buffer.FirstBlock()->end, 0u);
    }
}

// Each name becomes part of a test name, so it must be unique and hold only letters, digits or
// underscores. 4096 bytes are kept and 5000 freed, so the limit lies between.
INSTANTIATE_TEST_SUITE_P(
    Rules, BlockRetention,
    ::testing::Values(
        RetentionCase{"SmallLastBlockKeptAndReset", 100, 0, 100, 1},
        RetentionCase{"LastBlockOfExactlyFourBlockSizesKept", 4096, 0, 4096, 1},
        RetentionCase{"LargeLastBlockFreed", 5000, 0, 5000, 0},
        RetentionCase{"DrainedFirstBlockFreedWhenAnotherFollows", 1024, 100, 1024, 1},
        RetentionCase{"EverythingDrainedAcrossTwoBlocks", 1024, 100, 1124, 1},
        RetentionCase{"PartlyTakenBlockStays", 100, 0, 40, 1}),
    [](const ::testing::TestParamInfo<RetentionCase>& info) { return std::string(info.param.name); });

TEST(BlockBuffer, KeptBlockIsReusedForTheNextAppend)
{
    Buffer buffer;
    buffer.Append("hello", 5);
    const Buffer::Block* kept = buffer.FirstBlock();
    buffer.Take(nullptr, 5);
    buffer.Append("world", 5);
    EXPECT_EQ(buffer.FirstBlock(), kept);
    EXPECT_EQ(TakeAll(buffer, 10), "world");
}

TEST(BlockBuffer, TakeWithoutDestinationDiscards)
{
    Buffer buffer;
    buffer.Append("0123456789", 10);
    EXPECT_EQ(buffer.Take(nullptr, 4), 4u);
    EXPECT_EQ(TakeAll(buffer, 10), "456789");
    EXPECT_EQ(buffer.Take(nullptr, 4), 0u);
}

TEST(BlockBuffer, ReserveThenCommit)
{
    Buffer buffer;
    buffer.Append("ab", 2);
    BYTE* space = buffer.Reserve(10);
    ASSERT_NE(space, nullptr);
    std::memcpy(space, "cdefghijkl", 10);
    EXPECT_EQ(buffer.Size(), 2u);  // reserved bytes are not yet part of the buffer
    // Only 4 of the 10 reserved bytes are committed: "cdef" joins "ab" and the other six never
    // become readable.
    EXPECT_EQ(buffer.Commit(4), 4u);
    EXPECT_EQ(TakeAll(buffer, 100), "abcdef");
}

TEST(BlockBuffer, ReserveBeyondTheFreeSpaceStartsANewBlock)
{
    Buffer buffer;
    std::string filler = Bytes(1020);
    buffer.Append(filler.data(), 1020);
    // Reserved space must be contiguous: with 1024-byte blocks the 4 bytes left cannot hold 8, so
    // they stay unused, where Append would fill them.
    BYTE* space = buffer.Reserve(8);
    ASSERT_NE(space, nullptr);
    EXPECT_EQ(buffer.BlockCount(), 2u);
    std::memcpy(space, "12345678", 8);
    EXPECT_EQ(buffer.Commit(8), 8u);
    EXPECT_EQ(TakeAll(buffer, 2000), filler + "12345678");
}

TEST(BlockBuffer, CommitBeyondTheFreeSpaceIsRefused)
{
    Buffer buffer;
    EXPECT_EQ(buffer.Commit(1), 0u);  // no block at all
    buffer.Append("abc", 3);
    // With three bytes in use this is one more than is free, and it is refused whole; the last
    // line then fits exactly.
    EXPECT_EQ(buffer.Commit(Buffer::BLOCK_SIZE - 2), 0u);
    EXPECT_EQ(buffer.Size(), 3u);
    EXPECT_EQ(buffer.Commit(Buffer::BLOCK_SIZE - 3), Buffer::BLOCK_SIZE - 3);
}

TEST(BlockBuffer, NullSourceWithCountFails)
{
    Buffer buffer;
    EXPECT_EQ(buffer.Append(nullptr, 10), 0u);
    EXPECT_EQ(buffer.Size(), 0u);
    EXPECT_EQ(buffer.BlockCount(), 0u);
}

TEST(BlockBuffer, ClearFreesEverything)
{
    Buffer buffer;
    std::string big = Bytes(9000);
    buffer.Append(big.data(), 9000);
    buffer.Append("x", 1);
    // Unlike Take, Clear keeps no block for reuse.
    buffer.Clear();
    EXPECT_EQ(buffer.Size(), 0u);
    EXPECT_EQ(buffer.BlockCount(), 0u);
    EXPECT_EQ(buffer.Append("y", 1), 1u);
}
