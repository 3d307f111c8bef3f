/*
 * Plays races by feeding taps and drags to the UI driver, one call of step() per frame. step()
 * walks a cycle of phases: tap to start, press the task panel's button, race, then clear the
 * result and award panels. During a race the current move is turned into at most one finger step
 * per frame, and finger_ mirrors what was sent so that the next frame starts from the true touch
 * state. The track model and the free lane for the finger are rebuilt once per race, whenever
 * prepared_ is false. Finished races become records, and those records in turn decide how hard the
 * next attempt is played.
 */
#include "app/autoplay.hpp"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <sstream>

#include "engine/core/log.hpp"
#include "engine/render/renderers.hpp"
#include "engine/ui/image.hpp"
#include "engine/ui/panel_group.hpp"
#include "game/data/game_data.hpp"
#include "game/race/battle_manager.hpp"
#include "game/race/cube.hpp"
#include "game/race/level.hpp"
#include "game/race/player.hpp"
#include "game/race/role_manager.hpp"
#include "game/race/terminus.hpp"
#include "game/state/game_state.hpp"
#include "game/ui/game_panel.hpp"
#include "game/ui/over_panel.hpp"
#include "game/ui/skin_panel.hpp"
#include "game/ui/speed_up_btn.hpp"
#include "game/ui/task_panel.hpp"
#include "game/ui/treasure_box_item.hpp"
#include "game/ui/treasure_box_panel.hpp"
#include "game/ui/ui_manager.hpp"

namespace tilefall {
namespace {

constexpr int kTraceEvery = 6;  // frames between trace samples (10 per second)

bool activeButton(const eng::Ref<eng::Button>& b) {
  return b && b->sceneObject().activeInHierarchy();
}

// Reads the digits after the last underscore, so a name ending in "_12" gives 12. A name without
// an underscore, or with no digits after it, gives 0.
int templateNumberOf(const std::string& name) {
  const auto at = name.find_last_of('_');
  if (at == std::string::npos) return 0;
  return std::atoi(name.c_str() + at + 1);
}

}  // namespace

// Builds the JSON by hand; the only strings are fixed words, so nothing needs escaping. Each entry
// under "ai" is a triple: raced, ahead of the player, out.
std::string RaceRecord::json() const {
  std::ostringstream o;
  o << "{\"level\":" << level << ",\"template\":" << templateLevel << ",\"result\":\"" << (win ? "win" : "fail")
    << "\",\"place\":" << place << ",\"frames\":" << frames << ",\"seconds\":";
  char buf[32];
  std::snprintf(buf, sizeof buf, "%.2f", seconds);
  o << buf << ",\"diamonds\":" << diamonds << ",\"keys\":" << keys << ",\"gold\":" << gold
    << ",\"crowns\":" << crowns << ",\"tasks\":[";
  for (std::size_t i = 0; i < tasks.size(); ++i) o << (i ? "," : "") << (tasks[i] ? "true" : "false");
  o << "],\"tasksFulfilled\":" << (tasksFulfilled ? "true" : "false") << ",\"ai\":{";
  // The order must match the index finishRace() derives from aiType, or the counts land under the
  // wrong strength.
  static constexpr const char* kStrength[] = {"high", "medium", "low"};
  for (std::size_t k = 0; k < 3; ++k)
    o << (k ? "," : "") << '"' << kStrength[k] << "\":[" << aiCount[k] << ',' << aiAhead[k] << ',' << aiOut[k] << ']';
  o << "}}";
  return o.str();
}

Autoplay::Autoplay(eng::Engine& engine, Options options) : engine_(engine), options_(options), ui_(engine) {}

// Lifts the finger only if it is down, so a second call in a row sends nothing.
void Autoplay::release() {
  if (finger_.held) ui_.input()->release();
  finger_ = Finger{};
}

void Autoplay::send(const RaceModel::FingerStep& e) {
  switch (e.kind) {
    case RaceModel::FingerStep::Press: ui_.input()->press(e.to); break;
    case RaceModel::FingerStep::Move: ui_.input()->move(e.to); break;
    case RaceModel::FingerStep::Release: ui_.input()->release(); break;
    case RaceModel::FingerStep::None: break;
  }
  // The model's finger takes the same step as the real one; without this the next plan would start
  // from a stale touch.
  RaceModel::apply(finger_, e);
}

// Tries eight directions on rings 30 pixels apart, out to 210. On a 540x960 screen it starts at
// (270, 336). Points within 10 pixels of an edge are skipped, and if the UI covers all the others
// there is no result and the caller tries again on a later step.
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

// Callers move on or start a wait only when this returns true, so a tap that could not be made is
// tried again on a later step.
bool Autoplay::tapButton(const eng::SceneObject* button) {
  if (!button) return false;
  return ui_.tap(button->path());
}

// Appends a trace with the footprint of every tile and one empty path per runner, which
// sampleTrace() then fills.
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
        // The bounds start at a real vertex, not at the unit box, which would inflate a smaller
        // mesh.
        lo = hi = r->mesh->positions[0];
        for (const auto& p : r->mesh->positions) {
          lo = {std::min(lo.x, p.x), std::min(lo.y, p.y), std::min(lo.z, p.z)};
          hi = {std::max(hi.x, p.x), std::max(hi.y, p.y), std::max(hi.z, p.z)};
        }
        const eng::SceneObject& ro = r->sceneObject();
        t.tiles.push_back(ro.transformPoint((lo + hi) * 0.5f));
        // Half the mesh's local width times the world scale: a mesh from -2 to 2 at scale 1.5
        // gives a factor of 3 along the tile's right axis.
        t.tileHalfX.push_back(ro.transformDirection(eng::Vec3::right()) * ((hi.x - lo.x) * 0.5f * ro.lossyScale().x));
        t.tileHalfZ.push_back(ro.transformDirection(eng::Vec3::forward()) * ((hi.z - lo.z) * 0.5f * ro.lossyScale().z));
        continue;
      }
      // A tile without a usable mesh is taken as a unit cube, hence half its scale on each side.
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
    // traced_ and t.runners share their indices, so even an empty entry in the role list takes a
    // slot in both.
    traced_.emplace_back(r.get());
  }
  traces_.push_back(std::move(t));
}

