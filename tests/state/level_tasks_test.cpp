// The level-task rules on their own: no engine, no panel. Each kind of task's
// fulfilment, the start-over of unfulfilled progress, what the bars are told,
// and reports before any level.

#include <gmock/gmock.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/log.hpp"
#include "game/state/level_tasks.hpp"

namespace statetest {
namespace {

using tilefall::LevelTasks;
using tilefall::PassLevelType;
using tilefall::TaskInfo;
using tilefall::TaskType;

// Builds a task with the target only in the field its kind uses; the other fields keep their
// defaults. Counts, places and manners are cast from float to int, so a target of 2 reaches
// PassLevelManner as the enum value 2.
std::shared_ptr<TaskInfo> Task(TaskType type, float target) {
  auto t = std::make_shared<TaskInfo>();
  t->TaskType = type;
  switch (type) {
    case TaskType::FlightTime: t->FlightTime = target; break;
    case TaskType::FlightNumber: t->FlightNumber = static_cast<int>(target); break;
    case TaskType::PassLevelManner: t->PassLevelManner = static_cast<PassLevelType>(static_cast<int>(target)); break;
    case TaskType::Ranking: t->Ranking = static_cast<int>(target); break;
    case TaskType::SpeedUpTime: t->SpeedUpTime = target; break;
    case TaskType::DiamondNumber: t->DiamondNumber = static_cast<int>(target); break;
  }
  return t;
}

// A lower place is better, so the record starts at 10, worse than the targets 1 and 3 used here. A
// start of 3 would already meet a top-3 task before any arrival was reported.
std::shared_ptr<TaskInfo> NoProgress() {
  auto p = std::make_shared<TaskInfo>();
  p->Ranking = 10;
  return p;
}

// What a progress record holds for one kind of task, as a number.
float Progress(const TaskInfo& p, TaskType type) {
  switch (type) {
    case TaskType::FlightTime: return p.FlightTime;
    case TaskType::FlightNumber: return static_cast<float>(p.FlightNumber);
    case TaskType::PassLevelManner: return static_cast<float>(static_cast<int>(p.PassLevelManner));
    case TaskType::Ranking: return static_cast<float>(p.Ranking);
    case TaskType::SpeedUpTime: return p.SpeedUpTime;
    case TaskType::DiamondNumber: return static_cast<float>(p.DiamondNumber);
  }
  // Reached only by a type outside the kinds above. No case expects -1, so such a type fails its
  // comparison.
  return -1;
}

// Each case gets its own LevelTasks and record, so nothing carries over. Reported flight times,
// flights and diamonds add up, while a reported place replaces the stored one. The judgement is
// read after the last Send, or straight after Set when there are no reports, and only then does
// Check start the progress over.
TEST(LevelTasks, EachKindIsJudgedByItsRuleAndOnlyUnfulfilledProgressStartsOver) {
  struct Case {
    const char* name;
    TaskType type;
    float target;
    std::vector<float> reports;
    bool fulfilled;
    // Fulfilled progress keeps its value. Unfulfilled times and counts go back to 0 and a place to
    // 10; the unfulfilled manner reads 1, the value that was reported.
    float afterReset;  // the record's progress after a check with start-over
  };
  // Reaching the target exactly is enough: 0.75 + 0.75 is exactly 1.5 in float, and place 3 meets
  // a top 3. Progress is not capped at the target, so 1 + 6 diamonds stay 7 of 5.
  const Case cases[] = {
      {"1.5 s flight of 1.5", TaskType::FlightTime, 1.5f, {0.75f, 0.75f}, true, 1.5f},
      {"0.5 s flight of 1.5", TaskType::FlightTime, 1.5f, {0.5f}, false, 0},
      {"2 of 2 flights", TaskType::FlightNumber, 2, {1, 1}, true, 2},
      {"1 of 2 flights", TaskType::FlightNumber, 2, {1}, false, 0},
      {"in the air, asked in the air", TaskType::PassLevelManner, 2, {2}, true, 2},
      {"on the track, asked in the air", TaskType::PassLevelManner, 2, {1}, false, 1},
      {"third, asked top 3", TaskType::Ranking, 3, {3}, true, 3},
      {"fourth, asked top 3", TaskType::Ranking, 3, {4}, false, 10},
      {"no place yet, asked top 3", TaskType::Ranking, 3, {}, false, 10},
      {"2 s boost of 2", TaskType::SpeedUpTime, 2, {2}, true, 2},
      {"zero boost target", TaskType::SpeedUpTime, 0, {}, true, 0},
      {"7 of 5 diamonds", TaskType::DiamondNumber, 5, {1, 6}, true, 7},
      {"3 of 5 diamonds", TaskType::DiamondNumber, 5, {3}, false, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    LevelTasks tasks;
    auto task = Task(c.type, c.target);
    tasks.Set({task}, NoProgress());
    for (float r : c.reports) tasks.Send(c.type, r);
    EXPECT_EQ(tasks.isFinish, c.fulfilled);
    EXPECT_THAT(tasks.isPassTaskList, testing::ElementsAre(c.fulfilled));

    EXPECT_EQ(tasks.Check(task, true), c.fulfilled);
    EXPECT_FLOAT_EQ(Progress(*tasks.present, c.type), c.afterReset);
    EXPECT_EQ(tasks.isFinish, c.fulfilled) << "a start-over does not judge the level again";
  }
}

TEST(LevelTasks, ProgressIsCountedInTheGivenRecordAndEveryTaskMustBeMet) {
  LevelTasks tasks;
  // The test keeps its own pointer to the record, which lets it see that Send writes into this
  // very object and not into a copy.
  auto record = NoProgress();
  record->DiamondNumber = 3;  // an earlier attempt's
  tasks.Set({Task(TaskType::DiamondNumber, 5), Task(TaskType::Ranking, 1)}, record);
  tasks.Send(TaskType::DiamondNumber, 2);
  EXPECT_EQ(record->DiamondNumber, 5);
  // 3 + 2 diamonds meet the 5, but the place is still 10 against a target of 1. One false entry is
  // enough to hold isFinish back.
  EXPECT_THAT(tasks.isPassTaskList, testing::ElementsAre(true, false));
  EXPECT_FALSE(tasks.isFinish);
  tasks.Send(TaskType::Ranking, 1);
  EXPECT_TRUE(tasks.isFinish);

  tasks.Set({}, NoProgress());
  EXPECT_TRUE(tasks.isFinish) << "a level without tasks is passed by a victory";
}

// Both signals write into one list, so their order relative to each other shows. Set and Send each
// report every task in list order, which is why the flight report repeats the ranking bar too.
TEST(LevelTasks, TheBarsHearOfTheListFirstThenOfEveryCheckWithTimesInHundredths) {
  LevelTasks tasks;
  std::vector<std::string> heard;
  tasks.tasksSet.connect([&] { heard.push_back("set"); });
  tasks.barChanged.connect([&](const std::shared_ptr<TaskInfo>& t, float target, float value) {
    heard.push_back(std::to_string(static_cast<int>(t->TaskType)) + " " + std::to_string(target) + " " +
                    std::to_string(value));
  });
  tasks.Set({Task(TaskType::FlightTime, 1.234f), Task(TaskType::Ranking, 3)}, NoProgress());
  tasks.Send(TaskType::FlightTime, 0.456f);
  // An entry is the type's number, the target and the value. The flight bar gets 1.234 as 1.23 and
  // 0.456 as 0.46; the ranking bar gets 1 and 0 instead of its target 3 and the stored place 10.
  EXPECT_THAT(heard, testing::ElementsAre("set", "0 1.230000 0.000000", "3 1.000000 0.000000",
                                          "0 1.230000 0.460000", "3 1.000000 0.000000"));
}

TEST(LevelTasks, ReportsBeforeAnyLevelAndMissingRowsChangeNothing) {
  LevelTasks tasks;
  tasks.Send(TaskType::DiamondNumber, 1);  // no record yet: ignored
  EXPECT_EQ(tasks.present, nullptr);
  EXPECT_FALSE(tasks.Check(Task(TaskType::Ranking, 1), false));

  tasks.Set({Task(TaskType::Ranking, 1), nullptr}, NoProgress());
  eng::LogCapture log;
  // Place 1 meets the first task, but the null row cannot pass: its entry stays false, and so does
  // isFinish.
  tasks.Send(TaskType::Ranking, 1);
  EXPECT_TRUE(log.contains("任务信息为空"));
  EXPECT_THAT(tasks.isPassTaskList, testing::ElementsAre(true, false)) << "the missing row keeps its result";
  EXPECT_FALSE(tasks.isFinish);
}

}  // namespace
}  // namespace statetest
