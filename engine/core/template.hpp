#pragma once
// Templates: scene-object trees described in JSON files, instantiated into
// the scene. A node:
//   {"name": "...", "tag": "...", "layer": "Cube", "active": true,
//    "position": [x,y,z], "rotation": [ex,ey,ez] (Euler degrees), "scale": [x,y,z],
//    "components": [{"type": "TypeName", "enabled": true, ...fields...}],
//    "children": [node, ...],
//    "template": "Prefabs/Other"}  -- the node is an instance of another template;
//                                    its own values override that template's root.
// Positions and rotations are local to the parent node.

#include <functional>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>

#include "engine/core/scene_object.hpp"

namespace eng {

struct Template {
  std::string path;  // resource path it was loaded from
  nlohmann::json root;
  std::string name() const;
};

// Loads (and caches) the template at a resource path; null when missing or unreadable.
std::shared_ptr<const Template> loadTemplate(std::string_view path);
// Drops cached templates (after the asset folder changes).
void clearTemplateCache();

// Component types that templates may name.
class ComponentRegistry {
 public:
  using Factory = std::function<Component&(SceneObject&)>;
  template <class T>
  void add(std::string name) {
    factories_[std::move(name)] = [](SceneObject& o) -> Component& { return o.addComponent<T>(); };
  }
  const Factory* find(std::string_view name) const;

 private:
  std::map<std::string, Factory, std::less<>> factories_;
};

ComponentRegistry& componentRegistry();

}  // namespace eng
