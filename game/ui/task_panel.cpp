/*
 * Shows the level's tasks in three groups of rows: before the race, during it and on the result
 * screen. Task calls are passed to the game state's LevelTasks, whose events come back here:
 * tasksSet lays out the rows again and barChanged moves the bars. The two dictionaries link a task
 * to its rows and are rebuilt with each layout, so a bar can move only for a task in the latest
 * list.
 */
#include "game/ui/task_panel.hpp"

#include <string>

#include "engine/core/fields.hpp"
#include "engine/core/log.hpp"
#include "engine/core/scene_object.hpp"
#include "engine/ui/controls.hpp"
#include "game/race/battle_manager.hpp"
#include "game/state/game_state.hpp"
#include "game/ui/task_item.hpp"
#include "game/ui/ui_bind.hpp"

namespace tilefall {

namespace {

void ReadItems(const eng::FieldReader& f, std::string_view key, std::vector<eng::Ref<TaskItem>>& out) {
  out.clear();
  // A missing object still takes a slot as an empty reference, so that row i keeps matching task
  // i.
  for (eng::SceneObject* o : f.objects(key)) out.emplace_back(o ? o->getComponent<TaskItem>() : nullptr);
}

void SetActive(const eng::Ref<eng::SceneObject>& o, bool on) {
  if (eng::SceneObject* p = o.get()) p->setActive(on);
}

LevelTasks& Rules() { return gameState().tasks; }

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

void TaskPanel::onCreate() {
  BasePanel::onCreate();
  // The panel may be hidden whenever the list changes, so it listens from its creation on.
  eng::Ref<TaskPanel> self(this);
  subscriptions_.add(Rules().tasksSet, [self] {
    if (TaskPanel* p = self.get()) p->ShowTasks();
  });
  subscriptions_.add(Rules().barChanged, [self](const std::shared_ptr<TaskInfo>& info, float target, float value) {
    if (TaskPanel* p = self.get()) p->UpdateUI(info, target, value);
  });
}

void TaskPanel::onDestroy() { subscriptions_.clear(); }

void TaskPanel::onStart() {
  if (startLevel) startLevel->onClick.connect(Bind(this, &TaskPanel::StartLevel));
}

void TaskPanel::SetTask(const std::vector<std::shared_ptr<TaskInfo>>& list) {
  // No row is touched here; the layout follows when tasksSet fires and ShowTasks runs.
  Rules().Set(list, ArchivedTaskProgress());
}

void TaskPanel::ShowTasks() {
  const auto& list = Rules().taskInfos;
  // The keys are plain pointers that do not keep a task alive, so entries of the previous list
  // must go before the new ones are added.
  gameItemDic.clear();
  overItemDic.clear();
  std::string des;
  for (std::size_t i = 0; i < list.size(); ++i) {
    des = std::to_string(i + 1);
    des += '.';
    // The first task reads "1." followed by its description; a null task, or one without a
    // description, shows just its number.
    if (list[i] && list[i]->Des) des += *list[i]->Des;
    for (auto* rows : {&startTaskItemList, &gameTaskItemList, &overTaskItemList}) {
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
  }
  if (list.size() > startTaskItemList.size())
    eng::log::warning("more tasks than task rows: " + std::to_string(list.size()));
  // Rows beyond the list are hidden: with two tasks and three rows, the row at index 2 goes. Rows
  // in use were switched on above, so a longer list brings them back.
  for (auto* rows : {&startTaskItemList, &gameTaskItemList, &overTaskItemList})
    for (std::size_t i = list.size(); i < rows->size(); ++i)
      if (TaskItem* row = (*rows)[i].get()) row->sceneObject().setActive(false);
}

void TaskPanel::SendTaskInfo(TaskType type, float taskValue) { Rules().Send(type, taskValue); }

bool TaskPanel::GetIsFinishAllTask() { return Rules().CheckAll(); }

bool TaskPanel::GetIsFinishTask(const std::shared_ptr<TaskInfo>& info, bool isReset) {
  return Rules().Check(info, isReset);
}

const std::shared_ptr<TaskInfo>& TaskPanel::Present() const { return Rules().present; }

void TaskPanel::UpdateUI(const std::shared_ptr<TaskInfo>& info, float targetValue, float presentValue) {
  if (!info) return;
  // The argument order turns round here: a target of 5 with 2 achieved becomes UpdateSlider(2, 5),
  // a bar at 0.4 and the text "2/5". The start rows are in neither dictionary, so their bars do
  // not move.
  if (auto it = gameItemDic.find(info.get()); it != gameItemDic.end())
    if (TaskItem* row = it->second.get()) row->UpdateSlider(presentValue, targetValue);
  if (auto it = overItemDic.find(info.get()); it != overItemDic.end())
    if (TaskItem* row = it->second.get()) row->UpdateSlider(presentValue, targetValue);
}

void TaskPanel::Show(ShowTaskType type) {
  // The groups share the panel, so all three are switched off before the chosen one appears.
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
  // The result is read at this moment and not followed afterwards, so the tasks must have been
  // checked before the result group is shown.
  SetActive(win, Rules().isFinish);
  SetActive(lose, !Rules().isFinish);
}

void TaskPanel::CloseAllTask() {
  SetActive(start, false);
  SetActive(game, false);
  SetActive(over, false);
}

void TaskPanel::StartLevel() { BattleManager::Instance().StartMove(); }

}  // namespace tilefall
