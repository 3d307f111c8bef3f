// The field of runners of a race and the colours of the level: one human
// runner on tile 0, nine AI runners on tiles 5 to 45, each with a skin,
// a body colour, a name, a base speed and a strength.
#include <string>

#include "engine/core/engine.hpp"
#include "engine/core/log.hpp"
#include "engine/render/material.hpp"
#include "engine/render/render_settings.hpp"
#include "engine/render/renderers.hpp"
#include "game/data/game_data.hpp"
#include "game/data/static_data.hpp"
#include "game/race/battle_manager.hpp"
#include "game/race/cube.hpp"
#include "game/race/level.hpp"
#include "game/race/player.hpp"
#include "game/race/role_manager.hpp"

namespace tilefall {

namespace {

constexpr const char* kLevelColors[14] = {"#488aa3", "#fd5058", "#f1bf9e", "#e3aa4f", "#5eb88f",
                                          "#f9d0f1", "#8a2f2f", "#e5edfd", "#e09e2b", "#a0b82c",
                                          "#91badb", "#c4dcd4", "#fd6979", "#ffffff"};
constexpr int kAiCount = 9;
constexpr float kSlowAiSpeed = 12;

// An unparsable body colour tints with every channel 0, as the table gives no fallback.
eng::Color ParseBodyColor(const std::string& text) {
  return eng::Color::parseHtml(text).value_or(eng::Color{0, 0, 0, 0});
}

bool HasColor(const OptString& c) { return c && !c->empty(); }

// Two rows that dress a runner alike: the same body kind in the same colour.
bool SameLook(const RoleInfo& a, const RoleInfo& b) {
  const auto colour = [](const RoleInfo& r) { return HasColor(r.Color) ? ParseBodyColor(*r.Color) : eng::Color{}; };
  return a.PrefabName == b.PrefabName && HasColor(a.Color) == HasColor(b.Color) && colour(a) == colour(b);
}

// The table entry for a level colour index, or null when the folder holds too few.
template <class T>
const T* At(const std::vector<T>& list, int i) {
  return i >= 0 && static_cast<std::size_t>(i) < list.size() ? &list[static_cast<std::size_t>(i)] : nullptr;
}

}  // namespace

void BattleManager::LoadColorTables() {
  if (floorMaterials.empty()) floorMaterials = eng::loadMaterials("Materials/Floor");
  if (skyMaterials.empty()) skyMaterials = eng::loadMaterials("Materials/bg");
  if (terminusMaterials.empty()) terminusMaterials = eng::loadMaterials("Materials/Terminus");
  if (colors.empty())
    for (const char* html : kLevelColors) colors.push_back(eng::Color::parseHtml(html).value_or(eng::Color{}));
}

void BattleManager::MatchColors() {
  LoadColorTables();
  auto info = GameData::Instance().PlayerInfo();
  Level* lv = level.get();
  if (!info || !lv) return;
  // A level number below 1 (a hand-edited archive) still picks a colour.
  const int a = ((info->Level - 1) % 14 + 14) % 14;
  if (auto* m = At(floorMaterials, a)) lv->MatchFloorColor(*m);
  if (auto* c = At(colors, a)) {
    lv->MatchQiuColor(*c);
    qiuColor = *c;
    lv->MatchTerminusBallColor(*c);
  }
  if (auto* m = At(terminusMaterials, a)) lv->MatchTerminusColor(*m);
  if (auto* m = At(skyMaterials, a)) eng::renderSettings().skybox = *m;
}

Cube* BattleManager::GetCubePos(int index) const {
  const Level* lv = level.get();
  return lv ? lv->GetCube(index, false) : nullptr;
}

Player* BattleManager::CreatePlayer(const std::string& name, Cube* cube, int index, bool isAI) {
  eng::SceneObject* go = engine().instantiate("Prefabs/Role/" + name);
  if (!go) {
    eng::log::warning("runner template missing: Prefabs/Role/" + name);
    return nullptr;
  }
  if (cube) go->setPositionAndRotation(cube->sceneObject().position(), cube->sceneObject().rotation());
  Player* p = go->getComponent<Player>();
  if (!p) return nullptr;
  if (!isAI) player.reset(p);
  p->SetAI(isAI);
  p->SetID(index);
  if (eng::SceneObject* h = p->hips.get()) h->setLocalPosition(h->localPosition() + eng::Vec3{0, 0, 1});
  RoleManager::Instance().AddRole(p);
  return p;
}

void BattleManager::CreatePlayer() {
  auto info = GameData::Instance().PlayerInfo();
  if (!info) return;
  auto row = StaticData::Instance().GetRoleInfo(info->SelectRoleID);
  if (!row || !row->PrefabName) {
    eng::log::warning("no skin row for the selected skin " + std::to_string(info->SelectRoleID));
    return;
  }
  Player* p = CreatePlayer(*row->PrefabName, GetCubePos(0), 0, false);
  if (!p) return;
  p->SetSpeed(playerSpeed);
  p->SetName(info->Name.value_or(""));
  if (HasColor(row->Color)) p->SetMeshColor(ParseBodyColor(*row->Color));
}

void BattleManager::CreateRole() {
  CreatePlayer();
  auto rows = RowsUnlikeThePlayer();
  if (rows.empty()) rows = StaticData::Instance().GetRoleInfoList();  // a table of one look
  eng::Random& rnd = engine().random();
  std::shared_ptr<RoleInfo> drawn[kAiCount];
  if (!rows.empty())
    for (auto& d : drawn) d = rows[static_cast<std::size_t>(rnd.range(0, static_cast<int>(rows.size())))];

  for (int i = 0; i < kAiCount; ++i) {
    const auto& row = drawn[i];
    if (!row || !row->PrefabName) continue;
    const int t = 5 + 5 * i;
    Player* ai = CreatePlayer(*row->PrefabName, GetCubePos(t), t, true);
    if (!ai) continue;
    if (HasColor(row->Color)) ai->SetMeshColor(ParseBodyColor(*row->Color));
    const int k = rnd.range(2, 7);
    ai->SetAIType(static_cast<AIType>(rnd.range(0, 3)));
    ai->SetSpeed(aiSpeed + static_cast<float>(k));
    ai->SetName(nameList[static_cast<std::size_t>(i) % nameList.size()]);
  }

  // Two AI runners drawn at random run slower.
  std::vector<Player*> ais;
  for (const auto& r : RoleManager::Instance().GetRoleList())
    if (Player* p = r.get(); p && p->isAI) ais.push_back(p);
  for (int n = 0; n < 2 && !ais.empty(); ++n) {
    const auto pick = static_cast<std::size_t>(rnd.range(0, static_cast<int>(ais.size())));
    ais[pick]->SetSpeed(kSlowAiSpeed);
    ais.erase(ais.begin() + static_cast<std::ptrdiff_t>(pick));
  }

  SetCamera();
}

void BattleManager::ChangeName() {
  auto info = GameData::Instance().PlayerInfo();
  if (Player* p = player.get(); p && info) p->SetName(info->Name.value_or(""));
}

// The AI runners wear any skin but the player's look, so the player's runner
// is never mistaken for another.
std::vector<std::shared_ptr<RoleInfo>> BattleManager::RowsUnlikeThePlayer() const {
  auto rows = StaticData::Instance().GetRoleInfoList();
  auto info = GameData::Instance().PlayerInfo();
  auto mine = info ? StaticData::Instance().GetRoleInfo(info->SelectRoleID) : nullptr;
  if (!mine) return rows;
  std::vector<std::shared_ptr<RoleInfo>> others;
  for (const auto& r : rows)
    if (r && r->PrefabName && !SameLook(*r, *mine)) others.push_back(r);
  return others;
}

void BattleManager::ChangeRole() {
  EndCamera();
  if (Player* p = player.get()) {
    RoleManager::Instance().RemoveRole(p);
    engine().destroy(p->sceneObject());
  }
  player.reset();
  CreatePlayer();
  RedressLookalikes();
  SetCamera();
}

// After a skin change in the shop an AI runner may already wear the new look:
// it changes into another skin on its own tile, keeping its name, speed and
// strength. A revival keeps the skin, so it finds none.
void BattleManager::RedressLookalikes() {
  const Player* human = player.get();
  const eng::Material* mine = human && human->colorMesh ? human->colorMesh->currentMaterial() : nullptr;
  if (!mine) return;
  std::vector<Player*> lookalikes;
  for (const auto& r : RoleManager::Instance().GetRoleList()) {
    const Player* p = r.get();
    const eng::Material* m = p && p->isAI && p->colorMesh ? p->colorMesh->currentMaterial() : nullptr;
    if (m && p->sceneObject().name() == human->sceneObject().name() && m->color() == mine->color())
      lookalikes.push_back(r.get());
  }
  const auto rows = RowsUnlikeThePlayer();
  if (lookalikes.empty() || rows.empty()) return;
  eng::Random& rnd = engine().random();
  for (Player* old : lookalikes) {
    const auto& row = rows[static_cast<std::size_t>(rnd.range(0, static_cast<int>(rows.size())))];
    Player* ai = row->PrefabName ? CreatePlayer(*row->PrefabName, GetCubePos(old->id), old->id, true) : nullptr;
    if (!ai) continue;
    if (HasColor(row->Color)) ai->SetMeshColor(ParseBodyColor(*row->Color));
    ai->SetAIType(old->aiType);
    ai->SetSpeed(old->oldSpeed);
    ai->SetName(old->roleName);
    RoleManager::Instance().RemoveRole(old);
    engine().destroy(old->sceneObject());
  }
}

void BattleManager::AddRanking(Player* runner) {
  if (runner && runner->isAI) ++ranking;
}

}  // namespace tilefall
