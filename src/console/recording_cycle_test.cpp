#include "console/recording_cycle.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "console/console.h"
#include "console/plain_console_test_support.h"

namespace fchron {
namespace {

// One step of a cycle: a text printed at a place in a colour, then the cursor and the
// colour put back, so that every step starts from the state the one before it left.
// A step without text only moves the cursor: its recording holds no cells.
struct Step {
    int row;
    int column;
    const char* text;
    int foreground;
};

void perform(Console& console, const Step& step) {
    console.moveTo(step.row, step.column);
    console.setForeground(step.foreground);
    if (*step.text != '\0') {
        console.printLine(step.text);
    }
    console.moveTo(1, 1);
    console.setForeground(7);
}

// The steps' spans in every way a span can lie beside the others: the fast path leaves out
// a step whose cells a later step writes over, so each case is a way to leave out the
// wrong one. A step that appears twice stands for one recording used twice, as the count
// is in the status screen's cycle.
struct CycleCase {
    const char* name;
    std::vector<Step> steps;
    // The steps by recording: equal numbers share one.
    std::vector<std::size_t> recordingOf;
};

void PrintTo(const CycleCase& c, std::ostream* os) {
    *os << c.name;
}

const CycleCase cycleCases[] = {
    {"ApartOnRowsOfTheirOwn", {{3, 1, "abc", 2}, {4, 5, "def", 3}, {5, 9, "ghi", 4}}, {0, 1, 2}},
    {"AllInOnePlace", {{3, 5, "aaaa", 2}, {3, 5, "bbbb", 3}, {3, 5, "cccc", 4}}, {0, 1, 2}},
    {"OuterThenInner", {{3, 1, "outer span", 2}, {3, 3, "in", 3}}, {0, 1}},
    {"InnerThenOuter", {{3, 3, "in", 3}, {3, 1, "outer span", 2}}, {0, 1}},
    {"OverlappingButNotCovering", {{3, 1, "abcdef", 2}, {3, 4, "ghijkl", 3}}, {0, 1}},
    {"SameStartOneLonger", {{3, 4, "abcdef", 2}, {3, 4, "ghi", 3}, {3, 4, "jklmn", 5}}, {0, 1, 2}},
    {"SameEndOneLonger", {{3, 1, "abcdef", 2}, {3, 4, "ghi", 3}}, {0, 1}},
    {"EndToEnd", {{3, 1, "abc", 2}, {3, 4, "def", 3}}, {0, 1}},
    {"CoveredByTwoTogetherButNeitherAlone",
     {{3, 3, "xxxx", 2}, {3, 1, "aaaa", 3}, {3, 5, "bbbb", 4}},
     {0, 1, 2}},
    {"OneRecordingTwice",
     {{3, 1, "aaaaaa", 2}, {3, 2, "bb", 3}, {3, 1, "aaaaaa", 2}, {4, 1, "c", 4}},
     {0, 1, 0, 2}},
    {"AStepWithoutCells", {{3, 1, "abc", 2}, {1, 1, "", 7}, {3, 2, "d", 3}}, {0, 1, 2}},
    {"EightSteps",
     {{3, 1, "a", 1},
      {3, 1, "bbbbbbbb", 2},
      {3, 3, "c", 3},
      {4, 1, "dd", 4},
      {3, 8, "eeee", 5},
      {4, 2, "f", 6},
      {3, 2, "gggggg", 9},
      {5, 1, "h", 10}},
     {0, 1, 2, 3, 4, 5, 6, 7}},
};

// formCycle takes its recordings as a list in braces, as the status screen gives them.
void formCycleOf(Console& console, RecordingCycle& cycle,
                 const std::vector<ConsoleRecording*>& order) {
    switch (order.size()) {
        case 2:
            console.formCycle(cycle, {order[0], order[1]});
            return;
        case 3:
            console.formCycle(cycle, {order[0], order[1], order[2]});
            return;
        case 4:
            console.formCycle(cycle, {order[0], order[1], order[2], order[3]});
            return;
        case 8:
            console.formCycle(cycle, {order[0], order[1], order[2], order[3], order[4], order[5],
                                      order[6], order[7]});
            return;
        default:
            FAIL() << "no cycle of " << order.size() << " steps in the table";
    }
}

// A cycle replayed many steps at once beside a console of its own that performs every
// step, from every step of the cycle on and for every number of steps up to three laps
// and more, in stream mode and on the display; then, after its cells are written over,
// replayed again from where it stopped. The clock stands, so that frames come at the same
// points on both; the terminal's bytes are compared once everything is presented.
class RecordingCycleTest : public ::testing::TestWithParam<std::tuple<bool, CycleCase>> {
  protected:
    static bool stream() { return std::get<0>(GetParam()); }
    static const CycleCase& cycleCase() { return std::get<1>(GetParam()); }
};

TEST_P(RecordingCycleTest, ManyStepsAtOnceDoWhatEachStepDoes) {
    const std::vector<Step>& steps = cycleCase().steps;
    const std::size_t size = steps.size();
    for (std::size_t from = 0; from < size; ++from) {
        for (std::size_t count = 0; count <= 3 * size + 1; ++count) {
            SCOPED_TRACE(testing::Message() << count << " steps from step " << from);
            PlainConsole replaying(stream());
            PlainConsole plain(stream());
            Console& console = replaying.console;
            std::vector<ConsoleRecording> recordings(size);
            for (std::size_t step = 0; step < size; ++step) {
                ConsoleRecording& recording = recordings[cycleCase().recordingOf[step]];
                console.performAndRecord(recording, [&] { perform(console, steps[step]); });
                ASSERT_TRUE(recording.recorded()) << "step " << step;
                perform(plain.console, steps[step]);
            }
            std::vector<ConsoleRecording*> order;
            for (const std::size_t recording : cycleCase().recordingOf) {
                order.push_back(&recordings[recording]);
            }
            RecordingCycle cycle;
            formCycleOf(console, cycle, order);
            ASSERT_TRUE(cycle.formed());
            ASSERT_EQ(cycle.size(), size);
            const auto performSteps = [&](std::size_t first, std::size_t many) {
                for (std::size_t k = 0; k < many; ++k) {
                    perform(plain.console, steps[(first + k) % size]);
                }
            };
            ASSERT_TRUE(console.replayCycle(cycle, from, count));
            performSteps(from, count);
            plain.expectAlike(console, replaying.out, "after the first replay");
            // Written over, and the cursor and the colour put back: the next replay
            // cannot pass any span by as still in place.
            for (Console* c : {&console, &plain.console}) {
                c->moveTo(3, 1);
                c->printLine("################");
                c->moveTo(1, 1);
                c->setForeground(7);
            }
            const std::size_t next = (from + count) % size;
            ASSERT_TRUE(console.replayCycle(cycle, next, size + 1));
            performSteps(next, size + 1);
            console.present();
            plain.console.present();
            plain.expectAlike(console, replaying.out, "after the second replay");
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Cycles, RecordingCycleTest,
                         ::testing::Combine(::testing::Bool(), ::testing::ValuesIn(cycleCases)),
                         [](const auto& info) {
                             return std::string(std::get<0>(info.param) ? "Stream" : "Display") +
                                    std::get<1>(info.param).name;
                         });

}  // namespace
}  // namespace fchron
