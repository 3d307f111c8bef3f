#pragma once
// Shared by the engine tests: a fresh engine per test over the small assets
// next to this file, and a probe component that writes every hook it receives
// into one journal so tests can compare orders across objects.

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "engine/core/engine.hpp"
#include "engine/core/fields.hpp"
#include "engine/core/log.hpp"
#include "engine/core/resources.hpp"
#include "engine/core/template.hpp"

namespace enginetest {

inline std::filesystem::path assetsDir() { return std::filesystem::path(__FILE__).parent_path() / "assets"; }

inline std::vector<std::string>& journal() {
  static std::vector<std::string> j;
  return j;
}

// Index of the first journal entry equal to `entry`, or -1.
inline int journalIndex(const std::string& entry) {
  const auto& j = journal();
  for (std::size_t i = 0; i < j.size(); ++i)
    if (j[i] == entry) return static_cast<int>(i);
  return -1;
}

inline int journalCount(const std::string& entry) {
  int n = 0;
  for (const auto& e : journal()) n += e == entry ? 1 : 0;
  return n;
}

// Records "label:hook". Optional actions let a test act from inside a hook.
class Probe : public eng::Component {
 public:
  Probe() = default;
  explicit Probe(std::string l) : label(std::move(l)) {}
  std::string label;
  std::function<void(Probe&)> atCreate, atStart, atFrame, atLateFrame, atDestroy;

  void load(const eng::FieldReader& f) override { f.read("label", label); }
  void onCreate() override { step("create", atCreate); }
  void onEnable() override { note("enable"); }
  void onDisable() override { note("disable"); }
  void onStart() override { step("start", atStart); }
  void onFrame() override { step("frame", atFrame); }
  void onLateFrame() override { step("late", atLateFrame); }
  void onPhysicsStep() override { note("physics"); }
  void onDestroy() override { step("destroy", atDestroy); }
  bool onNamedCall(std::string_view method) override {
    if (method != "Ping" && method != "OnSpawn") return false;
    note(std::string(method));
    return true;
  }
  void note(const std::string& what) { journal().push_back(label + ":" + what); }

 private:
  void step(const char* what, const std::function<void(Probe&)>& action) {
    note(what);
    // A copy, so an action may replace or clear itself.
    if (auto run = action) run(*this);
  }
};

// A component with no per-step hooks; answers "Ping" only.
class Quiet : public eng::Component {
 public:
  int pings = 0;
  bool onNamedCall(std::string_view method) override {
    if (method != "Ping") return false;
    ++pings;
    return true;
  }
};

// Reads one field of every kind a template can carry.
class Fields : public eng::Component {
 public:
  bool flag = false;
  int count = -1;
  float speed = -1;
  std::string text = "default";
  eng::Vec2 size;
  eng::Vec3 offset;
  eng::Color tint;
  std::vector<int> steps;
  eng::SceneObject* target = nullptr;
  Probe* targetProbe = nullptr;
  std::string targetLabelAtCreate;  // what onCreate saw of the referenced probe's fields

  void load(const eng::FieldReader& f) override {
    f.read("flag", flag);
    f.read("count", count);
    f.read("speed", speed);
    f.read("text", text);
    f.read("size", size);
    f.read("offset", offset);
    f.read("tint", tint);
    f.read("steps", steps);
    target = f.object("target");
    targetProbe = f.component<Probe>("target");
  }
  void onCreate() override {
    if (targetProbe) targetLabelAtCreate = targetProbe->label;
  }
};

inline void registerTestComponents() {
  eng::componentRegistry().add<Probe>("Probe");
  eng::componentRegistry().add<Quiet>("Quiet");
  eng::componentRegistry().add<Fields>("Fields");
}

class EngineTest : public ::testing::Test {
 protected:
  EngineTest() {
    eng::resources().setRoot(assetsDir());
    eng::clearTemplateCache();
    registerTestComponents();
    journal().clear();
  }
  ~EngineTest() override { journal().clear(); }

  // A top-level object carrying a probe with this label.
  Probe& probe(const std::string& label, eng::SceneObject* parent = nullptr) {
    return engine.createObject(label, parent).addComponent<Probe>(label);
  }

  eng::Engine engine;
  eng::LogCapture logs;  // keeps expected warnings off the test output
};

}  // namespace enginetest