// Adds a point only for runners that are active at the sample, so the paths of one race can differ
// in length.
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
  // The ranking counts from 0, so a winner with ranking 0 gets place 1.
  r.place = win ? bm.ranking + 1 : 0;
  r.frames = engine_.time().frameCount - raceStartFrame_;
  r.seconds = engine_.time().time - raceStartTime_;
  if (info) {
    r.diamonds = info->Diamond;
    r.keys = info->Key;
    r.gold = info->Gold;
    r.crowns = info->Crown;
  }
  r.tasks = gameState().tasks.isPassTaskList;
  r.tasksFulfilled = gameState().tasks.isFinish;
  // Arrival order at the finish: an AI runner listed before the player was ahead.
  std::vector<const Player*> arrivals;
  if (const Level* level = bm.level.get())
    if (const Terminus* t = level->terminus.get())
      for (const auto& a : t->players) arrivals.push_back(a.get());
  const Player* human = bm.player.get();
  // If the player never arrived this is the end of the list, and every AI runner that did arrive
  // counts as ahead.
  const auto humanAt = std::find(arrivals.begin(), arrivals.end(), human);
  for (const auto& role : RoleManager::Instance().GetRoleList()) {
    const Player* ai = role.get();
    if (!ai || !ai->isAI) continue;
    // The clamp keeps the index inside the three-element arrays whatever value aiType holds.
    const auto k = static_cast<std::size_t>(std::clamp(static_cast<int>(ai->aiType), 0, 2));
    ++r.aiCount[k];
    // The search stops at the player, and getting humanAt back means not found. With arrivals A,
    // player, B, runner A counts as ahead and B does not.
    if (std::find(arrivals.begin(), humanAt, ai) != humanAt) ++r.aiAhead[k];
    if (!ai->sceneObject().activeSelf()) ++r.aiOut[k];
  }
  // The record is stored before the callback runs, so onRace gets a reference into records_; it
  // must not keep it, since a later push_back can move the elements.
  records_.push_back(r);
  if (onRace) onRace(records_.back());
}

