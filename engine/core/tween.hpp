#pragma once
// Tweens: values driven from a start to an end over a duration. A tween
// reads its start value when it starts (after its delay), runs on game time
// unless told real time, and dies with its target object.

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "engine/core/math.hpp"
#include "engine/core/ref.hpp"

namespace eng {

class SceneObject;

enum class Ease { Linear, InQuad, OutQuad, InOutQuad, InCubic, OutCubic, InOutCubic, InSine, OutSine, InOutSine, OutBack, InBack, OutBounce };
enum class LoopType { Restart, Yoyo };

float evaluateEase(Ease ease, float t);

class TweenManager;

// A handle to a tween; stays safe to use after the tween has finished.
class Tween {
 public:
  Tween() = default;
  bool alive() const;
  Tween& setDelay(float seconds);
  Tween& setEase(Ease ease);
  // count: total number of cycles; -1 loops forever.
  Tween& setLoops(int count, LoopType type = LoopType::Restart);
  Tween& setRealTime(bool on = true);
  Tween& onComplete(std::function<void()> f);
  Tween& onKill(std::function<void()> f);
  void pause();
  void play();
  bool paused() const;
  // Stops the tween; with complete, jumps to the end first and runs onComplete.
  void kill(bool complete = false);
  std::uint32_t id() const { return id_; }

 private:
  friend class TweenManager;
  Tween(TweenManager* m, std::uint32_t id) : manager_(m), id_(id) {}
  TweenManager* manager_ = nullptr;
  std::uint32_t id_ = 0;
};

class TweenManager {
 public:
  // Generic tween: `start` reads the start value when the tween starts,
  // `apply(from, t)` writes the value for eased progress t in [0, 1].
  template <class V>
  Tween to(EngineObject* target, std::function<V()> start, std::function<void(V)> set, V end, float duration);

  Tween move(SceneObject& o, Vec3 to, float duration);
  Tween localMove(SceneObject& o, Vec3 to, float duration);
  Tween moveAxis(SceneObject& o, int axis, float to, float duration);  // axis 0..2, world
  Tween localMoveAxis(SceneObject& o, int axis, float to, float duration);
  Tween rotate(SceneObject& o, Vec3 eulerTo, float duration);  // world rotation
  Tween localRotate(SceneObject& o, Vec3 eulerTo, float duration);
  Tween scale(SceneObject& o, Vec3 to, float duration);
  Tween color(EngineObject* target, std::function<Color()> get, std::function<void(Color)> set, Color to, float d);
  Tween value(EngineObject* target, float from, float to, float duration, std::function<void(float)> set);

  // Kills every tween of the target (objects pass themselves).
  int killAll(const EngineObject* target, bool complete = false);
  void killEverything();
  // Advances all tweens; the frame loop calls this.
  void update(float gameDelta, float realDelta);
  std::size_t count() const { return live_; }

 private:
  friend class Tween;
  struct Item {
    std::uint32_t id = 0;
    Ref<EngineObject> target;
    bool hasTarget = false;
    std::function<void()> begin;        // captures the start value
    std::function<void(float)> apply;   // eased progress
    float duration = 0, delay = 0, elapsed = 0;
    Ease ease = Ease::OutQuad;
    int loops = 1, loopsDone = 0;
    LoopType loopType = LoopType::Restart;
    bool realTime = false, paused = false, started = false, dead = false;
    std::function<void()> onComplete, onKill;
  };
  Tween add(EngineObject* target, std::function<void()> begin, std::function<void(float)> apply, float duration);
  Item* find(std::uint32_t id);
  const Item* find(std::uint32_t id) const;
  void finish(Item& it, bool complete);
  std::vector<Item> items_;
  std::uint32_t nextId_ = 1;
  std::size_t live_ = 0;
};

template <class V>
Tween TweenManager::to(EngineObject* target, std::function<V()> start, std::function<void(V)> set, V end,
                       float duration) {
  auto from = std::make_shared<V>();
  return add(
      target, [from, start] { *from = start(); },
      [from, set, end](float t) { set(lerp(*from, end, t)); }, duration);
}

}  // namespace eng
