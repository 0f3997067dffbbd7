#include "check/setup_hints.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <string>

#include "platform/host.h"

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
    DriveHintSource source_;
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
