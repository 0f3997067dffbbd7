/*
 * Turns the output options of the command line into an OutputOptions and words the usage errors
 * for them. The takers handle one option at a time, and an empty text means that the option was
 * accepted; a refused one leaves the collected options unchanged. outputOptionsError judges the
 * whole, so it has to run after the last option has been taken. One table ties each long name to
 * its form and to the example that errors show.
 */
#include "cli/output_options.h"

#include <array>
#include <charconv>

#include "cli/usage_error.h"
#include "text/visible_text.h"

namespace fchron {

namespace {

struct FormatOption {
    std::string_view longName;
    OutputFormat format;
    std::string_view example;  // a file for it, for a usage error
};

constexpr std::array<FormatOption, 5> formatOptions{{
    {"ansi", OutputFormat::Ansi, "/srv/bbs/upload.ans"},
    {"ascii", OutputFormat::Ascii, "/srv/bbs/upload.txt"},
    {"json", OutputFormat::Json, "uploads.json"},
    {"html", OutputFormat::Html, "/var/www/uploads.html"},
    {"atom", OutputFormat::Atom, "/var/www/uploads.xml"},
}};

std::string quoted(std::string_view text) {
    return singleQuotedVisibleText(text);
}

bool holdsListing(OutputFormat format) {
    return format == OutputFormat::Json || format == OutputFormat::Html ||
           format == OutputFormat::Atom;
}

}  // namespace

// The full name has to match: "json" gives Json, while "js" gives nullopt.
std::optional<OutputFormat> formatOfOption(std::string_view longName) {
    for (const FormatOption& option : formatOptions) {
        if (option.longName == longName) {
            return option.format;
        }
    }
    return std::nullopt;
}

std::string takeOutputOption(OutputFormat format, const std::optional<std::string>& file,
                             const std::string& shownAs, OutputOptions& options) {
    if (!file || file->empty()) {
        std::string_view example;
        for (const FormatOption& option : formatOptions) {
            // Keeps the example of the one row with this form, so --html yields
            // /var/www/uploads.html.
            example = option.format == format ? option.example : example;
        }
        return optionNeeds(shownAs, "a file, as in " + shownAs + " " + std::string(example));
    }
    if (*file == "-" && format != OutputFormat::Json) {
        return "only --json writes to standard output ('-'); give " + shownAs + " a file";
    }
    // This also refuses a second --json -, as both would carry the path "-".
    for (const OutputRequest& earlier : options.outputs) {
        if (earlier.path == *file) {
            return quoted(*file) + " is named for two outputs";
        }
    }
    options.outputs.push_back({format, *file});
    return {};
}

std::string takeCountOption(const std::optional<std::string>& value, const std::string& shownAs,
                            OutputOptions& options) {
    // Built before the test for a missing value, hence the value_or that keeps a missing one from
    // being read.
    const std::string bad =
        badValue(value.value_or(""), shownAs,
                 "give a number of uploads from 1 to " + std::to_string(largestOutputCount));
    if (!value) {
        return optionNeeds(shownAs, "a number, as in " + shownAs + " 20");
    }
    if (options.count) {
        return optionGivenTwice(shownAs);
    }
    int count = 0;
    const char* end = value->data() + value->size();
    const auto parsed = std::from_chars(value->data(), end, count);
    // The whole text must be the number: "12x" parses as 12 but stops at the x, and a value too
    // big for an int sets ec. "-5" parses and then fails the lower bound.
    if (value->empty() || parsed.ec != std::errc() || parsed.ptr != end || count < 1 ||
        count > largestOutputCount) {
        return bad;
    }
    options.count = count;
    return {};
}

std::string outputOptionsError(const OutputOptions& options) {
    if (!options.count) {
        return {};
    }
    // One listing among the outputs is enough: --ansi a --json u --count 5 passes, --ansi a
    // --count 5 does not.
    for (const OutputRequest& output : options.outputs) {
        if (holdsListing(output.format)) {
            return {};
        }
    }
    return "--count goes with --json, --html or --atom";
}

std::string_view outputOptionsHelp() {
    return "      --ansi FILE      write the bulletin also as an ANSI screen (.ANS): SGR\n"
           "                         colours, code page 437, CR LF\n"
           "      --ascii FILE     write the bulletin also as plain text, codes removed\n"
           "      --json FILE      write the uploads as JSON for scripts (- for standard\n"
           "                         output; its keys: man fchron)\n"
           "      --html FILE      write the uploads as a web page of their own\n"
           "      --atom FILE      write the uploads as an Atom feed\n"
           "      --count N        how many uploads the JSON, the page and the feed hold\n"
           "                         (1-100, default 12)\n";
}

}  // namespace fchron
