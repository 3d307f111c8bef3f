/*
 * Carries out changes to the scene tree: attaching components, switching objects on and off,
 * re-parenting and moving transforms. Effective activity flows down from the parents through
 * refreshActive, which runs the component hooks on its way. Shape changes flow up instead:
 * noteStructureChange stamps the object and its ancestors. A moved object flags its whole subtree
 * dirty, and localToWorld rebuilds a matrix only when it is asked for.
 */
#include "engine/core/scene_object.hpp"

#include <algorithm>

#include "engine/core/engine.hpp"
#include "engine/core/log.hpp"

namespace eng {

SceneObject::~SceneObject() {
  // Children first, then components, so no component outlives its object's subtree.
  children_.clear();
  components_.clear();
}

// Takes ownership and links the component before its hooks run, so onCreate can already find it on
// its object. On an object that is not effectively active the hooks wait until refreshActive
// switches it on.
Component& SceneObject::attach(std::unique_ptr<Component> c, std::uint8_t phases) {
  Component& comp = *c;
  comp.owner_ = this;
  comp.phases_ = phases;
  components_.push_back(std::move(c));
  noteStructureChange();
  engine_->registerComponent(comp);
  if (activeInHierarchy_) {
    // Set before the call, so switching the object off and on from inside onCreate cannot create
    // it twice.
    comp.created_ = true;
    comp.onCreate();
    if (comp.enabled_ && !comp.live_ && !comp.isBeingDestroyed()) {
      comp.live_ = true;
      comp.onEnable();
      engine_->queueStart(comp);
    }
  }
  return comp;
}

void SceneObject::setActive(bool on) {
  if (activeSelf_ == on) return;
  activeSelf_ = on;
  noteStructureChange();
  refreshActive(parent_ ? parent_->activeInHierarchy_ : true);
}

// An object outside the scene counts as inactive whatever its flags say, so a template being
// assembled wakes nothing. If the effective state stays the same, the walk ends at once, as the
// children depend on that state alone.
void SceneObject::refreshActive(bool parentActive) {
  const bool now = parentActive && activeSelf_ && inScene_;
  if (now == activeInHierarchy_) return;
  activeInHierarchy_ = now;
  // Index loops: hooks may add components or children.
  for (std::size_t i = 0; i < components_.size(); ++i) {
    Component& c = *components_[i];
    if (c.isBeingDestroyed()) continue;
    if (now) {
      if (!c.created_) {
        c.created_ = true;
        c.onCreate();
      }
      // Tested again after onCreate, which may have disabled the component or switched the object
      // off.
      if (c.enabled_ && !c.live_ && activeInHierarchy_) {
        c.live_ = true;
        c.onEnable();
        engine_->queueStart(c);
      }
    } else if (c.live_) {
      c.live_ = false;
      c.onDisable();
    }
  }
  if (activeInHierarchy_ != now) return;  // a hook switched us again; that call did the rest
  for (std::size_t i = 0; i < children_.size(); ++i) children_[i]->refreshActive(now);
}

void SceneObject::setParent(SceneObject* p, bool keepWorld) {
  if (p == parent_) {
    if (p) setAsLastSibling();
    return;
  }
  for (SceneObject* a = p; a; a = a->parent_)
    if (a == this) {
      log::warning("cannot parent " + name_ + " under its own descendant");
      return;
    }
  // The world placement has to be read while the old parent is still in place.
  const Vec3 worldPos = position();
  const Quat worldRot = rotation();
  const Vec3 worldScale = lossyScale();

  // Both chains need the mark: the old ancestors here, the new ones once parent_ is set.
  if (parent_) parent_->noteStructureChange();
  auto& from = parent_ ? parent_->children_ : engine_->roots_;
  auto it = std::find_if(from.begin(), from.end(), [this](const auto& u) { return u.get() == this; });
  std::unique_ptr<SceneObject> self = std::move(*it);
  from.erase(it);
  auto& to = p ? p->children_ : engine_->roots_;
  to.push_back(std::move(self));
  parent_ = p;
  noteStructureChange();

  if (keepWorld) {
    if (p) {
      localPosition_ = p->inverseTransformPoint(worldPos);
      localRotation_ = (p->rotation().inverse() * worldRot).normalized();
      const Vec3 ps = p->lossyScale();
      // World scale 6 under a parent scale of 2 gives 3; a parent axis of zero gives 0 instead of
      // a division by zero.
      localScale_ = {ps.x != 0 ? worldScale.x / ps.x : 0, ps.y != 0 ? worldScale.y / ps.y : 0,
                     ps.z != 0 ? worldScale.z / ps.z : 0};
    } else {
      localPosition_ = worldPos;
      localRotation_ = worldRot;
      localScale_ = worldScale;
    }
  }
  markTransformDirty();
  refreshActive(p ? p->activeInHierarchy_ : true);
  // An object marked for destruction is spared when it moves to the top level or under a parent
  // that is not itself marked.
  if (isBeingDestroyed() && !(p && p->isBeingDestroyed())) engine_->spare(*this);
}

int SceneObject::siblingIndex() const {
  const auto& list = parent_ ? parent_->children_ : engine_->roots_;
  for (std::size_t i = 0; i < list.size(); ++i)
    if (list[i].get() == this) return static_cast<int>(i);
  return -1;
}

void SceneObject::setSiblingIndex(int index) {
  auto& list = parent_ ? parent_->children_ : engine_->roots_;
  const int from = siblingIndex();
  if (from < 0) return;
  // The index counts in the final order: in A B C D, moving A to 2 first leaves B C D, then gives
  // B C A D. Values out of range go to the nearest end.
  const int to = std::clamp(index, 0, static_cast<int>(list.size()) - 1);
  if (from == to) return;
  noteStructureChange();
  auto self = std::move(list[static_cast<std::size_t>(from)]);
  list.erase(list.begin() + from);
  list.insert(list.begin() + to, std::move(self));
}

// Takes the first child that matches each name and does not go back to try a sibling of the same
// name. Inactive objects are found too, and an empty path yields this object.
SceneObject* SceneObject::find(std::string_view path) const {
  const SceneObject* at = this;
  while (!path.empty() && at) {
    const auto slash = path.find('/');
    const std::string_view part = path.substr(0, slash);
    const SceneObject* next = nullptr;
    for (const auto& c : at->children_)
      if (c->name_ == part) {
        next = c.get();
        break;
      }
    at = next;
    path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
  }
  return const_cast<SceneObject*>(at);
}

SceneObject& SceneObject::root() {
  SceneObject* o = this;
  while (o->parent_) o = o->parent_;
  return *o;
}

bool SceneObject::isChildOf(const SceneObject& ancestor) const {
  for (const SceneObject* o = this; o; o = o->parent_)
    if (o == &ancestor) return true;
  return false;
}

std::string SceneObject::path() const {
  return parent_ ? parent_->path() + "/" + name_ : name_;
}

void SceneObject::noteStructureChange() {
  const std::uint64_t v = ++structureCount_;
  for (SceneObject* o = this; o; o = o->parent_) o->subtreeVersion_ = v;
}

void SceneObject::markTransformDirty() {
  // Always walk the subtree: versions of every descendant must move on.
  worldDirty_ = true;
  ++transformVersion_;
  for (const auto& c : children_) c->markTransformDirty();
}

void SceneObject::setLocalPosition(Vec3 p) {
  localPosition_ = p;
  markTransformDirty();
}
void SceneObject::setLocalRotation(Quat q) {
  localRotation_ = q;
  markTransformDirty();
}
void SceneObject::setLocalScale(Vec3 s) {
  localScale_ = s;
  markTransformDirty();
}
void SceneObject::setLocalPositionAndRotation(Vec3 p, Quat q) {
  localPosition_ = p;
  localRotation_ = q;
  markTransformDirty();
}

const Mat4& SceneObject::localToWorld() const {
  if (worldDirty_) {
    const Mat4 local = Mat4::trs(localPosition_, localRotation_, localScale_);
    if (parent_) {
      // This call must come first: it also refreshes the parent's worldRotation_, which the next
      // line reads directly.
      world_ = parent_->localToWorld() * local;
      worldRotation_ = parent_->worldRotation_ * localRotation_;
    } else {
      world_ = local;
      worldRotation_ = localRotation_;
    }
    worldDirty_ = false;
  }
  return world_;
}

Quat SceneObject::rotation() const {
  localToWorld();
  return worldRotation_;
}

void SceneObject::setPosition(Vec3 p) {
  localPosition_ = parent_ ? parent_->inverseTransformPoint(p) : p;
  markTransformDirty();
}

void SceneObject::setRotation(Quat q) {
  localRotation_ = parent_ ? (parent_->rotation().inverse() * q).normalized() : q;
  markTransformDirty();
}

void SceneObject::setPositionAndRotation(Vec3 p, Quat q) {
  if (parent_) {
    localPosition_ = parent_->inverseTransformPoint(p);
    localRotation_ = (parent_->rotation().inverse() * q).normalized();
  } else {
    localPosition_ = p;
    localRotation_ = q;
  }
  markTransformDirty();
}

// Multiplies local scales up the chain and leaves rotation out, so under a rotated, unevenly
// scaled parent the result is only an approximation.
Vec3 SceneObject::lossyScale() const {
  Vec3 s = localScale_;
  for (const SceneObject* p = parent_; p; p = p->parent_) s = eng::scale(s, p->localScale_);
  return s;
}

void SceneObject::lookAt(Vec3 target, Vec3 up) {
  const Vec3 d = target - position();
  if (d.sqrLength() > 1e-12f) setRotation(Quat::lookRotation(d, up));
}

bool SceneObject::sendMessage(std::string_view method) {
  if (!activeInHierarchy_) return false;
  bool any = false;
  for (std::size_t i = 0; i < components_.size(); ++i) {
    Component& c = *components_[i];
    // The call stands left of the "or", so a component that answered earlier does not keep later
    // ones from being called.
    if (!c.isBeingDestroyed()) any = c.onNamedCall(method) || any;
  }
  return any;
}

}  // namespace eng
