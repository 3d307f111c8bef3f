#pragma once
// The level's tasks before the race (descriptions and the start button),
// during it (live progress bars) and on the result screen (passed or failed).
// The rules and the progress are the game state's (LevelTasks); this panel
// lays out rows when the list changes and moves bars when a task is checked.
// Its task calls are the same calls on the game state.

#include <map>
#include <memory>
#include <vector>

#include "engine/core/ref.hpp"
#include "game/data/records.hpp"
#include "game/state/subscriptions.hpp"
#include "game/ui/base_panel.hpp"
#include "game/ui/show_task_type.hpp"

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
  // The result group's passed and failed marks.
  eng::Ref<eng::SceneObject> win;
  eng::Ref<eng::SceneObject> lose;
  // Task row (by identity) -> the in-race row and the result row showing it.
  std::map<const TaskInfo*, eng::Ref<TaskItem>> gameItemDic;
  std::map<const TaskInfo*, eng::Ref<TaskItem>> overItemDic;
  eng::Ref<eng::Button> startLevel;

  using BasePanel::Show;

  // Fields: "start", "game", "over", "win", "lose", "startLevel" ({"ref": ...}),
  // "startTaskItemList", "gameTaskItemList", "overTaskItemList" (lists of refs).
  void load(const eng::FieldReader& f) override;
  void onCreate() override;
  void onStart() override;
  void onDestroy() override;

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
  const std::shared_ptr<TaskInfo>& Present() const;

 private:
  // Lays the rows out for the game state's task list.
  void ShowTasks();
  Subscriptions subscriptions_;
};

}  // namespace tilefall
