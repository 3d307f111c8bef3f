#include "game/core/timer_system.hpp"

#include <algorithm>
#include <exception>
#include <string>

#include "engine/core/log.hpp"

namespace tilefall {

std::mutex TimerSystem::obj;

namespace {
void eraseFirst(std::vector<int>& list, int id) {
  if (auto it = std::find(list.begin(), list.end(), id); it != list.end()) list.erase(it);
}
}  // namespace

double TimerSystem::TimeUnitConvert(float delay, PETimeMeasure unit) {
  const double d = delay;
  switch (unit) {
    case PETimeMeasure::Second: return d * 1000.0;
    case PETimeMeasure::Minute: return d * 60000.0;
    case PETimeMeasure::Hour: return d * 3600000.0;
    case PETimeMeasure::Day: return d * 86400000.0;
    default: return d;
  }
}

double TimerSystem::Clock(bool realtime) const {
  const eng::Time& t = engine().time();
  return (realtime ? t.realtimeSinceStartup : t.time) * 1000.0;
}

std::int64_t TimerSystem::FrameNumber() const { return engine().time().frameCount; }

int TimerSystem::GetTid() {
  std::lock_guard<std::mutex> lock(obj);
  while (true) {
    tid = tid == 0x7FFFFFFE ? 0 : tid + 1;
    if (std::find(tidList.begin(), tidList.end(), tid) == tidList.end()) return tid;
  }
}

int TimerSystem::AddTimeTask(TimerCallback callback, float delay, int count, bool isRealtime,
                             PETimeMeasure timeUnit) {
  const double ms = TimeUnitConvert(delay, timeUnit);
  const double due = ms + Clock(isRealtime);
  const int id = GetTid();
  tidList.push_back(id);
  tempTaskTimeList.emplace_back(id, std::move(callback), ms, due, count, isRealtime);
  return id;
}

bool TimerSystem::ReplaceTimeTask(int id, TimerCallback callback, float delay, int count, bool isRealtime,
                                  PETimeMeasure timeUnit) {
  const double ms = TimeUnitConvert(delay, timeUnit);
  PETimeTask fresh(id, std::move(callback), ms, ms + Clock(isRealtime), count, isRealtime);
  for (auto* list : {&taskTimeList, &tempTaskTimeList})
    for (auto& t : *list)
      if (t.id == id) {
        t = std::move(fresh);
        return true;
      }
  eng::log::info("替换计时任务" + std::to_string(id) + "失败，找不到这个ID的计时任务");
  return false;
}

template <class Task>
bool TimerSystem::IsContainsAndDel(std::vector<Task>& list, int id) {
  auto it = std::find_if(list.begin(), list.end(), [id](const Task& t) { return t.id == id; });
  if (it == list.end()) return false;
  list.erase(it);
  eraseFirst(tidList, id);
  return true;
}

bool TimerSystem::DeleteTimeTask(int id) {
  return IsContainsAndDel(taskTimeList, id) || IsContainsAndDel(tempTaskTimeList, id);
}

int TimerSystem::AddFrameTask(TimerCallback callback, int delay, int count, PETimeMeasure) {
  const int id = GetTid();
  tidList.push_back(id);
  tempTaskFrameList.emplace_back(id, std::move(callback), delay, FrameNumber() + delay, count);
  return id;
}

bool TimerSystem::ReplaceFrameTask(int id, TimerCallback callback, int delay, int count, PETimeMeasure) {
  PEFrameTask fresh(id, std::move(callback), delay, FrameNumber() + delay, count);
  for (auto* list : {&taskFrameList, &tempTaskFrameList})
    for (auto& t : *list)
      if (t.id == id) {
        t = std::move(fresh);
        return true;
      }
  eng::log::info("替换计时任务" + std::to_string(id) + "失败，找不到这个ID的计时任务");
  return false;
}

bool TimerSystem::DeleteFrameTask(int id) {
  if (IsContainsAndDel(taskFrameList, id) || IsContainsAndDel(tempTaskFrameList, id)) return true;
  eng::log::info("删除计帧任务" + std::to_string(id) + "失败，找不到这个ID的计帧任务");
  return false;
}

template <class Task>
bool TimerSystem::CallCallBack(Task& task) {
  if (!task.callBack) {
    eng::log::info("定时任务的回调为空");
    return true;
  }
  // Run a copy: the callback may replace or delete its own task.
  const TimerCallback cb = task.callBack;
  try {
    cb();
  } catch (const std::exception& e) {
    eng::log::info(std::string("调用定时任务回调出错...:") + e.what());
  } catch (...) {
    eng::log::info("调用定时任务回调出错...:unknown error");
  }
  if (task.count == 1) return true;
  if (task.count != 0) --task.count;
  return false;
}

void TimerSystem::CheckTimeTask() {
  for (auto& t : tempTaskTimeList) taskTimeList.push_back(std::move(t));
  tempTaskTimeList.clear();
  for (std::size_t i = 0; i < taskTimeList.size();) {
    PETimeTask& task = taskTimeList[i];
    if (task.destTime > Clock(task.isRealtime)) {
      ++i;
      continue;
    }
    const int id = task.id;
    const bool ends = CallCallBack(task);
    // The callback may have removed or replaced tasks; find ours again by id at or before i.
    if (i >= taskTimeList.size() || taskTimeList[i].id != id) {
      auto it = std::find_if(taskTimeList.begin(), taskTimeList.end(), [id](const PETimeTask& t) { return t.id == id; });
      if (it == taskTimeList.end()) continue;  // deleted by its callback: the same index now holds the next task
      i = static_cast<std::size_t>(it - taskTimeList.begin());
    }
    if (ends) {
      tempTidList.push_back(id);
      taskTimeList.erase(taskTimeList.begin() + static_cast<std::ptrdiff_t>(i));
    } else {
      taskTimeList[i].destTime += taskTimeList[i].dest;
      ++i;
    }
  }
}

void TimerSystem::CheckFrameTask() {
  for (auto& t : tempTaskFrameList) taskFrameList.push_back(std::move(t));
  tempTaskFrameList.clear();
  for (std::size_t i = 0; i < taskFrameList.size();) {
    PEFrameTask& task = taskFrameList[i];
    if (FrameNumber() < task.destFrame) {
      ++i;
      continue;
    }
    const int id = task.id;
    const bool ends = CallCallBack(task);
    if (i >= taskFrameList.size() || taskFrameList[i].id != id) {
      auto it = std::find_if(taskFrameList.begin(), taskFrameList.end(), [id](const PEFrameTask& t) { return t.id == id; });
      if (it == taskFrameList.end()) continue;
      i = static_cast<std::size_t>(it - taskFrameList.begin());
    }
    if (ends) {
      tempTidList.push_back(id);
      taskFrameList.erase(taskFrameList.begin() + static_cast<std::ptrdiff_t>(i));
    } else {
      taskFrameList[i].destFrame += taskFrameList[i].dest;
      ++i;
    }
  }
}

void TimerSystem::RecycleTid() {
  for (int id : tempTidList) eraseFirst(tidList, id);
  tempTidList.clear();
}

void TimerSystem::onFrame() {
  CheckTimeTask();
  CheckFrameTask();
  if (!tempTidList.empty()) RecycleTid();
}

}  // namespace tilefall
