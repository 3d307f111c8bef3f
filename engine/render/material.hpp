#pragma once
// Materials: a shader by name plus named colour, float and integer
// properties, keywords and a render queue. Material files
// ("Materials/...", *.material.json):
//   {"shader": "Lit", "color": "#ffffff", "texture": "Textures/...",
//    "floats": {"_Glossiness": 0.5}, "ints": {}, "colors": {"_RimColor": "#ff0000"},
//    "keywords": ["RIM_ON"], "renderQueue": 2000}

#include <map>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/math.hpp"

namespace eng {

class Material {
 public:
  std::string name;
  std::string shader = "Lit";
  std::string texture;  // sprite/texture resource path, may be empty
  int renderQueue = 2000;

  // The main colour (the property "_Color").
  Color color() const { return getColor("_Color"); }
  void setColor(Color c) { setColor("_Color", c); }

  Color getColor(std::string_view property) const;
  void setColor(std::string_view property, Color c);
  float getFloat(std::string_view property) const;
  void setFloat(std::string_view property, float v);
  int getInt(std::string_view property) const;
  void setInt(std::string_view property, int v);
  bool hasProperty(std::string_view property) const;
  void enableKeyword(std::string_view k);
  void disableKeyword(std::string_view k);
  bool isKeywordEnabled(std::string_view k) const { return keywords_.count(std::string(k)) > 0; }
  const std::set<std::string>& keywords() const { return keywords_; }
  const std::map<std::string, Color, std::less<>>& colors() const { return colors_; }
  const std::map<std::string, float, std::less<>>& floats() const { return floats_; }

  // Changes with every change, so renderers can cache per material. Drawn
  // from one process-wide count, also for a new material and a copy, so a
  // material made where a released one lived never shows the old version.
  std::uint32_t version() const { return version_.value; }

 private:
  std::map<std::string, Color, std::less<>> colors_{{"_Color", Color::white()}};
  std::map<std::string, float, std::less<>> floats_;
  std::map<std::string, int, std::less<>> ints_;
  std::set<std::string> keywords_;
  struct Version {
    static std::uint32_t next();
    std::uint32_t value = next();
    Version() = default;
    Version(const Version&) : value(next()) {}
    Version& operator=(const Version&) {
      value = next();
      return *this;
    }
    void bump() { value = next(); }
  };
  Version version_;
};

// The shared material asset at a resource path (cached); null when missing.
std::shared_ptr<Material> loadMaterial(std::string_view path);
// Every material directly in a folder, in the store's listing order (by name).
std::vector<std::shared_ptr<Material>> loadMaterials(std::string_view folder);
void clearMaterialCache();

// Shaders the renderers provide, looked up by name; false when unknown.
bool shaderExists(std::string_view name);

}  // namespace eng
