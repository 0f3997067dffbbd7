/*
 * Writes bulletins through a real LineReader onto an in-memory file system, then checks the bytes
 * that arrive there. The fixture's write() runs writeBulletin and hands back the file's contents,
 * which linesOf cuts into lines for comparison. The tests cover an empty window, entry order with
 * unusual bytes, and the replacement of a longer file.
 */
#include "bulletin/bulletin_writer.h"

#include <gtest/gtest.h>

#include "platform/testing/fake_file_system.h"

namespace fchron {
namespace {

// Bytes after the last CR LF are dropped, so an unterminated tail does not show up here.
std::vector<std::string> linesOf(const std::string& bytes) {
    std::vector<std::string> lines;
    for (size_t start = 0, end; (end = bytes.find("\r\n", start)) != std::string::npos;
         start = end + 2) {
        lines.push_back(bytes.substr(start, end - start));
    }
    return lines;
}

class BulletinWriterTest : public testing::Test {
  protected:
    std::string write(const UploadWindow& window) {
        LineReader reader(files, nullptr);
        writeBulletin(config, window, reader);
        return files.contents("C:\\DATA\\UPLOAD.BBS");
    }

    FakeFileSystem files;
    // The bulletin path is relative; it resolves to the C:\DATA name that write() reads back.
    RunConfig config{"Pixel Palace", "C:\\TRIBBS", "", "UPLOAD.BBS"};
};

TEST_F(BulletinWriterTest, WithoutUploadsTheFrameStandsAroundTwelveEmptyLines) {
    const std::vector<std::string> lines = linesOf(write(UploadWindow{}));
    const std::string frame = " @X0A" + std::string(57, '=');
    const std::vector<std::string> expected = {
        "@CLS@@MOREOFF@",
        "",
        "",
        "  @X0BLast Dozen Uploads to Pixel Palace",
        frame,
        "",
        "",
        "",
        "",
        "",
        "",
        "",
        "",
        "",
        "",
        "",
        "",
        frame,
        "    @X08Filechronicle! v1.1 - by the Filechronicle developers",
        ""};
    EXPECT_EQ(lines, expected);
    EXPECT_EQ(frame.size(), 62u);
}

TEST_F(BulletinWriterTest, NewestEntryFirstAndBytesUnchanged) {
    UploadWindow window;
    window.add({"oldest"});
    // The explicit length 11 keeps the bytes after the embedded zero, where a plain literal would
    // stop.
    window.add({std::string("zero\0bytes\x1a", 11)});
    window.add({"newest"});
    const std::vector<std::string> lines = linesOf(write(window));
    ASSERT_EQ(lines.size(), 20u);
    // Five heading lines take indexes 0 to 4, so the entries start at 5.
    EXPECT_EQ(lines[5], "newest");
    EXPECT_EQ(lines[6], std::string("zero\0bytes\x1a", 11));
    EXPECT_EQ(lines[7], "oldest");
    EXPECT_EQ(lines[8], "");
}

TEST_F(BulletinWriterTest, ReplacesAnOldBulletinInBlocksOf512) {
    files.addFile("C:\\DATA\\UPLOAD.BBS", std::string(3000, 'X'));
    UploadWindow window;
    for (int i = 0; i < 12; ++i) {
        window.add({std::string(70, static_cast<char>('a' + i))});
    }
    files.resetCounts();
    const std::string bulletin = write(window);
    // A single X also occurs in the colour codes, such as @X0A; only a pair betrays old content.
    EXPECT_EQ(bulletin.find("XX"), std::string::npos);
    EXPECT_EQ(linesOf(bulletin).size(), 20u);
    // Keeps the unsigned subtraction below from wrapping; here 1119 bytes leave a last write of
    // 95.
    ASSERT_GT(bulletin.size(), 1024u);
    // Two whole blocks, the rest at closing; the zero-length cut comes first.
    const std::vector<std::size_t> expected = {0, 512, 512, bulletin.size() - 1024};
    EXPECT_EQ(files.writeSizes(), expected);
}

}  // namespace
}  // namespace fchron