// Runs on the first racing frame rather than at the button press, so the free lane is measured
// against the UI as it stands during the race.
void Autoplay::prepareRace() {
  BattleManager& bm = BattleManager::Instance();
  Level* level = bm.level.get();
  if (!level) return;
  model_.build(*level);
  move_ = Move{};
  planIn_ = 0;
  finger_ = Finger{};
  wasJumping_ = false;
  // Where a finger can go down without touching the UI: the longest free run
  // of a row in the middle of the screen.
  const float w = static_cast<float>(engine_.screenWidth()), h = static_cast<float>(engine_.screenHeight());
  // The fallback lane is the middle 40 percent of the width, 162 to 378 on a 540-pixel screen. A
  // scanned row replaces it only with a longer free run.
  float bestY = h * 0.5f, bestX0 = w * 0.3f, bestX1 = w * 0.7f;
  for (float y = h * 0.3f; y <= h * 0.7f; y += 20) {
    float runStart = -1;
    for (float x = 10; x <= w - 10 + 0.5f; x += 10) {
      const bool free = !ui_.hitAt({x, y});
      if (free && runStart < 0) runStart = x;
      // A run ends at a covered point or at the last column. The half pixel absorbs rounding in
      // the float steps; without it a run reaching the right edge might never be closed.
      if ((!free || x + 10 > w - 10 + 0.5f) && runStart >= 0) {
        // At a covered point the run ended one step earlier; at the last column the free point
        // itself is the end.
        const float runEnd = free ? x : x - 10;
        if (runEnd - runStart > bestX1 - bestX0) {
          bestX0 = runStart;
          bestX1 = runEnd;
          bestY = y;
        }
        runStart = -1;
      }
    }
  }
  // Used only if the HUD's boost button is absent or has no screen point.
  eng::Vec2 boostAt{w - 60, h - 100};
  if (UIManager* uim = UIManager::m_instance.get())
    if (GamePanel* hud = uim->gamePanel.get(); hud && hud->speedUp)
      if (auto at = ui_.screenPointOf(hud->speedUp->sceneObject().path())) boostAt = *at;
  // The lane is drawn in by 10 pixels at each end, one scan step, to keep the finger off the
  // neighbouring UI.
  model_.setScreen(w, h, bestX0 + 10, bestX1 - 10, bestY, boostAt);
  prepared_ = true;
}

// Diamond and flight goals drop out once their task is passed, while the finishing manner and the
// place stay in force on every attempt.
PlayGoals Autoplay::goals() const {
  PlayGoals g;
  const LevelTasks& tasks = gameState().tasks;
  for (std::size_t i = 0; i < tasks.taskInfos.size(); ++i) {
    const TaskInfo* t = tasks.taskInfos[i].get();
    if (!t) continue;
    // A task beyond the end of the pass list counts as not done.
    const bool done = i < tasks.isPassTaskList.size() && tasks.isPassTaskList[i];
    switch (t->TaskType) {
      case TaskType::DiamondNumber: g.diamonds = g.diamonds || !done; break;
      case TaskType::FlightNumber: g.flights = g.flights || !done; break;
      // The manner of the winning race counts, whatever an earlier victory did.
      case TaskType::PassLevelManner: g.manner = static_cast<int>(t->PassLevelManner); break;
      // With several ranking tasks the strictest place wins.
      case TaskType::Ranking: g.place = std::min(g.place, t->Ranking); break;
      default: break;
    }
  }
  return g;
}

