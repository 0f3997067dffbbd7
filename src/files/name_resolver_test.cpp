/*
 * Checks how names given to the program become full DOS names or device names, and which failure
 * number a bad one raises. Table-driven tests pass names through a helper that turns a raised
 * failure into a plain value, so good and bad names sit in one table and are compared alike. A
 * fake file system supplies the current directory, which some tests change before resolving again.
 * The last test goes further and opens names through a reader, closing after each case so that the
 * same file number can serve for the next.
 */
#include "files/name_resolver.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "failure/run_failure.h"
#include "files/line_reader.h"
#include "platform/testing/fake_file_system.h"

namespace fchron {
namespace {

using namespace std::string_literals;

// The resolved name, or the number of the failure raised.
struct Resolution {
    ByteString name;
    // Zero means no failure. This keeps a name that resolves to nothing, as "." does from the
    // working folder, apart from a failure, whose name is empty too.
    int failure = 0;
    bool operator==(const Resolution&) const = default;
};

// Lets the test library print both sides of a mismatch readably; it finds this operator through
// the type's namespace.
std::ostream& operator<<(std::ostream& out, const Resolution& r) {
    return r.failure ? out << "failure " << r.failure : out << '"' << r.name << '"';
}

// Only a RunFailure becomes a value here; an exception of another type passes through and fails
// the test.
Resolution resolve(const ByteString& name, FileSystem& files) {
    try {
        return {resolveFileName(name, files)};
    } catch (const RunFailure& failure) {
        return {{}, failure.number()};
    }
}

Resolution fails(int number) {
    return {{}, number};
}

struct NameCase {
    ByteString name;
    Resolution expected;
};

TEST(NameResolverTest, ResolvesAgainstTheCurrentDirectory) {
    // A base without a dot is split after eight characters and cut after three more:
    // "abcdefghijklm" gives ABCDEFGH.IJK and drops "lm". With a dot, more than eight characters
    // before it fail instead, as "abcdefghi.txt" shows. Each ".." removes one folder: in
    // "x\..\..\.." the first removes x, the second DATA, and the third finds only the root, which
    // fails.
    const std::vector<NameCase> cases = {
        {"fchron.cfg", {"C:\\DATA\\FCHRON.CFG"}},
        {"..\\x.txt", {"C:\\X.TXT"}},
        {"C:\\TRIBBS\\\\mwork\\callers.log", {"C:\\TRIBBS\\\\MWORK\\CALLERS.LOG"}},
        {"C:\\TRIBBS\\BULLETINS\\UPL.TXT", {"C:\\TRIBBS\\BULLETIN.S\\UPL.TXT"}},
        {"report.text", {"C:\\DATA\\REPORT.TEX"}},
        {"abcdefghijklm", {"C:\\DATA\\ABCDEFGH.IJK"}},
        {"c:fchron.cfg", {"C:\\DATA\\FCHRON.CFG"}},
        {"\\fchron.cfg", {"C:\\FCHRON.CFG"}},
        {"c:/srv/bbs//tribbs", {"C:/SRV/BBS//TRIBBS"}},
        {".\\a\\.\\b", {"C:\\DATA\\A\\B"}},
        {"a\\\\..\\b", {"C:\\DATA\\B"}},
        {"sub\\..", {"C:\\DATA\\"}},
        {".", {"C:\\DATA\\"}},
        {"..", {"C:\\"}},
        {"C:", {"C:\\DATA\\"}},
        {"*\\a?b\\x", {"C:\\DATA\\*\\A?B\\X"}},
        {"a b.c d", {"C:\\DATA\\A B.C D"}},
        {"caf\xe9.txt", {"CAF\xe9.TXT"s.insert(0, "C:\\DATA\\")}},
        {"abcdefgh.txtxyz", {"C:\\DATA\\ABCDEFGH.TXT"}},
        {"D:\\x", {"D:\\X"}},  // the file system reports the missing drive's path
        {"LONGFILENAME.TXT", fails(failure::BadFileName)},
        {"a.b.c", fails(failure::BadFileName)},
        {"a+b", fails(failure::BadFileName)},
        {"C:\\..\\x", fails(failure::BadFileName)},
        {"x\\..\\..\\..", fails(failure::BadFileName)},
        {"a*.txt", fails(failure::BadFileName)},
        {"abcdefgh.tx?", fails(failure::BadFileName)},
        {"abcdefgh.txt*", fails(failure::BadFileName)},  // a wildcard past the extension too
        {"a\tb", fails(failure::BadFileName)},
        {"...", fails(failure::BadFileName)},
        {".abc", fails(failure::BadFileName)},
        {"..abc", fails(failure::BadFileName)},
        {"abcdefghi.txt", fails(failure::BadFileName)},
        {"D:x", fails(failure::DeviceUnavailable)},
        {"LPT1", {"C:\\DATA\\LPT1"}},
    };
    FakeFileSystem fs;
    for (const NameCase& c : cases) {
        EXPECT_EQ(resolve(c.name, fs), c.expected) << c.name;
    }
}

TEST(NameResolverTest, EveryForbiddenByteFails) {
    FakeFileSystem fs;
    std::string forbidden = "\"+,:;<=>[]|";
    // Adds the 32 control bytes, zero included, to the eleven punctuation characters. Appending to
    // a std::string keeps the zero byte as an ordinary character.
    for (char c = 0; c < 0x20; ++c) {
        forbidden += c;
    }
    for (const char c : forbidden) {
        // The byte comes last in a second component, so a colon here cannot be taken for a
        // drive's. It is shown as a number because a control byte would not print legibly.
        EXPECT_EQ(resolve("x\\a"s + c, fs), fails(failure::BadFileName)) << int(c);
    }
}

TEST(NameResolverTest, CurrentDirectoryKeepsItsCase) {
    FakeFileSystem fs;
    // The directory is set without drive or leading backslash. Only the part taken from the name
    // is put in capitals.
    fs.setCurrentDirectory("home\\sysop");
    EXPECT_EQ(resolve("x", fs), Resolution{"C:\\home\\sysop\\X"});
    EXPECT_EQ(resolve("..\\x", fs), Resolution{"C:\\home\\X"});
    // An empty directory is the root, so ".." has nothing left to remove.
    fs.setCurrentDirectory("");
    EXPECT_EQ(resolve("x", fs), Resolution{"C:\\X"});
    EXPECT_EQ(resolve("..", fs), fails(failure::BadFileName));
}

TEST(NameResolverTest, ResultMayHave129CharactersButNot130) {
    FakeFileSystem fs;
    // "C:\DATA\" and thirteen components of "AAAAAAAA\" make 125 characters.
    std::string directories;
    for (int i = 0; i < 13; ++i) {
        directories += "aaaaaaaa\\";
    }
    // 125 characters plus "ABCD" make 129, the longest result allowed; one letter more makes 130
    // and fails.
    const Resolution longest = resolve(directories + "abcd", fs);
    EXPECT_EQ(longest.name.size(), 129u);
    EXPECT_EQ(resolve(directories + "abcde", fs), fails(failure::BadFileName));
    // Characters cut away by eight plus three do not count.
    const std::string twelve = directories.substr(9);
    // Twelve components leave 8 + 12 * 9 = 116 characters. The 26 letters shrink to ABCDEFGH.IJK,
    // twelve characters, giving 128, although the uncut name would exceed the limit.
    EXPECT_EQ(resolve(twelve + "abcdefghijklmnopqrstuvwxyz", fs).name.size(), 128u);
}

// On the host, drive C's relative names start at the working folder: a name then
// resolves to what it says itself, and ".." at its start climbs out of that folder.
TEST(NameResolverTest, RelativeNamesFromTheWorkingFolderKeepOnlyWhatTheySay) {
    FakeFileSystem fs;
    fs.setRelativeToWorkingFolder(true);
    // A ".." first cancels a folder named before it and stays only when none is left: in
    // "a\..\..\x" the first cancels a, the second remains, giving "..\X". A name starting at the
    // root still gets its drive, and climbing above that root still fails.
    const std::vector<NameCase> cases = {
        {"fchron.cfg", {"FCHRON.CFG"}},
        {"c:fchron.cfg", {"FCHRON.CFG"}},
        {"tribbs\\mwork\\callers.log", {"TRIBBS\\MWORK\\CALLERS.LOG"}},
        {"..\\x.txt", {"..\\X.TXT"}},
        {"..\\..\\x", {"..\\..\\X"}},
        {"a\\..\\..\\x", {"..\\X"}},
        {"a\\..\\\\b", {"B"}},
        {".\\a\\.\\b", {"A\\B"}},
        {"sub\\..", {""}},
        {".", {""}},
        {"..", {".."}},
        {"a\\b\\..\\..\\..", {".."}},
        {"bulletins\\upl.txt", {"BULLETIN.S\\UPL.TXT"}},
        {"\\fchron.cfg", {"C:\\FCHRON.CFG"}},
        {"C:\\TRIBBS\\..\\..", fails(failure::BadFileName)},
        {"a.b.c", fails(failure::BadFileName)},
        {"D:x", fails(failure::DeviceUnavailable)},
    };
    for (const NameCase& c : cases) {
        EXPECT_EQ(resolve(c.name, fs), c.expected) << c.name;
    }
    // The 129 characters are the name's own.
    std::string name;
    // No directory is put in front here, so 14 * 9 = 126 characters leave room for three more.
    for (int i = 0; i < 14; ++i) {
        name += "aaaaaaaa\\";
    }
    EXPECT_EQ(resolve(name + "abc", fs).name.size(), 129u);
    EXPECT_EQ(resolve(name + "abcd", fs), fails(failure::BadFileName));
}

TEST(NameResolverTest, DeviceNamesNeedTheirColonAsFifthCharacter) {
    EXPECT_EQ(parseDeviceName("lpt1:")->device, NamedDevice::Printer1);
    EXPECT_EQ(parseDeviceName("Kybd:anything")->options, "anything");
    EXPECT_EQ(parseDeviceName("pipe:")->device, NamedDevice::Pipe);
    // Without its colon this is an ordinary file name. COM3 has the colon in place but is no known
    // device, and in the last name the fifth character is a P.
    EXPECT_FALSE(parseDeviceName("LPT1"));
    EXPECT_FALSE(parseDeviceName("COM3:"));
    EXPECT_FALSE(parseDeviceName("C:\\LPT1:"));
}

// Returns 0 when nothing was raised, which the table below uses to mark an opening that must
// succeed.
template <typename Operation>
int failureNumberOf(Operation operation) {
    try {
        operation();
    } catch (const RunFailure& failure) {
        return failure.number();
    }
    return 0;
}

TEST(NameResolverTest, OpeningChecksDeviceDirectionsAndOptions) {
    FakeFileSystem fs;
    for (const HostDevice device : {HostDevice::Keyboard, HostDevice::Printer1}) {
        fs.addDevice(device);
    }
    LineReader reader(fs, nullptr);
    struct DeviceCase {
        ByteString name;
        bool output;
        int expected;
    };
    // Direction is checked as well as the name: a printer cannot be read, nor the keyboard
    // written. For the printer, BIN is accepted in small letters and with spaces around it, but
    // not with a further word; the keyboard accepts any text after its colon.
    const std::vector<DeviceCase> cases = {
        {"lpt1:", false, failure::BadFileMode},
        {"kybd:", true, failure::BadFileMode},
        {"scrn:", false, failure::BadFileMode},
        {"cons:", false, failure::BadFileMode},
        {"pipe:", false, failure::DeviceUnavailable},
        {"pipe:", true, failure::DeviceUnavailable},
        {"", false, failure::BadFileNameOrNumber},
        {"", true, failure::BadFileNameOrNumber},
        {"LPT1:X", true, failure::BadFileName},
        {"LPT1:BIN X", true, failure::BadFileName},
        {"LPT1: bin ", true, 0},
        {"lpt1:", true, 0},
        {"KYBD:whatever", false, 0},
        {"LPT1", true, 0},  // a file
    };
    for (const DeviceCase& c : cases) {
        SCOPED_TRACE(c.name + (c.output ? " output" : " input"));
        EXPECT_EQ(failureNumberOf([&] {
                      c.output ? reader.openForOutput(c.name, 1) : reader.openForInput(c.name, 1);
                  }),
                  c.expected);
        // A failed opening must leave nothing under the number, and a successful one must leave a
        // file there.
        EXPECT_EQ(reader.openFile(1) != nullptr, c.expected == 0);
        // Number 1 is used by each case, so it has to be free again before the next opening.
        reader.closeAll();
    }
    // The last case, lacking the colon, must have created a disk file in the current directory and
    // not reached the printer.
    EXPECT_TRUE(fs.exists("C:\\DATA\\LPT1"));
}

}  // namespace
}  // namespace fchron
