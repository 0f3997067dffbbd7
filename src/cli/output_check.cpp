/*
 * Describes, for --check, what each requested output would hold and whether its file could be
 * written. checkOutputs walks the requests in order, takes the wording from contentOf and asks
 * OutputFiles::forecast about each path except standard output. A refusal goes into both lists of
 * the result: lines for the full report, failures for the quiet one.
 */
#include "cli/output_check.h"

#include "text/visible_text.h"

namespace fchron {

namespace {

std::string contentOf(OutputFormat format, int count) {
    const std::string uploads = "the " + std::to_string(count) + " newest uploads";
    switch (format) {
        case OutputFormat::Ansi:
            return "the bulletin as an ANSI screen";
        case OutputFormat::Ascii:
            return "the bulletin as plain text";
        case OutputFormat::Json:
            return uploads + " as JSON";
        case OutputFormat::Html:
            return uploads + " as a web page";
        case OutputFormat::Atom:
            return uploads + " as an Atom feed";
    }
    return {};
}

}  // namespace

OutputCheck checkOutputs(const OutputOptions& options, OutputFiles& files) {
    OutputCheck check;
    // Without outputs even the heading is left out, so the result is empty.
    if (options.outputs.empty()) {
        return check;
    }
    const int count = options.count.value_or(defaultOutputCount);
    check.lines.push_back("outputs:");
    for (const OutputRequest& output : options.outputs) {
        const std::string option(optionOfFormat(output.format));
        std::string line = "  " + option + " " + quotedVisibleText(output.path) + ": " +
                           contentOf(output.format, count);
        // Standard output has no file to forecast, so it is settled before the call below.
        if (output.path == "-") {
            check.lines.push_back(line + ", on standard output");
            continue;
        }
        const OutputFiles::Forecast forecast = files.forecast(output.path);
        if (!forecast.refusal.empty()) {
            check.lines.push_back(line);
            check.lines.push_back("  a run cannot write it: " + forecast.refusal);
            // This entry is read without the lines around it, so it repeats the option and the
            // path.
            check.failures.push_back(option + " " + quotedVisibleText(output.path) + ": " +
                                     forecast.refusal);
            continue;
        }
        check.lines.push_back(line + (forecast.exists ? "; replaced whole" : "; a new file"));
    }
    return check;
}

}  // namespace fchron
