#include "outputs/upload_outputs.h"

#include <gtest/gtest.h>

#include "outputs/outputs_test_support.h"
#include "platform/testing/fake_standard_output.h"

namespace fchron {
namespace {

TEST(WriteOutputs, OneThatFailsKeepsItsOldContentTheOthersAreWritten) {
    MemoryOutputFiles files;
    files.files["up.html"] = "old page";
    files.refused.insert("up.html");
    FakeStandardOutput out;
    const std::vector<OutputRequest> requests = {{OutputFormat::Ansi, "up.ans"},
                                                 {OutputFormat::Html, "up.html"},
                                                 {OutputFormat::Json, "-"},
                                                 {OutputFormat::Atom, "up.xml"},
                                                 {OutputFormat::Ascii, "up.asc"}};
    const std::vector<OutputFailure> failures =
        writeOutputs(requests, "@X0Fa\r\n", awkwardListing(), testContext(), files, out);
    ASSERT_EQ(failures.size(), 1u);
    EXPECT_EQ(failures[0].request.path, "up.html");
    EXPECT_EQ(failures[0].reason, "No space left on device");
    EXPECT_EQ(files.files["up.html"], "old page");
    EXPECT_EQ(files.files["up.ans"], "\x1b[0;97;40ma\r\n\x1b[0m");
    EXPECT_EQ(files.files["up.asc"], "a\r\n");
    EXPECT_TRUE(files.files["up.xml"].starts_with("<?xml"));
    EXPECT_TRUE(out.bytes().starts_with("{\n  \"bbs\": "));
}

TEST(WriteOutputs, TheOptionOfEachForm) {
    EXPECT_EQ(optionOfFormat(OutputFormat::Ansi), "--ansi");
    EXPECT_EQ(optionOfFormat(OutputFormat::Ascii), "--ascii");
    EXPECT_EQ(optionOfFormat(OutputFormat::Json), "--json");
    EXPECT_EQ(optionOfFormat(OutputFormat::Html), "--html");
    EXPECT_EQ(optionOfFormat(OutputFormat::Atom), "--atom");
}

}  // namespace
}  // namespace fchron
