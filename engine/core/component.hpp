#pragma once
// Components: behaviour attached to a scene object. The engine calls the
// lifecycle hooks below; a component overrides only those it needs, and the
// engine calls a per-step hook only on types that override it.
//
// Lifecycle: onCreate (once, the first time the object is active), onEnable /
// onDisable (each time the component becomes active and enabled, or stops
// being so), onStart (once, at the start of the first frame after creation,
// before any step), then every frame onPhysicsStep (per fixed step), onFrame,
// onLateFrame; onDestroy when destroyed at the end of a frame.

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "engine/core/ref.hpp"

namespace eng {

class SceneObject;
class Engine;
class FieldReader;
class Collider;
struct Collision;

using RoutineId = std::uint32_t;

class Component : public EngineObject {
 public:
  Component() = default;
  ~Component() override = default;

  SceneObject& sceneObject() const { return *owner_; }
  Engine& engine() const;

  bool enabled() const { return enabled_; }
  void setEnabled(bool on);
  bool isActiveAndEnabled() const;

  virtual void onCreate() {}
  virtual void onEnable() {}
  virtual void onDisable() {}
  virtual void onStart() {}
  virtual void onFrame() {}
  virtual void onLateFrame() {}
  virtual void onPhysicsStep() {}
  virtual void onDestroy() {}

  // A call by method name (notifications and delayed calls). Returns whether
  // this component has a method of that name.
  virtual bool onNamedCall(std::string_view /*method*/) { return false; }

  // Physics events, dispatched on the main thread after a step.
  virtual void onTriggerEnter(Collider& /*other*/) {}
  virtual void onCollisionEnter(const Collision& /*contact*/) {}

  // Reads the component's fields from a template; runs before onCreate.
  virtual void load(const FieldReader& /*fields*/) {}

  // Delayed call by name on game time; runs even if the object is inactive by then.
  void invoke(std::string method, float delaySeconds);
  void cancelInvoke(std::string_view method);
  void cancelInvokes();
  bool isInvoking(std::string_view method) const;

  // A waiting routine: `step` runs once per frame (after the per-frame steps)
  // until it returns false. It stops when the object goes inactive or is destroyed.
  RoutineId startRoutine(std::function<bool()> step);
  void stopRoutine(RoutineId id);
  void stopRoutines();

  template <class T>
  T* getComponent() const;

  bool created() const { return created_; }
  bool started() const { return started_; }

 private:
  friend class SceneObject;
  friend class Engine;
  SceneObject* owner_ = nullptr;
  std::uint8_t phases_ = 0;
  bool enabled_ = true;
  bool created_ = false;
  bool started_ = false;
  bool live_ = false;  // onEnable ran without a matching onDisable
  bool startQueued_ = false;
};

// Which per-step hooks a component type overrides; decided at compile time.
namespace phase {
inline constexpr std::uint8_t kFrame = 1, kLateFrame = 2, kPhysics = 4;
}

template <class T>
constexpr std::uint8_t phasesOf() {
  std::uint8_t m = 0;
  if constexpr (!std::is_same_v<decltype(&T::onFrame), void (Component::*)()>) m |= phase::kFrame;
  if constexpr (!std::is_same_v<decltype(&T::onLateFrame), void (Component::*)()>) m |= phase::kLateFrame;
  if constexpr (!std::is_same_v<decltype(&T::onPhysicsStep), void (Component::*)()>) m |= phase::kPhysics;
  return m;
}

}  // namespace eng
