/*
 * Checks the units as text, line by line, without systemd. A table of words fixes how commands and
 * lists are quoted; the later tests take a setting made from one board folder, change it where the
 * case needs it and pass it to serviceUnits(). They then look for whole lines in the units found
 * by name, so a line with anything more or less on it does not match.
 */
#include "cli/service_units.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace fchron {
namespace {

struct WordCase {
    std::string word;
    std::string command;  // as ExecStart= has it
    std::string list;     // as ReadWritePaths= has it
};

TEST(SystemdWord, QuotesAndEscapesAsSystemdReadsBack) {
    // Command and list differ only in the row with "$HOME", where the command doubles the "$". The
    // last row shows that bytes above 0x7f cause neither quotes nor escapes.
    const WordCase cases[] = {
        {"/srv/bbs", "/srv/bbs", "/srv/bbs"},
        {"C=/srv/bbs", "C=/srv/bbs", "C=/srv/bbs"},
        {"", "\"\"", "\"\""},
        {"/home/bbs/TriBBS Files", "\"/home/bbs/TriBBS Files\"", "\"/home/bbs/TriBBS Files\""},
        {"/srv/100%", "/srv/100%%", "/srv/100%%"},
        {"/srv/$HOME", "/srv/$$HOME", "/srv/$HOME"},
        {"/srv/a\"b", "\"/srv/a\\\"b\"", "\"/srv/a\\\"b\""},
        {"/srv/a\\b", "\"/srv/a\\\\b\"", "\"/srv/a\\\\b\""},
        {"/srv/it's", "\"/srv/it's\"", "\"/srv/it's\""},
        {"/srv/a;b", "\"/srv/a;b\"", "\"/srv/a;b\""},
        {"/srv/a\tb", "\"/srv/a\\x09b\"", "\"/srv/a\\x09b\""},
        {"/srv/caf\xc3\xa9", "/srv/caf\xc3\xa9", "/srv/caf\xc3\xa9"},
    };
    for (const WordCase& c : cases) {
        EXPECT_EQ(systemdWord(c.word), c.command) << c.word;
        EXPECT_EQ(systemdListWord(c.word), c.list) << c.word;
    }
    // The space brings no quotes and the "$" stays single; only the "%" is doubled.
    EXPECT_EQ(systemdPath("/srv/100% sure/$x"), "/srv/100%% sure/$x");
}

// "/homes/bbs" shares the first letters but not the folder, and "/srv/home" has the name in the
// wrong place.
TEST(LiesUnder, OnlyTheFolderAndWhatIsBelowIt) {
    EXPECT_TRUE(liesUnder("/home", "/home"));
    EXPECT_TRUE(liesUnder("/home/bbs/dosbox/c", "/home"));
    EXPECT_FALSE(liesUnder("/homes/bbs", "/home"));
    EXPECT_FALSE(liesUnder("/srv/home", "/home"));
}

// The program lies outside the board, so the board's folder alone decides the confinement until a
// test sets another program. The mixed case of "MWork/Callers.Log" shows whether the host's
// spelling reaches the units unchanged.
UnitSetting settingAt(const std::string& board) {
    UnitSetting setting;
    setting.program = "/usr/bin/fchron";
    setting.arguments = {"-C", board, "--drive", "C=" + board};
    setting.callerLog = board + "/tribbs/MWork/Callers.Log";
    setting.writtenFolders = {board + "/tribbs/Bulletin"};
    setting.readFolders = {board};
    setting.user = "bbs";
    return setting;
}

// The reference points into `units`, so the caller has to keep that vector in a variable while
// using it. A name not found is a failed expectation, and the empty unit returned instead is
// static so that it outlives the call.
const UnitFile& unitNamed(const std::vector<UnitFile>& units, const std::string& name) {
    const auto found = std::find_if(units.begin(), units.end(),
                                    [&](const UnitFile& unit) { return unit.name == name; });
    static const UnitFile none;
    EXPECT_NE(found, units.end()) << name;
    return found == units.end() ? none : *found;
}

// The line break put before the text lets its first line match like the others. With a break on
// both sides, "User=bbs" does not match within "User=bbs2"; a last line without its line end is
// not found.
bool hasLine(const std::string& text, const std::string& line) {
    return ("\n" + text).find("\n" + line + "\n") != std::string::npos;
}

TEST(ServiceUnits, FourUnitsNamingTheBoardAsTheHostSpellsIt) {
    const std::vector<UnitFile> units = serviceUnits(settingAt("/srv/bbs"));
    ASSERT_EQ(units.size(), 4u);
    const std::string& service = unitNamed(units, "fchron.service").text;
    EXPECT_TRUE(hasLine(service, "User=bbs"));
    EXPECT_TRUE(
        hasLine(service, "ExecStart=/usr/bin/fchron --quiet -C /srv/bbs --drive C=/srv/bbs"));
    EXPECT_TRUE(hasLine(service, "ReadWritePaths=/srv/bbs/tribbs/Bulletin"));
    EXPECT_TRUE(hasLine(service, "ProtectHome=yes"));
    EXPECT_TRUE(hasLine(service, "PrivateTmp=yes"));
    EXPECT_TRUE(hasLine(unitNamed(units, "fchron.path").text,
                        "PathChanged=/srv/bbs/tribbs/MWork/Callers.Log"));
    EXPECT_TRUE(hasLine(unitNamed(units, "fchron.timer").text, "Unit=fchron.service"));
    const std::string& watch = unitNamed(units, "fchron-watch.service").text;
    EXPECT_TRUE(
        hasLine(watch, "ExecStart=/usr/bin/fchron --watch --quiet -C /srv/bbs --drive C=/srv/bbs"));
    EXPECT_TRUE(hasLine(watch, "ReadWritePaths=/srv/bbs/tribbs/Bulletin"));
}

struct PlaceCase {
    std::string board;
    std::string program;
    bool homeReadOnly;
    bool privateTmp;
};

// In two rows the board stays in /srv and only the program lies under /home or /tmp: that alone
// must change the confinement.
TEST(ServiceUnits, HomesAndTemporaryFoldersLeftWhereTheBoardOrProgramLies) {
    const PlaceCase cases[] = {
        {"/srv/bbs", "/usr/bin/fchron", false, true},
        {"/home/bbs/dosbox/c", "/usr/bin/fchron", true, true},
        {"/root/dosbox/c", "/usr/bin/fchron", true, true},
        {"/srv/bbs", "/home/bbs/.local/bin/fchron", true, true},
        {"/tmp/board", "/usr/bin/fchron", false, false},
        {"/var/tmp/board", "/usr/bin/fchron", false, false},
        {"/srv/bbs", "/tmp/build/fchron", false, false},
    };
    for (const PlaceCase& c : cases) {
        UnitSetting setting = settingAt(c.board);
        setting.program = c.program;
        for (const UnitFile& unit : serviceUnits(setting)) {
            // Only the services carry the confinement; the path and timer units have none of these
            // lines.
            if (unit.name.ends_with(".service")) {
                EXPECT_EQ(hasLine(unit.text, "ProtectHome=read-only"), c.homeReadOnly)
                    << c.board << " " << c.program << " " << unit.name;
                // Together with the check before it, this makes sure that exactly one of the two
                // ProtectHome= forms is there.
                EXPECT_EQ(hasLine(unit.text, "ProtectHome=yes"), !c.homeReadOnly) << c.board;
                EXPECT_EQ(hasLine(unit.text, "PrivateTmp=yes"), c.privateTmp) << c.board;
            }
        }
    }
}

// The space in the board's folder puts quotes around the first path while "/srv/history" beside it
// stays bare, as each word is judged alone. The drive's argument is quoted as a whole, so the
// quote stands before "C=".
TEST(ServiceUnits, EveryWrittenFolderWritableAndQuoted) {
    UnitSetting setting = settingAt("/srv/my bbs");
    setting.writtenFolders.push_back("/srv/history");
    const std::vector<UnitFile> units = serviceUnits(setting);
    const std::string& service = unitNamed(units, "fchron.service").text;
    EXPECT_TRUE(hasLine(service, "ReadWritePaths=\"/srv/my bbs/tribbs/Bulletin\" /srv/history"));
    EXPECT_TRUE(hasLine(service,
                        "ExecStart=/usr/bin/fchron --quiet -C \"/srv/my bbs\" --drive \"C=/srv/my "
                        "bbs\""));
}

}  // namespace
}  // namespace fchron
