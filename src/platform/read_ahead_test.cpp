#include "platform/read_ahead.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <string>
#include <vector>

namespace fchron {
namespace {

constexpr std::size_t block = 512;

// A file as the host reads it: `bytes` from a position on, with short reads on
// demand and a place it cannot read. A read that starts there is refused; one that
// would run over it delivers the bytes before it, as a host does at a bad sector.
struct HostFile {
    std::string bytes;
    std::vector<std::size_t> shortReads{};  // the next reads deliver at most these counts
    std::size_t unreadableAt = std::string::npos;
    bool unreadableOnce = false;  // the place can be read after one refusal
    std::size_t position = 0;
    std::vector<std::size_t> asked{};  // the sizes asked for, in order

    TransferResult read(char* buffer, std::size_t size) {
        asked.push_back(size);
        if (position >= unreadableAt) {
            if (unreadableOnce) {
                unreadableAt = std::string::npos;
            }
            return {HostError::SharingConflict};
        }
        std::size_t count = std::min(size, bytes.size() - std::min(position, bytes.size()));
        count = std::min(count, unreadableAt - position);
        if (!shortReads.empty()) {
            count = std::min(count, shortReads.front());
            shortReads.erase(shortReads.begin());
        }
        std::copy_n(bytes.data() + position, count, buffer);
        position += count;
        return {HostError::None, count};
    }
};

ReadAhead readAheadOf(HostFile& file, std::size_t capacity) {
    return ReadAhead(capacity,
                     [&file](char* buffer, std::size_t size) { return file.read(buffer, size); });
}

// What the blocks handed out held, and how the reading ended.
struct Taken {
    std::string bytes;
    std::vector<std::size_t> counts;  // of every block handed out
    HostError ending = HostError::None;
};

// Copied out (read), or handed out where they lie (readView), at most a block each or
// up to 1500 bytes of what is read ahead each.
enum class Way { Copied, Viewed, ViewedLarge };
constexpr Way allWays[] = {Way::Copied, Way::Viewed, Way::ViewedLarge};
constexpr std::size_t largeView = 1500;

// Blocks asked for in `size` bytes until the end of the data or a refusal: the three
// ways hand out the same bytes.
Taken takeAll(ReadAhead& ahead, std::size_t size = block, Way way = Way::Copied) {
    Taken taken;
    std::vector<char> buffer(size);
    for (;;) {
        ReadView view;
        if (way == Way::Copied) {
            const TransferResult result = ahead.read(buffer.data(), size);
            view = {result.error, {buffer.data(), result.count}};
        } else {
            view = ahead.readView(buffer, way == Way::Viewed ? size : largeView);
        }
        if (view.error != HostError::None || view.bytes.empty()) {
            taken.ending = view.error;
            return taken;
        }
        EXPECT_LE(view.bytes.size(), way == Way::ViewedLarge ? largeView : size);
        taken.bytes.append(view.bytes);
        taken.counts.push_back(view.bytes.size());
    }
}

std::string numbered(std::size_t size) {
    std::string bytes(size, '\0');
    for (std::size_t i = 0; i < size; ++i) {
        bytes[i] = static_cast<char>(i * 7 % 251);
    }
    return bytes;
}

struct PieceCase {
    const char* name;
    std::size_t fileSize;
    std::size_t capacity;
    std::vector<std::size_t> shortReads;
};

class ReadAheadPieces : public ::testing::TestWithParam<PieceCase> {};

// The same bytes in the same order, whatever the host delivers a read and wherever the
// pieces end against the blocks.
TEST_P(ReadAheadPieces, HandsOutTheFileUnchanged) {
    const PieceCase& c = GetParam();
    for (const Way way : allWays) {
        HostFile file{numbered(c.fileSize), c.shortReads};
        ReadAhead ahead = readAheadOf(file, c.capacity);
        const Taken taken = takeAll(ahead, block, way);
        EXPECT_EQ(taken.bytes, file.bytes) << int(way);
        EXPECT_EQ(taken.ending, HostError::None) << int(way);
    }
}

// Handed out where they lie, the blocks are the piece itself, and no byte is copied: the
// buffer given stays untouched.
TEST(ReadAhead, BlocksViewedAreThePiece) {
    HostFile file{numbered(3 * block)};
    ReadAhead ahead = readAheadOf(file, 4096);
    std::vector<char> buffer(block, '#');
    const ReadView first = ahead.readView(buffer, block);
    const ReadView second = ahead.readView(buffer, block);
    EXPECT_EQ(first.bytes.size(), block);
    EXPECT_EQ(second.bytes.size(), block);
    EXPECT_EQ(second.bytes.data(), first.bytes.data() + block);
    EXPECT_EQ(std::string(first.bytes.data(), 2 * block), file.bytes.substr(0, 2 * block));
    EXPECT_EQ(buffer, std::vector<char>(block, '#'));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ReadAheadPieces,
    ::testing::Values(PieceCase{"Empty", 0, 4096, {}}, PieceCase{"LessThanABlock", 100, 4096, {}},
                      PieceCase{"ManyPieces", 100000, 4096, {}},
                      PieceCase{"PieceNotAMultipleOfTheBlock", 10000, 700, {}},
                      PieceCase{"PieceSmallerThanABlock", 3000, 100, {}},
                      PieceCase{"ShortReads", 20000, 4096, {1, 511, 513, 3, 4095, 2}}),
    [](const ::testing::TestParamInfo<PieceCase>& info) { return info.param.name; });

TEST(ReadAhead, AsksTheHostOnceAPieceAndHandsOutFullBlocks) {
    HostFile file{numbered(10 * 4096 + 100)};
    ReadAhead ahead = readAheadOf(file, 4096);
    const Taken taken = takeAll(ahead);
    // Eleven pieces and the read that meets the end.
    EXPECT_EQ(file.asked, std::vector<std::size_t>(12, 4096));
    // The blocks are those of a direct reading: full, but for the last.
    std::vector<std::size_t> direct(80, block);
    direct.push_back(100);
    EXPECT_EQ(taken.counts, direct);
}

TEST(ReadAhead, NothingIsReadBeforeTheFirstRequest) {
    HostFile file{numbered(1000)};
    ReadAhead ahead = readAheadOf(file, 4096);
    EXPECT_TRUE(file.asked.empty());
}

// What is read ahead is handed out, up to the most asked for, without asking the host;
// only when none is left is the next piece read.
TEST(ReadAhead, BytesReadAheadAreHandedOutWithoutARequest) {
    HostFile file{numbered(10000)};
    ReadAhead ahead = readAheadOf(file, 4096);
    std::vector<char> buffer(block);
    const ReadView first = ahead.readView(buffer, block);
    ASSERT_EQ(first.bytes.size(), block);
    const ReadView next = ahead.readView(buffer, 1000);
    EXPECT_EQ(next.bytes.data(), first.bytes.data() + block);
    EXPECT_EQ(next.bytes.size(), 1000u);
    const ReadView rest = ahead.readView(buffer, 9999);
    EXPECT_EQ(rest.bytes, file.bytes.substr(block + 1000, 4096 - block - 1000));
    EXPECT_EQ(file.asked.size(), 1u);
    const ReadView secondPiece = ahead.readView(buffer, 9999);
    EXPECT_EQ(secondPiece.bytes, file.bytes.substr(4096, 4096));
    EXPECT_EQ(file.asked, (std::vector<std::size_t>{4096, 4096}));
    ASSERT_EQ(ahead.read(buffer.data(), block).count, block);
    EXPECT_EQ(std::string(buffer.data(), block), file.bytes.substr(8192, block));
}

// A read failure comes at the block that could not be read: after every byte before
// the place, never earlier.
TEST(ReadAhead, RefusalComesAfterEveryByteBeforeTheUnreadablePlace) {
    for (const std::size_t place : {std::size_t{0}, std::size_t{1}, block, std::size_t{4095},
                                    std::size_t{4096}, std::size_t{4097}, std::size_t{9000}}) {
        for (const Way way : allWays) {
            HostFile file{numbered(20000), {}, place};
            ReadAhead ahead = readAheadOf(file, 4096);
            const Taken taken = takeAll(ahead, block, way);
            EXPECT_EQ(taken.bytes, file.bytes.substr(0, place)) << place << " " << int(way);
            EXPECT_EQ(taken.ending, HostError::SharingConflict) << place << " " << int(way);
        }
    }
}

// Neither the end nor a refusal is remembered: the next request asks the host again,
// as a direct read would.
TEST(ReadAhead, RequestAfterARefusalAsksTheHostAgain) {
    HostFile file{numbered(9000), {}, 5000, true};
    ReadAhead ahead = readAheadOf(file, 4096);
    Taken taken = takeAll(ahead);
    EXPECT_EQ(taken.ending, HostError::SharingConflict);
    const Taken rest = takeAll(ahead);
    EXPECT_EQ(rest.ending, HostError::None);
    EXPECT_EQ(taken.bytes + rest.bytes, file.bytes);
}

TEST(ReadAhead, RequestAfterTheEndAsksTheHostAgain) {
    HostFile file{numbered(1000)};
    ReadAhead ahead = readAheadOf(file, 4096);
    const Taken first = takeAll(ahead);
    file.bytes += "grown";
    const Taken grown = takeAll(ahead);
    EXPECT_EQ(first.bytes, numbered(1000));
    EXPECT_EQ(grown.bytes, "grown");
}

TEST(ReadAhead, RequestOfAWholePieceOrMoreGoesStraightToTheHost) {
    HostFile file{numbered(10000)};
    ReadAhead ahead = readAheadOf(file, 1024);
    const Taken taken = takeAll(ahead, 2048);
    EXPECT_EQ(taken.bytes, file.bytes);
    EXPECT_EQ(file.asked, std::vector<std::size_t>(6, 2048));
}

}  // namespace
}  // namespace fchron
