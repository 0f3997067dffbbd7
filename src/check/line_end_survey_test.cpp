/*
 * Runs surveyLineEnds on files held in memory and checks the phrase describeLineEnds makes of
 * each, then checks that a file that cannot be opened or read gives no survey. Both tests also
 * check that no handle stays open.
 */
#include "check/line_end_survey.h"

#include <gtest/gtest.h>

#include "platform/testing/fake_file_system.h"
#include "platform/testing/faulting_file_system.h"

namespace fchron {
namespace {

TEST(LineEndSurveyTest, EndsAreCountedUpToCtrlZAcrossBlocks) {
    struct Case {
        std::string bytes;
        std::string described;
    };
    // In the last case 65535 letters and the CR fill the first block, so the LF opens the second.
    // Line feeds after a Ctrl-Z must not be counted.
    const Case cases[] = {
        {"", "no line ends"},
        {"one line", "no line ends"},
        {"a\r\nb\r\n", "lines end with CR LF"},
        {"a\nb\nc\n", "lines end with LF alone, so the file reads as one line"},
        {"a\r\nb\rc\nd\r", "line ends: 1 CR LF, 2 CR alone, 1 LF alone (an LF alone ends no line)"},
        {"a\r\n\x1a\n\n\n", "lines end with CR LF; a Ctrl-Z ends the data"},
        {"a\r\x1a\n", "line ends: 0 CR LF, 1 CR alone, 0 LF alone; a Ctrl-Z ends the data"},
        {std::string(65535, 'x') + "\r\n", "lines end with CR LF"},  // CR and LF in two blocks
    };
    for (const Case& c : cases) {
        FakeFileSystem fs;
        fs.addFile("C:\\DATA\\F.TXT", c.bytes);
        const std::optional<LineEnds> ends = surveyLineEnds(fs, "C:\\DATA\\F.TXT");
        ASSERT_TRUE(ends);
        EXPECT_EQ(describeLineEnds(*ends), c.described);
        EXPECT_EQ(fs.openHandleCount(), 0u);
    }
}

TEST(LineEndSurveyTest, AnUnreadableFileHasNoSurvey) {
    FakeFileSystem fs;
    FaultingFileSystem faults(fs);
    EXPECT_FALSE(surveyLineEnds(faults, "C:\\DATA\\MISSING.TXT"));
    fs.addFile("C:\\DATA\\F.TXT", "a\r\n");
    // The opening succeeds and the first read fails, so the survey has a handle to close before it
    // gives up.
    faults.failNext(FaultingFileSystem::Op::Read, HostError::DeviceFailure);
    EXPECT_FALSE(surveyLineEnds(faults, "C:\\DATA\\F.TXT"));
    EXPECT_EQ(fs.openHandleCount(), 0u);
}

}  // namespace
}  // namespace fchron