// Counts back from the newest record until the level changes: records for levels 4, 5, 5 with
// level 5 current make this attempt 3.
int Autoplay::attemptOfLevel() const {
  const auto& info = GameData::Instance().PlayerInfo();
  const int level = info ? info->Level : 0;
  int attempt = 1;
  for (auto r = records_.rbegin(); r != records_.rend() && r->level == level; ++r) ++attempt;
  return attempt;
}

// One frame of steering: refresh the model, read the runner, set the goals, plan if due, then send
// one finger step.
void Autoplay::race(Player& p) {
  BattleManager& bm = BattleManager::Instance();
  Level* level = bm.level.get();
  if (!level) return;
  if (!prepared_) prepareRace();
  // Stamps only the frame on which the jump begins; the countdown passed to readRunner() is
  // measured from it.
  if (p.isJump && !wasJumping_) jumpSince_ = engine_.time().time;
  wasJumping_ = p.isJump;
  model_.refresh();
  // The second argument falls from 0.5 as the jump goes on: 0.3 after 0.2 seconds, and negative
  // once half a second has passed.
  RunnerState s = readRunner(p, 0.5f - static_cast<float>(engine_.time().time - jumpSince_), finger_);
  PlayGoals g;
  if (options_.novice) {
    // A new player keeps to the middle, takes no shortcut, never boosts and plays for no task.
    g.shortcuts = false;
    g.boost = false;
    g.centre = true;
  } else {
    g = goals();
    // A player plays for the place the level asks, with some margin, and harder
    // after a miss: on the first attempt only while behind the wanted place, on
    // the second aiming higher, on the third all out.
    const int attempt = options_.allOut ? 3 : attemptOfLevel();
    // For a level asking for place 5 this gives 3 on the first attempt and 2 on the second, in
    // whole-number division. The 0 of the third makes pressing true for every ranking.
    const int wanted = attempt >= 3   ? 0
                       : attempt == 2 ? std::max(1, (g.place + 3) / 4)
                                      : std::max(1, (g.place + 1) / 2);
    const bool pressing = p.ranking <= 0 || p.ranking > wanted;
    g.shortcuts = pressing;
    // The boost too, and always for a jump into the finish that needs its speed.
    g.boost = pressing || (g.manner == 2 && model_.springNear(s.pos, 30));
  }
  UIManager* uim = UIManager::m_instance.get();
  const GamePanel* hud = uim ? uim->gamePanel.get() : nullptr;
  // Without a visible button there is nothing for the finger to hold, so the plan must not count
  // on a boost.
  if (!hud || !hud->speedUp || !hud->speedUp->sceneObject().activeInHierarchy()) g.boost = false;
  // Where the others are, as a player sees them: when each would arrive at its pace.
  g.arrived = bm.ranking;
  const float mine = model_.progress(p.id, s.pos);
  for (const auto& r : RoleManager::Instance().GetRoleList()) {
    const Player* ai = r.get();
    // Finished and inactive runners are no longer rivals, and at most nine are taken.
    if (!ai || !ai->isAI || ai->isOver || !ai->sceneObject().activeInHierarchy() || g.rivalCount >= 9) continue;
    const float at = model_.progress(ai->id, ai->Position());
    // A strong runner behind the player speeds up to catch up.
    const float pace = ai->aiType == AIType::High && at < mine ? std::max(ai->speed, bm.playerSpeed + 8) : ai->speed;
    // Remaining distance over pace gives seconds, and dividing by kDt turns them into model steps.
    // The floor of 1 on the pace keeps a standing runner's arrival finite, and one past the end
    // counts as 0.
    g.rivals[static_cast<std::size_t>(g.rivalCount++)] =
        std::max(0.0f, model_.totalLength() - at) / std::max(pace, 1.0f) / RaceModel::kDt;
  }

  // A value of 3 means a new plan on every third frame and 1 means one on the next. prepareRace()
  // sets 0, so the first frame always plans.
  if (--planIn_ <= 0) {
    move_ = planner_.plan(s, g, move_);
    // Skates and flights are steered frame by frame; a lane holds for a few.
    planIn_ = s.air || move_.kind == Move::Skate ? 1 : 3;
  }
  const RaceModel::FingerStep e = planner_.act(s, move_);
  // This must come before send(), which applies the new step to finger_; copied afterwards, it
  // would wipe that step out.
  finger_ = s.finger;  // the regrip bookkeeping
  send(e);
  Planner::tick(move_);
}

