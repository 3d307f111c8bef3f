#pragma once
// Reading a component's fields from its description in a template file.
// Missing or mistyped fields keep the component's defaults; values are
// plain JSON: numbers, strings, bools, [x, y, z] vectors, "#RRGGBB" colours,
// and {"ref": "path/of/object"} for another object of the same template.

#include <nlohmann/json_fwd.hpp>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/math.hpp"

namespace eng {

class SceneObject;

class FieldReader {
 public:
  FieldReader(const nlohmann::json& fields, SceneObject& self, SceneObject& templateRoot)
      : json_(fields), self_(self), root_(templateRoot) {}

  bool has(std::string_view key) const;
  void read(std::string_view key, bool& out) const;
  void read(std::string_view key, int& out) const;
  void read(std::string_view key, float& out) const;
  void read(std::string_view key, std::string& out) const;
  void read(std::string_view key, Vec2& out) const;
  void read(std::string_view key, Vec3& out) const;
  void read(std::string_view key, Color& out) const;
  void read(std::string_view key, std::vector<float>& out) const;
  void read(std::string_view key, std::vector<int>& out) const;
  void read(std::string_view key, std::vector<std::string>& out) const;
  void read(std::string_view key, std::vector<Vec3>& out) const;
  // An object named by {"ref": path}: the path is relative to the template's
  // root ("" or "." is the root itself); null when absent or not found.
  SceneObject* object(std::string_view key) const;
  std::vector<SceneObject*> objects(std::string_view key) const;
  template <class T>
  T* component(std::string_view key) const;

  const nlohmann::json& json() const { return json_; }
  SceneObject& self() const { return self_; }
  SceneObject& templateRoot() const { return root_; }

 private:
  const nlohmann::json& json_;
  SceneObject& self_;
  SceneObject& root_;
};

}  // namespace eng

#include "engine/core/scene_object.hpp"

template <class T>
T* eng::FieldReader::component(std::string_view key) const {
  SceneObject* o = object(key);
  return o ? o->getComponent<T>() : nullptr;
}
