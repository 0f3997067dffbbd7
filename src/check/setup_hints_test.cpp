#include "check/setup_hints.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <string>

#include "platform/folder_listing.h"
#include "platform/host.h"
#include "platform/shell_word.h"

namespace fchron {
namespace {

// A host whose root is a scratch folder, C: standing for it as C: stands for / when
// no --drive is given, with a DOS emulator's drive folder below it:
//   srv/dosemu/drive_c/tribbs/mwork/callers.log, srv/dosemu/drive_c/fchron/ (the
//   working folder), and srv/bbs/ empty.
class DriveHintTest : public testing::Test {
  protected:
    DriveHintTest() {
        std::filesystem::create_directories(emulator() + "/tribbs/mwork");
        std::filesystem::create_directories(emulator() + "/fchron");
        std::filesystem::create_directories(root_ + "/srv/bbs");
        std::ofstream(emulator() + "/tribbs/mwork/callers.log") << "log\r\n";
        source_.foldersAbove = {emulator() + "/fchron", emulator(), root_ + "/srv/dosemu",
                                root_ + "/srv", root_};
        source_.lookUpOnDrive = [](char letter, const std::string& folder,
                                   const std::string& name) {
            return HostFileSystem({{letter, folder}}).lookUp(name);
        };
    }
    ~DriveHintTest() override { std::filesystem::remove_all(root_); }

    std::string emulator() const { return root_ + "/srv/dosemu/drive_c"; }

    std::optional<std::string> hintFor(const std::string& name) {
        return hints_.forMissingName(name);
    }

    // A new folder of the host's own place for temporary files.
    static std::string scratchFolder() {
        const std::filesystem::path temporary = std::filesystem::temp_directory_path();
        for (unsigned number = std::random_device{}();; ++number) {
            const std::filesystem::path folder = temporary / ("fh" + std::to_string(number));
            if (std::filesystem::create_directory(folder)) {
                return std::filesystem::canonical(folder).string();
            }
        }
    }

