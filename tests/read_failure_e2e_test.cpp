// A caller log that cannot be read from some place on, as at a bad sector: the scan
// fails at the line that needs the first byte it cannot read, and not earlier,
// however far ahead the host reads the file.
#include <gtest/gtest.h>

#include <string>

#include "e2e_support.h"

namespace e2e {
namespace {

constexpr std::size_t lineLength = 40;

// Upload lines of 40 bytes each, numbered from 1.
std::string uploadLog(int lines) {
    std::string log;
    for (int i = 1; i <= lines; ++i) {
        const std::string number = std::to_string(i);
        std::string line = "Uploaded file: F" + std::string(6 - number.size(), '0') + number;
        line += ".ZIP";
        line.resize(lineLength - 2, ' ');
        log += line + "\r\n";
    }
    return log;
}

// The count of the last "Uploads found:" line written.
int lastCountShown(const std::string& output) {
    const std::string label = "Uploads found: ";
    const std::size_t at = output.rfind(label);
    return at == std::string::npos ? -1 : std::stoi(output.substr(at + label.size()));
}

TEST(ReadFailure, ScanFailsAtTheLineThatNeedsTheUnreadableByte) {
    const std::string log = uploadLog(20000);
    ASSERT_EQ(log.size(), 20000 * lineLength);
    // Within the first 512-byte block and the first piece read ahead, at the edge of
    // a large piece, past it, in the middle of a line and where a line begins.
    for (const off_t place : {off_t{100}, off_t{5000}, off_t{262144}, off_t{307300}, off_t{600000},
                              off_t{262144 + 512 * 7}}) {
        DemoBbs bbs(log);
        RunOptions options;
        options.callerLogUnreadableFrom = place;
        const RunResult run = runFchron(bbs.dir.path(), options);
        EXPECT_EQ(run.exitCode, 0) << place;
        // Every line that ends before the place is scanned; the line that needs the
        // byte at the place (or the end test there) fails.
        EXPECT_EQ(lastCountShown(run.standardOutput), place / static_cast<off_t>(lineLength))
            << place;
        EXPECT_EQ(run.standardOutput.find("Done!"), std::string::npos) << place;
        EXPECT_TRUE(run.standardOutput.ends_with("\aFatal Error\r\n"))
            << run.standardOutput.substr(run.standardOutput.size() - 200);
        EXPECT_FALSE(exists(bbs.bulletinPath())) << place;
    }
}

}  // namespace
}  // namespace e2e
