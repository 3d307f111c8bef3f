/*
 * Tracks a level's tasks against the player's running progress and shows the result in the start,
 * game and over panels. SetTask takes the goals, picks the progress record and fills the rows, so
 * it has to come before the reports. Each SendTaskInfo then changes the record and re-evaluates
 * the tasks, which moves the bars and sets isFinish. ShowOverTask reads that flag to choose
 * between win and lose, so the last reports must be in before the over panel is shown.
 */
#include "game/race/task_panel.hpp"

#include <cstdio>
#include <cstdlib>
#include <string>

#include "engine/core/fields.hpp"
#include "engine/core/log.hpp"
#include "engine/core/scene_object.hpp"
#include "engine/ui/controls.hpp"
#include "game/data/game_data.hpp"
#include "game/race/battle_manager.hpp"
#include "game/race/task_item.hpp"
#include "game/ui/ui_bind.hpp"

namespace tilefall {

namespace {

// Two fixed decimals, read back: what the bar shows for time tasks.
float Round2(float v) {
  // The largest finite float prints 39 digits; with sign, point, two decimals and terminator that
  // makes 44 bytes, so 48 is enough.
  char buf[48];
  std::snprintf(buf, sizeof buf, "%.2f", static_cast<double>(v));
  return std::strtof(buf, nullptr);
}

void ReadItems(const eng::FieldReader& f, std::string_view key, std::vector<eng::Ref<TaskItem>>& out) {
  out.clear();
  // A missing object still takes up a slot, so row i goes on matching task i.
  for (eng::SceneObject* o : f.objects(key)) out.emplace_back(o ? o->getComponent<TaskItem>() : nullptr);
}

void SetActive(const eng::Ref<eng::SceneObject>& o, bool on) {
  if (eng::SceneObject* p = o.get()) p->setActive(on);
}

}  // namespace

void TaskPanel::load(const eng::FieldReader& f) {
  start = f.object("start");
  game = f.object("game");
  over = f.object("over");
  win = f.object("win");
  lose = f.object("lose");
  startLevel = f.component<eng::Button>("startLevel");
  ReadItems(f, "startTaskItemList", startTaskItemList);
  ReadItems(f, "gameTaskItemList", gameTaskItemList);
  ReadItems(f, "overTaskItemList", overTaskItemList);
}

void TaskPanel::onStart() {
  if (startLevel) startLevel->onClick.connect(Bind(this, &TaskPanel::StartLevel));
}

void TaskPanel::SetTask(const std::vector<std::shared_ptr<TaskInfo>>& list) {
  taskInfos = list;
  // The maps are keyed by raw TaskInfo addresses; taskInfos shares ownership of the same objects,
  // which keeps those addresses valid.
  gameItemDic.clear();
  overItemDic.clear();

  auto info = GameData::Instance().PlayerInfo();
  // Progress carries on from the stored record when there is one, and reports then change that
  // same object.
  if (info && info->TaskInfo) {
    present = info->TaskInfo;
  } else {
    present = std::make_shared<TaskInfo>();
    // A ranking task passes at or below its goal, so a new record starts at a poor place: with 10,
    // a goal of 3 stays unmet until a place of 3 or better is reported.
    present->Ranking = 10;
    GameData::Instance().SaveTaskInfo(present);
  }

  isPassTaskList.clear();
  std::string des;
  for (std::size_t i = 0; i < list.size(); ++i) {
    des = std::to_string(i + 1);
    des += '.';
    if (list[i] && list[i]->Des) des += *list[i]->Des;
    for (auto* rows : {&startTaskItemList, &gameTaskItemList, &overTaskItemList}) {
      // A panel with fewer rows leaves the surplus tasks out, yet they still count towards
      // isFinish.
      if (i >= rows->size()) continue;
      if (TaskItem* row = (*rows)[i].get()) {
        row->sceneObject().setActive(true);
        row->SetDes(des);
      }
    }
    if (list[i]) {
      if (i < gameTaskItemList.size()) gameItemDic[list[i].get()] = gameTaskItemList[i];
      if (i < overTaskItemList.size()) overItemDic[list[i].get()] = overTaskItemList[i];
    }
    isPassTaskList.push_back(false);
  }
  if (list.size() > startTaskItemList.size())
    eng::log::warning("more tasks than task rows: " + std::to_string(list.size()));
  for (auto* rows : {&startTaskItemList, &gameTaskItemList, &overTaskItemList})
    for (std::size_t i = list.size(); i < rows->size(); ++i)
      if (TaskItem* row = (*rows)[i].get()) row->sceneObject().setActive(false);

  // Draws the bars from the record's current totals before the first report comes in.
  isFinish = GetIsFinishAllTask();
}

void TaskPanel::SendTaskInfo(TaskType type, float taskValue) {
  if (!present) return;  // no level handed over yet
  TaskInfo& p = *present;
  // Times and counts add up, while the manner and the place overwrite: with DiamondNumber at 2 a
  // report of 1 gives 3, but with Ranking at 10 a report of 1 gives 1.
  switch (type) {
    case TaskType::FlightTime: p.FlightTime += taskValue; break;
    case TaskType::FlightNumber: p.FlightNumber = static_cast<int>(static_cast<float>(p.FlightNumber) + taskValue); break;
    case TaskType::PassLevelManner: p.PassLevelManner = static_cast<PassLevelType>(static_cast<int>(taskValue)); break;
    case TaskType::Ranking: p.Ranking = static_cast<int>(taskValue); break;
    case TaskType::SpeedUpTime: p.SpeedUpTime += taskValue; break;
    case TaskType::DiamondNumber: p.DiamondNumber = static_cast<int>(static_cast<float>(p.DiamondNumber) + taskValue); break;
  }
  isFinish = GetIsFinishAllTask();
}

bool TaskPanel::GetIsFinishAllTask() {
  // A level without tasks counts as passed.
  if (taskInfos.empty()) return true;
  if (isPassTaskList.size() < taskInfos.size()) isPassTaskList.resize(taskInfos.size(), false);
  for (std::size_t i = 0; i < taskInfos.size(); ++i) {
    // A null entry keeps the false it got in SetTask, so a single one holds the overall result at
    // false.
    if (!taskInfos[i]) {
      eng::log::debug("任务信息为空");
      continue;
    }
    // The loop does not stop at the first unmet task, because this call also redraws the task's
    // bars.
    isPassTaskList[i] = GetIsFinishTask(taskInfos[i], false);
  }
  for (bool pass : isPassTaskList)
    if (!pass) return false;
  return true;
}

// With isReset, an unmet task's progress goes back to its starting value while a met one keeps its
// total. The bar value is read after that, so the bar shows the reset figure.
bool TaskPanel::GetIsFinishTask(const std::shared_ptr<TaskInfo>& info, bool isReset) {
  if (!info || !present) return false;
  TaskInfo& p = *present;
  bool done = false;
  float barTarget = 0, barValue = 0;
  switch (info->TaskType) {
    case TaskType::FlightTime:
      done = p.FlightTime >= info->FlightTime;
      if (!done && isReset) p.FlightTime = 0;
      // Only the bar gets rounded figures; the test above compares the raw ones. At 2.996 against
      // a goal of 3 the bar reads 3 of 3 while the task is still open.
      barTarget = Round2(info->FlightTime);
      barValue = Round2(p.FlightTime);
      break;
    case TaskType::FlightNumber:
      done = p.FlightNumber >= info->FlightNumber;
      if (!done && isReset) p.FlightNumber = 0;
      barTarget = static_cast<float>(info->FlightNumber);
      barValue = static_cast<float>(p.FlightNumber);
      break;
    case TaskType::PassLevelManner:
      done = p.PassLevelManner == info->PassLevelManner;
      if (!done && isReset) p.PassLevelManner = PassLevelType::Move;
      barTarget = 1;
      barValue = done ? 1.0f : 0.0f;
      break;
    case TaskType::Ranking:
      done = p.Ranking <= info->Ranking;
      if (!done && isReset) p.Ranking = 10;
      barTarget = 1;
      barValue = done ? 1.0f : 0.0f;
      break;
    case TaskType::SpeedUpTime:
      done = p.SpeedUpTime >= info->SpeedUpTime;
      if (!done && isReset) p.SpeedUpTime = 0;
      barTarget = Round2(info->SpeedUpTime);
      barValue = Round2(p.SpeedUpTime);
      break;
    case TaskType::DiamondNumber:
      done = p.DiamondNumber >= info->DiamondNumber;
      if (!done && isReset) p.DiamondNumber = 0;
      barTarget = static_cast<float>(info->DiamondNumber);
      barValue = static_cast<float>(p.DiamondNumber);
      break;
    default:
      return false;
  }
  UpdateUI(info, barTarget, barValue);
  return done;
}

void TaskPanel::UpdateUI(const std::shared_ptr<TaskInfo>& info, float targetValue, float presentValue) {
  if (!info) return;
  if (auto it = gameItemDic.find(info.get()); it != gameItemDic.end())
    if (TaskItem* row = it->second.get()) row->UpdateSlider(presentValue, targetValue);
  if (auto it = overItemDic.find(info.get()); it != overItemDic.end())
    if (TaskItem* row = it->second.get()) row->UpdateSlider(presentValue, targetValue);
}

void TaskPanel::Show(ShowTaskType type) {
  CloseAllTask();
  switch (type) {
    case ShowTaskType::ShowStartTask: ShowStartTask(); break;
    case ShowTaskType::ShowGameTask: ShowGameTask(); break;
    default: ShowOverTask(); break;
  }
}

void TaskPanel::ShowStartTask() { SetActive(start, true); }

void TaskPanel::ShowGameTask() { SetActive(game, true); }

void TaskPanel::ShowOverTask() {
  SetActive(over, true);
  SetActive(win, isFinish);
  SetActive(lose, !isFinish);
}

void TaskPanel::CloseAllTask() {
  SetActive(start, false);
  SetActive(game, false);
  SetActive(over, false);
}

void TaskPanel::StartLevel() { BattleManager::Instance().StartMove(); }

}  // namespace tilefall