    std::string root_ = scratchFolder();
    HostFileSystem files_{{{'C', root_}}};
    HintSource source_;
    SetupHints hints_{files_, &source_};
};

TEST_F(DriveHintTest, NamesTheFolderThatHoldsTheFirstMissingPart) {
    EXPECT_EQ(hintFor("C:\\TRIBBS\\MWORK\\CALLERS.LOG"),
              "hint: C: is " + root_ + " here; " + emulator() +
                  " holds TRIBBS: try --drive C=" + emulator());
}

// Names are matched as a run matches them: letter case, and the DOS form of a longer
// host name.
TEST_F(DriveHintTest, MatchesNamesAsTheRunDoes) {
    std::filesystem::create_directories(emulator() + "/Bulletins");
    EXPECT_EQ(hintFor("C:\\BULLETIN.S\\UPLOAD.BBS"),
              "hint: C: is " + root_ + " here; " + emulator() +
                  " holds BULLETIN.S: try --drive C=" + emulator());
}

// Part of the name is there from C: already: the hint is about the first part that is
// not, and the folder must hold the whole of the name up to it.
TEST_F(DriveHintTest, ThePartMissingMayBeDeeper) {
    std::filesystem::create_directories(root_ + "/tribbs");
    EXPECT_EQ(hintFor("C:\\TRIBBS\\MWORK\\CALLERS.LOG"),
              "hint: C: is " + root_ + " here; " + emulator() +
                  " holds TRIBBS\\MWORK: try --drive C=" + emulator());
}

TEST_F(DriveHintTest, NoFolderHoldsIt) {
    EXPECT_EQ(hintFor("C:\\PCBOARD\\MAIN"),
              "hint: C: is " + root_ +
                  " here, and no folder from here up holds PCBOARD; --drive C=DIR makes C: "
                  "the folder DIR");
}

TEST_F(DriveHintTest, ADriveThatIsNone) {
    EXPECT_EQ(
        hintFor("D:\\TRIBBS\\MWORK\\CALLERS.LOG"),
        "hint: D: is no drive here; " + emulator() + " holds TRIBBS: try --drive D=" + emulator());
}

TEST_F(DriveHintTest, NoHintWhereTheSysopChoseTheDriveOrNoDriveIsNamed) {
    source_.givenDrives = "C";
    EXPECT_EQ(hintFor("C:\\TRIBBS\\MWORK\\CALLERS.LOG"), std::nullopt);
    source_.givenDrives = "";
    EXPECT_EQ(hintFor("TRIBBS\\MWORK\\CALLERS.LOG"), std::nullopt);
    SetupHints withoutSource(files_, nullptr);
    EXPECT_EQ(withoutSource.forMissingName("C:\\TRIBBS\\MWORK\\CALLERS.LOG"), std::nullopt);
}

// The caller log and the bulletin often miss the same part: it is said once.
TEST_F(DriveHintTest, EachHintIsGivenOnce) {
    EXPECT_NE(hintFor("C:\\TRIBBS\\MWORK\\CALLERS.LOG"), std::nullopt);
    EXPECT_EQ(hintFor("C:\\TRIBBS\\BULLETIN\\UPLOAD.BBS"), std::nullopt);
    EXPECT_NE(hintFor("C:\\PCBOARD\\MAIN"), std::nullopt);
}

// A folder that needs quoting in a shell is quoted in the --drive it suggests, and
// shown safely.
TEST_F(DriveHintTest, TheSuggestionCanBeTypedAsItStands) {
    const std::string odd = root_ + "/it's a\tdrive";
    std::error_code refused;
    if (!std::filesystem::create_directories(odd + "/tribbs", refused)) {
        GTEST_SKIP() << "this host takes no tab in a folder's name: " << refused.message();
    }
    source_.foldersAbove = {odd};
    EXPECT_EQ(hintFor("C:\\TRIBBS"), "hint: C: is " + root_ + " here; " + root_ +
                                         "/it's a^Idrive holds TRIBBS: try --drive C='" + root_ +
                                         "/it'\\''s a^Idrive'");
}

// fchron.cfg not in the working folder (emulator()/fchron) but near it: the first
// group that holds one, each level below, then the folder above; never one beside.
TEST_F(DriveHintTest, ConfigNearbyInTheOrderTheSlipsAreMade) {
    const std::string here = emulator() + "/fchron";
    const auto config = [](const std::string& folder) {
        std::filesystem::create_directories(folder);
        std::ofstream(folder + "/FCHRON.CFG") << "x\r\n";
    };
    const auto hinted = [this]() {
        const std::optional<ConfigNearby> nearby = hints_.forConfigNearby();
        return nearby ? nearby->hint + " | " + nearby->tryFolder : "none";
    };
    const auto said = [](const std::string& folders, const std::string& verb,
                         const std::string& first) {
        return "hint: no fchron.cfg here, but " + folders + " " + verb + " one: try -C " +
               shellWord(first) + " | try -C " + shellWord(first);
    };
    EXPECT_EQ(hinted(), "none");
    // Hidden folders and those four levels down are not looked into.
    config(here + "/.git");
    config(here + "/a/b/c/d");
    EXPECT_EQ(hinted(), "none");

    config(emulator() + "/beside");
    EXPECT_EQ(hinted(), "none");
    config(emulator());
    EXPECT_EQ(hinted(), said(emulator(), "holds", emulator()));
    const std::string twoDown = hostPathIn(hostPathIn(here, "a"), "b");
    config(here + "/a/b");
    EXPECT_EQ(hinted(), said(twoDown, "holds", twoDown));
    config(here + "/y");
    config(here + "/z");
    EXPECT_EQ(hinted(), said(hostPathIn(here, "y") + " and " + hostPathIn(here, "z"), "hold",
                             hostPathIn(here, "y")));
    SetupHints withoutSource(files_, nullptr);
    EXPECT_EQ(withoutSource.forConfigNearby(), std::nullopt);
}

// A short name of DOSBox's for a long host name: what it stands for, and the entry of
// the folder it most likely means where exactly one fits.
TEST_F(DriveHintTest, ShortNamesAsDosBoxShowsThem) {
    const auto missingIn = [](const std::string& folder, const std::string& part) {
        HostEntry entry;
        entry.hostPath = folder;
        entry.missingPart = part;
        return entry;
    };
    const std::string said =
        "hint: TRIBBS~1 is a short name, as DOSBox shows a long host name to DOS programs";
    const std::string drive = emulator();
    std::filesystem::create_directories(drive + "/TriBBS Files");
    std::filesystem::create_directories(drive + "/TRIBBS2");  // a DOS name: shown as it is
    EXPECT_EQ(hints_.forShortName(missingIn(drive, "TRIBBS~1")),
              said +
                  "; here it is most likely \"TriBBS Files\": write \"TriBBS Files\" in its "
                  "place");
    std::filesystem::create_directories(drive + "/TriBBS Archive");
    EXPECT_EQ(hints_.forShortName(missingIn(drive, "TRIBBS~1")),
              said +
                  "; \"TriBBS Archive\" and \"TriBBS Files\" fit it: write the host's own "
                  "name in its place");
    // The extension follows the last dot; a name of two dots has no DOS form here.
    std::filesystem::create_directories(drive + "/tribbs.old.bak");
    EXPECT_EQ(hints_.forShortName(missingIn(drive, "TRIBBS~1.BAK")),
              "hint: TRIBBS~1.BAK is a short name, as DOSBox shows a long host name to DOS "
              "programs; here it is most likely \"tribbs.old.bak\", which no DOS name can stand "
              "for: give it a name of eight plus three characters");
    EXPECT_EQ(hints_.forShortName(missingIn(drive + "/fchron", "TRIBBS~1")),
              said + ", and no name in " + drive +
                  "/fchron fits it: write the host's own name in its place");
    // The extension is part of the short name.
    std::ofstream(drive + "/Upload list.bbs") << "x";
    EXPECT_NE(hints_.forShortName(missingIn(drive, "UPLOAD~1.BBS"))->find("\"Upload list.bbs\""),
              std::string::npos);
    for (const char* notShort : {"TRIBBS", "~1", "TRIBBS~", "TRIBBS~X", "A.B~1"}) {
        EXPECT_EQ(hints_.forShortName(missingIn(drive, notShort)), std::nullopt) << notShort;
    }
}

TEST(ConfigTextHintTest, UtfSixteenIsNamed) {
    EXPECT_EQ(SetupHints::forConfigText("\xFF\xFEThe BBS"),
              "hint: fchron.cfg is UTF-16 text (it begins with FF FE, as Notepad saves "
              "\"Unicode\"), which a run reads byte by byte: save it as ANSI or UTF-8");
    EXPECT_NE(SetupHints::forConfigText("\xFE\xFF\x00T")->find("FE FF"), std::string::npos);
    EXPECT_EQ(SetupHints::forConfigText("The BBS"), std::nullopt);
    EXPECT_EQ(SetupHints::forConfigText("\xFF"), std::nullopt);
}

TEST(BbsNameHintTest, UtfEightAndAByteOrderMarkAreShownAsCallersSeeThem) {
    struct Case {
        std::string name;
        std::optional<std::string> hint;
    };
    const std::string shownAs = ", which callers' code page 437 terminals show as ";
    const Case cases[] = {
        {"The Pixel Palace BBS", std::nullopt},
        {"Caf\x82 BBS", std::nullopt},  // code page 437 already: an e acute to callers
        {"Caf\xC3\xA9 BBS", "hint: line 1 holds UTF-8 characters" + shownAs + "\"Caf├⌐ BBS\""},
        {"\xEF\xBB\xBFTest BBS", "hint: line 1 begins with a UTF-8 byte-order mark (EF BB BF)" +
                                     shownAs + "\"∩╗┐Test BBS\""},
        {"\xEF\xBB\xBF\xC3\x9C BBS",
         "hint: line 1 begins with a UTF-8 byte-order mark (EF BB BF) and holds UTF-8 "
         "characters" +
             shownAs + "\"∩╗┐├£ BBS\""},
        {"\xE2\x94\x80 Line BBS",
         "hint: line 1 holds UTF-8 characters" + shownAs + "\"ΓöÇ Line BBS\""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(SetupHints::forBbsName(c.name), c.hint) << c.name;
    }
}

}  // namespace
}  // namespace fchron
