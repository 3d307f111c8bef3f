/*
 * Lends out scene objects and takes them back without destroying them. ObjectPool finds or makes
 * the sub-pool for a name, and SubPool reuses an inactive object or instantiates its template. The
 * active flag is the sole record of whether an object is lent out, so deactivating a pooled object
 * by other means also frees it for the next Spawn. DestroyMe hands its own object back after a
 * delay.
 */
#include "game/core/object_pool.hpp"

#include <algorithm>

#include "engine/core/fields.hpp"
#include "engine/core/log.hpp"

namespace tilefall {
namespace {
// The pool's notifications reach the object whatever its active state: taking
// back an object that is already inactive tells it again. (The engine's
// sendMessage skips inactive objects.)
void notify(eng::SceneObject& go, std::string_view method) {
  const auto& list = go.components();
  // An index stays usable if a handler makes the list grow, where an iterator could dangle.
  for (std::size_t i = 0; i < list.size(); ++i)
    if (!list[i]->isBeingDestroyed()) list[i]->onNamedCall(method);
}
}  // namespace

// A subclass that overrides this must pass other names on here, or its OnSpawn and OnUnspawn are
// no longer reached.
bool ReusbleObject::onNamedCall(std::string_view method) {
  if (method == "OnSpawn") {
    OnSpawn();
    return true;
  }
  if (method == "OnUnspawn") {
    OnUnspawn();
    return true;
  }
  return false;
}

// The template must not be null; RegisterNew checks that first. The key is the last path segment:
// "Prefabs/Road/Tile" gives "Tile".
SubPool::SubPool(std::shared_ptr<const eng::Template> prefab) : m_prefab(std::move(prefab)) {
  const auto slash = m_prefab->path.rfind('/');
  name_ = slash == std::string::npos ? m_prefab->path : m_prefab->path.substr(slash + 1);
}

// The parent matters only when a new object is made; a reused one is not moved under it. Returns
// null if instantiation fails.
eng::SceneObject* SubPool::Spawn(eng::SceneObject* parent) {
  eng::SceneObject* found = nullptr;
  bool sawDead = false;
  for (const auto& r : m_objects) {
    eng::SceneObject* o = r.get();
    if (!o) {
      sawDead = true;
      continue;
    }
    if (!o->activeSelf()) {
      found = o;
      break;
    }
  }
  // Dead references are dropped after the loop because erasing inside it would break the
  // iteration. `found` points at the object, not at a list element, so it stays valid.
  if (sawDead) std::erase_if(m_objects, [](const eng::Ref<eng::SceneObject>& r) { return !r.get(); });
  if (!found) {
    found = eng::engine().instantiate(m_prefab.get(), parent);
    if (!found) return nullptr;
    m_objects.emplace_back(found);
  }
  // Activation comes first, so OnSpawn handlers see an active object.
  found->setActive(true);
  notify(*found, "OnSpawn");
  return found;
}

bool SubPool::Contains(const eng::SceneObject& go) const {
  return std::any_of(m_objects.begin(), m_objects.end(), [&go](const auto& r) { return r.get() == &go; });
}

void SubPool::Unspawn(eng::SceneObject& go) {
  if (!Contains(go)) return;
  // Handlers are told while the object's active state is still unchanged.
  notify(go, "OnUnspawn");
  go.setActive(false);
}

void SubPool::UnspawnAll() {
  for (std::size_t i = 0; i < m_objects.size(); ++i) {
    eng::SceneObject* o = m_objects[i].get();
    if (!o) {
      eng::log::info("有一个游戏物体被意外销毁,他的预制体名字是：" + name_);
    } else if (o->activeSelf()) {
      Unspawn(*o);
    }
  }
}

std::vector<eng::SceneObject*> SubPool::GetActiveObject() const {
  std::vector<eng::SceneObject*> out;
  for (const auto& r : m_objects)
    if (eng::SceneObject* o = r.get(); o && o->activeSelf()) out.push_back(o);
  return out;
}

const SubPool* ObjectPool::FindPool(const std::string& name) const {
  for (const auto& p : m_pools)
    if (p->Name() == name) return p.get();
  return nullptr;
}

void ObjectPool::RegisterNew(const std::string& name, const std::string& dir) {
  // No separator is added, so `dir` must end in a slash: "Road/" and "Tile" give
  // "Prefabs/Road/Tile".
  const std::string path = dir.empty() ? PREFABS_DIR + name : PREFABS_DIR + dir + name;
  auto prefab = eng::loadTemplate(path);
  if (!prefab) {
    eng::log::info("找不到" + name + "的预制体,路径是：" + path);
    return;
  }
  m_pools.push_back(std::make_unique<SubPool>(std::move(prefab)));
}

eng::SceneObject* ObjectPool::Spawn(const std::string& name, const std::string& dir, eng::SceneObject* parent) {
  if (!FindPool(name)) RegisterNew(name, dir);
  for (auto& p : m_pools)
    if (p->Name() == name) return p->Spawn(parent);
  // Reached when the template could not be loaded, as no sub-pool was then added.
  return nullptr;
}

// An object that belongs to no sub-pool is left as it is, still active.
void ObjectPool::Unspawn(eng::SceneObject& go) {
  for (auto& p : m_pools)
    if (p->Contains(go)) {
      p->Unspawn(go);
      return;
    }
}

void ObjectPool::UnspawnAll() {
  for (auto& p : m_pools) p->UnspawnAll();
}

std::unique_ptr<std::vector<eng::SceneObject*>> ObjectPool::GetSubPoolActive(const std::string& typePool) const {
  const SubPool* p = FindPool(typePool);
  if (!p) return nullptr;
  return std::make_unique<std::vector<eng::SceneObject*>>(p->GetActiveObject());
}

void DestroyMe::load(const eng::FieldReader& f) { f.read("time", time); }

// Runs on each activation, so a reused object gets its full `time` again.
void DestroyMe::onEnable() { invoke("Recycle", time); }

bool DestroyMe::onNamedCall(std::string_view method) {
  if (method != "Recycle") return false;
  Recycle();
  return true;
}

void DestroyMe::Recycle() { ObjectPool::Instance().Unspawn(sceneObject()); }

}  // namespace tilefall
