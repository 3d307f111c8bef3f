#pragma once
// The level's tasks before the race (descriptions and the start button),
// during it (live progress bars) and on the result screen (passed or failed).
// Progress lives in the archive's progress record, so it adds up over
// attempts; a level is passed only when every task is fulfilled at a victory.

#include <map>
#include <memory>
#include <vector>

#include "engine/core/ref.hpp"
#include "game/data/records.hpp"
#include "game/race/show_task_type.hpp"
#include "game/ui/base_panel.hpp"

namespace eng {
class Button;
class SceneObject;
}  // namespace eng

namespace tilefall {

class TaskItem;

class TaskPanel : public BasePanel {
 public:
  // Groups and their rows (same length, at least three each), set in the template.
  eng::Ref<eng::SceneObject> start;
  std::vector<eng::Ref<TaskItem>> startTaskItemList;
  eng::Ref<eng::SceneObject> game;
  std::vector<eng::Ref<TaskItem>> gameTaskItemList;
  eng::Ref<eng::SceneObject> over;
  std::vector<eng::Ref<TaskItem>> overTaskItemList;
  // The current level's task rows (shared with the tables).
  std::vector<std::shared_ptr<TaskInfo>> taskInfos;
  // One per task: fulfilled.
  std::vector<bool> isPassTaskList;
  // The result group's passed and failed marks.
  eng::Ref<eng::SceneObject> win;
  eng::Ref<eng::SceneObject> lose;
  // Task row (by identity) -> the in-race row and the result row showing it.
  std::map<const TaskInfo*, eng::Ref<TaskItem>> gameItemDic;
  std::map<const TaskInfo*, eng::Ref<TaskItem>> overItemDic;
  bool isFinish = false;
  eng::Ref<eng::Button> startLevel;

  using BasePanel::Show;

  // Fields: "start", "game", "over", "win", "lose", "startLevel" ({"ref": ...}),
  // "startTaskItemList", "gameTaskItemList", "overTaskItemList" (lists of refs).
  void load(const eng::FieldReader& f) override;
  void onStart() override;

  void SetTask(const std::vector<std::shared_ptr<TaskInfo>>& list);
  void SendTaskInfo(TaskType type, float taskValue);
  bool GetIsFinishAllTask();
  bool GetIsFinishTask(const std::shared_ptr<TaskInfo>& info, bool isReset);
  void UpdateUI(const std::shared_ptr<TaskInfo>& info, float targetValue, float presentValue);

  void Show(ShowTaskType type);
  void ShowStartTask();
  void ShowGameTask();
  void ShowOverTask();
  void CloseAllTask();
  void StartLevel();

  // The progress record in use (the archive's).
  const std::shared_ptr<TaskInfo>& Present() const { return present; }

 private:
  std::shared_ptr<TaskInfo> present;
};

}  // namespace tilefall
