/*
 * Checks the parser by comparing whole results as text. Each case pairs an argument list with the
 * one-line form that summary gives the parsed CommandLine, so an option with an unexpected side
 * effect on a field in that line fails the case too. expectParses runs such a table; the last test
 * checks the help, version and error texts directly. Expected messages with a folder example take
 * it from hostExamples, as the parser does, so that the cases hold on each host.
 */
#include "cli/command_line.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/host_examples.h"

namespace fchron {
namespace {

using Arguments = std::vector<std::string>;

// The examples the messages give, in the host's own spelling.
std::string bbsFolder() {
    return std::string(hostExamples().bbsFolder);
}
std::string driveExample() {
    return "C=" + std::string(hostExamples().driveFolder);
}

// A parse as one line of text, so that a table of cases can say all of it.
std::string summary(const CommandLine& line) {
    // The words stand in the order of the Request enumerators, whose value is the index below. A
    // new request needs its word at the same place.
    static const char* const requests[] = {"run",     "check", "preview", "help",
                                           "version", "usage", "units"};
    std::string text = requests[static_cast<int>(line.request)];
    if (line.quiet) {
        text += " quiet";
    }
    // The pieces come in a fixed order, whatever the order on the command line; only repeated
    // values of one kind keep the order they were given in. The watch flag and the outputs have no
    // piece here, so a case about them needs one added first.
    for (const std::string& directory : line.directories) {
        text += " in=" + directory;
    }
    for (const DriveOption& drive : line.drives) {
        text += std::string(" ") + drive.letter + "=" + drive.folder;
    }
    if (line.previewFile) {
        text += " file=" + *line.previewFile;
    }
    if (line.logFile) {
        text += " log=" + *line.logFile;
    }
    if (line.unitsFolder) {
        text += " units=" + *line.unitsFolder + (line.showUnitsOnly ? " shown" : "");
    }
    for (const std::string& name : line.records.excludedCallers) {
        text += " caller=" + name;
    }
    for (const std::string& file : line.records.callerFiles) {
        text += " callers=" + file;
    }
    for (const std::string& pattern : line.records.filePatterns) {
        text += " files=" + pattern;
    }
    if (line.records.historyFile) {
        text += " history=" + *line.records.historyFile;
    }
    // Indexed by ColourWhen. Auto is the default and adds nothing, so "--color=auto" and no
    // --color read the same.
    static const char* const colours[] = {"", " colour=always", " colour=never"};
    text += colours[static_cast<int>(line.colour)];
    // Added for every request, not just for "usage", so that a help or version result also shows
    // the error it overrode.
    if (!line.usageError.empty()) {
        text += ": " + line.usageError;
    }
    return text;
}

// The arguments leave out the program's name, just as parseCommandLine expects them.
struct Case {
    Arguments arguments;
    std::string parsed;
};

void expectParses(const std::vector<Case>& cases) {
    // EXPECT_EQ does not stop the test, so one run shows every case that fails. The brackets mark
    // where each argument begins and ends, which makes empty ones and spaces visible.
    for (const Case& c : cases) {
        std::string shown;
        for (const std::string& a : c.arguments) {
            shown += "[" + a + "]";
        }
        EXPECT_EQ(summary(parseCommandLine(c.arguments)), c.parsed) << shown;
    }
}

TEST(CommandLineTest, ExclusionsAndHistoryGoWithARunAndACheck) {
    // Repeated exclusions add up, while a second --history is an error that keeps the first file.
    // "--exclude-caller" is valid although a longer option begins with it; "--exclude" is not,
    // since three options share it.
    expectParses({
        {{"--exclude-caller", "Sysop Sam", "--exclude-caller=test"},
         "run caller=Sysop Sam caller=test"},
        {{"--exclude-caller="}, "run caller="},
        {{"--exclude-callers-from", "/etc/hidden", "--exclude-callers-from=b"},
         "run callers=/etc/hidden callers=b"},
        {{"--exclude-file", "*.TIC", "--exclude-f=FILES.BBS"}, "run files=*.TIC files=FILES.BBS"},
        {{"--history", "h.jsonl", "-q"}, "run quiet history=h.jsonl"},
        {{"--hist=h.jsonl", "--check"}, "check history=h.jsonl"},
        {{"--exclude"}, "usage: ambiguous option '--exclude'"},
        {{"--exclude-caller"},
         "usage: option '--exclude-caller' needs a name, as in "
         "--exclude-caller 'Sysop'"},
        {{"--exclude-file="},
         "usage: option '--exclude-file' needs a pattern, as in "
         "--exclude-file '*.TIC'"},
        {{"--history", "a", "--history", "b"},
         "usage history=a: option '--history' is given twice"},
        {{"--preview", "--history", "a"},
         "usage history=a: --preview shows the bulletin as it is: --exclude-... and --history "
         "go with a run or --check"},
    });
}

TEST(CommandLineTest, OptionsInTheirShortLongAndAbbreviatedForms) {
    // A drive letter comes out as a capital however it was typed. The preview cases show that the
    // file may stand before or after the option, that "-" counts as a name, and that --preview
    // does not take the option after it for its file.
    expectParses({
        {{}, "run"},
        {{"-q"}, "run quiet"},
        {{"--quiet"}, "run quiet"},
        {{"--qui"}, "run quiet"},
        {{"--check"}, "check"},
        {{"--check", "-q"}, "check quiet"},
        {{"-d", "C=/srv/c"}, "run C=/srv/c"},
        {{"-dc=/srv/c"}, "run C=/srv/c"},
        {{"-qdD=/d", "--drive=e=/e", "--drive", "C=/srv/c"}, "run quiet D=/d E=/e C=/srv/c"},
        {{"--drive", "C=/a=b"}, "run C=/a=b"},
        {{"--preview"}, "preview"},
        {{"--preview=up.bbs"}, "preview file=up.bbs"},
        {{"--preview", "up.bbs"}, "preview file=up.bbs"},
        {{"up.bbs", "--preview"}, "preview file=up.bbs"},
        {{"--preview", "--", "-odd.bbs"}, "preview file=-odd.bbs"},
        {{"--preview", "-"}, "preview file=-"},
        {{"--preview", "-d", "C=/c"}, "preview C=/c"},
        {{"--", "--quiet"}, "usage: unexpected argument '--quiet'"},
    });
}

// -C is taken in order, each folder kept as written: the host enters them one after
// the other, each relative to the one before.
TEST(CommandLineTest, DirectoriesInTheOrderGiven) {
    // "--dir" fits one option only, "--d" both --directory and --drive. The empty folder passes
    // the parser unchanged, so "run in=" is the expected result and not an error.
    expectParses({
        {{"-C", "/srv/bbs"}, "run in=/srv/bbs"},
        {{"-C/srv/bbs"}, "run in=/srv/bbs"},
        {{"--directory=bbs", "-C", "fchron"}, "run in=bbs in=fchron"},
        {{"--directory", "bbs"}, "run in=bbs"},
        {{"--dir", "bbs"}, "run in=bbs"},
        {{"-qC", "bbs", "--check"}, "check quiet in=bbs"},
        {{"--check", "-C", "bbs", "-d", "C=c"}, "check in=bbs C=c"},
        {{"-C", "bbs", "--preview", "up.bbs"}, "preview in=bbs file=up.bbs"},
        {{"-C", "-q"}, "run in=-q"},  // a value that looks like an option is still the value
        {{"-C", ""}, "run in="},
        {{"-C"}, "usage: option '-C' needs a folder, as in -C " + bbsFolder()},
        {{"--directory"},
         "usage: option '--directory' needs a folder, as in --directory " + bbsFolder()},
        {{"--d", "x"}, "usage: ambiguous option '--d'"},
    });
}

// --color as GNU ls takes it: the word after "=" only, alone it means always.
TEST(CommandLineTest, ColourWhenForThePreview) {
    // The same rule for beginnings holds for the option's name and for its word: "--colo=al"
    // shortens both. A refused --color still shows its colour in the result, since the conflict is
    // found only after the value was stored.
    expectParses({
        {{"--preview"}, "preview"},
        {{"--preview", "--color"}, "preview colour=always"},
        {{"--preview", "--color=always"}, "preview colour=always"},
        {{"--preview", "--color=never"}, "preview colour=never"},
        {{"--preview", "--color=auto"}, "preview"},
        {{"--preview", "--color=n"}, "preview colour=never"},
        {{"--preview", "--colo=al"}, "preview colour=always"},
        {{"--preview", "--color=never", "--color"}, "preview colour=always"},  // the last wins
        {{"--color", "--preview", "up.bbs"}, "preview file=up.bbs colour=always"},
        // An optional value comes only after "=": the next argument is the file.
        {{"--preview", "--color", "never"}, "preview file=never colour=always"},
        {{"--preview", "--color=a"},
         "usage: bad value 'a' for --color: give always, never or auto"},
        {{"--preview", "--color="}, "usage: bad value '' for --color: give always, never or auto"},
        {{"--preview", "--color=yes"},
         "usage: bad value 'yes' for --color: give always, never or auto"},
        {{"--color"}, "usage colour=always: --color goes with --preview only"},
        {{"--check", "--color=never"}, "usage colour=never: --color goes with --preview only"},
        {{"--c"}, "usage: ambiguous option '--c'"},
    });
}

// --write-units takes the run's own options; with --check it shows the units only.
TEST(CommandLineTest, WriteUnitsWithTheRunsOptions) {
    // The case with --log matters because --check alone refuses it; together with --write-units it
    // is kept. Here the request is "units" with or without --check, and only "shown" tells the two
    // apart.
    expectParses({
        {{"--write-units", "units"}, "units units=units"},
        {{"--write-units=/etc/systemd/system"}, "units units=/etc/systemd/system"},
        {{"--write", "u", "-C", "/srv/bbs", "-dC=/srv/c"}, "units in=/srv/bbs C=/srv/c units=u"},
        {{"--check", "--write-units", "u"}, "units units=u shown"},
        {{"-q", "--write-units", "u"}, "units quiet units=u"},
        {{"--check", "--write-units", "u", "--log", "f"}, "units log=f units=u shown"},
        {{"--write-units"},
         "usage: option '--write-units' needs a folder, as in --write-units "
         "/etc/systemd/system"},
        {{"--write-units", "u", "--preview"},
         "usage units=u: --write-units and --preview do not go together"},
    });
}

TEST(CommandLineTest, HelpAndVersionWinOverTheRest) {
    // Of --version and --help the first one given wins. "--he" is the shortest beginning that
    // works, because "--h" would fit --history and --html as well. An error before or beside them
    // stays in the text but does not change the request.
    expectParses({
        {{"--help"}, "help"},
        {{"-h"}, "help"},
        {{"--he"}, "help"},
        {{"-V"}, "version"},
        {{"--version", "--help"}, "version"},
        {{"-qh"}, "help quiet"},
        {{"--bogus", "--help"}, "help: unknown option '--bogus'"},
        {{"--check", "--preview", "-V"}, "version: --check and --preview do not go together"},
        {{"/?"}, "help"},
        {{"-q", "/?"}, "help quiet"},
        {{"--preview", "--", "/?"}, "preview file=/?"},  // after "--" a name like any other
    });
}

// A drive as DOS writes it, "C:", is the drive letter; a doubled colon is not.
TEST(CommandLineTest, DriveLetterWithItsColon) {
    // Only a colon directly before the first '=' is dropped, so the folder keeps its own in
    // "C:=D:\DOSBox\c". The duplicate case mixes both spellings and both letter cases to show that
    // they name the same drive.
    expectParses({
        {{"--drive", "C:=D:\\DOSBox\\c"}, "run C=D:\\DOSBox\\c"},
        {{"-dd:=/srv/d"}, "run D=/srv/d"},
        {{"--drive=c:=/c", "-d", "C=/b"}, "usage C=/c: drive C: is given twice"},
        {{"--drive", "C:="},
         "usage: bad value 'C:=' for --drive: give a drive letter, '=' and a folder, as in " +
             driveExample()},
        {{"--drive", "C::=/x"},
         "usage: bad value 'C::=/x' for --drive: give a drive letter, '=' and a folder, as in " +
             driveExample()},
    });
}

TEST(CommandLineTest, LogFileOfFailedRuns) {
    // A missing name and an empty one give the same message. In the last two cases the file is
    // still in the result, because the conflict is noticed only when the whole line is known.
    expectParses({
        {{"--log", "fchron.log"}, "run log=fchron.log"},
        {{"-q", "--log=/var/log/fchron.log", "-d", "C=/c"},
         "run quiet C=/c log=/var/log/fchron.log"},
        {{"--log"}, "usage: option '--log' needs a file name"},
        {{"--log="}, "usage: option '--log' needs a file name"},
        {{"--check", "--log", "x"}, "usage log=x: --log goes with a run only"},
        {{"--preview", "--log", "x"}, "usage log=x: --log goes with a run only"},
    });
}

TEST(CommandLineTest, UsageErrorsNameTheArgument) {
    // In "-qx" quiet is already set when x fails, and so it shows in the result. The empty
    // argument is an operand, as it has no leading dash. The last case makes sure that an escape
    // sequence comes back in visible form.
    expectParses({
        {{"--bogus"}, "usage: unknown option '--bogus'"},
        {{"-x"}, "usage: unknown option '-x'"},
        {{"-qx"}, "usage quiet: unknown option '-x'"},
        {{"--"}, "run"},
        {{"--="}, "usage: unknown option '--'"},
        {{"bulletin.bbs"}, "usage: unexpected argument 'bulletin.bbs'"},
        {{""}, "usage: unexpected argument ''"},
        {{"--quiet=yes"}, "usage: option '--quiet' takes no value"},
        {{"--drive"}, "usage: option '--drive' needs a value, as in --drive " + driveExample()},
        {{"-d"}, "usage: option '-d' needs a value, as in -d " + driveExample()},
        {{"-d", "C"},
         "usage: bad value 'C' for -d: give a drive letter, '=' and a folder, as in " +
             driveExample()},
        {{"--drive=C="},
         "usage: bad value 'C=' for --drive: give a drive letter, '=' and a folder, as in " +
             driveExample()},
        {{"--drive", "1=/x"},
         "usage: bad value '1=/x' for --drive: the drive letter must be one of A to Z"},
        {{"-d", "C=/a", "-d", "c=/b"}, "usage C=/a: drive C: is given twice"},
        {{"--preview="}, "usage: option '--preview' needs a file name after '='"},
        {{"--preview", "a", "b"}, "usage file=a: unexpected argument 'b'"},
        {{"--check", "--preview"}, "usage: --check and --preview do not go together"},
        {{"-q", "--preview"}, "usage quiet: --quiet and --preview do not go together"},
        {{"--\x1b[2J"}, "usage: unknown option '--^[[2J'"},
    });
}

TEST(CommandLineTest, TextsForTheUser) {
    // Compared as a whole, so a new program version or a change to the credit has to be made here
    // as well.
    EXPECT_EQ(versionText(),
              "fchron (Filechronicle) 1.1\n"
              "Copyright (C) 2026 the Filechronicle developers\n"
              "License MIT: <https://opensource.org/licenses/MIT>.\n"
              "This is free software: you are free to change and redistribute it.\n"
              "There is NO WARRANTY, to the extent permitted by law.\n"
              "\n"
              "Written by the Filechronicle developers\n");
    // The error is passed in without a full stop; the function adds it, the advice and the line
    // end.
    EXPECT_EQ(usageErrorLine("unknown option '-x'"),
              "fchron: unknown option '-x'. Try 'fchron --help'.\n");
    const std::string help = helpText();
    // Looks for a part of the text only, so the descriptions may be reworded freely as long as
    // these spellings stay.
    for (const char* option :
         {"--quiet", "--check", "--directory DIR", "--drive L=DIR", "--preview [FILE]",
          "--color[=WHEN]", "--log FILE", "--watch", "NO_COLOR", "--help", "/?", "--version",
          "fchron.cfg", "Exit status"}) {
        EXPECT_NE(help.find(option), std::string::npos) << option;
    }
    // The example in the host's own paths.
    EXPECT_NE(help.find("  fchron --quiet -C " + bbsFolder() + " --log " +
                        std::string(hostExamples().logFile) + "\n"),
              std::string::npos)
        << help;
    // Every line fits a terminal of 80 columns.
    std::size_t start = 0;
    // Goes from one line end to the next; text after the last line end would not be measured, but
    // the help ends with one.
    for (std::size_t end; (end = help.find('\n', start)) != std::string::npos; start = end + 1) {
        // The length leaves out the line end, so 79 characters pass and 80 fail. The inserted host
        // examples count too, which is why a long example folder can break this test.
        EXPECT_LE(end - start, 79u) << help.substr(start, end - start);
    }
}

}  // namespace
}  // namespace fchron
