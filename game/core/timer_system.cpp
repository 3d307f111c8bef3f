/*
 * Schedules callbacks by clock time or frame number and runs the due ones once per frame. New
 * tasks wait in the temp lists, and each check moves them into its main list before walking it, so
 * a callback never grows the list being walked. Walk shares its position and flags with the delete
 * and replace helpers, which lets a callback change any task, its own included. Ids of finished
 * tasks stay reserved until both walks are over.
 */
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

// Gives milliseconds, so 1.5 with Minute becomes 90000. Milliseconds fall through to the default
// unchanged.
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

// Searches upward from the last id and skips those still in tidList. The wrap to 0 comes before
// the increment could overflow. The caller must add the id to tidList itself.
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
  // The delay is both the first wait and the period: 2 seconds at clock 5000 gives a period of
  // 2000 and a due time of 7000.
  const double due = ms + Clock(isRealtime);
  const int id = GetTid();
  tidList.push_back(id);
  tempTaskTimeList.emplace_back(id, std::move(callback), ms, due, count, isRealtime);
  return id;
}

// Keeps the id but restarts the wait from now, with a new callback and count.
bool TimerSystem::ReplaceTimeTask(int id, TimerCallback callback, float delay, int count, bool isRealtime,
                                  PETimeMeasure timeUnit) {
  const double ms = TimeUnitConvert(delay, timeUnit);
  PETimeTask fresh(id, std::move(callback), ms, ms + Clock(isRealtime), count, isRealtime);
  // Replace moves from `fresh` only when it finds the id, so the second attempt still has a whole
  // task to store.
  if (Replace(taskTimeList, fresh) || Replace(tempTaskTimeList, fresh)) return true;
  eng::log::info("替换计时任务" + std::to_string(id) + "失败，找不到这个ID的计时任务");
  return false;
}

template <class Task>
bool TimerSystem::IsContainsAndDel(std::vector<Task>& list, int id) {
  auto it = std::find_if(list.begin(), list.end(), [id](const Task& t) { return t.id == id; });
  if (it == list.end()) return false;
  // Keeps walkIndex_ on the running task. With the walk at 3, deleting entry 1 shifts that task to
  // 2; deleting entry 3 itself sets the flag instead. Later entries need no correction.
  if (walkList_ == &list) {
    const auto at = static_cast<std::size_t>(it - list.begin());
    if (at < walkIndex_) --walkIndex_;
    else if (at == walkIndex_) walkCurrentGone_ = true;
  }
  list.erase(it);
  eraseFirst(tidList, id);
  return true;
}

template <class Task>
bool TimerSystem::Replace(std::vector<Task>& list, Task& fresh) {
  auto it = std::find_if(list.begin(), list.end(), [&fresh](const Task& t) { return t.id == fresh.id; });
  if (it == list.end()) return false;
  // Tells Walk to leave the new callback, count and due value alone.
  if (walkList_ == &list && static_cast<std::size_t>(it - list.begin()) == walkIndex_) walkCurrentReplaced_ = true;
  *it = std::move(fresh);
  return true;
}

bool TimerSystem::DeleteTimeTask(int id) {
  return IsContainsAndDel(taskTimeList, id) || IsContainsAndDel(tempTaskTimeList, id);
}

int TimerSystem::AddFrameTask(TimerCallback callback, int delay, int count, PETimeMeasure) {
  const int id = GetTid();
  tidList.push_back(id);
  // Here the delay counts frames: 3 added on frame 100 is first due on frame 103.
  tempTaskFrameList.emplace_back(id, std::move(callback), delay, FrameNumber() + delay, count);
  return id;
}

bool TimerSystem::ReplaceFrameTask(int id, TimerCallback callback, int delay, int count, PETimeMeasure) {
  PEFrameTask fresh(id, std::move(callback), delay, FrameNumber() + delay, count);
  if (Replace(taskFrameList, fresh) || Replace(tempTaskFrameList, fresh)) return true;
  eng::log::info("替换计时任务" + std::to_string(id) + "失败，找不到这个ID的计时任务");
  return false;
}

