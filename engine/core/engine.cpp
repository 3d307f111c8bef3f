/*
 * Holds the tree of scene objects and drives it one frame at a time. runFrame() advances the
 * clocks, starts new components, runs the fixed steps, the frame hooks, delayed calls, routines
 * and tweens, then the late hooks and drawing. endOfFrame() carries out what was only requested
 * meanwhile, destruction first and a scene change last. Templates pass through build(),
 * finishBuild() and enterScene() in that order, so fields are read before hooks run. Hooks may
 * create or destroy objects while a loop runs, so the passes walk by index and hold Refs that can
 * read null.
 */
#include "engine/core/engine.hpp"

#include <algorithm>
#include <chrono>

#include "engine/core/asset_cache.hpp"
#include "engine/core/context.hpp"
#include "engine/core/fields.hpp"
#include "engine/core/layers.hpp"
#include "engine/core/log.hpp"
#include "engine/core/resources.hpp"
#include "engine/core/template.hpp"

namespace eng {

void registerEngineComponents();  // builtin_components.cpp

namespace {
constexpr int kMaxPhysicsStepsPerFrame = 8;
// Counts nested templates and child levels together, from 0, so a template that includes itself
// ends at depth 17 instead of recursing forever.
constexpr int kMaxTemplateDepth = 16;

// Adds the wall time of its scope to a sum; reads no clock when off.
class ScopeTimer {
 public:
  ScopeTimer(bool on, double& sum) : sum_(on ? &sum : nullptr) {
    if (sum_) start_ = std::chrono::steady_clock::now();
  }
  ~ScopeTimer() {
    if (sum_) sum_[0] += std::chrono::duration<double>(std::chrono::steady_clock::now() - start_).count();
  }
  ScopeTimer(const ScopeTimer&) = delete;
  ScopeTimer& operator=(const ScopeTimer&) = delete;

