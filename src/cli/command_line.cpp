/*
 * Turns the program's arguments into one CommandLine and holds the texts for help, version and
 * usage errors. Parser walks the arguments once, looks each option up in a constant table and
 * hands it to apply, which fills in the result or records an error. Errors do not stop the walk:
 * the first one is kept, and a later --help or --version can still win. What depends on the whole
 * line, such as leftover operands, options that exclude each other and the final request, is
 * settled in finish once the walk is over.
 */
#include "cli/command_line.h"

#include "cli/usage_error.h"

#include <array>

#include "platform/dos_name.h"
#include "platform/drive_folders.h"
#include "platform/host_examples.h"
#include "text/program_version.h"
#include "text/visible_text.h"

namespace fchron {

namespace {

// What apply switches on. Records and Output each stand for several table rows, which are told
// apart by the row's records field or by its long name.
enum class Option {
    Help,
    Version,
    Quiet,
    Check,
    Directory,
    Drive,
    Preview,
    Colour,
    Log,
    WriteUnits,
    Records,
    Output,
    Count,
    Watch
};
// OptionalValue takes a value after '=' only and leaves the next argument alone, so in "--preview
// --color never" the word never is an operand.
enum class Takes { Nothing, Value, OptionalValue };

// The rows that leave out the last field get its default, which apply reads for Option::Records
// alone.
struct KnownOption {
    std::string_view longName;
    char shortName;  // 0: none
    Takes takes;
    Option option;
    RecordOption records = RecordOption::ExcludeCaller;  // Option::Records: which
};

// The help row must stay first, because parse uses front() for "/?". The array size must equal the
// number of rows: a spare element would have an empty long name, which "--=" would then match
// exactly. A new long name can also make a beginning ambiguous that used to be accepted.
constexpr std::array<KnownOption, 21> knownOptions{{
    {"help", 'h', Takes::Nothing, Option::Help},
    {"version", 'V', Takes::Nothing, Option::Version},
    {"quiet", 'q', Takes::Nothing, Option::Quiet},
    {"check", 0, Takes::Nothing, Option::Check},
    {"directory", 'C', Takes::Value, Option::Directory},
    {"drive", 'd', Takes::Value, Option::Drive},
    {"preview", 0, Takes::OptionalValue, Option::Preview},
    {"color", 0, Takes::OptionalValue, Option::Colour},
    {"log", 0, Takes::Value, Option::Log},
    {"write-units", 0, Takes::Value, Option::WriteUnits},
    {"exclude-caller", 0, Takes::Value, Option::Records, RecordOption::ExcludeCaller},
    {"exclude-callers-from", 0, Takes::Value, Option::Records, RecordOption::ExcludeCallersFrom},
    {"exclude-file", 0, Takes::Value, Option::Records, RecordOption::ExcludeFile},
    {"history", 0, Takes::Value, Option::Records, RecordOption::History},
    {"ansi", 0, Takes::Value, Option::Output},
    {"ascii", 0, Takes::Value, Option::Output},
    {"json", 0, Takes::Value, Option::Output},
    {"html", 0, Takes::Value, Option::Output},
    {"atom", 0, Takes::Value, Option::Output},
    {"count", 0, Takes::Value, Option::Count},
    {"watch", 0, Takes::Nothing, Option::Watch},
}};

struct ColourWord {
    std::string_view word;
    ColourWhen when;
};

// Two words share the beginning "a", so "a" is refused while "al", "au" and "n" are enough.
constexpr std::array<ColourWord, 3> colourWords{{
    {"auto", ColourWhen::Auto},
    {"always", ColourWhen::Always},
    {"never", ColourWhen::Never},
}};

// What --version says after the version, as GNU programs say it.
constexpr std::string_view copyrightLines =
    "Copyright (C) 2026 the Filechronicle developers\n"
    "License MIT: <https://opensource.org/licenses/MIT>.\n"
    "This is free software: you are free to change and redistribute it.\n"
    "There is NO WARRANTY, to the extent permitted by law.\n";

// When found is null, candidates tells the two failures apart: 0 means the name is unknown, 2 or
// more that it is ambiguous.
template <typename Entry>
struct WordMatch {
    const Entry* found = nullptr;  // nullptr: no entry, or several, answer the name
    int candidates = 0;            // the entries the name is a beginning of
};

// The entry whose word is `name`, or else the only one whose word begins with it.
template <typename Entry, std::size_t count>
WordMatch<Entry> matchWord(const std::array<Entry, count>& entries, std::string_view Entry::*word,
                           std::string_view name) {
    WordMatch<Entry> match;
    const Entry* beginning = nullptr;
    for (const Entry& entry : entries) {
        // An exact match ends the search at once. Without this "exclude-caller" would be
        // ambiguous, as it is also the beginning of "exclude-callers-from".
        if (entry.*word == name) {
            return {&entry, 1};
        }
        // The empty name is a beginning of every word; leaving it out makes "--=" an unknown
        // option and not an ambiguous one.
        if (!name.empty() && (entry.*word).starts_with(name)) {
            beginning = &entry;
            ++match.candidates;
        }
    }
    if (match.candidates == 1) {
        match.found = beginning;
    }
    return match;
}

// --drive as the host's own paths write it: "C=/home/bbs/dosbox/c".
std::string driveExample() {
    return "C=" + std::string(hostExamples().driveFolder);
}

// Arguments come from outside, so messages show them through this: an escape character appears as
// "^[" and does not reach the terminal raw.
std::string quoted(std::string_view text) {
    return singleQuotedVisibleText(text);
}

// The drive letter a character names, in capitals, or 0 when it is no letter.
char upperLetter(char c) {
    const char upper = upperAscii(c);
    return upper >= 'A' && upper <= 'Z' ? upper : 0;
}

// Serves for one parse: the flags and line_ start from their defaults and are not reset by parse.
class Parser {
  public:
    // Keeps a reference, so the argument list must outlive the parser; parseCommandLine uses up
    // the parser within a single expression.
    explicit Parser(const std::vector<std::string>& arguments) : arguments_(arguments) {}

