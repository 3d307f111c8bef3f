#pragma once
// Holder of a service that lives as a component on a scene object. The
// instance is the first component of the type to run its on-creation step
// (a scene may place it), or, when none exists, one made on a hidden scene
// object at the first read of Instance(). Its root survives scene loads.

#include <vector>

#include "engine/core/engine.hpp"
#include "engine/core/ref.hpp"

namespace tilefall {

template <class T>
class MonoSingleton : public eng::Component {
 public:
  static T& Instance() {
    if (T* t = live()) return *t;
    eng::Engine& e = eng::engine();
    // A placed component whose on-creation step has not run yet takes the role.
    if (T* placed = findPlaced(e)) {
      stored().reset(placed);
      return *placed;
    }
    eng::SceneObject& o = e.createObject();
    o.setHidden(true);
    T& made = o.addComponent<T>();  // its on-creation step stores it
    if (!live()) stored().reset(&made);
    return made;
  }

  // The instance if one lives, without creating it.
  static T* InstanceIfAlive() { return live(); }

  // Marks the topmost ancestor of `child` to survive scene loads.
  static void DontDestroyChildOnLoad(eng::SceneObject& child) { child.root().markSurvivesSceneLoad(); }

 protected:
  // Concrete classes that add on-creation work call this first.
  void onCreate() override {
    DontDestroyChildOnLoad(sceneObject());
    T* current = live();
    if (current && current != static_cast<T*>(this)) {
      engine().destroy(sceneObject());
      return;
    }
    stored().reset(static_cast<T*>(this));
  }

 private:
  static eng::Ref<T>& stored() {
    static eng::Ref<T> instance;
    return instance;
  }
  // A component of the type in the scene that is active or about to be: while a
  // scene loads, objects later in the load order are not activated yet.
  static T* findPlaced(eng::Engine& e) {
    std::vector<T*> all;
    e.findComponents(all, true);
    for (T* t : all) {
      bool on = !t->isBeingDestroyed();
      for (const eng::SceneObject* o = &t->sceneObject(); o && on; o = o->parent())
        on = o->activeSelf() && !o->isBeingDestroyed();
      if (on) return t;
    }
    return nullptr;
  }
  static T* live() {
    T* t = stored().get();
    return t && !t->isBeingDestroyed() && !t->sceneObject().isBeingDestroyed() ? t : nullptr;
  }
};

}  // namespace tilefall
