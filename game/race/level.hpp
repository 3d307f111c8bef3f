#pragma once
// The root of a level template: indexes its tiles in tree order, colours the
// track, places the key and tears the level down.
//
// Tiles under `path` form the main path and must come first in tree order, so
// that a main-path tile's index in cubeList2 equals its id; fork tiles follow.
// Numbered after the main path, a fork tile's id says nothing of how far
// along it lies: for progress it counts as the main-path tile nearest to it.

#include <memory>
#include <optional>
#include <vector>

#include "engine/core/component.hpp"
#include "engine/core/math.hpp"
#include "engine/core/ref.hpp"

namespace eng {
class Material;
class SceneObject;
}  // namespace eng

namespace tilefall {

class Cube;
class Terminus;

class Level : public eng::Component {
 public:
  // Every active tile under the level (root included), in tree order; tile i has id i.
  std::vector<eng::Ref<Cube>> cubeList;
  // The tiles under `path`, in tree order; none when the level has no path.
  std::optional<std::vector<eng::Ref<Cube>>> cubeList2;
  // The first finish line under the level.
  eng::Ref<Terminus> terminus;
  // Set in the template: the parent of the main-path tiles; may be absent.
  eng::Ref<eng::SceneObject> path;

  void load(const eng::FieldReader& f) override;
  void onCreate() override;
  void onStart() override;

  // The tile with that index, or null. With isMain, indices past the main
  // path give null on a level with a path.
  Cube* GetCube(int index, bool isMain) const;
  // How far along the track the tile with that id lies, as a main-path
  // index: the id itself on the main path, the nearest main-path tile's id on
  // a fork; ids that are no tile are given back unchanged.
  int Progress(int id) const;

  void MatchFloorColor(const std::shared_ptr<eng::Material>& material);
  // Every speed-up pad under the level.
  void MatchQiuColor(const eng::Color& color);
  void MatchQiuColor(const std::shared_ptr<eng::Material>& material);
  void MatchTerminusBallColor(const eng::Color& color);
  void MatchTerminusColor(const std::shared_ptr<eng::Material>& material);

  // Puts the key 3 to 20 tiles before the end of a main path of more than 20 tiles.
  void CreateKey();
  // Destroys the level's scene object with everything under it (end of frame).
  void Recycle();

 private:
  std::vector<int> progress_;  // by tile id
};

}  // namespace tilefall
