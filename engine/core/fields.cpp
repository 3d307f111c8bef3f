/*
 * Turns the JSON fields of a component's description into C++ values and object pointers. Each
 * `read` looks the key up, checks the JSON type and writes the output only when the value fits, so
 * the caller passes a variable that already holds its default. References take a second step:
 * their path is followed from the template's root, not from the component's own object. A field
 * that does not fit is passed over without a report.
 */
#include "engine/core/fields.hpp"

#include <nlohmann/json.hpp>

namespace eng {
namespace {
// Points into the document itself, so the result is good only while that JSON lives. A key holding
// JSON null counts as present: `has` returns true, yet the typed reads leave their output alone.
const nlohmann::json* at(const nlohmann::json& j, std::string_view key) {
  if (!j.is_object()) return nullptr;
  auto it = j.find(key);
  return it == j.end() ? nullptr : &*it;
}
// The length must match exactly: [1, 2, 3] is not accepted as a Vec2.
bool numbers(const nlohmann::json& v, std::size_t n) {
  if (!v.is_array() || v.size() != n) return false;
  for (const auto& e : v)
    if (!e.is_number()) return false;
  return true;
}
SceneObject* resolve(SceneObject& root, const nlohmann::json& v) {
  const nlohmann::json* r = at(v, "ref");
  if (!r || !r->is_string()) return nullptr;
  const auto& path = r->get_ref<const std::string&>();
  if (path.empty() || path == ".") return &root;
  return root.find(path);
}
}  // namespace

bool FieldReader::has(std::string_view key) const { return at(json_, key) != nullptr; }

void FieldReader::read(std::string_view key, bool& out) const {
  if (auto* v = at(json_, key); v && v->is_boolean()) out = v->get<bool>();
}
void FieldReader::read(std::string_view key, int& out) const {
  // 3.0 is stored as a float and so is skipped here, while the float overload takes both 3 and
  // 3.0.
  if (auto* v = at(json_, key); v && v->is_number_integer()) out = v->get<int>();
}
void FieldReader::read(std::string_view key, float& out) const {
  if (auto* v = at(json_, key); v && v->is_number()) out = v->get<float>();
}
void FieldReader::read(std::string_view key, std::string& out) const {
  if (auto* v = at(json_, key); v && v->is_string()) out = v->get<std::string>();
}
void FieldReader::read(std::string_view key, Vec2& out) const {
  if (auto* v = at(json_, key); v && numbers(*v, 2)) out = {(*v)[0].get<float>(), (*v)[1].get<float>()};
}
void FieldReader::read(std::string_view key, Vec3& out) const {
  if (auto* v = at(json_, key); v && numbers(*v, 3))
    out = {(*v)[0].get<float>(), (*v)[1].get<float>(), (*v)[2].get<float>()};
}
void FieldReader::read(std::string_view key, Color& out) const {
  const nlohmann::json* v = at(json_, key);
  if (!v) return;
  if (v->is_string()) {
    if (auto c = Color::parseHtml(v->get<std::string>())) out = *c;
  } else if (numbers(*v, 4)) {
    out = {(*v)[0].get<float>(), (*v)[1].get<float>(), (*v)[2].get<float>(), (*v)[3].get<float>()};
  } else if (numbers(*v, 3)) {
    // Three numbers mean an opaque colour: [1, 0, 0] becomes (1, 0, 0, 1).
    out = {(*v)[0].get<float>(), (*v)[1].get<float>(), (*v)[2].get<float>(), 1.0f};
  }
}
void FieldReader::read(std::string_view key, std::vector<float>& out) const {
  if (auto* v = at(json_, key); v && v->is_array()) {
    // An array replaces the default list as a whole, even when empty. Elements of the wrong type
    // leave no gap: [1, "a", 3] gives {1, 3}, so later indices shift.
    out.clear();
    for (const auto& e : *v)
      if (e.is_number()) out.push_back(e.get<float>());
  }
}
void FieldReader::read(std::string_view key, std::vector<int>& out) const {
  if (auto* v = at(json_, key); v && v->is_array()) {
    out.clear();
    for (const auto& e : *v)
      if (e.is_number_integer()) out.push_back(e.get<int>());
  }
}
void FieldReader::read(std::string_view key, std::vector<std::string>& out) const {
  if (auto* v = at(json_, key); v && v->is_array()) {
    out.clear();
    for (const auto& e : *v)
      if (e.is_string()) out.push_back(e.get<std::string>());
  }
}
void FieldReader::read(std::string_view key, std::vector<Vec3>& out) const {
  if (auto* v = at(json_, key); v && v->is_array()) {
    out.clear();
    for (const auto& e : *v)
      if (numbers(e, 3)) out.push_back({e[0].get<float>(), e[1].get<float>(), e[2].get<float>()});
  }
}
SceneObject* FieldReader::object(std::string_view key) const {
  const nlohmann::json* v = at(json_, key);
  return v ? resolve(root_, *v) : nullptr;
}
// Unlike the value lists, this keeps one entry per element, null where a reference does not
// resolve, so indices match the JSON and callers must check each pointer.
std::vector<SceneObject*> FieldReader::objects(std::string_view key) const {
  std::vector<SceneObject*> out;
  if (auto* v = at(json_, key); v && v->is_array())
    for (const auto& e : *v) out.push_back(resolve(root_, e));
  return out;
}

}  // namespace eng