 private:
  double* sum_;
  std::chrono::steady_clock::time_point start_;
};

Vec3 readVec3(const nlohmann::json& node, const char* key, Vec3 fallback) {
  auto it = node.find(key);
  if (it == node.end() || !it->is_array() || it->size() != 3) return fallback;
  for (const auto& e : *it)
    if (!e.is_number()) return fallback;
  return {(*it)[0].get<float>(), (*it)[1].get<float>(), (*it)[2].get<float>()};
}
}  // namespace

Engine::Engine(EngineConfig config)
    : config_(config), random_(config.seed), screenWidth_(config.screenWidth), screenHeight_(config.screenHeight) {
  Engine*& running = context().engine;
  if (running) log::error("a second engine was created while one is alive");
  running = this;
  static bool registered = false;
  if (!registered) {
    registered = true;
    registerEngineComponents();
  }
}

Engine::~Engine() {
  // Objects first: their components detach from the systems, which go last.
  while (!roots_.empty()) {
    teardown(*roots_.back());
    roots_.pop_back();
  }
  tweens_.killEverything();
  invocations_.clear();
  routines_.clear();
  systems_.clear();
  if (context().engine == this) context().engine = nullptr;
}

Engine& Engine::current() { return *context().engine; }
Engine* Engine::currentOrNull() { return context().engine; }

// ---------------------------------------------------------------- objects

SceneObject& Engine::createObject(std::string name, SceneObject* parent) {
  std::unique_ptr<SceneObject> o(new SceneObject(*this));
  SceneObject& ref = *o;
  o->name_ = std::move(name);
  o->parent_ = parent;
  o->inScene_ = true;
  (parent ? parent->children_ : roots_).push_back(std::move(o));
  ref.activeInHierarchy_ = parent ? parent->activeInHierarchy_ : true;
  ref.noteStructureChange();
  ++objectCount_;
  return ref;
}

// phases_ is a bit mask, so a component can join several lists: 5 (kFrame | kPhysics) puts it in
// frameList_ and physicsList_. The entries are Refs, which endOfFrame() drops once they read null.
void Engine::registerComponent(Component& c) {
  if (c.phases_ & phase::kFrame) frameList_.emplace_back(&c);
  if (c.phases_ & phase::kLateFrame) lateList_.emplace_back(&c);
  if (c.phases_ & phase::kPhysics) physicsList_.emplace_back(&c);
}

// startQueued_ keeps a component that is switched off and on before its first frame from being
// queued twice. runFrame() clears it, so one skipped while disabled can be queued again.
void Engine::queueStart(Component& c) {
  if (c.started_ || c.startQueued_) return;
  c.startQueued_ = true;
  startQueue_.emplace_back(&c);
}

namespace {
void markSubtree(SceneObject& o, const std::function<void(EngineObject&)>& mark) {
  mark(o);
  for (const auto& c : o.components()) mark(*c);
  for (std::size_t i = 0; i < o.childCount(); ++i) markSubtree(o.child(i), mark);
}
}  // namespace

void Engine::markDestroying(EngineObject& o) { o.markDestroying(); }

// Takes the destroy mark back from a subtree. An object or component with its own entry in
// pendingDestroy_ stays marked, and for an object the recursion stops there, so its children keep
// their marks as well.
void Engine::spare(SceneObject& o) {
  auto pending = [this](const EngineObject& e) {
    return std::any_of(pendingDestroy_.begin(), pendingDestroy_.end(),
                       [&e](const Ref<EngineObject>& r) { return r.get() == &e; });
  };
  if (pending(o)) return;  // destroyed itself, not only through its old parent
  o.clearDestroying();
  o.noteStructureChange();
  for (const auto& c : o.components_)
    if (!pending(*c)) c->clearDestroying();
  for (const auto& ch : o.children_) spare(*ch);
}

// Only marks and lists; hooks and freeing wait for endOfFrame(). A positive delay counts in game
// time: asked for at 10 with a delay of 2, it is due in the first frame whose time_.time reaches
// 12, so a timeScale of 0 holds it back.
void Engine::destroy(SceneObject& o, float delay) {
  if (delay > 0) {
    if (!o.isBeingDestroyed()) delayedDestroy_.push_back({Ref<SceneObject>(&o), time_.time + delay});
    return;
  }
  // Listed even when already marked through a parent, so that moving it out
  // from under that parent does not spare it (see spare).
  if (!o.isBeingDestroyed()) {
    markSubtree(o, &Engine::markDestroying);
    o.noteStructureChange();
  }
  pendingDestroy_.emplace_back(&o);
}

void Engine::destroy(Component& c) {
  markDestroying(c);
  if (c.owner_) c.owner_->noteStructureChange();
  pendingDestroy_.emplace_back(&c);
}

// Runs the hooks and frees the object before returning, so the caller must not touch o or anything
// below it afterwards.
void Engine::destroyImmediate(SceneObject& o) {
  markSubtree(o, &Engine::markDestroying);
  destroyNow(o);
}

// Runs the closing hooks of a subtree without freeing the objects: all of it is marked first, then
// each object's components are retired before those of its children. Freeing is left to the
// caller, destroyNow() or the destructor.
void Engine::teardown(SceneObject& o) {
  markSubtree(o, &Engine::markDestroying);
  // Tweens die with their target while it still exists, so kill callbacks never see freed memory.
  if (tweens_.count() > 0) tweens_.killAll(&o);
  for (std::size_t i = 0; i < o.components_.size(); ++i) {
    if (tweens_.count() > 0) tweens_.killAll(o.components_[i].get());
    retireComponent(*o.components_[i]);
  }
  for (std::size_t i = 0; i < o.children_.size(); ++i) teardown(*o.children_[i]);
}

// Each flag is cleared before the hook it guards, so a second pass over the same component, or a
// setEnabled(false) from inside onDisable(), does not run the hook again. A component that was
// never created or live gets neither hook.
void Engine::retireComponent(Component& c) {
  if (c.live_) {
    c.live_ = false;
    c.onDisable();
  }
  if (c.created_) {
    c.created_ = false;
    c.onDestroy();
  }
  c.cancelInvokes();
  compactLists_ = true;
}

void Engine::destroyNow(SceneObject& o) {
  teardown(o);
  std::size_t count = 0;
  std::function<void(SceneObject&)> countTree = [&](SceneObject& s) {
    ++count;
    for (const auto& ch : s.children_) countTree(*ch);
  };
  countTree(o);
  if (o.parent_) o.parent_->noteStructureChange();
  auto& list = o.parent_ ? o.parent_->children_ : roots_;
  auto it = std::find_if(list.begin(), list.end(), [&o](const auto& u) { return u.get() == &o; });
  if (it != list.end()) {
    // Taken out of the list before it is freed, so destructors that look through the parent or
    // roots_ no longer find it.
    std::unique_ptr<SceneObject> doomed = std::move(*it);
    list.erase(it);
    objectCount_ -= std::min(objectCount_, count);
  }
}

namespace {
// Depth first, in child order, through active objects only.
template <class Match>
SceneObject* firstActive(SceneObject& o, const Match& match) {
  if (!o.activeInHierarchy()) return nullptr;
  if (match(o)) return &o;
  for (std::size_t i = 0; i < o.childCount(); ++i)
    if (SceneObject* f = firstActive(o.child(i), match)) return f;
  return nullptr;
}
}  // namespace

// With a slash, the first part must name an active root and the rest is looked up below it:
// "UI/Menu/Title" asks each active root "UI" for "Menu/Title". Without one, the first active match
// in depth-first order wins.
SceneObject* Engine::find(std::string_view nameOrPath) const {
  if (nameOrPath.find('/') != std::string_view::npos) {
    const auto slash = nameOrPath.find('/');
    const std::string_view first = nameOrPath.substr(0, slash);
    for (const auto& r : roots_)
      if (r->name_ == first && r->activeInHierarchy_)
        if (SceneObject* o = r->find(nameOrPath.substr(slash + 1)); o && o->activeInHierarchy_) return o;
    return nullptr;
  }
  for (const auto& r : roots_)
    if (SceneObject* f = firstActive(*r, [nameOrPath](const SceneObject& o) { return o.name() == nameOrPath; }))
      return f;
  return nullptr;
}

SceneObject* Engine::findWithTag(std::string_view tag) const {
  for (const auto& r : roots_)
    if (SceneObject* f = firstActive(*r, [tag](const SceneObject& o) { return o.tag() == tag; })) return f;
  return nullptr;
}

// ---------------------------------------------------------------- templates and scenes

SceneObject* Engine::build(const nlohmann::json& node, SceneObject* parent, SceneObject*& root,
                           std::vector<PendingLoad>& loads, int depth) {
  // Objects are linked into the tree here, but component fields are only noted in loads, so that
  // load() later finds the other objects of the template already in place.
  if (!node.is_object() || depth > kMaxTemplateDepth) {
    log::warning("template node skipped: not an object or nested too deeply");
    return nullptr;
  }
  SceneObject* o = nullptr;
  if (auto t = node.find("template"); t != node.end() && t->is_string()) {
    // The inner template is built first and the rest of this node is laid over it: a name or
    // position given here replaces the inner one, while components and children are added. An
    // include that fails gives no object.
    auto inner = loadTemplate(t->get<std::string>());
    if (!inner) {
      log::warning("template not found: " + t->get<std::string>());
      return nullptr;
    }
    SceneObject* innerRoot = nullptr;
    o = build(inner->root, parent, innerRoot, loads, depth + 1);
    if (!o) return nullptr;
  } else {
    std::unique_ptr<SceneObject> fresh(new SceneObject(*this));
    o = fresh.get();
    o->parent_ = parent;
    if (parent) parent->children_.push_back(std::move(fresh));
    else roots_.push_back(std::move(fresh));
    ++objectCount_;
  }
  // Set by the outermost call, before any component is noted. A nested template has its own
  // innerRoot, so its components are loaded with that root instead of the outer one.
  if (!root) root = o;

  if (auto v = node.find("name"); v != node.end() && v->is_string()) o->name_ = v->get<std::string>();
  if (auto v = node.find("tag"); v != node.end() && v->is_string()) o->tag_ = v->get<std::string>();
  if (auto v = node.find("layer"); v != node.end()) {
    if (v->is_string()) o->layer_ = layers::index(v->get<std::string>());
    else if (v->is_number_integer()) o->layer_ = v->get<int>();
  }
  if (auto v = node.find("active"); v != node.end() && v->is_boolean()) o->activeSelf_ = v->get<bool>();
  o->localPosition_ = readVec3(node, "position", o->localPosition_);
  if (node.contains("rotation")) o->localRotation_ = Quat::euler(readVec3(node, "rotation", {}));
  o->localScale_ = readVec3(node, "scale", o->localScale_);
  o->worldDirty_ = true;

  if (auto comps = node.find("components"); comps != node.end() && comps->is_array()) {
    for (const auto& desc : *comps) {
      auto type = desc.find("type");
      if (type == desc.end() || !type->is_string()) continue;
      const auto* factory = componentRegistry().find(type->get_ref<const std::string&>());
      if (!factory) {
        log::warning("unknown component type " + type->get<std::string>() + " on " + o->name_);
        continue;
      }
      Component& c = (*factory)(*o);
      if (auto en = desc.find("enabled"); en != desc.end() && en->is_boolean()) c.enabled_ = en->get<bool>();
      loads.push_back({&c, &desc, root});
    }
  }
  if (auto kids = node.find("children"); kids != node.end() && kids->is_array())
    for (const auto& child : *kids) build(child, o, root, loads, depth + 1);
  return o;
}

void Engine::finishBuild(std::vector<PendingLoad>& loads) {
  for (const PendingLoad& p : loads) p.component->load(FieldReader(*p.fields, p.component->sceneObject(), *p.templateRoot));
}

void Engine::enterScene(SceneObject& o) {
  o.inScene_ = true;
  for (const auto& c : o.children_) enterScene(*c);
}

SceneObject* Engine::instantiate(const Template* t, SceneObject* parent) {
  if (!t) return nullptr;
  SceneObject* root = nullptr;
  std::vector<PendingLoad> loads;
  // Built detached (not in the scene) so no hook runs before every field is read.
  SceneObject* o = build(t->root, parent, root, loads, 0);
  if (!o) return nullptr;
  finishBuild(loads);
  enterScene(*o);
  o->noteStructureChange();
  o->activeInHierarchy_ = false;
  o->refreshActive(parent ? parent->activeInHierarchy_ : true);
  return o;
}

SceneObject* Engine::instantiate(std::string_view templatePath, SceneObject* parent) {
  auto t = loadTemplate(templatePath);
  if (!t) {
    log::warning("template not found: " + std::string(templatePath));
    return nullptr;
  }
  return instantiate(t.get(), parent);
}

// Only notes the name; endOfFrame() does the loading, so the calling component is not destroyed
// under its own feet. The last name given in a frame wins.
void Engine::loadScene(std::string name) { pendingScene_ = std::move(name); }

bool Engine::loadSceneNow(const std::string& name) {
  // Looked up before anything is destroyed, so a missing scene leaves the current objects in
  // place.
  auto scene = loadTemplate("Scenes/" + name);
  if (!scene) {
    // Every scene is part of the game: without it there is nothing to run.
    fail("scene not found: " + name + " (assets: " + resources().root().string() + ")");
    return false;
  }
  // Backwards, with the bound checked again each time, because an onDestroy() may remove other
  // roots and shorten the list. Roots with survives_ set carry over into the new scene.
  for (std::size_t i = roots_.size(); i-- > 0;) {
    if (i < roots_.size() && !roots_[i]->survives_) destroyNow(*roots_[i]);
  }
  sceneName_ = name;
  const auto it = scene->root.find("objects");
  if (it == scene->root.end() || !it->is_array()) return true;
  // Every object of the scene is built and has its fields before any hook runs.
  std::vector<SceneObject*> made;
  std::vector<PendingLoad> loads;
  for (const auto& node : *it) {
    SceneObject* root = nullptr;
    if (SceneObject* o = build(node, nullptr, root, loads, 0)) made.push_back(o);
  }
  finishBuild(loads);
  for (SceneObject* o : made) {
    enterScene(*o);
    o->noteStructureChange();
  }
  // A separate pass, so that when the first object becomes active all the others are already in
  // the scene.
  for (SceneObject* o : made) {
    o->activeInHierarchy_ = false;
    o->refreshActive(true);
  }
  return true;
}

// ---------------------------------------------------------------- frame loop

void Engine::runPhase(std::vector<Ref<Component>>& list, std::uint8_t) {
  // The size is fixed up front: components registered by a hook during the pass wait for the next
  // one. Entries are read by index because the list may grow and move its storage.
  const std::size_t n = list.size();
  for (std::size_t i = 0; i < n; ++i) {
    Component* c = list[i].get();
    if (!c) {
      compactLists_ = true;
      continue;
    }
    if (!c->started_ || !c->live_) continue;
    switch (&list == &frameList_ ? 0 : (&list == &lateList_ ? 1 : 2)) {
      case 0: c->onFrame(); break;
      case 1: c->onLateFrame(); break;
      default: c->onPhysicsStep(); break;
    }
  }
}

void Engine::runInvocations() {
  // Calls queued by a call wait for the next frame, even with a delay of 0. Calls due in the same
  // frame run in the order they were queued, not by due time.
  const std::size_t n = invocations_.size();
  bool removed = false;
  for (std::size_t i = 0; i < n; ++i) {
    Component* c = invocations_[i].target.get();
    if (!c) {
      removed = true;
      continue;
    }
    if (invocations_[i].due > time_.time) continue;
    // The entry is emptied before the call: onNamedCall() may invoke() again and move the vector,
    // and isInvoking() no longer counts this one.
    std::string method = std::move(invocations_[i].method);
    invocations_[i].target.reset();
    removed = true;
    c->onNamedCall(method);
  }
  if (removed) std::erase_if(invocations_, [](const Invocation& v) { return !v.target.get(); });
}

void Engine::runRoutines() {
  const std::size_t n = routines_.size();
  bool removed = false;
  for (std::size_t i = 0; i < n; ++i) {
    Component* c = routines_[i].owner.get();
    // An inactive object loses its routines for good; activating it again does not resume them.
    // Disabling only the component does not end them.
    if (!c || c->isBeingDestroyed() || !c->sceneObject().activeInHierarchy()) {
      routines_[i].owner.reset();
      removed = true;
      continue;
    }
    // Move the step out: it may start routines (growing the vector) while it runs.
    auto step = std::move(routines_[i].step);
    const bool more = step();
    // The owner is empty if the step stopped its own routine; a true result then no longer keeps
    // it.
    if (more && routines_[i].owner.get()) {
      routines_[i].step = std::move(step);
    } else {
      routines_[i].owner.reset();
      removed = true;
    }
  }
  if (removed) std::erase_if(routines_, [](const Routine& r) { return !r.owner.get(); });
}

void Engine::endOfFrame() {
  if (!delayedDestroy_.empty()) {
    for (auto& d : delayedDestroy_)
      if (SceneObject* o = d.object.get(); o && d.due <= time_.time) {
        d.object.reset();
        destroy(*o);
      }
    std::erase_if(delayedDestroy_, [](const DelayedDestroy& d) { return !d.object.get(); });
  }
  // Destruction may destroy more (from onDestroy); the index loop picks that up.
  for (std::size_t i = 0; i < pendingDestroy_.size(); ++i) {
    EngineObject* e = pendingDestroy_[i].get();
    if (!e) continue;
    if (auto* o = dynamic_cast<SceneObject*>(e)) {
      destroyNow(*o);
    } else if (auto* c = dynamic_cast<Component*>(e)) {
      retireComponent(*c);
      c->owner_->noteStructureChange();
      auto& list = c->owner_->components_;
      auto it = std::find_if(list.begin(), list.end(), [c](const auto& u) { return u.get() == c; });
      if (it != list.end()) {
        std::unique_ptr<Component> doomed = std::move(*it);
        list.erase(it);
      }
    }
  }
  pendingDestroy_.clear();
  if (compactLists_) {
    compactLists_ = false;
    auto dead = [](const Ref<Component>& r) { return !r.get(); };
    std::erase_if(frameList_, dead);
    std::erase_if(lateList_, dead);
    std::erase_if(physicsList_, dead);
  }
  if (releaseAssets_) {
    releaseAssets_ = false;
    eng::releaseUnusedAssets();
  }
  if (!pendingScene_.empty()) {
    const std::string name = std::move(pendingScene_);
    // A moved-from string has no guaranteed content, so it is cleared to keep the next frame from
    // loading again.
    pendingScene_.clear();
    loadSceneNow(name);
  }
}

// A repeated call does nothing, so backgroundSince_ keeps the moment of leaving. Systems hear
// leavingForeground() before awayChanged(true).
void Engine::enterBackground() {
  if (inBackground_) return;
  inBackground_ = true;
  if (clock_) backgroundSince_ = clock_();
  leaveForeground();
  for (std::size_t si = 0; si < systems_.size(); ++si) systems_[si].second->awayChanged(true);
}

// With clockStart_ at 10, leaving at 50 and returning at 80 moves clockStart_ to 40, so the
// running time reads 40 both before and after.
void Engine::enterForeground() {
  if (!inBackground_) return;
  inBackground_ = false;
  // The time away is taken out of the real clock, so the next frame is an ordinary one.
  if (clock_ && clockStart_ >= 0) clockStart_ += clock_() - backgroundSince_;
  for (std::size_t si = 0; si < systems_.size(); ++si) systems_[si].second->awayChanged(false);
}

void Engine::fail(std::string_view reason) {
  log::error(reason);
  failed_ = true;
  quitRequested_ = true;
}

void Engine::runFrame() {
  const bool prof = profiling_;
  ScopeTimer frameTimer(prof, profile_.frameSeconds);
  if (prof) ++profile_.frames;
  // Clocks.
  float realDt = 1.0f / static_cast<float>(time_.targetFrameRate > 0 ? time_.targetFrameRate : 60);
  if (clock_) {
    const double now = clock_();
    if (clockStart_ < 0) clockStart_ = now;
    // Elapsed clock time minus the total at the frame before. realtimeSinceStartup keeps the full
    // value, while the clamp below limits what game time sees: with a maximum of 0.1, a stall of 3
    // seconds moves time_.time by 0.1 at timeScale 1.
    realDt = static_cast<float>(now - clockStart_ - time_.realtimeSinceStartup);
    time_.realtimeSinceStartup = now - clockStart_;
  } else {
    time_.realtimeSinceStartup += realDt;
  }
  realDt = std::clamp(realDt, 0.0f, time_.maximumDeltaTime);
  time_.unscaledDeltaTime = realDt;
  time_.deltaTime = realDt * time_.timeScale;
  time_.unscaledTime += realDt;
  time_.time += time_.deltaTime;
  ++time_.frameCount;

  input_.update(time_.frameCount);
  // Index loops: a system may add another on first use while the loop runs.
  {
    ScopeTimer t(prof, profile_.systemSeconds);
    for (std::size_t si = 0; si < systems_.size(); ++si) systems_[si].second->frameBegin();
  }

  // Before-first-frame steps of everything made since the last frame.
  startScratch_.swap(startQueue_);
  // Walks the swapped-out queue: what onStart() creates lands in startQueue_ and starts next
  // frame.
  for (auto& r : startScratch_) {
    Component* c = r.get();
    if (!c) continue;
    c->startQueued_ = false;
    if (c->started_ || !c->live_) continue;
    c->started_ = true;
    c->onStart();
  }
  startScratch_.clear();

  time_.fixedAccumulator += time_.deltaTime;
  int steps = 0;
  // The 0.999 accepts a step that rounding left just short: with fixedDeltaTime 0.02, 0.01999
  // still counts, and the tiny negative rest is set to 0 below. An ordinary 0.05 gives two steps
  // and leaves 0.01 for later.
  while (time_.fixedAccumulator >= time_.fixedDeltaTime * 0.999 && steps < kMaxPhysicsStepsPerFrame) {
    time_.inFixedStep = true;
    runPhase(physicsList_, phase::kPhysics);
    {
      ScopeTimer t(prof, profile_.physicsSeconds);
      for (std::size_t si = 0; si < systems_.size(); ++si) systems_[si].second->physicsStep(time_.fixedDeltaTime);
    }
    time_.inFixedStep = false;
    time_.fixedAccumulator -= time_.fixedDeltaTime;
    ++steps;
  }
  // With steps of 0.02, an accumulated 0.30 runs 8 steps (0.16) and drops the remaining 0.14.
  if (steps == kMaxPhysicsStepsPerFrame) time_.fixedAccumulator = 0;  // drop what a stall left over
  if (time_.fixedAccumulator < 0) time_.fixedAccumulator = 0;

  // The order is visible to components: delayed calls, routines and tweens see the results of
  // onFrame(), and onLateFrame() sees the results of them all.
  runPhase(frameList_, phase::kFrame);
  runInvocations();
  runRoutines();
  tweens_.update(time_.deltaTime, time_.unscaledDeltaTime);
  runPhase(lateList_, phase::kLateFrame);
  {
    ScopeTimer t(prof, profile_.systemSeconds);
    for (std::size_t si = 0; si < systems_.size(); ++si) systems_[si].second->afterLateFrame();
    for (std::size_t si = 0; si < systems_.size(); ++si) systems_[si].second->draw();
  }
  endOfFrame();
  ScopeTimer t(prof, profile_.systemSeconds);
  for (std::size_t si = 0; si < systems_.size(); ++si) systems_[si].second->frameEnd();
}

void Engine::leaveForeground() {
  for (std::size_t si = 0; si < systems_.size(); ++si) systems_[si].second->leavingForeground();
}

void Engine::runFrames(int count) {
  for (int i = 0; i < count && !quitRequested_; ++i) runFrame();
}

}  // namespace eng
