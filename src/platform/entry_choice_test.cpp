/*
 * Runs whole folder listings through EntryChoice and checks the entry, the ambiguity and the near
 * matches that come out, with the listing order reversed where it must not matter.
 */
#include "platform/entry_choice.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace fchron {
namespace {

EntryMatch choose(const std::string& component, const std::vector<std::string>& folder) {
    EntryChoice choice(component);
    for (const std::string& name : folder) {
        choice.consider(name);
    }
    // chosen can be called on an rvalue only, as it moves the lists out of the choice.
    return std::move(choice).chosen();
}

// A component, the folder's entries in listing order, and the entry that answers it.
struct ChoiceCase {
    const char* component;
    std::vector<std::string> folder;
    std::optional<std::string> entry;
};

TEST(EntryChoiceTest, BestRankWinsWhateverTheListingOrder) {
    // REPORT.TEXT has the DOS form REPORT.TEX, yet report.tex wins as equal but for letter case.
    // The dot entries answer nothing, not even the component ".." that one of them matches
    // exactly.
    const ChoiceCase cases[] = {
        {"DATA.TXT", {"data.txt", "DATA.TXT", "Data.Txt"}, "DATA.TXT"},
        {"CALLERS.LOG", {"Callers.logs", "callers.log"}, "callers.log"},
        {"REPORT.TEX", {"REPORT.TEXT", "report.tex"}, "report.tex"},
        {"BULLETIN.S", {"bulletins", "other"}, "bulletins"},
        {"README.MAR", {"README.MARKDOWN"}, "README.MARKDOWN"},
        {"..", {".", ".."}, std::nullopt},
        {"UPLOAD.BBS", {}, std::nullopt},
    };
    for (const ChoiceCase& c : cases) {
        EXPECT_EQ(choose(c.component, c.folder).entry, c.entry) << c.component;
        // A choice that simply kept the first or the last match would fail in one of the two
        // orders.
        std::vector<std::string> reversed(c.folder.rbegin(), c.folder.rend());
        EXPECT_EQ(choose(c.component, reversed).entry, c.entry) << c.component << " reversed";
    }
}

TEST(EntryChoiceTest, TieForTheBestRankIsAmbiguous) {
    // UPLOAD.BBSX answers by its DOS form only, so it stays out of the tie. Capitals sort before
    // small letters, which puts Upload.bbs first.
    const EntryMatch tie = choose("UPLOAD.BBS", {"upload.bbs", "Upload.bbs", "UPLOAD.BBSX"});
    EXPECT_FALSE(tie.entry);
    EXPECT_TRUE(tie.ambiguous);
    EXPECT_EQ(tie.nearMatches, (std::vector<std::string>{"Upload.bbs", "upload.bbs"}));
    const EntryMatch dosTie = choose("REPORT.TEX", {"report.text", "Report.texts"});
    EXPECT_TRUE(dosTie.ambiguous);
    EXPECT_EQ(dosTie.nearMatches, (std::vector<std::string>{"Report.texts", "report.text"}));
    // A better rank settles what a worse one would tie on.
    EXPECT_EQ(choose("REPORT.TEX", {"report.text", "Report.texts", "Report.tex"}).entry,
              "Report.tex");
}

TEST(EntryChoiceTest, SurroundingSpacesGiveNearMatchesOnly) {
    // Without its trailing space the component equals tribbs but for letter case, which makes that
    // entry a near match and not the answer.
    const EntryMatch spaced = choose("TRIBBS ", {"tribbs", "other", "TriBBS.old"});
    EXPECT_FALSE(spaced.entry);
    EXPECT_FALSE(spaced.ambiguous);
    EXPECT_EQ(spaced.nearMatches, std::vector<std::string>{"tribbs"});
    EXPECT_TRUE(choose("TRIBBS", {"other"}).nearMatches.empty());
}

}  // namespace
}  // namespace fchron
