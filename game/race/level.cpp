/*
 * Builds the level's tile index once at creation and answers later lookups from it. onCreate
 * gathers the tiles, gives them their ids and works out which main-path tile each fork tile counts
 * as; Progress and GetCube then only read those tables. The key is placed in onStart because it
 * needs the finished main-path list. The colour calls go through the stored tiles and finish line,
 * but search for the speed-up pads on each call.
 */
#include "game/race/level.hpp"

#include <algorithm>
#include <limits>

#include "engine/core/engine.hpp"
#include "engine/core/fields.hpp"
#include "engine/core/log.hpp"
#include "game/race/cube.hpp"
#include "game/race/speed_up_pad.hpp"
#include "game/race/terminus.hpp"

namespace tilefall {

void Level::load(const eng::FieldReader& f) { path.reset(f.object("path")); }

namespace {

// Whether `o` is active once the level is: its own flag and those of its
// parents up to the level root. While the root's creation step runs, the
// engine has not yet switched the children on, so their active-in-hierarchy
// state cannot be asked.
bool ActiveUnder(const eng::SceneObject& o, const eng::SceneObject& root) {
  for (const eng::SceneObject* p = &o; p; p = p->parent()) {
    if (!p->activeSelf()) return false;
    if (p == &root) return true;
  }
  // Reached when `o` does not hang under `root`: its own parents, up to the top, then decide.
  return true;
}

template <class T>
void Collect(const eng::SceneObject& under, const eng::SceneObject& root, std::vector<T*>& out) {
  out.clear();
  // Inactive objects are asked for too, as nothing counts as active in the hierarchy yet; the
  // filter below then drops those switched off by their own or a parent's flag.
  under.getComponentsInChildren(out, true);
  std::erase_if(out, [&root](const T* c) { return !ActiveUnder(c->sceneObject(), root); });
}

}  // namespace

void Level::onCreate() {
  const eng::SceneObject& root = sceneObject();
  std::vector<Cube*> found;
  Collect(root, root, found);
  cubeList.assign(found.begin(), found.end());
  if (const eng::SceneObject* p = path.get()) {
    Collect(*p, root, found);
    // Without a path cubeList2 stays unset, which differs from an empty list: GetCube then ignores
    // isMain instead of refusing every index.
    cubeList2.emplace(found.begin(), found.end());
  }
  std::vector<Terminus*> finish;
  Collect(root, root, finish);
  terminus.reset(finish.empty() ? nullptr : finish.front());
  for (std::size_t i = 0; i < cubeList.size(); ++i) cubeList[i]->id = static_cast<int>(i);

  // With 30 path tiles out of 36, ids 0 to 29 map to themselves and 30 to 35 to their nearest path
  // tile. With no path, or an empty one, every id maps to itself.
  const std::size_t mainCount = cubeList2 ? std::min(cubeList2->size(), cubeList.size()) : cubeList.size();
  progress_.resize(cubeList.size());
  for (std::size_t i = 0; i < cubeList.size(); ++i) {
    progress_[i] = static_cast<int>(i);
    if (i < mainCount || mainCount == 0) continue;
    const eng::Vec3 at = cubeList[i]->sceneObject().position();
    float best = std::numeric_limits<float>::max();
    for (std::size_t m = 0; m < mainCount; ++m) {
      const eng::Vec3 d = cubeList[m]->sceneObject().position() - at;
      // Squared distances order the same as real ones, so no root is needed; on a tie the lower
      // index stays.
      if (const float d2 = eng::dot(d, d); d2 < best) best = d2, progress_[i] = static_cast<int>(m);
    }
  }
}

int Level::Progress(int id) const {
  return id >= 0 && id < static_cast<int>(progress_.size()) ? progress_[static_cast<std::size_t>(id)] : id;
}

void Level::onStart() { CreateKey(); }

Cube* Level::GetCube(int index, bool isMain) const {
  if (index < 0 || index >= static_cast<int>(cubeList.size())) return nullptr;
  if (isMain && cubeList2 && index >= static_cast<int>(cubeList2->size())) return nullptr;
  return cubeList[static_cast<std::size_t>(index)].get();
}

void Level::MatchFloorColor(const std::shared_ptr<eng::Material>& material) {
  for (const auto& c : cubeList)
    if (Cube* cube = c.get()) cube->SetMaterial(material);
}

void Level::MatchQiuColor(const eng::Color& color) {
  std::vector<SpeedUp*> pads;
  sceneObject().getComponentsInChildren(pads);
  for (SpeedUp* pad : pads) pad->SetColor(color);
}

void Level::MatchQiuColor(const std::shared_ptr<eng::Material>& material) {
  std::vector<SpeedUp*> pads;
  sceneObject().getComponentsInChildren(pads);
  for (SpeedUp* pad : pads) pad->SetMat(material);
}

void Level::MatchTerminusBallColor(const eng::Color& color) {
  if (Terminus* t = terminus.get()) t->SetColor(color);
}

void Level::MatchTerminusColor(const std::shared_ptr<eng::Material>& material) {
  if (Terminus* t = terminus.get()) t->SetTerminusMat(material);
}

void Level::CreateKey() {
  // More than 20 tiles keeps n - 20 at 1 or above, so the draw below cannot go negative: 21 tiles
  // give indices 1 to 18.
  if (!cubeList2 || cubeList2->size() <= 20) {
    eng::log::debug("方块长度不够");
    return;
  }
  eng::SceneObject* key = engine().instantiate("Prefabs/key", &sceneObject());
  if (!key) return;
  const int n = static_cast<int>(cubeList2->size());
  // n - 20 to n - 3, both ends included.
  const int a = engine().random().range(n - 20, n - 2);
  const Cube* tile = (*cubeList2)[static_cast<std::size_t>(a)].get();
  if (!tile) return;
  key->setLocalPosition(tile->sceneObject().localPosition() + eng::Vec3{0, 2, 0});
}

void Level::Recycle() { engine().destroy(sceneObject()); }

}  // namespace tilefall
