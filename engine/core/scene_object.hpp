#pragma once
// Scene objects: the nodes of the scene tree. Each has a name, tag, layer,
// an own active flag (effective only when every parent is active too),
// ordered children, a transform, and the components that give it behaviour.
// Objects are made and destroyed through the Engine; parents own children.

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/component.hpp"
#include "engine/core/math.hpp"

namespace eng {

class SceneObject final : public EngineObject {
 public:
  ~SceneObject() override;

  Engine& engine() const { return *engine_; }

  const std::string& name() const { return name_; }
  void setName(std::string name) { name_ = std::move(name); }
  const std::string& tag() const { return tag_; }
  void setTag(std::string tag) { tag_ = std::move(tag); }
  bool compareTag(std::string_view tag) const { return tag_ == tag; }
  int layer() const { return layer_; }
  void setLayer(int layer) { layer_ = layer; }

  bool activeSelf() const { return activeSelf_; }
  bool activeInHierarchy() const { return activeInHierarchy_; }
  void setActive(bool on);

  // Hierarchy. Sibling order is the order of `children`.
  SceneObject* parent() const { return parent_; }
  // Moves this object under `parent` (null: top level) as its last child.
  // keepWorld keeps the world placement; otherwise the local values stay.
  void setParent(SceneObject* parent, bool keepWorld = true);
  std::size_t childCount() const { return children_.size(); }
  SceneObject& child(std::size_t i) const { return *children_[i]; }
  int siblingIndex() const;
  void setSiblingIndex(int index);
  void setAsLastSibling() { setSiblingIndex(1 << 30); }
  void setAsFirstSibling() { setSiblingIndex(0); }
  // A descendant by a path of names separated by '/', or null.
  SceneObject* find(std::string_view path) const;
  SceneObject& root();
  bool isChildOf(const SceneObject& ancestor) const;
  // Path from the top level, names joined by '/'.
  std::string path() const;

  // Transform.
  Vec3 localPosition() const { return localPosition_; }
  void setLocalPosition(Vec3 p);
  Quat localRotation() const { return localRotation_; }
  void setLocalRotation(Quat q);
  Vec3 localEulerAngles() const { return localRotation_.eulerAngles(); }
  void setLocalEulerAngles(Vec3 e) { setLocalRotation(Quat::euler(e)); }
  Vec3 localScale() const { return localScale_; }
  void setLocalScale(Vec3 s);
  void setLocalPositionAndRotation(Vec3 p, Quat q);

  Vec3 position() const { return localToWorld().translation(); }
  void setPosition(Vec3 p);
  Quat rotation() const;
  void setRotation(Quat q);
  void setPositionAndRotation(Vec3 p, Quat q);
  Vec3 eulerAngles() const { return rotation().eulerAngles(); }
  void setEulerAngles(Vec3 e) { setRotation(Quat::euler(e)); }
  Vec3 lossyScale() const;
  Vec3 forward() const { return rotation() * Vec3::forward(); }
  Vec3 right() const { return rotation() * Vec3::right(); }
  Vec3 up() const { return rotation() * Vec3::up(); }
  const Mat4& localToWorld() const;
  Mat4 worldToLocal() const { return localToWorld().inverse(); }
  Vec3 transformPoint(Vec3 p) const { return localToWorld().transformPoint(p); }
  Vec3 inverseTransformPoint(Vec3 p) const { return worldToLocal().transformPoint(p); }
  Vec3 transformDirection(Vec3 d) const { return rotation() * d; }
  Vec3 inverseTransformDirection(Vec3 d) const { return rotation().inverse() * d; }
  void translate(Vec3 worldDelta) { setPosition(position() + worldDelta); }
  void rotate(Vec3 localEulerDegrees) { setLocalRotation(localRotation_ * Quat::euler(localEulerDegrees)); }
  void lookAt(Vec3 target, Vec3 up = Vec3::up());
  // Bumped whenever this object's world placement changes (also through a parent).
  std::uint32_t transformVersion() const { return transformVersion_; }
  // Changes whenever the shape of this subtree changes: an object in it made,
  // destroyed, moved, re-ordered, switched on or off; a component added,
  // enabled, disabled or destroyed. Values come from one process-wide count
  // (structureVersion), so a value once seen never comes back; caches of a
  // subtree (the UI's walk of a canvas) key on it.
  std::uint64_t subtreeVersion() const { return subtreeVersion_; }
  // The process-wide count: changes with any change to any scene tree.
  static std::uint64_t structureVersion() { return structureCount_; }

