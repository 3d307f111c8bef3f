#include "app/autoplay.hpp"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <sstream>

#include "engine/core/log.hpp"
#include "engine/render/renderers.hpp"
#include "engine/ui/panel_group.hpp"
#include "game/data/game_data.hpp"
#include "game/race/battle_manager.hpp"
#include "game/race/cube.hpp"
#include "game/race/level.hpp"
#include "game/race/player.hpp"
#include "game/race/role_manager.hpp"
#include "game/race/task_panel.hpp"
#include "game/race/terminus.hpp"
#include "game/ui/game_panel.hpp"
#include "game/ui/over_panel.hpp"
#include "game/ui/speed_up_btn.hpp"
#include "game/ui/ui_manager.hpp"

namespace tilefall {
namespace {

constexpr int kTraceEvery = 6;  // frames between trace samples (10 per second)

eng::Vec3 flat(eng::Vec3 v) { return eng::Vec3{v.x, 0, v.z}.normalized(); }

float wrapDegrees(float d) {
  while (d > 180) d -= 360;
  while (d < -180) d += 360;
  return d;
}

bool activeButton(const eng::Ref<eng::Button>& b) {
  return b && b->sceneObject().activeInHierarchy();
}

int templateNumberOf(const std::string& name) {
  const auto at = name.find_last_of('_');
  if (at == std::string::npos) return 0;
  return std::atoi(name.c_str() + at + 1);
}

}  // namespace

std::string RaceRecord::json() const {
  std::ostringstream o;
  o << "{\"level\":" << level << ",\"template\":" << templateLevel << ",\"result\":\"" << (win ? "win" : "fail")
    << "\",\"place\":" << place << ",\"frames\":" << frames << ",\"seconds\":";
  char buf[32];
  std::snprintf(buf, sizeof buf, "%.2f", seconds);
  o << buf << ",\"diamonds\":" << diamonds << ",\"keys\":" << keys << ",\"gold\":" << gold
    << ",\"crowns\":" << crowns << ",\"tasks\":[";
  for (std::size_t i = 0; i < tasks.size(); ++i) o << (i ? "," : "") << (tasks[i] ? "true" : "false");
  o << "],\"tasksFulfilled\":" << (tasksFulfilled ? "true" : "false") << "}";
  return o.str();
}

Autoplay::Autoplay(eng::Engine& engine, Options options)
    : engine_(engine), options_(options), ui_(engine), pointer_(static_cast<float>(engine.screenWidth()) / 2,
                                                                 static_cast<float>(engine.screenHeight()) * 0.4f) {}

void Autoplay::press(eng::Vec2 at) {
  ui_.input()->press(at);
  pointer_ = at;
  held_ = true;
}

void Autoplay::moveTo(eng::Vec2 to) {
  ui_.input()->move(to);
  pointer_ = to;
}

void Autoplay::release() {
  ui_.input()->release();
  held_ = false;
}

std::optional<eng::Vec2> Autoplay::freePoint() const {
  const float w = static_cast<float>(engine_.screenWidth()), h = static_cast<float>(engine_.screenHeight());
  // Spiral out from a little below the centre, where a thumb rests.
  for (int ring = 0; ring < 8; ++ring)
    for (int k = 0; k < 8; ++k) {
      const float a = static_cast<float>(k) * eng::kPi / 4;
      const eng::Vec2 p{w * 0.5f + std::cos(a) * ring * 30.0f, h * 0.35f + std::sin(a) * ring * 30.0f};
      if (p.x < 10 || p.y < 10 || p.x > w - 10 || p.y > h - 10) continue;
      if (!ui_.hitAt(p)) return p;
    }
  return std::nullopt;
}

bool Autoplay::tapButton(const eng::SceneObject* button) {
  if (!button) return false;
  return ui_.tap(button->path());
}

void Autoplay::beginTrace() {
  RaceTrace t;
  BattleManager& bm = BattleManager::Instance();
  if (Level* level = bm.level.get()) {
    for (const auto& c : level->cubeList) {
      const Cube* cube = c.get();
      if (!cube) continue;
      const eng::SceneObject& o = cube->sceneObject();
      eng::Vec3 lo{-0.5f, -0.5f, -0.5f}, hi{0.5f, 0.5f, 0.5f};
      if (auto* r = o.getComponentInChildren<eng::MeshRenderer>(); r && r->mesh && !r->mesh->positions.empty()) {
        lo = hi = r->mesh->positions[0];
        for (const auto& p : r->mesh->positions) {
          lo = {std::min(lo.x, p.x), std::min(lo.y, p.y), std::min(lo.z, p.z)};
          hi = {std::max(hi.x, p.x), std::max(hi.y, p.y), std::max(hi.z, p.z)};
        }
        const eng::SceneObject& ro = r->sceneObject();
        t.tiles.push_back(ro.transformPoint((lo + hi) * 0.5f));
        t.tileHalfX.push_back(ro.transformDirection(eng::Vec3::right()) * ((hi.x - lo.x) * 0.5f * ro.lossyScale().x));
        t.tileHalfZ.push_back(ro.transformDirection(eng::Vec3::forward()) * ((hi.z - lo.z) * 0.5f * ro.lossyScale().z));
        continue;
      }
      t.tiles.push_back(o.position());
      t.tileHalfX.push_back(o.right() * (0.5f * o.lossyScale().x));
      t.tileHalfZ.push_back(o.forward() * (0.5f * o.lossyScale().z));
    }
  }
  traced_.clear();
  for (const auto& r : RoleManager::Instance().GetRoleList()) {
    RaceTrace::Path path;
    path.human = r && !r->isAI;
    t.runners.push_back(std::move(path));
    traced_.emplace_back(r.get());
  }
  traces_.push_back(std::move(t));
}

void Autoplay::sampleTrace() {
  if (traces_.empty() || engine_.time().frameCount % kTraceEvery != 0) return;
  RaceTrace& t = traces_.back();
  // The registry is re-sorted by the ranking every frame; follow the runners as they were at the start.
  for (std::size_t i = 0; i < traced_.size() && i < t.runners.size(); ++i)
    if (Player* r = traced_[i].get(); r && r->sceneObject().activeInHierarchy()) t.runners[i].points.push_back(r->Position());
}

void Autoplay::finishRace(bool win) {
  BattleManager& bm = BattleManager::Instance();
  RaceRecord r;
  const auto& info = GameData::Instance().PlayerInfo();
  r.level = info ? info->Level : 0;
  r.templateLevel = bm.level ? templateNumberOf(bm.level->sceneObject().name()) : 0;
  r.win = win;
  r.place = win ? bm.ranking + 1 : 0;
  r.frames = engine_.time().frameCount - raceStartFrame_;
  r.seconds = engine_.time().time - raceStartTime_;
  if (info) {
    r.diamonds = info->Diamond;
    r.keys = info->Key;
    r.gold = info->Gold;
    r.crowns = info->Crown;
  }
  if (TaskPanel* tp = UIManager::Instance().taskPanel.get()) {
    r.tasks = tp->isPassTaskList;
    r.tasksFulfilled = tp->isFinish;
  }
  records_.push_back(r);
  if (onRace) onRace(records_.back());
}

void Autoplay::steer(Player& p) {
  BattleManager& bm = BattleManager::Instance();
  const eng::Vec3 pos = p.Position();
  float dx = 0, dy = 0;
  if (!p.isExitCube) {
    const eng::SceneObject* t = p.targetDir.get();
    if (!t) return;
    // Hold the centre line of the tile the runner steers by.
    const float e = eng::dot(pos - t->position(), flat(t->right()));
    const float wanted = eng::clampf(-3.0f * e, -40.0f, 40.0f);
    dx = wanted / 1.2f;
  } else if (Level* level = bm.level.get()) {
    // In the air: turn toward a tile a little ahead on the main path and
    // stretch or shorten the fall so as to land on it.
    const int mainCount = static_cast<int>(level->cubeList2 ? level->cubeList2->size() : level->cubeList.size());
    eng::Vec3 aim;
    if (p.id + 2 < mainCount) {
      Cube* c = level->GetCube(std::min(p.id + 3, mainCount - 1), true);
      if (!c) return;
      aim = c->sceneObject().position();
    } else if (level->terminus) {
      aim = level->terminus->sceneObject().position();
    } else {
      return;
    }
    const eng::Vec3 to = aim - pos;
    const float wantYaw = std::atan2(to.x, to.z) * eng::kRadToDeg;
    const float haveYaw = std::atan2(p.lookDir_forward.x, p.lookDir_forward.z) * eng::kRadToDeg;
    const float wantTurn = eng::clampf(3.0f * wrapDegrees(wantYaw - haveYaw), -100.0f, 100.0f);
    dx = (wantTurn - p.leftSpeed) / 0.8f;
    const float d = std::sqrt(to.x * to.x + to.z * to.z);
    const float seconds = d / std::max(p.speed, 1.0f);
    const float fallRate = (pos.y - (aim.y + 0.5f)) / std::max(seconds, 0.05f);
    const float wantUp = fallRate < 30 ? 100.0f : (fallRate > 60 ? -25.0f : 30.0f);
    dy = (wantUp - p.upSpeed) / 0.5f;
  }
  const float w = static_cast<float>(engine_.screenWidth()), h = static_cast<float>(engine_.screenHeight());
  eng::Vec2 next = pointer_ + eng::Vec2{dx, dy};
  const bool offScreen = next.x < 20 || next.x > w - 20 || next.y < 20 || next.y > h - 20;
  if (offScreen && !holdingBoost_) {
    // Lift the finger and put it down again near the middle, as a thumb does.
    release();
    wait_ = 1;
    return;
  }
  next.x = eng::clampf(next.x, 20, w - 20);
  next.y = eng::clampf(next.y, 20, h - 20);
  moveTo(next);
}

bool Autoplay::step() {
  if (static_cast<int>(records_.size()) >= options_.races) return false;
  if (!ui_.ready() || !ui_.idle()) return true;
  if (wait_ > 0) {
    --wait_;
    return true;
  }
  BattleManager* bm = BattleManager::InstanceIfAlive();
  UIManager* uim = UIManager::m_instance.get();
  if (!bm || !uim) return true;
  Player* p = bm->player.get();
  OverPanel* over = uim->overPanel.get();

  switch (phase_) {
    case Phase::WaitStart: {
      if (!p || (bm->IsStartLevel && !bm->IsResurgence)) return true;
      if (auto at = freePoint()) {
        ui_.tapAt(*at);
        phase_ = Phase::WaitTaskButton;
        wait_ = 10;
      }
      return true;
    }
    case Phase::WaitTaskButton: {
      TaskPanel* tp = uim->taskPanel.get();
      if (!bm->IsStartLevel) {  // the tap did not start the level; try again
        phase_ = Phase::WaitStart;
        wait_ = 10;
        return true;
      }
      if (!tp || !tp->start || !tp->start->activeInHierarchy() || !activeButton(tp->startLevel)) return true;
      if (tapButton(&tp->startLevel->sceneObject())) {
        phase_ = Phase::Racing;
        released_ = false;
        raceStartFrame_ = engine_.time().frameCount + 2;
        raceStartTime_ = engine_.time().time + 2 * engine_.time().fixedDeltaTime;
        beginTrace();
        wait_ = 2;
      }
      return true;
    }
    case Phase::Racing: {
      sampleTrace();
      const bool over_shown = over && over->IsShown();
      if (over_shown || !p || p->isOver) {
        if (held_) release();
        holdingBoost_ = false;
        if (over_shown) {
          finishRace(over->isWin);
          phase_ = Phase::Result;
          wait_ = 30;
        }
        return true;
      }
      if (engine_.time().frameCount - raceStartFrame_ > options_.maxFramesPerRace) {
        eng::log::warning("autoplay: race took too long; replaying");
        if (held_) release();
        bm->Again();
        phase_ = Phase::WaitStart;
        return true;
      }
      GamePanel* hud = uim->gamePanel.get();
      // The first-play guide stops the game until it is closed; read it and close it.
      if (hud && hud->guide && hud->guide->activeInHierarchy() && activeButton(hud->closeGuide)) {
        if (held_) {
          release();
          holdingBoost_ = false;
          return true;
        }
        if (tapButton(&hud->closeGuide->sceneObject())) wait_ = 2;
        return true;
      }
      // The boost: hold the button while there is energy and the runner is on the track.
      if (holdingBoost_) {
        ++boostFrames_;
        if (bm->energy <= 1 || p->isExitCube || boostFrames_ > 90 || !hud || (hud->cdTime > 0 && !hud->isDown)) {
          release();
          holdingBoost_ = false;
          wait_ = 1;
          return true;
        }
        steer(*p);
        return true;
      }
      const bool canBoost = hud && hud->speedUp && hud->cdTime <= 0 && bm->energy >= 40 && !p->isExitCube &&
                            hud->speedUp->sceneObject().activeInHierarchy();
      if (canBoost) {
        if (held_) {
          release();
          wait_ = 0;
          return true;
        }
        if (auto at = ui_.screenPointOf(hud->speedUp->sceneObject().path())) {
          press(*at);
          holdingBoost_ = true;
          boostFrames_ = 0;
          return true;
        }
      }
      if (!held_) {
        if (auto at = freePoint()) press(*at);
        return true;
      }
      steer(*p);
      return true;
    }
    case Phase::Result: {
      if (!over || !over->IsShown()) {
        phase_ = Phase::WaitStart;
        wait_ = 20;
        return true;
      }
      if (!over->isClick) return true;
      const eng::Ref<eng::Button>& go = activeButton(over->close) ? over->close : over->close2;
      if (activeButton(go) && tapButton(&go->sceneObject())) wait_ = 20;
      return true;
    }
  }
  return true;
}

}  // namespace tilefall
