/*
 * Checks how the board is found and how a unit setting is put together, without a real disk or
 * systemd. The findUnitBoard tests run on a FakeFileSystem holding fchron.cfg and the caller log,
 * and also count the requests and open handles left behind. The unitSettingOf test needs no file
 * system, as that function only joins the values it is given.
 */
#include "cli/units_command.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/testing/fake_file_system.h"

namespace fchron {
namespace {

const char* const configName = "C:\\DATA\\FCHRON.CFG";
const char* const logName = "C:\\TRIBBS\\MWORK\\CALLERS.LOG";
const std::string logOn = "Ann Lee logged on at 20:01:00 on 11-30-94\r\n";

// The three lines loadConfig needs, each ended by CR LF. The second makes the caller log
// C:\TRIBBS\mwork\callers.log, which has to be found as logName though the case differs.
std::string configNaming(const std::string& bulletin) {
    return "Test BBS\r\nC:\\TRIBBS\r\n" + bulletin + "\r\n";
}

TEST(FindUnitBoard, TheCallerLogAndTheBulletinsFolderFoundAsARunFindsThem) {
    FakeFileSystem files;
    // UPLOAD.BBS itself is never added, so this takes the path of a bulletin still to be made in a
    // folder that exists.
    files.addFile(configName, configNaming("C:\\TRIBBS\\UPLOAD.BBS"));
    files.addFile(logName, logOn);
    const UnitBoard board = findUnitBoard(files);
    EXPECT_EQ(board.failure, "");
    EXPECT_EQ(board.callerLog, logName);
    EXPECT_EQ(board.bulletinFolder, "C:\\TRIBBS");
    // fchron.cfg alone is read; nothing is opened for writing or left open.
    EXPECT_EQ(files.requestCount(FakeFileSystem::Op::OpenForReading), 1u);
    EXPECT_EQ(files.requestCount(FakeFileSystem::Op::OpenForWriting), 0u);
    EXPECT_EQ(files.requestCount(FakeFileSystem::Op::Create), 0u);
    EXPECT_EQ(files.openHandleCount(), 0u);
}

// One way for a board to be unusable; `what` only labels a failed expectation.
struct BrokenBoard {
    const char* what;
    std::string config;  // empty: none
    bool log;
    std::string said;  // the part of the failure between its beginning and its hint
};

TEST(FindUnitBoard, WhatCannotBeToldSaysWhyAndPointsAtCheck) {
    // Each case breaks one step of findUnitBoard, in the order it takes them: reading the
    // configuration, looking up the log, then the bulletin as a device and as a file in a folder
    // that is not there.
    const BrokenBoard cases[] = {
        {"no fchron.cfg", "", true, "fchron.cfg: "},
        {"no caller log", configNaming("C:\\TRIBBS\\UPLOAD.BBS"), false, "the caller log "},
        {"a device", configNaming("LPT1:"), true, "the bulletin \"LPT1:\" is neither"},
        {"no folder", configNaming("C:\\NOWHERE\\UPLOAD.BBS"), true, "the bulletin "},
    };
    for (const BrokenBoard& c : cases) {
        // A fresh file system for each case, so that files from one do not mend the next.
        FakeFileSystem files;
        if (!c.config.empty()) {
            files.addFile(configName, c.config);
        }
        if (c.log) {
            files.addFile(logName, logOn);
        }
        const UnitBoard board = findUnitBoard(files);
        EXPECT_TRUE(board.failure.starts_with("fchron: cannot write the units: " + c.said))
            << c.what << ": " << board.failure;
        EXPECT_TRUE(board.failure.ends_with(" (fchron --check says more)"))
            << c.what << ": " << board.failure;
        // Holds for the case without fchron.cfg too, where readConfig takes its failure path.
        EXPECT_EQ(files.openHandleCount(), 0u) << c.what;
    }
}

TEST(UnitSettingOf, TheRunsOptionsAndEveryWrittenFoldersOnce) {
    const UnitBoard board{"/srv/bbs/tribbs/MWork/Callers.Log", "/srv/bbs/tribbs/Bulletin", ""};
    UnitsRequest request;
    request.folder = "/etc/systemd/system";
    request.workingFolder = "/srv/bbs";
    request.drives = {{'C', "/srv/bbs"}, {'D', "/srv/d"}};
    request.runOptions = {"--history", "/srv/bbs/history"};
    request.writtenFiles = {"/srv/bbs/history", "/srv/bbs/tribbs/Bulletin/uploads.json",
                            "/srv/www/uploads.html"};
    const UnitSetting setting = unitSettingOf(board, request, "/usr/bin/fchron", "bbs");
    EXPECT_EQ(setting.program, "/usr/bin/fchron");
    EXPECT_EQ(setting.user, "bbs");
    EXPECT_EQ(setting.callerLog, board.callerLog);
    EXPECT_EQ(setting.arguments,
              (std::vector<std::string>{"-C", "/srv/bbs", "--drive", "C=/srv/bbs", "--drive",
                                        "D=/srv/d", "--history", "/srv/bbs/history"}));
    // Three written files add only two folders: uploads.json lies in the bulletin's folder, which
    // is already listed first.
    EXPECT_EQ(setting.writtenFolders,
              (std::vector<std::string>{"/srv/bbs/tribbs/Bulletin", "/srv/bbs", "/srv/www"}));
    // /srv/bbs appears twice, once as the working folder and once as drive C.
    EXPECT_EQ(setting.readFolders, (std::vector<std::string>{"/srv/bbs", "/srv/bbs", "/srv/d"}));
}

}  // namespace
}  // namespace fchron
