/*
 * Runs timed changes of values: the manager holds the items, and a Tween is a light handle that
 * finds its item by id. Each update spends the delay, calls begin once to fetch the start value,
 * then feeds eased progress to apply. Items end by running out, by being killed or by losing their
 * target; they are first marked dead and erased later, so callbacks can add or kill tweens while a
 * loop is running.
 */
#include "engine/core/tween.hpp"

#include <algorithm>
#include <cmath>

#include "engine/core/scene_object.hpp"

namespace eng {

// Input is held to 0..1, but the output may leave that range: OutBack at 0.5 gives about 1.088,
// and InBack dips below 0 early on.
float evaluateEase(Ease e, float t) {
  t = clamp01(t);
  switch (e) {
    case Ease::Linear: return t;
    case Ease::InQuad: return t * t;
    case Ease::OutQuad: return t * (2 - t);
    case Ease::InOutQuad: return t < 0.5f ? 2 * t * t : -1 + (4 - 2 * t) * t;
    case Ease::InCubic: return t * t * t;
    case Ease::OutCubic: { const float u = t - 1; return u * u * u + 1; }
    case Ease::InOutCubic: return t < 0.5f ? 4 * t * t * t : (t - 1) * (2 * t - 2) * (2 * t - 2) + 1;
    case Ease::InSine: return 1 - std::cos(t * kPi / 2);
    case Ease::OutSine: return std::sin(t * kPi / 2);
    case Ease::InOutSine: return -(std::cos(kPi * t) - 1) / 2;
    case Ease::OutBack: { const float c1 = 1.70158f, c3 = c1 + 1, u = t - 1; return 1 + c3 * u * u * u + c1 * u * u; }
    case Ease::InBack: { const float c1 = 1.70158f, c3 = c1 + 1; return c3 * t * t * t - c1 * t * t; }
    // Four arcs of one parabola, each shifted to its own lowest point. The first reaches 1 at t =
    // 1/2.75; the second sinks to 0.75 at 1.5/2.75 and climbs back; the last ends at 0.015625 +
    // 0.984375 = 1.
    case Ease::OutBounce: {
      const float n1 = 7.5625f, d1 = 2.75f;
      if (t < 1 / d1) return n1 * t * t;
      if (t < 2 / d1) { t -= 1.5f / d1; return n1 * t * t + 0.75f; }
      if (t < 2.5f / d1) { t -= 2.25f / d1; return n1 * t * t + 0.9375f; }
      t -= 2.625f / d1;
      return n1 * t * t + 0.984375f;
    }
  }
  return t;
}

// ---- handle ----

bool Tween::alive() const { return manager_ && manager_->find(id_) != nullptr; }
// The setters look the item up afresh on each call, because items_ may move its storage. Once the
// tween has ended they do nothing, and chaining still works.
Tween& Tween::setDelay(float s) {
  if (manager_) if (auto* it = manager_->find(id_)) it->delay = s;
  return *this;
}
Tween& Tween::setEase(Ease e) {
  if (manager_) if (auto* it = manager_->find(id_)) it->ease = e;
  return *this;
}
// A count of 0 is taken as 1; a negative count repeats until the tween is killed.
Tween& Tween::setLoops(int count, LoopType type) {
  if (manager_) if (auto* it = manager_->find(id_)) { it->loops = count == 0 ? 1 : count; it->loopType = type; }
  return *this;
}
Tween& Tween::setRealTime(bool on) {
  if (manager_) if (auto* it = manager_->find(id_)) it->realTime = on;
  return *this;
}
Tween& Tween::onComplete(std::function<void()> f) {
  if (manager_) if (auto* it = manager_->find(id_)) it->onComplete = std::move(f);
  return *this;
}
Tween& Tween::onKill(std::function<void()> f) {
  if (manager_) if (auto* it = manager_->find(id_)) it->onKill = std::move(f);
  return *this;
}
void Tween::pause() {
  if (manager_) if (auto* it = manager_->find(id_)) it->paused = true;
}
void Tween::play() {
  if (manager_) if (auto* it = manager_->find(id_)) it->paused = false;
}
bool Tween::paused() const {
  const auto* it = manager_ ? static_cast<const TweenManager*>(manager_)->find(id_) : nullptr;
  return it && it->paused;
}
void Tween::kill(bool complete) {
  if (manager_) if (auto* it = manager_->find(id_)) manager_->finish(*it, complete);
}

// ---- manager ----

TweenManager::Item* TweenManager::find(std::uint32_t id) {
  for (auto& it : items_)
    if (it.id == id && !it.dead) return &it;
  return nullptr;
}
const TweenManager::Item* TweenManager::find(std::uint32_t id) const {
  for (const auto& it : items_)
    if (it.id == id && !it.dead) return &it;
  return nullptr;
}

Tween TweenManager::add(EngineObject* target, std::function<void()> begin, std::function<void(float)> apply,
                        float duration) {
  Item it;
  it.id = nextId_++;
  it.target.reset(target);
  // Tells a tween made without a target from one whose target has since gone; both hold null.
  it.hasTarget = target != nullptr;
  it.begin = std::move(begin);
  it.apply = std::move(apply);
  it.duration = std::max(0.0f, duration);
  items_.push_back(std::move(it));
  ++live_;
  return Tween(this, items_.back().id);
}

// The item is marked dead before the callbacks run, so a kill of the same tween from inside one
// has no effect. Completing a tween that never started calls begin first, since apply needs a
// start value. onKill runs in every case, onComplete only when completing with the target still
// there.
void TweenManager::finish(Item& it, bool complete) {
  if (it.dead) return;
  const std::uint32_t id = it.id;
  it.dead = true;
  --live_;
  auto onComplete = std::move(it.onComplete);
  auto onKill = std::move(it.onKill);
  auto apply = std::move(it.apply);
  const bool targetOk = !it.hasTarget || it.target.get();
  if (complete && targetOk) {
    if (!it.started && it.begin) it.begin();
    // The end value of the last cycle: a back-and-forth with an even count ends at the start.
    const bool atStart = it.loopType == LoopType::Yoyo && it.loops > 0 && it.loops % 2 == 0;
    if (apply) apply(evaluateEase(it.ease, atStart ? 0.0f : 1.0f));
    if (onComplete) onComplete();
  }
  (void)id;
  if (onKill) onKill();
}

void TweenManager::update(float gameDelta, float realDelta) {
  // The count is fixed up front, so tweens added by callbacks wait for the next update.
  const std::size_t n = items_.size();
  for (std::size_t i = 0; i < n; ++i) {
    if (items_[i].dead || items_[i].paused) continue;
    if (items_[i].hasTarget && !items_[i].target.get()) {
      finish(items_[i], false);
      continue;
    }
    float dt = items_[i].realTime ? realDelta : gameDelta;
    if (items_[i].delay > 0) {
      items_[i].delay -= dt;
      if (items_[i].delay > 0) continue;
      // Time beyond the delay goes to the tween: delay 0.1 with a step of 0.25 leaves 0.15 to
      // play.
      dt = -items_[i].delay;
      items_[i].delay = 0;
    }
    if (!items_[i].started) {
      items_[i].started = true;
      if (items_[i].begin) items_[i].begin();
    }
    // Bound only after begin has run, as begin may add tweens and move the storage.
    Item& it = items_[i];
    it.elapsed += dt;
    bool done = false;
    // Uses up whole cycles, then applies once. With duration 1, three Yoyo loops and elapsed 2.5,
    // two passes bring loopsDone to 2 and elapsed to 0.5, and the third applies progress 0.5 going
    // forward.
    while (!done) {
      const float d = it.duration;
      const bool cycleOver = it.elapsed >= d;
      const float raw = d <= 0 ? 1.0f : std::min(it.elapsed / d, 1.0f);
      const bool reversed = it.loopType == LoopType::Yoyo && (it.loopsDone % 2 == 1);
      const float p = reversed ? 1.0f - raw : raw;
      if (!cycleOver) {
        it.apply(evaluateEase(it.ease, p));
        break;
      }
      ++it.loopsDone;
      if (it.loops >= 0 && it.loopsDone >= it.loops) {
        it.apply(evaluateEase(it.ease, p));
        done = true;
        break;
      }
      it.elapsed = d <= 0 ? 0 : it.elapsed - d;
      if (d <= 0) {  // an endless zero-length loop would spin; take one cycle per frame
        it.apply(evaluateEase(it.ease, p));
        break;
      }
    }
    // The item is indexed anew because apply may have added tweens.
    if (done) {
      // finish() must not re-apply: the final value is already set.
      Item& again = items_[i];
      again.dead = true;
      --live_;
      auto onComplete = std::move(again.onComplete);
      auto onKill = std::move(again.onKill);
      if (onComplete) onComplete();
      if (onKill) onKill();
    }
  }
  // Drop finished tweens; callbacks above may have appended new ones.
  std::erase_if(items_, [](const Item& it) { return it.dead; });
}

// Tweens made without a target are never matched. The size is read on each pass, so tweens that a
// callback adds for this target are ended as well.
int TweenManager::killAll(const EngineObject* target, bool complete) {
  int n = 0;
  for (std::size_t i = 0; i < items_.size(); ++i)
    if (!items_[i].dead && items_[i].hasTarget && items_[i].target.get() == target) {
      finish(items_[i], complete);
      ++n;
    }
  return n;
}

void TweenManager::killEverything() {
  for (std::size_t i = 0; i < items_.size(); ++i) finish(items_[i], false);
  items_.clear();
}

// The closures hold a plain reference to the object. Passing it as the target too is what makes
// update drop the tween before calling them once the object is gone.
Tween TweenManager::move(SceneObject& o, Vec3 to, float d) {
  return this->to<Vec3>(&o, [&o] { return o.position(); }, [&o](Vec3 v) { o.setPosition(v); }, to, d);
}
Tween TweenManager::localMove(SceneObject& o, Vec3 to, float d) {
  return this->to<Vec3>(&o, [&o] { return o.localPosition(); }, [&o](Vec3 v) { o.setLocalPosition(v); }, to, d);
}
namespace {
float& axisOf(Vec3& v, int a) { return a == 0 ? v.x : (a == 1 ? v.y : v.z); }
}  // namespace
Tween TweenManager::moveAxis(SceneObject& o, int axis, float to, float d) {
  // The position is read again at each step and one axis replaced, so tweens on different axes can
  // run together.
  return this->to<float>(
      &o, [&o, axis] { Vec3 p = o.position(); return axisOf(p, axis); },
      [&o, axis](float v) { Vec3 p = o.position(); axisOf(p, axis) = v; o.setPosition(p); }, to, d);
}
Tween TweenManager::localMoveAxis(SceneObject& o, int axis, float to, float d) {
  return this->to<float>(
      &o, [&o, axis] { Vec3 p = o.localPosition(); return axisOf(p, axis); },
      [&o, axis](float v) { Vec3 p = o.localPosition(); axisOf(p, axis) = v; o.setLocalPosition(p); }, to, d);
}
Tween TweenManager::rotate(SceneObject& o, Vec3 eulerTo, float d) {
  // Shared by both closures: begin stores the rotation found once the delay is over, apply reads
  // it.
  auto from = std::make_shared<Quat>();
  const Quat end = Quat::euler(eulerTo);
  return add(&o, [from, &o] { *from = o.rotation(); }, [from, end, &o](float t) { o.setRotation(slerp(*from, end, t)); }, d);
}
Tween TweenManager::localRotate(SceneObject& o, Vec3 eulerTo, float d) {
  // Euler lerp, so that turns beyond 180 degrees (a full spin) go the long way as asked.
  auto from = std::make_shared<Vec3>();
  return add(&o, [from, &o] { *from = o.localEulerAngles(); },
             [from, eulerTo, &o](float t) { o.setLocalEulerAngles(lerp(*from, eulerTo, t)); }, d);
}
Tween TweenManager::scale(SceneObject& o, Vec3 to, float d) {
  return this->to<Vec3>(&o, [&o] { return o.localScale(); }, [&o](Vec3 v) { o.setLocalScale(v); }, to, d);
}
Tween TweenManager::color(EngineObject* target, std::function<Color()> get, std::function<void(Color)> set, Color to,
                          float d) {
  return this->to<Color>(target, std::move(get), std::move(set), to, d);
}
// The start is given, not read from anything; with a null target the tween is tied to no object's
// life.
Tween TweenManager::value(EngineObject* target, float from, float to, float d, std::function<void(float)> set) {
  return this->to<float>(target, [from] { return from; }, std::move(set), to, d);
}

}  // namespace eng
