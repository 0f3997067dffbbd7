/*
 * Checks the wording of checkOutputs against an in-memory set of files, one of which exists and
 * one of which refuses to be written.
 */
#include "cli/output_check.h"

#include <gtest/gtest.h>

#include "outputs/outputs_test_support.h"

namespace fchron {
namespace {

TEST(OutputCheck, EachOutputWhatItHoldsAndWhetherARunCanReplaceIt) {
    MemoryOutputFiles files;
    files.files["old.html"] = "page";
    files.refused.insert("full.xml");
    OutputOptions options;
    // One request for each branch: an existing file, standard output, a refused file and a new
    // one.
    options.outputs = {{OutputFormat::Html, "old.html"},
                       {OutputFormat::Json, "-"},
                       {OutputFormat::Atom, "full.xml"},
                       {OutputFormat::Ascii, "new.txt"}};
    options.count = 30;
    const OutputCheck check = checkOutputs(options, files);
    // Four requests give six lines: the heading comes first, and the refusal adds a line of its
    // own. The plain text names no count, since the 30 applies to listings.
    const std::vector<std::string> expected = {
        "outputs:",
        "  --html \"old.html\": the 30 newest uploads as a web page; replaced whole",
        "  --json \"-\": the 30 newest uploads as JSON, on standard output",
        "  --atom \"full.xml\": the 30 newest uploads as an Atom feed",
        "  a run cannot write it: No space left on device",
        "  --ascii \"new.txt\": the bulletin as plain text; a new file"};
    EXPECT_EQ(check.lines, expected);
    EXPECT_EQ(check.failures,
              std::vector<std::string>{"--atom \"full.xml\": No space left on device"});
    EXPECT_TRUE(checkOutputs(OutputOptions{}, files).lines.empty());
}

}  // namespace
}  // namespace fchron
