/*
 * Checks showBulletin in the forms meant for files, which keep bytes 0x80 and above as they are
 * and end lines with CR LF. It also checks that bulletinText returns the very bytes writeBulletin
 * puts in the file.
 */
#include "bulletin/bulletin_screen.h"

#include <gtest/gtest.h>

#include "bulletin/bulletin_writer.h"
#include "platform/testing/fake_file_system.h"

namespace fchron {
namespace {

using namespace std::string_literals;

constexpr ScreenForm ansiFile{true, false, "\r\n"};
constexpr ScreenForm plainFile{false, false, "\r\n"};

// The same reading as the preview's, with the file forms' bytes and line ends.
TEST(BulletinScreen, FileFormsKeepCodePage437BytesAndEndLinesWithCrLf) {
    // One line ends with CR LF and the next with a lone LF; both must take the form's own line
    // end.
    const std::string bulletin = "@CLS@@MOREOFF@\r\n@X0F\xC9\xCD\xBB caf\x82\nend"s;
    EXPECT_EQ(showBulletin(bulletin, ansiFile),
              "\x1b[2J\x1b[H\r\n\x1b[0;97;40m\xC9\xCD\xBB caf\x82\r\nend\x1b[0m"s);
    EXPECT_EQ(showBulletin(bulletin, plainFile), "\r\n\xC9\xCD\xBB caf\x82\r\nend"s);
    EXPECT_EQ(showBulletin(bulletin, ScreenForm{false, true, "\n"}), "\n╔═╗ café\nend");
}

TEST(BulletinScreen, ControlsShowInCaretFormInEveryForm) {
    for (const ScreenForm& form : {ansiFile, plainFile, ScreenForm{true, true, "\n"}}) {
        const std::string shown = showBulletin("a\x1b[2J\x07\x7F\rb\0c"s, form);
        // A search, not a comparison, because the forms with colour add a closing reset.
        EXPECT_NE(shown.find("a^[[2J^G^?^Mb c"), std::string::npos) << shown;
    }
}

TEST(BulletinText, IsTheBulletinFileByteForByte) {
    FakeFileSystem files;
    // The name holds a colour code and a byte above 0x7F, which both ways must pass on unchanged.
    const RunConfig config{"Caf\x82 @X0C<BBS>", "C:\\TRIBBS", "", "UPLOAD.BBS"};
    UploadWindow window;
    window.add({"     @X0FFIRST.ZIP", std::string(28, '\0')});
    window.add({"     @X0FSECOND.ZIP         @X09Jo", "@X0C09:15:41"});
    LineReader reader(files, nullptr);
    writeBulletin(config, window, reader);
    EXPECT_EQ(bulletinText(config, window), files.contents("C:\\DATA\\UPLOAD.BBS"));
}

}  // namespace
}  // namespace fchron
