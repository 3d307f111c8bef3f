#pragma once
// The engine: owns the scene, runs the frame loop and holds the clocks,
// the random generator, input, tweens and the subsystems (physics, UI,
// audio, drawing) that plug into the loop.
//
// One frame: input -> pending onStart -> fixed physics steps (component
// onPhysicsStep, then each system's physicsStep) -> onFrame -> delayed calls,
// routines, tweens -> onLateFrame -> systems' afterLateFrame -> draw ->
// end of frame (destruction, scene switch).

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "engine/core/input.hpp"
#include "engine/core/random.hpp"
#include "engine/core/ref.hpp"
#include "engine/core/scene_object.hpp"
#include "engine/core/time.hpp"
#include "engine/core/tween.hpp"

namespace eng {

struct Template;

// A part of the engine that takes part in the frame loop.
class System {
 public:
  virtual ~System() = default;
  virtual void frameBegin() {}                  // after input, before any step
  virtual void physicsStep(float /*dt*/) {}     // once per fixed step, after components
  virtual void afterLateFrame() {}              // after the late per-frame steps
  virtual void draw() {}
  virtual void frameEnd() {}                    // after end-of-frame destruction
  // The app is leaving the foreground (the window lost its focus, the phone
  // is sending it to the background, where it may be ended without notice):
  // what must survive goes to disk now.
  virtual void leavingForeground() {}
  // The app went to the background (after leavingForeground) or came back.
  virtual void awayChanged(bool /*away*/) {}
};

// Where the wall time of the frames went, summed while profiling is on (for
// benchmarks). Off, the frame loop reads no clock.
struct FrameProfile {
  std::int64_t frames = 0;
  double frameSeconds = 0;    // whole frames
  double physicsSeconds = 0;  // the systems' fixed steps: the physics world, its events included
  double systemSeconds = 0;   // the systems' other hooks: UI layout, pointers, the draw list, drawing
  // The rest of a frame is the game's own: component steps, calls, routines, tweens, destruction.
};

struct EngineConfig {
  bool headless = true;
  std::uint64_t seed = 1;
  int screenWidth = 540;
  int screenHeight = 960;
  float dpi = 160;
};

class Engine {
 public:
  explicit Engine(EngineConfig config = {});
  ~Engine();
  Engine(const Engine&) = delete;
  Engine& operator=(const Engine&) = delete;

  // The engine of this process; exactly one lives at a time.
  static Engine& current();
  static Engine* currentOrNull();

  const EngineConfig& config() const { return config_; }
  bool headless() const { return config_.headless; }

  // Objects. A new object is active and at the top level unless a parent is given.
  SceneObject& createObject(std::string name = {}, SceneObject* parent = nullptr);
  // Instantiates a template (null when the template is null).
  SceneObject* instantiate(const Template* t, SceneObject* parent = nullptr);
  SceneObject* instantiate(std::string_view templatePath, SceneObject* parent = nullptr);
  // Destruction takes effect at the end of the frame (or after `delay` seconds of game time).
  void destroy(SceneObject& o, float delay = 0);
  void destroy(Component& c);
  // Destroys at once; for teardown paths that cannot wait (never inside a step of the object itself).
  void destroyImmediate(SceneObject& o);
  // First active object with this name, in tree order; or a path "a/b/c" from the top level.
  SceneObject* find(std::string_view nameOrPath) const;
  SceneObject* findWithTag(std::string_view tag) const;
  std::size_t rootCount() const { return roots_.size(); }
  SceneObject& rootAt(std::size_t i) const { return *roots_[i]; }
  template <class T>
  T* findComponent(bool includeInactive = false) const;
  template <class T>
  void findComponents(std::vector<T*>& out, bool includeInactive = false) const;

  // Scenes ("Scenes/<name>"): the switch happens at the end of the frame; objects that
  // survive scene loads stay.
  void loadScene(std::string name);
  // Loads a scene at once (start-up and tests).
  bool loadSceneNow(const std::string& name);
  const std::string& sceneName() const { return sceneName_; }

  // The frame loop.
  void runFrame();
  void runFrames(int count);
  // Real time source for windowed runs (seconds); headless runs use fixed frames.
  void setClock(std::function<double()> clock) { clock_ = std::move(clock); }
  void quit() { quitRequested_ = true; }
  // Called by the platform layer when the app leaves the foreground; tells every system.
  void leaveForeground();
  bool quitRequested() const { return quitRequested_; }

