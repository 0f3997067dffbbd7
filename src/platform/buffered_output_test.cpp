#include "platform/buffered_output.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace fchron {
namespace {

// Keeps every handing over, as a host would get it in one call each.
class RecordingOutput : public BufferedOutput {
  public:
    ~RecordingOutput() override { flush(); }
    std::string received() const {
        std::string all;
        for (const std::string& call : calls) {
            all += call;
        }
        return all;
    }
    std::vector<std::string> calls;

  private:
    void writeOut(std::string_view bytes) override {
        if (!bytes.empty()) {
            calls.emplace_back(bytes);
        }
    }
};

TEST(BufferedOutputTest, HandsOverWhatIsHeldInOneCallAtFlush) {
    RecordingOutput out;
    out.write("abc");
    out.write("de");
    out.write("");
    EXPECT_TRUE(out.calls.empty());
    out.flush();
    EXPECT_EQ(out.calls, std::vector<std::string>{"abcde"});
    out.flush();
    EXPECT_EQ(out.calls.size(), 1u);
}

TEST(BufferedOutputTest, KeepsTheOrderAcrossAFullBufferAndOversizedWrites) {
    std::string expected;
    RecordingOutput out;
    const std::size_t sizes[] = {1000, BufferedOutput::bufferSize - 1000, 1,
                                 BufferedOutput::bufferSize * 2 + 7, 3};
    char fill = 'a';
    for (std::size_t size : sizes) {
        const std::string chunk(size, fill++);
        out.write(chunk);
        expected += chunk;
    }
    out.flush();
    EXPECT_EQ(out.received().size(), expected.size());
    EXPECT_TRUE(out.received() == expected);
    // The full buffer, the byte held before the oversized text, that text on its own,
    // then the last three bytes.
    std::vector<std::size_t> callSizes;
    for (const std::string& call : out.calls) {
        callSizes.push_back(call.size());
    }
    EXPECT_EQ(callSizes, (std::vector<std::size_t>{BufferedOutput::bufferSize, 1,
                                                   BufferedOutput::bufferSize * 2 + 7, 3}));
}

// Short and long texts at and across the buffer's end, one filling it to the byte and
// one as long as it: the bytes keep their order.
TEST(BufferedOutputTest, WritesAtTheBuffersEndKeepTheOrder) {
    constexpr std::size_t size = BufferedOutput::bufferSize;
    const std::size_t lengths[] = {1000, size - 1001, 1, 3, 2, size - 5, 2, size * 2, size, 7, 0};
    std::string expected;
    RecordingOutput out;
    char fill = 'a';
    for (const std::size_t length : lengths) {
        const std::string chunk(length, fill++);
        out.write(chunk);
        expected += chunk;
    }
    out.flush();
    EXPECT_EQ(out.received().size(), expected.size());
    EXPECT_TRUE(out.received() == expected);
}

// A short text of every length, each byte of it different, lands whole and in its place.
TEST(BufferedOutputTest, ATextOfEveryShortLengthLandsWhole) {
    std::string expected;
    RecordingOutput out;
    for (std::size_t length = 0; length <= 40; ++length) {
        std::string text;
        for (std::size_t i = 0; i < length; ++i) {
            text += static_cast<char>('A' + (length + i) % 58);
        }
        out.write(text);
        expected += text;
    }
    out.flush();
    EXPECT_TRUE(out.received() == expected);
}

}  // namespace
}  // namespace fchron