    CommandLine parse() {
        bool optionsEnded = false;
        // The position is a member and the loop header does not advance it, because nextArgument
        // moves it too when an option takes the following argument as its value.
        for (next_ = 0; next_ < arguments_.size();) {
            const std::string_view argument = arguments_[next_++];
            // Tested ahead of the operands, since "/?" has no leading dash and would otherwise be
            // taken for a file name. After "--" it is one.
            if (!optionsEnded && argument == "/?") {
                apply(knownOptions.front(), std::nullopt, "/?");
            } else if (optionsEnded || argument == "-" || !argument.starts_with('-')) {
                operands_.emplace_back(argument);
            } else if (argument == "--") {
                // Only the first "--" gets here; a second one meets optionsEnded above and becomes
                // an operand.
                optionsEnded = true;
            } else if (argument.starts_with("--")) {
                takeLong(argument.substr(2));
            } else {
                takeShortCluster(argument.substr(1));
            }
        }
        return finish();
    }

  private:
    // Keeps the first error and ignores later ones. An empty message counts as no error, which
    // lets callers pass on the result of a helper that returns an empty string on success.
    void fail(std::string error) {
        if (line_.usageError.empty() && !error.empty()) {
            line_.usageError = std::move(error);
        }
    }

    void takeLong(std::string_view body) {
        // The split is at the first '=', so "--drive=C=/a" gives the name "drive" and the value
        // "C=/a".
        const std::size_t equals = body.find('=');
        const std::string_view name = body.substr(0, equals);
        std::optional<std::string> value;
        // An '=' with nothing after it gives an empty value, which is different from no value:
        // "--log=" does not go on to take the next argument.
        if (equals != std::string_view::npos) {
            value = std::string(body.substr(equals + 1));
        }
        // On null the error has already been recorded by longOption. A value in the next argument
        // is then not consumed and is parsed as an argument of its own.
        const KnownOption* known = longOption(name);
        if (!known) {
            return;
        }
        // Messages show the full name even where the user shortened it, so "--qui=x" is reported
        // as '--quiet'.
        const std::string shownAs = "--" + std::string(known->longName);
        if (known->takes == Takes::Nothing && value) {
            fail("option " + quoted(shownAs) + " takes no value");
            return;
        }
        // The next argument is taken whatever it looks like, a leading dash included. If there is
        // none, the value stays empty and apply reports what is needed.
        if (known->takes == Takes::Value && !value) {
            value = nextArgument();
        }
        apply(*known, value, shownAs);
    }

