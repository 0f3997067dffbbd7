/*
 * Runs whole argument lists through parseCommandLine and compares the outcome as one line of text.
 * Going through the parser covers abbreviations, the --name=value form and the checks across
 * options together with the takers. outputsOf flattens either result, so accepted and refused
 * lists share one table.
 */
#include "cli/output_options.h"

#include <gtest/gtest.h>

#include "cli/command_line.h"

namespace fchron {
namespace {

using Arguments = std::vector<std::string>;

// Each output adds its option, "=", its path and a trailing space, and the count follows without
// one: --json u.json --count 100 becomes "--json=u.json count=100". A usage error hides whatever
// was parsed before it.
std::string outputsOf(const Arguments& arguments) {
    const CommandLine line = parseCommandLine(arguments);
    if (line.request == Request::UsageError) {
        return "usage: " + line.usageError;
    }
    std::string text;
    for (const OutputRequest& output : line.outputs.outputs) {
        text += std::string(optionOfFormat(output.format)) + "=" + output.path + " ";
    }
    if (line.outputs.count) {
        text += "count=" + std::to_string(*line.outputs.count);
    }
    return text;
}

TEST(OutputOptions, EachFormToItsFileInTheirOrder) {
    struct Case {
        Arguments arguments;
        std::string parsed;
    };
    // The order of the options is kept, and a form may repeat with another file. --js is enough
    // for --json and --at for --atom, but --a could be --ansi, --ascii or --atom. The counts 1 and
    // 100 are the accepted ends, 0 and 101 the nearest refused values.
    for (const Case& c : std::vector<Case>{
             {{"--ansi", "a.ans", "--ascii=a.txt"}, "--ansi=a.ans --ascii=a.txt "},
             {{"--json", "-", "--html", "u.html", "--atom", "u.xml"},
              "--json=- --html=u.html --atom=u.xml "},
             {{"--json", "u.json", "--count", "100"}, "--json=u.json count=100"},
             {{"--atom=u.xml", "--count=1"}, "--atom=u.xml count=1"},
             {{"--html", "a.html", "--html", "b.html"}, "--html=a.html --html=b.html "},
             {{"--json=u.json", "--js", "v.json"}, "--json=u.json --json=v.json "},
             {{"-q", "--ansi", "-"},
              "usage: only --json writes to standard output ('-'); "
              "give --ansi a file"},
             {{"--json"}, "usage: option '--json' needs a file, as in --json uploads.json"},
             {{"--html="},
              "usage: option '--html' needs a file, as in --html "
              "/var/www/uploads.html"},
             {{"--json", "u", "--atom", "u"}, "usage: 'u' is named for two outputs"},
             {{"--json", "u", "--count", "0"},
              "usage: bad value '0' for --count: give a number of uploads from 1 to 100"},
             {{"--json", "u", "--count", "101"},
              "usage: bad value '101' for --count: give a number of uploads from 1 to 100"},
             {{"--json", "u", "--count", "12x"},
              "usage: bad value '12x' for --count: give a number of uploads from 1 to 100"},
             {{"--json", "u", "--count", "5", "--count", "6"},
              "usage: option '--count' is given twice"},
             {{"--ansi", "a", "--count", "5"}, "usage: --count goes with --json, --html or --atom"},
             {{"--preview", "--json", "u"},
              "usage: --preview and the outputs (--json, --html, ...) do not go together"},
             {{"--a", "x"}, "usage: ambiguous option '--a'"},
             {{"--at", "x"}, "--atom=x "},
         }) {
        // The first argument labels a failing case.
        EXPECT_EQ(outputsOf(c.arguments), c.parsed) << c.arguments[0];
    }
}

// An output alone leaves the request a run; --check keeps its own request beside one.
TEST(OutputOptions, GoWithARunAndWithCheck) {
    EXPECT_EQ(parseCommandLine({"--json", "u"}).request, Request::Run);
    EXPECT_EQ(parseCommandLine({"--check", "--html", "u"}).request, Request::Check);
    EXPECT_NE(helpText().find("--atom FILE"), std::string::npos);
}

}  // namespace
}  // namespace fchron
