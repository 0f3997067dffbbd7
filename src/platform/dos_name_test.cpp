#include "platform/dos_name.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace fchron {
namespace {

// A host name and the DOS name that stands for it, if any.
struct FormCase {
    const char* hostName;
    std::optional<std::string> form;
};

TEST(DosNameTest, HostNamesTakeTheirEightPlusThreeForm) {
    const FormCase cases[] = {
        {"callers.log", "CALLERS.LOG"},
        {"bulletins", "BULLETIN.S"},
        {"report.text", "REPORT.TEX"},
        {"abcdefghijklm", "ABCDEFGH.IJK"},
        {"upload.bbs", "UPLOAD.BBS"},
        {"\xe9t\xe9.txt", "\xe9T\xe9.TXT"},  // bytes above 0x7F keep their value
        {"abcdefghi.txt", std::nullopt},     // the inserted dot, then a second one
        {"a.b.c", std::nullopt},
        {".profile", std::nullopt},
        {"a+b", std::nullopt},
        {"tab\there", std::nullopt},
        {"", std::nullopt},
    };
    for (const FormCase& c : cases) {
        EXPECT_EQ(dosFormOf(c.hostName), c.form) << c.hostName;
    }
}

TEST(DosNameTest, OnlyAsciiLettersFold) {
    EXPECT_EQ(upperAscii('a'), 'A');
    EXPECT_EQ(upperAscii('z'), 'Z');
    EXPECT_EQ(upperAscii('{'), '{');
    EXPECT_EQ(upperAscii('\xe9'), '\xe9');
    EXPECT_TRUE(equalIgnoringCase("Callers.LOG", "CALLERS.log"));
    EXPECT_FALSE(equalIgnoringCase("callers.log", "callers.logs"));
}

}  // namespace
}  // namespace fchron