    // The option a long name or an unambiguous beginning of one names.
    const KnownOption* longOption(std::string_view name) {
        const WordMatch<KnownOption> match = matchWord(knownOptions, &KnownOption::longName, name);
        if (!match.found) {
            fail((match.candidates == 0 ? "unknown option " : "ambiguous option ") +
                 quoted("--" + std::string(name)));
        }
        return match.found;
    }

    // Goes through the letters until one takes a value. In "-qdD=/d" q is applied first, then d
    // takes "D=/d" and ends the cluster. An unknown letter drops the rest of the cluster, but the
    // letters before it keep their effect.
    void takeShortCluster(std::string_view cluster) {
        for (std::size_t i = 0; i < cluster.size(); ++i) {
            const KnownOption* known = shortOption(cluster[i]);
            if (!known) {
                fail("unknown option " + quoted(std::string("-") + cluster[i]));
                return;
            }
            const std::string shownAs = std::string("-") + cluster[i];
            if (known->takes == Takes::Nothing) {
                apply(*known, std::nullopt, shownAs);
                continue;
            }
            // The rest of the cluster is the value, or else the next argument is.
            const std::string_view rest = cluster.substr(i + 1);
            // This branch serves every option that is not Takes::Nothing, so a short name for an
            // OptionalValue row would make it swallow the next argument. The rows of that kind
            // have none.
            apply(*known, rest.empty() ? nextArgument() : std::string(rest), shownAs);
            return;
        }
    }

    static const KnownOption* shortOption(char c) {
        for (const KnownOption& known : knownOptions) {
            // Rows without a short name hold 0, and the first test keeps them from matching a zero
            // character.
            if (known.shortName != 0 && known.shortName == c) {
                return &known;
            }
        }
        return nullptr;
    }

    // Moves next_ past the value, so parse does not see it again. That holds for "--" as well,
    // which then does not end the options.
    std::optional<std::string> nextArgument() {
        if (next_ == arguments_.size()) {
            return std::nullopt;
        }
        return arguments_[next_++];
    }

    // The single place where an option takes effect, for long, short and "/?" forms alike. shownAs
    // is the spelling that messages use; a missing value arrives as nullopt and is judged here.
    void apply(const KnownOption& known, const std::optional<std::string>& value,
               const std::string& shownAs) {
        switch (known.option) {
            case Option::Help:
            case Option::Version:
                if (!first_) {
                    first_ = known.option;
                }
                break;
            case Option::Quiet:
                line_.quiet = true;
                break;
            case Option::Check:
                // Only noted, because what --check means depends on the rest of the line: with
                // --write-units it asks for showing the units and is no request of its own.
                check_ = true;
                break;
            case Option::Watch:
                line_.watch = true;
                break;
            case Option::Directory:
                // An empty folder name is accepted and kept here, unlike the empty file name that
                // --log refuses.
                if (value) {
                    line_.directories.push_back(*value);
                } else {
                    fail(optionNeeds(shownAs, "a folder, as in " + shownAs + " " +
                                                  std::string(hostExamples().bbsFolder)));
                }
                break;
            case Option::Drive:
                takeDrive(value, shownAs);
                break;
            case Option::Log:
                if (value && !value->empty()) {
                    line_.logFile = value;
                } else {
                    fail(optionNeeds(shownAs, "a file name"));
                }
                break;
            case Option::Colour:
                // Remembered apart from the colour, since "--color=auto" leaves the same value as
                // no option at all and finish must still refuse it without --preview.
                colourGiven_ = true;
                takeColour(value, shownAs);
                break;
            case Option::WriteUnits:
                if (value) {
                    line_.unitsFolder = value;
                } else {
                    fail(optionNeeds(shownAs,
                                     "a folder, as in " + shownAs + " /etc/systemd/system"));
                }
                break;
            case Option::Records:
                if (std::string error =
                        takeRecordOption(known.records, value, shownAs, line_.records);
                    !error.empty()) {
                    fail(std::move(error));
                }
                break;
            case Option::Output:
                // The result is dereferenced unchecked, so each table row with Option::Output
                // needs a long name that formatOfOption knows.
                fail(takeOutputOption(*formatOfOption(known.longName), value, shownAs,
                                      line_.outputs));
                break;
            case Option::Count:
                fail(takeCountOption(value, shownAs, line_.outputs));
                break;
            case Option::Preview:
                preview_ = true;
                // "--preview=" is an error, while --preview alone leaves the file open for finish
                // to fill from the operands.
                if (value && value->empty()) {
                    fail(optionNeeds(shownAs, "a file name after '='"));
                } else if (value) {
                    line_.previewFile = value;
                }
                break;
        }
    }