  // Components.
  template <class T, class... Args>
  T& addComponent(Args&&... args);
  template <class T>
  T* getComponent() const;
  template <class T>
  void getComponents(std::vector<T*>& out) const;
  // First T on this object or a descendant, in tree order; active objects only unless asked.
  template <class T>
  T* getComponentInChildren(bool includeInactive = false) const;
  template <class T>
  void getComponentsInChildren(std::vector<T*>& out, bool includeInactive = false) const;
  template <class T>
  std::vector<T*> getComponentsInChildren(bool includeInactive = false) const {
    std::vector<T*> out;
    getComponentsInChildren(out, includeInactive);
    return out;
  }
  // First T on this object or an ancestor.
  template <class T>
  T* getComponentInParent() const;
  const std::vector<std::unique_ptr<Component>>& components() const { return components_; }

  // Calls the named method on every component that has it. Returns whether any had.
  bool sendMessage(std::string_view method);

  // Scene handling.
  void markSurvivesSceneLoad() { survives_ = true; }
  bool survivesSceneLoad() const { return survives_; }
  void setHidden(bool hidden) { hidden_ = hidden; }
  bool hidden() const { return hidden_; }

 private:
  friend class Engine;
  friend class Component;
  explicit SceneObject(Engine& engine) : engine_(&engine) {}

  Component& attach(std::unique_ptr<Component> c, std::uint8_t phases);
  void markTransformDirty();
  // Records a change of shape at this object, for it and every ancestor.
  void noteStructureChange();
  void refreshActive(bool parentActive);
  template <class T>
  T* findInChildren(bool includeInactive) const;

  Engine* engine_;
  std::string name_;
  std::string tag_ = "Untagged";
  int layer_ = 0;
  bool activeSelf_ = true;
  bool activeInHierarchy_ = false;  // set when the object joins the scene
  bool survives_ = false;
  bool hidden_ = false;
  bool inScene_ = false;  // false while a template is being assembled
  SceneObject* parent_ = nullptr;
  std::vector<std::unique_ptr<SceneObject>> children_;
  std::vector<std::unique_ptr<Component>> components_;

  Vec3 localPosition_{};
  Quat localRotation_{};
  Vec3 localScale_{1, 1, 1};
  mutable Mat4 world_{};
  mutable Quat worldRotation_{};
  mutable bool worldDirty_ = true;
  std::uint32_t transformVersion_ = 0;
  std::uint64_t subtreeVersion_ = ++structureCount_;
  static inline std::uint64_t structureCount_ = 0;
};

template <class T, class... Args>
T& SceneObject::addComponent(Args&&... args) {
  auto c = std::make_unique<T>(std::forward<Args>(args)...);
  T& ref = *c;
  attach(std::move(c), phasesOf<T>());
  return ref;
}

template <class T>
T* SceneObject::getComponent() const {
  for (const auto& c : components_)
    if (auto* t = dynamic_cast<T*>(c.get()); t && !c->isBeingDestroyed()) return t;
  return nullptr;
}

template <class T>
void SceneObject::getComponents(std::vector<T*>& out) const {
  for (const auto& c : components_)
    if (auto* t = dynamic_cast<T*>(c.get()); t && !c->isBeingDestroyed()) out.push_back(t);
}

template <class T>
T* SceneObject::findInChildren(bool includeInactive) const {
  if (!includeInactive && !activeInHierarchy_) return nullptr;
  if (T* t = getComponent<T>()) return t;
  for (const auto& ch : children_)
    if (T* t = ch->findInChildren<T>(includeInactive)) return t;
  return nullptr;
}

template <class T>
T* SceneObject::getComponentInChildren(bool includeInactive) const {
  return findInChildren<T>(includeInactive);
}

template <class T>
void SceneObject::getComponentsInChildren(std::vector<T*>& out, bool includeInactive) const {
  if (!includeInactive && !activeInHierarchy_) return;
  getComponents(out);
  for (const auto& ch : children_) ch->getComponentsInChildren(out, includeInactive);
}

template <class T>
T* SceneObject::getComponentInParent() const {
  for (const SceneObject* o = this; o; o = o->parent_)
    if (T* t = o->getComponent<T>()) return t;
  return nullptr;
}

template <class T>
T* Component::getComponent() const {
  return owner_->getComponent<T>();
}

}  // namespace eng