  // The application left the screen (a phone's home key, a call) or came
  // back, as the windowed loop reports it on the main thread. Away, the loop
  // runs no frames: the systems are told they leave the foreground (and save
  // what must not be lost) and that they are away (the audio pauses), and the
  // clock is held, so the game resumes where it stood.
  void enterBackground();
  void enterForeground();
  bool inBackground() const { return inBackground_; }
  // The game cannot go on (a scene or an asset it needs is missing or broken):
  // logs why as an error and ends the run, which exits with a failure.
  void fail(std::string_view reason);
  bool failed() const { return failed_; }
  // At the end of this frame, once destroyed objects are gone, the asset
  // caches drop what nothing holds any more.
  void releaseUnusedAssets() { releaseAssets_ = true; }

  Time& time() { return time_; }
  const Time& time() const { return time_; }
  Random& random() { return random_; }
  Input& input() { return input_; }
  TweenManager& tweens() { return tweens_; }
  int screenWidth() const { return screenWidth_; }
  int screenHeight() const { return screenHeight_; }
  float screenDpi() const { return config_.dpi; }
  void setScreenSize(int w, int h) { screenWidth_ = w; screenHeight_ = h; }

  // Systems.
  template <class S, class... Args>
  S& addSystem(Args&&... args);
  template <class S>
  S* system() const;

  // Statistics of the last frame, for benchmarks and the overlay.
  std::size_t objectCount() const { return objectCount_; }
  void setProfiling(bool on) { profiling_ = on; }
  bool profiling() const { return profiling_; }
  const FrameProfile& profile() const { return profile_; }
  void resetProfile() { profile_ = {}; }

 private:
  friend class SceneObject;
  friend class Component;

  struct Invocation {
    Ref<Component> target;
    std::string method;
    double due;
  };
  struct Routine {
    Ref<Component> owner;
    RoutineId id;
    std::function<bool()> step;
  };
  struct DelayedDestroy {
    Ref<SceneObject> object;
    double due;
  };

  static void markDestroying(EngineObject& o);
  // An object moved out from under a doomed parent before the end of the frame lives on.
  void spare(SceneObject& o);
  void registerComponent(Component& c);
  void queueStart(Component& c);
  void enterScene(SceneObject& o);
  void activateTree(SceneObject& o);
  void runPhase(std::vector<Ref<Component>>& list, std::uint8_t phase);
  void runInvocations();
  void runRoutines();
  void endOfFrame();
  void destroyNow(SceneObject& o);
  void teardown(SceneObject& o);
  void retireComponent(Component& c);
  struct PendingLoad {
    Component* component;
    const nlohmann::json* fields;
    SceneObject* templateRoot;  // references resolve from the template that declared the component
  };
  SceneObject* build(const nlohmann::json& node, SceneObject* parent, SceneObject*& root,
                     std::vector<PendingLoad>& loads, int depth);
  void finishBuild(std::vector<PendingLoad>& loads);

  EngineConfig config_;
  Time time_;
  Random random_;
  Input input_;
  TweenManager tweens_;
  std::function<double()> clock_;
  double clockStart_ = -1;
  double backgroundSince_ = 0;  // clock reading when the application went away
  bool inBackground_ = false;
  int screenWidth_, screenHeight_;
  bool quitRequested_ = false;
  bool failed_ = false;
  bool releaseAssets_ = false;

  std::vector<std::unique_ptr<SceneObject>> roots_;
  std::vector<Ref<Component>> frameList_, lateList_, physicsList_, startQueue_;
  std::vector<Ref<Component>> startScratch_;
  std::vector<Ref<EngineObject>> pendingDestroy_;
  std::vector<DelayedDestroy> delayedDestroy_;
  std::vector<Invocation> invocations_;
  std::vector<Routine> routines_;
  RoutineId nextRoutine_ = 1;
  bool compactLists_ = false;
  std::string pendingScene_;
  std::string sceneName_;
  std::size_t objectCount_ = 0;
  bool profiling_ = false;
  FrameProfile profile_;

  std::vector<std::pair<std::type_index, std::unique_ptr<System>>> systems_;
};

template <class S, class... Args>
S& Engine::addSystem(Args&&... args) {
  auto s = std::make_unique<S>(std::forward<Args>(args)...);
  S& ref = *s;
  systems_.emplace_back(std::type_index(typeid(S)), std::move(s));
  return ref;
}

template <class S>
S* Engine::system() const {
  for (const auto& [type, s] : systems_)
    if (type == std::type_index(typeid(S))) return static_cast<S*>(s.get());
  return nullptr;
}

template <class T>
T* Engine::findComponent(bool includeInactive) const {
  for (const auto& r : roots_)
    if (T* t = r->getComponentInChildren<T>(includeInactive)) return t;
  return nullptr;
}

template <class T>
void Engine::findComponents(std::vector<T*>& out, bool includeInactive) const {
  for (const auto& r : roots_) r->getComponentsInChildren(out, includeInactive);
}

// Shorthands for the current engine.
inline Engine& engine() { return Engine::current(); }
inline Time& gameTime() { return Engine::current().time(); }

}  // namespace eng
