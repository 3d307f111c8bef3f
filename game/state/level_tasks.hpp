#pragma once
// The level's tasks as rules: what each kind of task needs, what its bar
// shows, and whether the level counts as passed. Progress lives in the
// archive's progress record, so it adds up over attempts; a level is passed
// only when every task is fulfilled at a victory. Panels subscribe to the
// signals and display; nothing here knows of them.

#include <memory>
#include <vector>

#include "engine/ui/signal.hpp"
#include "game/data/records.hpp"

namespace tilefall {

class LevelTasks {
 public:
  // The current level's task rows (shared with the tables).
  std::vector<std::shared_ptr<TaskInfo>> taskInfos;
  // One per task: fulfilled at the last check.
  std::vector<bool> isPassTaskList;
  // Every task fulfilled at the last check.
  bool isFinish = false;
  // The progress record in use (the archive's, so changes reach the next save).
  std::shared_ptr<TaskInfo> present;

  // A new task list: rows to lay out (raised before its first check).
  eng::Signal<> tasksSet;
  // A task was checked: its bar's target and value (times rounded to two decimals).
  eng::Signal<const std::shared_ptr<TaskInfo>&, float, float> barChanged;

  // Takes the level's tasks and the record progress is counted in, then checks them.
  void Set(std::vector<std::shared_ptr<TaskInfo>> list, std::shared_ptr<TaskInfo> progress);
  // Adds (counts and times) or records (place, manner) one report, then checks every task.
  void Send(TaskType type, float taskValue);
  // Checks every task; a missing row is logged and keeps its last result.
  bool CheckAll();
  // Whether the record fulfils the task; with `isReset`, an unfulfilled
  // task's progress starts over.
  bool Check(const std::shared_ptr<TaskInfo>& info, bool isReset);
};

// The archive's progress record, or a new one (no place yet: 10) stored at once.
std::shared_ptr<TaskInfo> ArchivedTaskProgress();

}  // namespace tilefall