bool TimerSystem::DeleteFrameTask(int id) {
  if (IsContainsAndDel(taskFrameList, id) || IsContainsAndDel(tempTaskFrameList, id)) return true;
  eng::log::info("删除计帧任务" + std::to_string(id) + "失败，找不到这个ID的计帧任务");
  return false;
}

// Exceptions stop here, so Walk can finish its bookkeeping and the other tasks still run. A run
// that threw still counts as a run.
void TimerSystem::CallCallBack(const TimerCallback& cb) {
  try {
    cb();
  } catch (const std::exception& e) {
    eng::log::info(std::string("调用定时任务回调出错...:") + e.what());
  } catch (...) {
    eng::log::info("调用定时任务回调出错...:unknown error");
  }
}

template <class Task, class IsDue, class Advance>
void TimerSystem::Walk(std::vector<Task>& list, IsDue isDue, Advance advance) {
  for (walkIndex_ = 0; walkIndex_ < list.size();) {
    Task& task = list[walkIndex_];
    if (!isDue(task)) {
      ++walkIndex_;
      continue;
    }
    // Stays true for an empty callback, so such a task is dropped when due instead of being logged
    // every frame.
    bool ends = true;
    if (!task.callBack) {
      eng::log::info("定时任务的回调为空");
    } else {
      walkList_ = &list;
      walkCurrentGone_ = walkCurrentReplaced_ = false;
      // The callback runs moved out of its task (a copy would allocate on every
      // call), as it may replace or delete its own task; it goes back below
      // when the task is still there and still the same.
      TimerCallback ranCallback = std::move(task.callBack);
      CallCallBack(ranCallback);  // `task` may be gone after this
      walkList_ = nullptr;
      if (walkCurrentGone_) continue;  // deleted by its callback: the next task is at this index now
      if (walkCurrentReplaced_) {      // a fresh task with its own due value and count
        // The replacement waits for a later pass, even if it is already due.
        ++walkIndex_;
        continue;
      }
      // Looked up again because deletions made by the callback may have shifted the task.
      Task& ran = list[walkIndex_];
      ran.callBack = std::move(ranCallback);
      // A count of 3 goes to 2, then 1, and the task ends after its third run. A count of 0 is
      // never lowered, so it repeats without end.
      ends = ran.count == 1;
      if (!ends && ran.count != 0) --ran.count;
    }
    if (ends) {
      tempTidList.push_back(list[walkIndex_].id);
      // The next task slides into this index, so the index must not advance.
      list.erase(list.begin() + static_cast<std::ptrdiff_t>(walkIndex_));
    } else {
      advance(list[walkIndex_]);
      ++walkIndex_;
    }
  }
}

void TimerSystem::CheckTimeTask() {
  for (auto& t : tempTaskTimeList) taskTimeList.push_back(std::move(t));
  tempTaskTimeList.clear();
  // The next due time builds on the previous one, not on the current clock, so late frames cause
  // no drift. A task due at 1000 with period 500, first checked at 2200, runs once now and then on
  // the following frames for 1500 and 2000.
  Walk(
      taskTimeList, [this](const PETimeTask& t) { return t.destTime <= Clock(t.isRealtime); },
      [](PETimeTask& t) { t.destTime += t.dest; });
}

void TimerSystem::CheckFrameTask() {
  for (auto& t : tempTaskFrameList) taskFrameList.push_back(std::move(t));
  tempTaskFrameList.clear();
  Walk(
      taskFrameList, [this](const PEFrameTask& t) { return FrameNumber() >= t.destFrame; },
      [](PEFrameTask& t) { t.destFrame += t.dest; });
}

void TimerSystem::RecycleTid() {
  for (int id : tempTidList) eraseFirst(tidList, id);
  tempTidList.clear();
}

// A frame task added by a time callback is picked up in this same frame, while a time task added
// there waits for the next one.
void TimerSystem::onFrame() {
  CheckTimeTask();
  CheckFrameTask();
  if (!tempTidList.empty()) RecycleTid();
}

}  // namespace tilefall
