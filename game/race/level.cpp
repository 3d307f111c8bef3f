#include "game/race/level.hpp"

#include "engine/core/engine.hpp"
#include "engine/core/fields.hpp"
#include "engine/core/log.hpp"
#include "game/race/cube.hpp"
#include "game/race/speed_up_pad.hpp"
#include "game/race/terminus.hpp"

namespace tilefall {

void Level::load(const eng::FieldReader& f) { path.reset(f.object("path")); }

void Level::onCreate() {
  std::vector<Cube*> found;
  sceneObject().getComponentsInChildren(found);
  cubeList.assign(found.begin(), found.end());
  if (eng::SceneObject* p = path.get()) {
    found.clear();
    p->getComponentsInChildren(found);
    cubeList2.emplace(found.begin(), found.end());
  }
  terminus.reset(sceneObject().getComponentInChildren<Terminus>());
  for (std::size_t i = 0; i < cubeList.size(); ++i) cubeList[i]->id = static_cast<int>(i);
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
