/*
 * Runs writeOutputs on files held in memory and a fake standard output, then checks both the
 * returned failures and the bytes that arrived. The two ways a file output can fail are tested
 * apart: a write the file system refuses, and a target that is one of the run's own files. A last
 * test pins the option text of each form.
 */
#include "outputs/upload_outputs.h"

#include <gtest/gtest.h>

#include "outputs/outputs_test_support.h"
#include "platform/testing/fake_standard_output.h"

namespace fchron {
namespace {

TEST(WriteOutputs, OneThatFailsKeepsItsOldContentTheOthersAreWritten) {
    MemoryOutputFiles files;
    files.files["up.html"] = "old page";
    // The refused path is second of five, so the checks on up.xml, up.asc and standard output show
    // that the loop continues past a failure.
    files.refused.insert("up.html");
    FakeStandardOutput out;
    const std::vector<OutputRequest> requests = {{OutputFormat::Ansi, "up.ans"},
                                                 {OutputFormat::Html, "up.html"},
                                                 {OutputFormat::Json, "-"},
                                                 {OutputFormat::Atom, "up.xml"},
                                                 {OutputFormat::Ascii, "up.asc"}};
    // With no files of the run listed, the one failure can only come from replaceWhole.
    OutputPlaces places{files, out, {}};
    const std::vector<OutputFailure> failures =
        writeOutputs(requests, "@X0Fa\r\n", awkwardListing(), testContext(), places);
    ASSERT_EQ(failures.size(), 1u);
    EXPECT_EQ(failures[0].request.path, "up.html");
    EXPECT_EQ(failures[0].reason, "No space left on device");
    EXPECT_EQ(files.files["up.html"], "old page");
    // The code @X0F becomes the sequence 0;97;40, bright white on black, and a reset follows the
    // last line; the ASCII twin below drops the code and keeps the text.
    EXPECT_EQ(files.files["up.ans"], "\x1b[0;97;40ma\r\n\x1b[0m");
    EXPECT_EQ(files.files["up.asc"], "a\r\n");
    EXPECT_TRUE(files.files["up.xml"].starts_with("<?xml"));
    EXPECT_TRUE(out.bytes().starts_with("{\n  \"bbs\": "));
}

TEST(WriteOutputs, NeverOverTheCallerLogOrTheBulletin) {
    MemoryOutputFiles files;
    files.files["CALLERS.LOG"] = "the log";
    files.identities["CALLERS.LOG"] = FileIdentity{1, 7};
    // This file exists too, but its identity differs from the protected {1, 7}, so it is written:
    // existing alone is no ground for refusal.
    files.identities["up.json"] = FileIdentity{1, 8};
    FakeStandardOutput out;
    OutputPlaces places{files, out, {FileIdentity{1, 7}}};
    const std::vector<OutputFailure> failures =
        writeOutputs({{OutputFormat::Html, "CALLERS.LOG"}, {OutputFormat::Json, "up.json"}}, "",
                     UploadListing{}, testContext(), places);
    ASSERT_EQ(failures.size(), 1u);
    // No path is in `refused` here, so this text comes from the identity check, before any write
    // is tried.
    EXPECT_EQ(failures[0].reason,
              "it is fchron.cfg, the caller log or the bulletin, which no output is written over");
    EXPECT_EQ(files.files["CALLERS.LOG"], "the log");
    EXPECT_TRUE(files.files["up.json"].starts_with("{"));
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
