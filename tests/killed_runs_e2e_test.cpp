// Runs killed at random moments (SIGKILL: no handler runs), some in the instant their new
// bulletin has a name, and then, some time later, one more run: the folder holds the
// bulletin alone, whole.
//
// FCHRON_TEST_KILLS sets the number of kills by hand (the full check is 500).
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <ctime>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "e2e_support.h"

namespace e2e {
namespace {

int killCount() {
    const char* chosen = std::getenv("FCHRON_TEST_KILLS");
    return chosen ? std::atoi(chosen) : 60;
}

// What a killed run left stands as long as it may take a later run to come: it has aged.
void age(const std::string& folder) {
    const std::time_t then = std::time(nullptr) - 3600;
    const timespec times[2] = {{then, 0}, {then, 0}};
    for (const std::string& name : entriesOf(folder)) {
        utimensat(AT_FDCWD, (folder + "/" + name).c_str(), times, AT_SYMLINK_NOFOLLOW);
    }
}

TEST(KilledRuns, LeaveNothingBehindOnceAnotherRunHasCome) {
    DemoBbs bbs(testData("many.log"));
    const std::string folder = bbs.dir / "tribbs/bulletin";
    writeFile(folder + "/upload.bbs", "old bulletin\r\n");
    std::mt19937 random(12345);
    const int kills = killCount();
    for (int i = 0; i < kills; ++i) {
        RunOptions options;
        options.arguments = {"-q"};
        // Every other run without unnamed files, half of them held in the commit's
        // fsync: their new file has its name for a while.
        if (i % 2 == 0) {
            options.commitEnvironment.emplace("FCHRON_TEST_NO_TMPFILE", "1");
        }
        if (i % 4 < 2) {
            options.commitEnvironment.emplace("FCHRON_TEST_FSYNC_DELAY", "30");
        }
        StartedRun run = startFchron(bbs.dir.path(), options);
        std::this_thread::sleep_for(std::chrono::microseconds(random() % 40000));
        kill(run.child, SIGKILL);
        finishFchron(run);
        const std::string bulletin = readFile(folder + "/upload.bbs");
        ASSERT_TRUE(bulletin == "old bulletin\r\n" || bulletin == testData("many.bbs"));
    }
    const std::size_t left = entriesOf(folder).size() - 1;
    age(folder);
    RunOptions options;
    options.arguments = {"-q"};
    const RunResult last = runFchron(bbs.dir.path(), options);
    EXPECT_EQ(last.exitCode, 0) << last.standardError;
    EXPECT_EQ(entriesOf(folder), std::vector<std::string>{"upload.bbs"});
    EXPECT_EQ(readFile(folder + "/upload.bbs"), testData("many.bbs"));
    std::cout << "[ figures  ] " << kills << " runs killed: " << left
              << " new files left, none after one more run\n";
}

}  // namespace
}  // namespace e2e