// True means call again next frame, even when nothing was queued. Each call handles one phase and
// makes at most one tap or finger step.
bool Autoplay::step() {
  // The record is added as soon as the result panel shows, so after the last race this returns
  // false without dismissing the panel.
  if (static_cast<int>(records_.size()) >= options_.races) return false;
  if (options_.untilPassed && !records_.empty() && records_.back().win && records_.back().tasksFulfilled) return false;
  if (!ui_.ready() || !ui_.idle()) return true;
  // Counts only the steps on which the driver is ready and idle, so a pause starts after the
  // queued input has played out.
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
        prepared_ = false;
        // Both start marks lie two frames ahead, matching the wait below, so the time of the
        // button press is left out of the race.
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
      // The finger lifts as soon as the runner is over, but the phase stays Racing until the panel
      // shows, because only the panel tells win from fail.
      if (over_shown || !p || p->isOver) {
        release();
        if (over_shown) {
          finishRace(over->isWin);
          phase_ = Phase::Result;
          wait_ = 30;
        }
        return true;
      }
      // A restart adds no record, so it counts neither towards the number of races nor as an
      // attempt at the level.
      if (engine_.time().frameCount - raceStartFrame_ > options_.maxFramesPerRace) {
        eng::log::warning("autoplay: race took too long; replaying");
        release();
        prepared_ = false;
        bm->Again();
        phase_ = Phase::WaitStart;
        return true;
      }
      GamePanel* hud = uim->gamePanel.get();
      // The first-play guide stops the game until it is closed; read it and close it.
      if (hud && hud->guide && hud->guide->activeInHierarchy() && activeButton(hud->closeGuide)) {
        // The steering finger has to be up before the button is tapped, so the release takes one
        // step and the tap a later one.
        if (finger_.held) {
          release();
          return true;
        }
        if (tapButton(&hud->closeGuide->sceneObject())) wait_ = 2;
        return true;
      }
      race(*p);
      return true;
    }
    case Phase::Result: {
      if (!over || !over->IsShown()) {
        phase_ = Phase::WaitStart;
        wait_ = 20;
        return true;
      }
      // The award chain opens over the result: three boxes for three keys, then the skin offer.
      if (auto* boxes = dynamic_cast<TreasureBoxPanel*>(uim->treasureBoxPanel.get()); boxes && boxes->IsShown()) {
        // Opens one box per tap, the first whose animation has ended and whose lid object is still
        // active; if none is ready, it waits.
        if (boxes->openCount > 0) {
          for (const auto& item : boxes->treasureItemList) {
            const TreasureBoxItem* box = item.get();
            if (!box || !box->isAnimEnd || !box->box || !box->box->sceneObject().activeInHierarchy()) continue;
            if (tapButton(&box->sceneObject())) wait_ = 15;
            return true;
          }
        } else if (activeButton(boxes->next) && tapButton(&boxes->next->sceneObject())) {
          wait_ = 15;
        }
        return true;
      }
      if (auto* offer = dynamic_cast<SkinPanel*>(uim->skinPanel.get()); offer && offer->IsShown()) {
        // A new skin would change the runner between attempts; keep the one chosen.
        if (activeButton(offer->close) && tapButton(&offer->close->sceneObject())) wait_ = 15;
        return true;
      }
      if (!over->isClick) return true;
      const eng::Ref<eng::Button>& go = activeButton(over->close) ? over->close : over->close2;
      // The phase stays Result until the panel is gone, so a press without effect is repeated
      // after the wait.
      if (activeButton(go) && tapButton(&go->sceneObject())) wait_ = 20;
      return true;
    }
  }
  return true;
}

}  // namespace tilefall
