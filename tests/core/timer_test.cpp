// The timer service: when tasks run, the id rules, replacement, deletion and
// the log lines of its failures.

#include <gmock/gmock.h>

#include <stdexcept>

#include "core_fixture.hpp"
#include "game/core/timer_system.hpp"

namespace coretest {
namespace {

using ::testing::ElementsAre;
using tilefall::PETimeMeasure;
using tilefall::TimerSystem;

// Steps a simulated engine frame by frame and checks which timer callbacks ran, on which frame and
// in what order. A test adds tasks to the one shared service, runs some frames, and compares what
// the callbacks wrote into captured locals; a step lasts 1/60 s, so a delay of 0.5 s means frame
// 30. A new task waits in a temp list until a step takes it into the main list, so some tests act
// both before and after the first step. Captured log lines show which failures are reported and
// which stay silent.
class Timers : public CoreTest {
 protected:
  TimerSystem& timers = TimerSystem::Instance();
  int frameNow() const { return static_cast<int>(engine.time().frameCount); }
};

TEST_F(Timers, ADelayOfZeroRunsInTheNextStepAndTasksAddedByCallbacksWaitOneStep) {
  std::vector<std::string> ran;
  // The inner task is added while the step is running, so it goes to the temp list and is taken up
  // one step later: frame 2, although its delay is zero too.
  timers.AddTimeTask([&] {
    ran.push_back("first@" + std::to_string(frameNow()));
    timers.AddTimeTask([&] { ran.push_back("inner@" + std::to_string(frameNow())); }, 0);
  }, 0);
  EXPECT_TRUE(ran.empty()) << "not at once";
  engine.runFrames(3);
  EXPECT_THAT(ran, ElementsAre("first@1", "inner@2"));
}

TEST_F(Timers, CountsAndPeriods) {
  struct Case {
    int count;
    std::vector<int> framesRun;  // delay 0.25 s = 15 frames
  };
  // A count of 0 repeats without end. Within 95 frames that gives six runs, the last at frame 90,
  // as the next would be due at 105.
  for (const Case& c : {Case{1, {15}}, Case{3, {15, 30, 45}}, Case{0, {15, 30, 45, 60, 75, 90}}}) {
    SCOPED_TRACE(c.count);
    const int start = frameNow();
    std::vector<int> ran;
    const int id = timers.AddTimeTask([&] { ran.push_back(frameNow() - start); }, 0.25f, c.count);
    engine.runFrames(95);
    EXPECT_EQ(ran, c.framesRun);
    // Deleting succeeds only while the task is alive; counts 1 and 3 are used up by now.
    EXPECT_EQ(timers.DeleteTimeTask(id), c.count == 0);
  }
}

TEST_F(Timers, AStepRunsALateTaskOnceAndCatchesUpPeriodByPeriod) {
  int runs = 0;
  timers.AddTimeTask([&] { ++runs; }, 10, 0, false, PETimeMeasure::Millisecond);
  engine.runFrame();  // 16.7 ms: one period and a half behind
  EXPECT_EQ(runs, 1);
  // After ten steps about 167 ms have passed, enough for 16 periods of 10 ms, but each step allows
  // one run, so the task stays behind.
  engine.runFrames(9);
  EXPECT_EQ(runs, 10) << "never more than one run per step";
}

TEST_F(Timers, GameTimeStopsAtScaleZeroRealTimeDoesNot) {
  int game = 0, real = 0;
  // The last argument picks the clock: false for scaled game time, true for real time. At scale 0
  // the first task gets no nearer to its due time and still needs its full 30 frames afterwards.
  timers.AddTimeTask([&] { ++game; }, 0.5f, 1, false);
  timers.AddTimeTask([&] { ++real; }, 0.5f, 1, true);
  engine.time().timeScale = 0;
  engine.runFrames(60);
  EXPECT_EQ(game, 0);
  EXPECT_EQ(real, 1);
  engine.time().timeScale = 1;
  engine.runFrames(31);
  EXPECT_EQ(game, 1);
}

TEST_F(Timers, UnitsConvertTheDelay) {
  struct Case {
    float delay;
    PETimeMeasure unit;
    int frame;  // of the first run
  };
  // Expected frames are the delay in seconds times 60: 0.01 min is 0.6 s, so frame 36. The value 9
  // is none of the units named here and counts as milliseconds, so 500 gives frame 30.
  for (const Case c : {Case{500, PETimeMeasure::Millisecond, 30}, Case{0.5f, PETimeMeasure::Second, 30},
                       Case{0.01f, PETimeMeasure::Minute, 36}, Case{1.0f / 3600, PETimeMeasure::Hour, 60},
                       Case{500, static_cast<PETimeMeasure>(9), 30}}) {
    SCOPED_TRACE(static_cast<int>(c.unit));
    const int start = frameNow();
    int at = -1;
    timers.AddTimeTask([&] { at = frameNow() - start; }, c.delay, 1, false, c.unit);
    engine.runFrames(70);
    EXPECT_NEAR(at, c.frame, 1);
  }
  int days = 0;
  timers.AddTimeTask([&] { ++days; }, 1, 1, false, PETimeMeasure::Day);
  engine.runFrames(600);
  EXPECT_EQ(days, 0);
}

TEST_F(Timers, FrameTasksCountRenderedFrames) {
  const int start = frameNow();
  std::vector<int> ran;
  timers.AddFrameTask([&] { ran.push_back(frameNow() - start); }, 2, 3);
  engine.time().timeScale = 0;  // frames go on whatever the scale
  engine.runFrames(10);
  EXPECT_EQ(ran, (std::vector<int>{2, 4, 6}));
}

TEST_F(Timers, IdsCountUpWrapBeforeTheMaximumAndSkipIdsInUse) {
  auto add = [&] { return timers.AddTimeTask([] {}, 100); };
  EXPECT_EQ(add(), 1);
  EXPECT_EQ(add(), 2);
  EXPECT_EQ(add(), 3);
  // The next id tried is the one after this value. After 2147483646 the int maximum would follow,
  // so counting restarts at 0, and then 1 to 3 are passed over because their tasks are still
  // waiting.
  timers.SetLastIdForTest(2147483645);
  EXPECT_EQ(add(), 2147483646);
  EXPECT_EQ(add(), 0) << "2147483647 is never handed out";
  EXPECT_EQ(add(), 4) << "1, 2 and 3 are still in use";
  EXPECT_TRUE(timers.DeleteTimeTask(2));
  timers.SetLastIdForTest(1);
  EXPECT_EQ(timers.AddFrameTask([] {}, 100), 2) << "a deleted id is free at once";
}

TEST_F(Timers, TheIdOfATaskThatEndedIsReservedUntilTheEndOfTheStep) {
  const int ending = timers.AddTimeTask([] {}, 0);
  int reused = -1;
  timers.AddTimeTask([&] {
    // The first task has already ended in this step. Winding the counter back makes its id the
    // next candidate, so getting another number shows that it is still held.
    timers.SetLastIdForTest(ending - 1);
    reused = timers.AddTimeTask([] {}, 100);
  }, 0);
  engine.runFrame();
  EXPECT_NE(reused, ending);
  timers.SetLastIdForTest(ending - 1);
  EXPECT_EQ(timers.AddTimeTask([] {}, 100), ending) << "released when the step ended";
}

TEST_F(Timers, DeletingTwice) {
  const int t = timers.AddTimeTask([] {}, 1);
  EXPECT_TRUE(timers.DeleteTimeTask(t));
  EXPECT_FALSE(timers.DeleteTimeTask(t));
  EXPECT_TRUE(log.lines().empty()) << "time tasks fail silently";

  const int f = timers.AddFrameTask([] {}, 100);
  engine.runFrame();  // now in the main list
  EXPECT_TRUE(timers.DeleteFrameTask(f));
  EXPECT_FALSE(timers.DeleteFrameTask(f));
  EXPECT_EQ(logged("删除计帧任务" + std::to_string(f) + "失败，找不到这个ID的计帧任务"), 1);
  EXPECT_EQ(log.lines().size(), 1u);
  EXPECT_EQ(timers.TaskCount(), 0u);
}

TEST_F(Timers, ReplacingKeepsTheIdAndThePlace) {
  std::vector<std::string> ran;
  // Still in the temp list: replaced there, and the old callback never runs.
  const int fresh = timers.AddTimeTask([&] { ran.push_back("old"); }, 0);
  EXPECT_TRUE(timers.ReplaceTimeTask(fresh, [&] { ran.push_back("new"); }, 0.1f));
  engine.runFrame();
  EXPECT_TRUE(ran.empty()) << "the replacement's own delay counts";
  engine.runFrames(6);
  EXPECT_THAT(ran, ElementsAre("new"));

  // In the main list: the replacement runs where the old one stood.
  ran.clear();
  const int a = timers.AddTimeTask([&] { ran.push_back("a"); }, 0.1f);
  const int b = timers.AddTimeTask([&] { ran.push_back("b"); }, 0.1f);
  timers.AddTimeTask([&] { ran.push_back("c"); }, 0.1f);
  engine.runFrame();
  // b2 is due 3 frames after this call, in frame 4 since the three were added, while a and c are
  // due in frame 6, so b2 comes first.
  EXPECT_TRUE(timers.ReplaceTimeTask(b, [&] { ran.push_back("b2"); }, 0.05f));
  engine.runFrames(10);
  EXPECT_THAT(ran, ElementsAre("b2", "a", "c"));
  (void)a;

  const int frameTask = timers.AddFrameTask([&] { ran.push_back("f"); }, 100);
  EXPECT_TRUE(timers.ReplaceFrameTask(frameTask, [&] { ran.push_back("f2"); }, 1));
  engine.runFrames(2);
  EXPECT_EQ(ran.back(), "f2");
  EXPECT_TRUE(log.lines().empty());
}

TEST_F(Timers, ReplacingAnUnknownIdFailsWithALogLine) {
  EXPECT_FALSE(timers.ReplaceTimeTask(77, [] {}, 1));
  EXPECT_FALSE(timers.ReplaceFrameTask(78, [] {}, 1));
  EXPECT_EQ(logged("替换计时任务77失败，找不到这个ID的计时任务"), 1);
  EXPECT_EQ(logged("替换计时任务78失败，找不到这个ID的计时任务"), 1);
  EXPECT_EQ(timers.TaskCount(), 0u);
}

TEST_F(Timers, ANullCallbackEndsItsTaskWithOneLogLineWhenDue) {
  // A null callback is accepted here and noticed only at the due time, frame 30. The task then
  // ends with two runs left, so no second line follows at frame 60.
  timers.AddTimeTask(nullptr, 0.5f, 3);
  engine.runFrames(29);
  EXPECT_TRUE(log.lines().empty());
  EXPECT_EQ(timers.TaskCount(), 1u);
  engine.runFrames(60);
  EXPECT_EQ(logged("定时任务的回调为空"), 1);
  EXPECT_EQ(log.lines().size(), 1u);
  EXPECT_EQ(timers.TaskCount(), 0u);
}

TEST_F(Timers, AFailingCallbackIsLoggedAndCountsAsARun) {
  int after = 0, runs = 0;
  // A failed run is charged like any other, so this throws in frames 1 and 2 and is then used up.
  // The exception must not keep the task after it from running.
  timers.AddTimeTask([&] {
    ++runs;
    throw std::runtime_error("boom");
  }, 0, 2);
  timers.AddTimeTask([&] { ++after; }, 0);
  engine.runFrames(5);
  EXPECT_EQ(runs, 2);
  EXPECT_EQ(after, 1);
  EXPECT_EQ(logged("调用定时任务回调出错...:boom"), 2);
}

// Callbacks that delete or replace tasks of their own kind while the service
// walks the list: no task is skipped, run twice or charged another's run.
TEST_F(Timers, CallbacksChangingTheListWhileItIsWalked) {
  std::vector<std::string> ran;
  struct Case {
    const char* name;
    // The ids are read when the callback runs, after all three tasks were added, so it can reach
    // those behind its own.
    std::function<void(std::vector<int>& ids)> act;  // run by the first task's first callback
    std::vector<std::string> expected;               // runs over 4 periods
  };
  // Undisturbed, the order would be A, B, C twice, 6 frames apart. A2 is due 3 frames after its
  // call, between the two rounds, hence its place before the second B.
  const std::vector<Case> cases = {
      {"deletes itself", [&](std::vector<int>& ids) { timers.DeleteTimeTask(ids[0]); }, {"A", "B", "C", "B", "C"}},
      {"deletes the next", [&](std::vector<int>& ids) { timers.DeleteTimeTask(ids[1]); }, {"A", "C", "A", "C"}},
      {"deletes the last", [&](std::vector<int>& ids) { timers.DeleteTimeTask(ids[2]); }, {"A", "B", "A", "B"}},
      {"replaces itself", [&](std::vector<int>& ids) {
         timers.ReplaceTimeTask(ids[0], [&] { ran.push_back("A2"); }, 0.05f, 1);
       }, {"A", "B", "C", "A2", "B", "C"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ran.clear();
    std::vector<int> ids;
    bool acted = false;
    // Three tasks due together every 0.1 s; B runs twice, the others until deleted.
    ids.push_back(timers.AddTimeTask([&] {
      ran.push_back("A");
      if (!acted) {
        acted = true;
        c.act(ids);
      }
    }, 0.1f, 2));
    ids.push_back(timers.AddTimeTask([&] { ran.push_back("B"); }, 0.1f, 2));
    ids.push_back(timers.AddTimeTask([&] { ran.push_back("C"); }, 0.1f, 2));
    // Two periods use up every count of 2; the longer span would reveal a run too many.
    engine.runFrames(4 * 6 + 1);
    EXPECT_EQ(ran, c.expected);
    for (int id : ids) timers.DeleteTimeTask(id);
    EXPECT_EQ(timers.TaskCount(), 0u);
  }
}

TEST_F(Timers, TheServiceSurvivesSceneLoads) {
  int runs = 0;
  timers.AddTimeTask([&] { ++runs; }, 0.1f);
  ASSERT_TRUE(engine.loadSceneNow("Empty"));
  engine.runFrames(10);
  EXPECT_EQ(runs, 1);
  EXPECT_EQ(&TimerSystem::Instance(), &timers);
}

}  // namespace
}  // namespace coretest
