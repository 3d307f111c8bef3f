// Level tasks: progress adds up across attempts in the archive, each task
// type's fulfilment rule and bar, the row layout for a level's task list and
// the group switching around a race.

#include <gmock/gmock.h>

#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/log.hpp"
#include "engine/ui/slider.hpp"
#include "engine/ui/text.hpp"
#include "game/ui/task_item.hpp"
#include "ui_fixture.hpp"

namespace uitest {
namespace {

using tilefall::PassLevelType;
using tilefall::ShowTaskType;
using tilefall::StaticData;
using tilefall::TaskInfo;
using tilefall::TaskType;

std::shared_ptr<TaskInfo> Row(int id) { return StaticData::Instance().GetTaskInfo(id); }

tilefall::LevelTasks& Rules() { return tilefall::gameState().tasks; }

std::string Text(const eng::Ref<eng::Text>& t) { return t ? t->text() : std::string("<none>"); }

class TaskPanelTest : public RaceUiTest {
 protected:
  void SetUp() override {
    RaceUiTest::SetUp();
    Boot();
    BuildUi();
    frames(1);
  }
  tilefall::TaskItem& overRow(std::size_t i) { return *tasks().overTaskItemList[i]; }
  tilefall::TaskItem& gameRow(std::size_t i) { return *tasks().gameTaskItemList[i]; }
};

TEST_F(TaskPanelTest, ProgressAddsUpOverAttemptsUntilEveryTaskIsMet) {
  ASSERT_TRUE(Row(205) && Row(101));  // collect 5 diamonds; first place
  tilefall::TaskPanel& t = tasks();

  t.SetTask({Row(205), Row(101)});
  for (int i = 0; i < 3; ++i) t.SendTaskInfo(TaskType::DiamondNumber, 1);
  t.SendTaskInfo(TaskType::Ranking, 2);
  EXPECT_FALSE(Rules().isFinish);
  EXPECT_THAT(Rules().isPassTaskList, testing::ElementsAre(false, false));
  EXPECT_EQ(Text(gameRow(0).progress), "3/5");
  tilefall::GameData::Instance().Save();  // the next save carries the progress

  // Second attempt at the same level: the record comes back from the archive.
  t.SetTask({Row(205), Row(101)});
  EXPECT_EQ(t.Present()->DiamondNumber, 3);
  EXPECT_EQ(t.Present()->Ranking, 2);
  t.SendTaskInfo(TaskType::DiamondNumber, 1);
  t.SendTaskInfo(TaskType::DiamondNumber, 1);
  EXPECT_FALSE(Rules().isFinish);
  t.SendTaskInfo(TaskType::Ranking, 1);
  EXPECT_TRUE(Rules().isFinish);
  EXPECT_THAT(Rules().isPassTaskList, testing::ElementsAre(true, true));

  tilefall::GameData::Instance().Save();
  EXPECT_THAT(ArchiveText(), testing::HasSubstr("\"DiamondNumber\":5"));
}

struct RuleCase {
  const char* name;
  std::shared_ptr<TaskInfo> (*task)();
  std::vector<std::pair<TaskType, float>> reports;
  bool fulfilled;
  const char* text;  // the result row's progress text
  float bar;
};

std::shared_ptr<TaskInfo> RankTop3() { return Row(103); }
std::shared_ptr<TaskInfo> MannerFlight() { return Row(402); }
std::shared_ptr<TaskInfo> Diamonds5() { return Row(205); }
std::shared_ptr<TaskInfo> Flights2() { return Row(302); }
std::shared_ptr<TaskInfo> FlightTime() {
  auto t = std::make_shared<TaskInfo>();
  t->ID = 9001;
  t->Des = "飞行 1.5 秒";
  t->TaskType = TaskType::FlightTime;
  t->FlightTime = 1.5f;
  return t;
}
std::shared_ptr<TaskInfo> ZeroSpeedUpTime() {
  auto t = std::make_shared<TaskInfo>();
  t->ID = 9002;
  t->TaskType = TaskType::SpeedUpTime;
  return t;
}

TEST_F(TaskPanelTest, EachKindOfTaskIsJudgedAndShownByItsRule) {
  const std::vector<RuleCase> cases{
      {"rank 3 with place 3", RankTop3, {{TaskType::Ranking, 3}}, true, "1/1", 1},
      {"rank 3 with place 4", RankTop3, {{TaskType::Ranking, 4}}, false, "0/1", 0},
      {"flight manner on the track", MannerFlight, {{TaskType::PassLevelManner, 1}}, false, "0/1", 0},
      {"flight manner in the air", MannerFlight, {{TaskType::PassLevelManner, 2}}, true, "1/1", 1},
      {"7 of 5 diamonds", Diamonds5, {{TaskType::DiamondNumber, 1}, {TaskType::DiamondNumber, 6}}, true, "5/5", 1},
      {"1 of 2 flights", Flights2, {{TaskType::FlightNumber, 1}}, false, "1/2", 0.5f},
      {"flight time not reported", FlightTime, {}, false, "0/1.5", 0},
      {"flight time reported", FlightTime, {{TaskType::FlightTime, 0.75f}, {TaskType::FlightTime, 0.75f}}, true,
       "1.5/1.5", 1},
      // A zero target is met at once; the row must show it met, not a NaN bar without a tick.
      {"zero boost time", ZeroSpeedUpTime, {}, true, "0/0", 1},
  };
  for (const RuleCase& c : cases) {
    SCOPED_TRACE(c.name);
    tilefall::GameData::Instance().SaveTaskInfo(nullptr);  // a fresh record per case
    tilefall::TaskPanel& t = tasks();
    auto task = c.task();
    ASSERT_TRUE(task);
    t.SetTask({task});
    for (const auto& [type, value] : c.reports) t.SendTaskInfo(type, value);
    EXPECT_EQ(Rules().isFinish, c.fulfilled);
    EXPECT_EQ(Text(overRow(0).progress), c.text);
    ASSERT_TRUE(overRow(0).slider);
    EXPECT_FLOAT_EQ(overRow(0).slider->value(), c.bar);
    EXPECT_EQ(overRow(0).tick->activeSelf(), c.fulfilled);
    EXPECT_EQ(overRow(0).error->activeSelf(), !c.fulfilled);

    t.Show(ShowTaskType::ShowOverTask);
    EXPECT_EQ(t.win->activeSelf(), c.fulfilled);
    EXPECT_EQ(t.lose->activeSelf(), !c.fulfilled);
  }
}

TEST_F(TaskPanelTest, AFreshLevelStoresANewProgressRecordAtOnce) {
  ASSERT_EQ(info()->TaskInfo, nullptr);
  tasks().SetTask({Row(101)});
  ASSERT_NE(info()->TaskInfo, nullptr);
  EXPECT_EQ(info()->TaskInfo->Ranking, 10);
  EXPECT_THAT(ArchiveText(), testing::HasSubstr("\"Ranking\":10"));
  // The panel changes the very record the archive holds.
  tasks().SendTaskInfo(TaskType::Ranking, 4);
  EXPECT_EQ(info()->TaskInfo->Ranking, 4);
}

TEST_F(TaskPanelTest, RowsFollowTheLevelsTaskList) {
  // Ids 11, 11, 12: two tasks, the third row of every group hidden.
  auto level = std::make_shared<tilefall::LevelInfo>();
  level->ID = 9001;
  level->TaskID1 = 301;
  level->TaskID2 = 301;
  level->TaskID3 = 205;
  StaticData::Instance().levelInfoDic.Add(level->ID, level);
  director().SetTask(9001);
  tilefall::TaskPanel& t = tasks();
  ASSERT_EQ(Rules().taskInfos.size(), 2u);
  for (auto* list : {&t.startTaskItemList, &t.gameTaskItemList, &t.overTaskItemList}) {
    EXPECT_TRUE((*list)[0]->sceneObject().activeSelf());
    EXPECT_TRUE((*list)[1]->sceneObject().activeSelf());
    EXPECT_FALSE((*list)[2]->sceneObject().activeSelf());
    EXPECT_EQ(Text((*list)[0]->des), "1.飞行 1 次");
    EXPECT_EQ(Text((*list)[1]->des), "2.收集 5 颗钻石");
  }

  // A level without a row keeps what the panel showed, and says so.
  eng::LogCapture log;
  director().SetTask(9999);
  EXPECT_TRUE(log.contains("关卡信息为空"));
  EXPECT_EQ(Rules().taskInfos.size(), 2u);

  // A level whose ids have no task rows has no tasks: a victory passes it.
  auto empty = std::make_shared<tilefall::LevelInfo>();
  empty->ID = 9002;
  empty->TaskID1 = empty->TaskID2 = empty->TaskID3 = 77777;
  StaticData::Instance().levelInfoDic.Add(empty->ID, empty);
  director().SetTask(9002);
  EXPECT_TRUE(Rules().taskInfos.empty());
  EXPECT_TRUE(Rules().isFinish);
  for (auto* list : {&t.startTaskItemList, &t.gameTaskItemList, &t.overTaskItemList})
    for (auto& row : *list) EXPECT_FALSE(row->sceneObject().activeSelf());
}

TEST_F(TaskPanelTest, AMissingTaskRowIsLoggedAndSkipped) {
  tilefall::TaskPanel& t = tasks();
  t.SetTask({Row(101), Row(205)});
  t.SendTaskInfo(TaskType::Ranking, 1);
  ASSERT_THAT(Rules().isPassTaskList, testing::ElementsAre(true, false));
  Rules().taskInfos[0] = nullptr;
  eng::LogCapture log;
  t.SendTaskInfo(TaskType::DiamondNumber, 5);
  EXPECT_TRUE(log.contains("任务信息为空"));
  EXPECT_THAT(Rules().isPassTaskList, testing::ElementsAre(true, true));  // the skipped entry keeps its value
  EXPECT_TRUE(Rules().isFinish);
}

TEST_F(TaskPanelTest, GroupsSwitchAroundTheRaceAndTheStartButtonReleasesTheRunners) {
  tilefall::TaskPanel& t = tasks();
  t.SetTask({Row(101)});
  t.ShowStartTask();
  EXPECT_TRUE(t.start->activeSelf());
  EXPECT_FALSE(t.game->activeSelf());

  // The start button is reachable by a tap and calls StartMove, which shows the in-race list.
  tap("TaskPanel/Start/Panel/StartLevel");
  EXPECT_FALSE(t.start->activeSelf());
  EXPECT_TRUE(t.game->activeSelf());
  EXPECT_FALSE(t.over->activeSelf());

  // A pass after a miss (and the other way) leaves only the right mark.
  t.SendTaskInfo(TaskType::Ranking, 1);
  t.Show(ShowTaskType::ShowOverTask);
  EXPECT_TRUE(t.over->activeSelf());
  EXPECT_FALSE(t.game->activeSelf());
  EXPECT_TRUE(t.win->activeSelf());
  EXPECT_FALSE(t.lose->activeSelf());
  t.SendTaskInfo(TaskType::Ranking, 2);
  t.Show(ShowTaskType::ShowOverTask);
  EXPECT_FALSE(t.win->activeSelf());
  EXPECT_TRUE(t.lose->activeSelf());

  t.CloseAllTask();
  EXPECT_FALSE(t.start->activeSelf() || t.game->activeSelf() || t.over->activeSelf());
}

}  // namespace
}  // namespace uitest
