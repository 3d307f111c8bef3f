#pragma once
// Runs callbacks after a delay, once or repeatedly, on game time, real time
// or rendered frames. Every task has an id (returned when it is added) by
// which it can be replaced or deleted.

#include <cstdint>
#include <mutex>
#include <vector>

#include "engine/core/small_function.hpp"
#include "game/core/mono_singleton.hpp"

namespace tilefall {

enum class PETimeMeasure { Millisecond = 0, Second = 1, Minute = 2, Hour = 3, Day = 4 };

// Held inside the task up to a few references' worth of captures: tasks are
// scheduled on every frame (the AI's teleports) and must not allocate.
using TimerCallback = eng::SmallFunction<void()>;

struct PETimeTask {
  int id;
  double destTime;  // ms on the task's clock; double so long sessions keep millisecond precision
  double dest;      // period in ms
  TimerCallback callBack;
  int count;  // runs left; 0 = without end
  bool isRealtime;
  PETimeTask(int id_, TimerCallback cb, double dest_, double destTime_, int count_, bool realtime)
      : id(id_), destTime(destTime_), dest(dest_), callBack(std::move(cb)), count(count_), isRealtime(realtime) {}
};

struct PEFrameTask {
  int id;
  std::int64_t destFrame;
  int dest;
  TimerCallback callBack;
  int count;
  PEFrameTask(int id_, TimerCallback cb, int dest_, std::int64_t destFrame_, int count_)
      : id(id_), destFrame(destFrame_), dest(dest_), callBack(std::move(cb)), count(count_) {}
};

class TimerSystem : public MonoSingleton<TimerSystem> {
 public:
  int AddTimeTask(TimerCallback callback, float delay, int count = 1, bool isRealtime = false,
                  PETimeMeasure timeUnit = PETimeMeasure::Second);
  bool ReplaceTimeTask(int tid, TimerCallback callback, float delay, int count = 1, bool isRealtime = false,
                       PETimeMeasure timeUnit = PETimeMeasure::Second);
  bool DeleteTimeTask(int tid);
  int AddFrameTask(TimerCallback callback, int delay, int count = 1, PETimeMeasure timeUnit = PETimeMeasure::Second);
  bool ReplaceFrameTask(int tid, TimerCallback callback, int delay, int count = 1,
                        PETimeMeasure timeUnit = PETimeMeasure::Second);
  bool DeleteFrameTask(int tid);

  void onFrame() override;

  // For tests of the id rules: the last id handed out.
  void SetLastIdForTest(int last) { tid = last; }
  std::size_t TaskCount() const {
    return taskTimeList.size() + tempTaskTimeList.size() + taskFrameList.size() + tempTaskFrameList.size();
  }

 private:
  static double TimeUnitConvert(float delay, PETimeMeasure unit);
  double Clock(bool realtime) const;
  std::int64_t FrameNumber() const;
  int GetTid();
  template <class Task>
  bool IsContainsAndDel(std::vector<Task>& list, int id);
  template <class Task>
  bool Replace(std::vector<Task>& list, Task& fresh);
  static void CallCallBack(const TimerCallback& cb);
  template <class Task, class IsDue, class Advance>
  void Walk(std::vector<Task>& list, IsDue isDue, Advance advance);
  void CheckTimeTask();
  void CheckFrameTask();
  void RecycleTid();

  // The walk in progress. Callbacks may delete or replace tasks of the list
  // being walked; these keep the walk on the right task.
  const void* walkList_ = nullptr;
  std::size_t walkIndex_ = 0;
  bool walkCurrentGone_ = false;
  bool walkCurrentReplaced_ = false;

  static std::mutex obj;
  int tid = 0;
  std::vector<int> tidList;
  std::vector<int> tempTidList;
  std::vector<PETimeTask> taskTimeList, tempTaskTimeList;
  std::vector<PEFrameTask> taskFrameList, tempTaskFrameList;
};

}  // namespace tilefall