    void takeDrive(const std::optional<std::string>& value, const std::string& shownAs) {
        if (!value) {
            fail(optionNeeds(shownAs, "a value, as in " + shownAs + " " + driveExample()));
            return;
        }
        const std::string_view given = *value;
        // "C:=DIR" is how a DOS drive is written; the colon says nothing more.
        const bool colon = given.size() >= 3 && given[1] == ':' && given[2] == '=';
        // Drops the colon only: "C:=/c" becomes "C=/c", and from here on both spellings are
        // handled alike.
        const std::string text =
            colon ? given.front() + std::string(given.substr(2)) : std::string(given);
        // The shortest valid text is a letter, '=' and one character of folder. "C:=" shrinks to
        // "C=" and fails on its length; "C::=/x" keeps its colons and fails on the second
        // character.
        if (text.size() < 3 || text[1] != '=') {
            fail(badValue(given, shownAs,
                          "give a drive letter, '=' and a folder, as in " + driveExample()));
            return;
        }
        const char letter = upperLetter(text[0]);
        if (letter == 0) {
            fail(badValue(given, shownAs, "the drive letter must be one of A to Z"));
            return;
        }
        // The letters are compared in capitals, so "C=/a" and "c=/b" clash. The first folder stays
        // in the list and the second is not added.
        for (const DriveOption& drive : line_.drives) {
            if (drive.letter == letter) {
                fail(std::string("drive ") + letter + ": is given twice");
                return;
            }
        }
        // Everything after the first '=' is the folder, so a later '=' belongs to its name:
        // "C=/a=b" gives "/a=b".
        line_.drives.push_back({letter, std::string(text.substr(2))});
    }

    // --color alone is always, as with ls; WHEN may be shortened as long as it stays
    // one word's beginning only.
    void takeColour(const std::optional<std::string>& value, const std::string& shownAs) {
        if (!value) {
            line_.colour = ColourWhen::Always;
            return;
        }
        // An empty word finds no match, so "--color=" is refused and does not count as --color
        // alone.
        const WordMatch<ColourWord> match = matchWord(colourWords, &ColourWord::word, *value);
        if (!match.found) {
            fail(badValue(*value, shownAs, "give always, never or auto"));
            return;
        }
        line_.colour = match.found->when;
    }

    // Runs after the last argument, so the order of the options does not matter to these checks.
    // Their own order does: fail keeps the first message, and an error from the walk comes before
    // all of them.
    CommandLine finish() {
        // Only the first operand can become the file, and only if '=' gave none. In "--preview a
        // b" the file is a, and b is reported below.
        if (preview_ && !line_.previewFile && !operands_.empty()) {
            line_.previewFile = operands_.front();
            operands_.erase(operands_.begin());
        }
        if (!operands_.empty()) {
            fail("unexpected argument " + quoted(operands_.front()));
        }
        if (preview_ && check_) {
            fail("--check and --preview do not go together");
        }
        if (preview_ && line_.quiet) {
            fail("--quiet and --preview do not go together");
        }
        // A check writes no log, but --check with --write-units is no check of a run, so there
        // --log is allowed.
        if (line_.logFile && (preview_ || (check_ && !line_.unitsFolder))) {
            fail("--log goes with a run only");
        }
        if (preview_ && line_.unitsFolder) {
            fail("--write-units and --preview do not go together");
        }
        if (preview_ && line_.records.any()) {
            fail(
                "--preview shows the bulletin as it is: --exclude-... and --history go with a "
                "run or --check");
        }
        if (preview_ && (!line_.outputs.outputs.empty() || line_.outputs.count)) {
            fail("--preview and the outputs (--json, --html, ...) do not go together");
        }
        fail(outputOptionsError(line_.outputs));
        if (line_.watch && (preview_ || line_.unitsFolder)) {
            fail(std::string("--watch and ") + (preview_ ? "--preview" : "--write-units") +
                 " do not go together");
        }
        if (colourGiven_ && !preview_) {
            fail("--color goes with --preview only");
        }
        // The order of these branches is the order of precedence. Help and version come before the
        // usage error, whose text stays in line_ all the same. If no branch applies, the request
        // keeps its default, Run.
        if (first_) {
            line_.request = *first_ == Option::Help ? Request::Help : Request::Version;
        } else if (!line_.usageError.empty()) {
            line_.request = Request::UsageError;
        } else if (line_.unitsFolder) {
            line_.request = Request::WriteUnits;
            line_.showUnitsOnly = check_;
        } else if (check_) {
            line_.request = Request::Check;
        } else if (preview_) {
            line_.request = Request::Preview;
        }
        return line_;
    }

