#pragma once
// The archive's saves seen from the main thread: reports the writer's
// outcomes each frame, tells the player once per fault that progress cannot
// be saved (a small label that does not block play), and waits for pending
// saves when the app leaves the foreground or the engine ends.

#include "engine/core/engine.hpp"

namespace tilefall {

class SaveWatch : public eng::System {
 public:
  static constexpr const char* kNotice = "progress cannot be saved";
  static constexpr double kNoticeSeconds = 4;  // real time

  explicit SaveWatch(eng::Engine& engine) : engine_(engine) {}
  ~SaveWatch() override;

  // Adds the watch to the engine unless it has one.
  static SaveWatch& Ensure(eng::Engine& engine);

  void afterLateFrame() override;
  void leavingForeground() override;

  bool noticeShown() const;

 private:
  eng::Engine& engine_;
  int faultsTold_ = 0;
  double noticeUntil_ = -1;
};

}  // namespace tilefall
