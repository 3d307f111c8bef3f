/*
 * Counts task progress in one shared record and compares it with the level's task rows. Set()
 * installs the rows and the record, Send() changes the record, and both end in CheckAll(), which
 * runs Check() on each row and stores the verdicts. Check() also raises barChanged, so a check is
 * what refreshes the bars. ArchivedTaskProgress() supplies a record to pass to Set().
 */
#include "game/state/level_tasks.hpp"

#include <cstdio>
#include <cstdlib>

#include "engine/core/log.hpp"
#include "game/data/game_data.hpp"

namespace tilefall {

namespace {

// Two fixed decimals, read back: what the bar shows for time tasks.
float Round2(float v) {
  // Large enough for any float: the longest has a sign, 39 digits, the point, two decimals and the
  // terminator, 44 characters.
  char buf[48];
  std::snprintf(buf, sizeof buf, "%.2f", static_cast<double>(v));
  return std::strtof(buf, nullptr);
}

}  // namespace

void LevelTasks::Set(std::vector<std::shared_ptr<TaskInfo>> list, std::shared_ptr<TaskInfo> progress) {
  taskInfos = std::move(list);
  present = std::move(progress);
  isPassTaskList.assign(taskInfos.size(), false);
  // Raised once the new rows and cleared flags are in place, so handlers read the new list, and
  // before CheckAll() sends the first bar values.
  tasksSet.emit();
  isFinish = CheckAll();
}

void LevelTasks::Send(TaskType type, float taskValue) {
  if (!present) return;  // no level handed over yet
  TaskInfo& p = *present;
  switch (type) {
    case TaskType::FlightTime: p.FlightTime += taskValue; break;
    // The sum is made in float and cut to a whole number: 3 plus 1.9 is stored as 4.
    case TaskType::FlightNumber: p.FlightNumber = static_cast<int>(static_cast<float>(p.FlightNumber) + taskValue); break;
    case TaskType::PassLevelManner: p.PassLevelManner = static_cast<PassLevelType>(static_cast<int>(taskValue)); break;
    case TaskType::Ranking: p.Ranking = static_cast<int>(taskValue); break;
    case TaskType::SpeedUpTime: p.SpeedUpTime += taskValue; break;
    case TaskType::DiamondNumber: p.DiamondNumber = static_cast<int>(static_cast<float>(p.DiamondNumber) + taskValue); break;
  }
  isFinish = CheckAll();
}

bool LevelTasks::CheckAll() {
  // A level without tasks counts as fulfilled.
  if (taskInfos.empty()) return true;
  if (isPassTaskList.size() < taskInfos.size()) isPassTaskList.resize(taskInfos.size(), false);
  for (std::size_t i = 0; i < taskInfos.size(); ++i) {
    if (!taskInfos[i]) {
      eng::log::debug("任务信息为空");
      continue;
    }
    isPassTaskList[i] = Check(taskInfos[i], false);
  }
  // A separate pass, because stopping at the first unfulfilled task above would leave the later
  // bars without their signal.
  for (bool pass : isPassTaskList)
    if (!pass) return false;
  return true;
}

bool LevelTasks::Check(const std::shared_ptr<TaskInfo>& info, bool isReset) {
  if (!info || !present) return false;
  TaskInfo& p = *present;
  bool done = false;
  float barTarget = 0, barValue = 0;
  // In each case the reset comes before the bar value is read: with 4 of 10 reached and `isReset`
  // set, the bar gets 0 of 10.
  switch (info->TaskType) {
    case TaskType::FlightTime:
      done = p.FlightTime >= info->FlightTime;
      if (!done && isReset) p.FlightTime = 0;
      // Only the bar is rounded, not the test: 9.996 of 10 shows as 10.00 but is not yet
      // fulfilled.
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
      // A lower place is better: for a target of 3, place 2 passes and the reset value 10 does
      // not.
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
  barChanged.emit(info, barTarget, barValue);
  return done;
}

std::shared_ptr<TaskInfo> ArchivedTaskProgress() {
  auto info = GameData::Instance().PlayerInfo();
  if (info && info->TaskInfo) return info->TaskInfo;
  auto fresh = std::make_shared<TaskInfo>();
  fresh->Ranking = 10;
  GameData::Instance().SaveTaskInfo(fresh);
  return fresh;
}

}  // namespace tilefall