    const std::vector<std::string>& arguments_;
    std::size_t next_ = 0;
    std::vector<std::string> operands_;
    std::optional<Option> first_;  // --help or --version, whichever came first
    bool check_ = false;
    bool preview_ = false;
    bool colourGiven_ = false;
    CommandLine line_;
};

}  // namespace

CommandLine parseCommandLine(const std::vector<std::string>& arguments) {
    return Parser(arguments).parse();
}

// The text is put together at each call because the examples depend on the host. Lines must stay
// within 79 characters, inserted parts included.
std::string helpText() {
    return "Usage: fchron [OPTION]...\n"
           "Rewrite the TriBBS bulletin of the twelve latest uploads, as fchron.cfg in the\n"
           "working folder sets out. Without options the run is the DOS program's own: it\n"
           "shows its status screen and always ends with exit status 0.\n"
           "\n"
           "  -q, --quiet          print nothing when the run completes; when it fails,\n"
           "                         one line on standard error and exit status 1\n"
           "      --check          read fchron.cfg, the caller log and the bulletin's place\n"
           "                         and explain what a run would do; writes nothing\n"
           "      --watch          after the run, stay and run again each time the caller\n"
           "                         log, fchron.cfg or another file the run reads has\n"
           "                         changed and then been quiet for 1.5 seconds; a failed\n"
           "                         run is one line on standard error; INT, TERM, HUP or\n"
           "                         Ctrl-C end the watch with exit status 0\n"
           "  -C, --directory DIR  change to the folder DIR first, as if started there\n"
           "                         (repeatable, each DIR from the one before)\n"
           "  -d, --drive L=DIR    DOS drive L: is the host folder DIR (repeatable);\n"
           "                         without it, " +
           std::string(drivesWithoutFolders()) + "\n" + std::string(outputOptionsHelp()) +
           "      --preview [FILE] show the bulletin fchron.cfg names, or FILE, as\n"
           "                         callers see it\n"
           "      --color[=WHEN]   colour the preview: WHEN is auto (the default: on a\n"
           "                         terminal, unless NO_COLOR is set), always or never;\n"
           "                         --color alone is always\n"
           "      --log FILE       add a dated line to FILE for each run that fails\n"
           "      --write-units DIR\n"
           "                       write systemd units for this board into DIR (not on\n"
           "                         Windows); with --check, show them instead\n" +
           std::string(recordOptionsHelp()) +
           "  -h, --help, /?       show this help and exit\n"
           "  -V, --version        show the version and exit\n"
           "\n"
           "fchron.cfg is looked for in the working folder; names in it without a drive\n"
           "start there too. --quiet, --watch and --drive go with each other and with\n"
           "--check, --drive and --color with --preview, --log with --quiet, --watch and\n"
           "--drive, and -C with everything; the outputs go with a run and with --check,\n"
           "each file replaced whole or left as it was. From cron or the Task Scheduler,\n"
           "for example:\n"
           "  fchron --quiet -C " +
           std::string(hostExamples().bbsFolder) + " --log " + std::string(hostExamples().logFile) +
           "\n"
           "\n"
           "Exit status:\n"
           "  0  done; a run without options (-C and --drive aside) always ends with 0\n"
           "  1  --quiet, an --exclude-... or --history: the run failed; an output\n"
           "     could not be written;\n"
           "     --check: a run would fail;\n"
           "     --preview: the bulletin cannot be read; output could not be written\n"
           "  2  the command line is wrong, or a DIR in it cannot be entered\n";
}

std::string versionText() {
    return "fchron (Filechronicle) " + std::string(programVersion) + "\n" +
           std::string(copyrightLines) + "\n" + std::string(programCredit) + "\n";
}

// Adds the full stop itself, so error messages are written without one at their end.
std::string usageErrorLine(std::string_view error) {
    return "fchron: " + std::string(error) + ". Try 'fchron --help'.\n";
}

}  // namespace fchron
