// Many runs at once on one bulletin (cron on several nodes, a sysop by hand): each waits
// briefly for the others, writes a whole bulletin and exits 0.
//
// FCHRON_TEST_OVERLAP="RUNS ROUNDS" sets the size by hand (the full check is "50 100");
// the suite's own is 50 runs at once, 6 rounds.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include "e2e_support.h"

namespace e2e {
namespace {

struct OverlapSize {
    int runs = 50;
    int rounds = 6;
};

OverlapSize overlapSize() {
    OverlapSize size;
    if (const char* chosen = std::getenv("FCHRON_TEST_OVERLAP")) {
        std::istringstream(chosen) >> size.runs >> size.rounds;
    }
    return size;
}

TEST(BulletinOverlap, RunsAtOnceEachWriteAWholeBulletinAndExitZero) {
    const OverlapSize size = overlapSize();
    DemoBbs bbs(testData("many.log"));
    const std::string folder = bbs.dir / "tribbs/bulletin";
    writeFile(folder + "/upload.bbs", "old bulletin\r\n");
    int failed = 0;
    for (int round = 0; round < size.rounds; ++round) {
        int gate[2];
        ASSERT_EQ(pipe2(gate, O_CLOEXEC), 0);
        std::vector<StartedRun> started;
        for (int i = 0; i < size.runs; ++i) {
            RunOptions options;
            options.arguments = {"-q"};
            options.startGate = gate[0];
            options.timeLimitSeconds = 60;
            started.push_back(startFchron(bbs.dir.path(), options));
        }
        const std::string go(static_cast<std::size_t>(size.runs), 'g');
        ASSERT_EQ(write(gate[1], go.data(), go.size()), size.runs);
        close(gate[0]);
        close(gate[1]);
        for (StartedRun& run : started) {
            const RunResult result = finishFchron(run);
            if (result.exitCode != 0) {
                ++failed;
                ADD_FAILURE() << "round " << round << ": exit " << result.exitCode << " "
                              << result.standardError;
            }
        }
        EXPECT_EQ(readFile(folder + "/upload.bbs"), testData("many.bbs")) << "round " << round;
        EXPECT_EQ(entriesOf(folder), std::vector<std::string>{"upload.bbs"}) << "round " << round;
    }
    std::cout << "[ figures  ] " << size.runs << " runs at once x " << size.rounds
              << " rounds: " << failed << " failed\n";
}

}  // namespace
}  // namespace e2e
