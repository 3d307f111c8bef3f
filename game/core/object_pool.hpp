#pragma once
// Hands out scene objects made from templates and takes them back for reuse:
// taking back only deactivates, handing out reactivates an inactive object
// or makes a new one. One sub-pool per template, made on first request.

#include <memory>
#include <string>
#include <vector>

#include "engine/core/template.hpp"
#include "game/core/mono_singleton.hpp"

namespace tilefall {

// Components may implement these; the pool reaches them by name ("OnSpawn", "OnUnspawn").
class IReusable {
 public:
  virtual ~IReusable() = default;
  virtual void OnSpawn() = 0;
  virtual void OnUnspawn() = 0;
};

// Base for pooled components that want the two notifications as methods.
class ReusbleObject : public eng::Component, public IReusable {
 public:
  bool onNamedCall(std::string_view method) override;
};

class SubPool {
 public:
  explicit SubPool(std::shared_ptr<const eng::Template> prefab);
  eng::SceneObject* Spawn(eng::SceneObject* parent);
  void Unspawn(eng::SceneObject& go);
  void UnspawnAll();
  std::vector<eng::SceneObject*> GetActiveObject() const;
  bool Contains(const eng::SceneObject& go) const;
  void CleanAllObj() { m_objects.clear(); }
  const std::string& Name() const { return name_; }
  std::size_t Size() const { return m_objects.size(); }

 private:
  std::shared_ptr<const eng::Template> m_prefab;
  std::vector<eng::Ref<eng::SceneObject>> m_objects;
  std::string name_;
};

class ObjectPool : public MonoSingleton<ObjectPool> {
 public:
  static inline const std::string PREFABS_DIR = "Prefabs/";
  std::string ResourceDir;

  eng::SceneObject* Spawn(const std::string& name, const std::string& dir, eng::SceneObject* parent = nullptr);
  void Unspawn(eng::SceneObject& go);
  void UnspawnAll();
  // Null when no sub-pool has the key.
  std::unique_ptr<std::vector<eng::SceneObject*>> GetSubPoolActive(const std::string& typePool) const;
  void CleanAllObjPool() { m_pools.clear(); }
  const SubPool* FindPool(const std::string& name) const;

 private:
  void RegisterNew(const std::string& name, const std::string& dir);
  // In order of registration, which is the order a walk over the pools takes.
  std::vector<std::unique_ptr<SubPool>> m_pools;
};

// Gives a pooled object a fixed lifetime after each activation.
class DestroyMe : public eng::Component {
 public:
  float time = 0.2f;
  void load(const eng::FieldReader& f) override;
  void onEnable() override;
  bool onNamedCall(std::string_view method) override;
  void Recycle();
};

}  // namespace tilefall
