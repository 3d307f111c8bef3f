// The race flow: level loading, the start tap, the release of the runners
// and the transitions at the end of a race.
#include <string>

#include "engine/core/engine.hpp"
#include "engine/core/fields.hpp"
#include "engine/core/log.hpp"
#include "engine/core/template.hpp"
#include "engine/render/camera.hpp"
#include "engine/audio/audio.hpp"
#include "game/bridge/ad_control.hpp"
#include "game/core/object_pool.hpp"
#include "game/core/timer_system.hpp"
#include "game/data/game_data.hpp"
#include "game/data/static_data.hpp"
#include "game/race/battle_manager.hpp"
#include "game/race/cube.hpp"
#include "game/race/follow_tranget.hpp"
#include "game/race/huangguan.hpp"
#include "game/race/level.hpp"
#include "game/race/player.hpp"
#include "game/race/role_manager.hpp"
#include "game/state/game_state.hpp"

namespace tilefall {

namespace {

constexpr int kLastTemplate = 30;
constexpr float kCameraFollowDelay = 0.15f;
constexpr float kStartBoostTime = 2;
constexpr float kStartBoostFactor = 1.5f;

RaceState& Race() { return gameState().race; }

bool StartBoostChosen() { return Race().startBoost; }

}  // namespace

void BattleManager::load(const eng::FieldReader& f) {
  audio.reset(f.component<eng::AudioSource>("audio"));
  pZAudio.reset(f.component<eng::AudioSource>("pZAudio"));
  bg.reset(f.component<eng::AudioSource>("bg"));
  bg2.reset(f.component<eng::AudioSource>("bg2"));
  bg3.reset(f.component<eng::AudioSource>("bg3"));
  // Assigned only when the scene supplies one; otherwise the reference stays empty and StartGame
  // instantiates the prefab.
  if (Huangguan* crown = f.component<Huangguan>("huangguan")) huangguan.reset(crown);
  f.read("playerSpeed", playerSpeed);
  f.read("aiSpeed", aiSpeed);
  f.read("energyMax", energyMax);
}

void BattleManager::onFrame() {
  eng::Engine& e = engine();
  // The start tap is live before the race and again after Revive, which sets IsResurgence while
  // IsStartLevel stays true.
  if (!IsStartLevel || IsResurgence) {
    const eng::Input& in = e.input();
#if defined(__ANDROID__)
    if (in.touchCount() > 0) {
      // Only the first touch is examined. While it is over the UI, isClickUI is set; if it then
      // slides off and lifts, that last frame is swallowed too, so a press that began on a button
      // does not count as the start tap.
      const eng::Touch& t = in.touches()[0];
      if (in.isPointerOverUi(t.fingerId)) {
        isClickUI = true;
        return;
      }
      if (isClickUI && t.phase == eng::TouchPhase::Ended) {
        isClickUI = false;
        return;
      }
    }
#else
    if (in.isPointerOverUi(-1)) return;
#endif
    if (in.pointerDown()) {
      if (StartBoostChosen()) {
        // The callback may run after the director is gone, so it holds a Ref and checks it. The
        // close and failure callbacks do nothing, which leaves the start tap live for another try.
        eng::Ref<BattleManager> self(this);
        AdControl::Instance().ShowRwAd(
            "js_video",
            [self] {
              if (BattleManager* bm = self.get()) bm->StartLevel();
            },
            nothingClose_, nothingFail_);
      } else {
        StartLevel();
      }
    }
  } else if (isStopMusic) {
    // Runs once per frame after Victory sets isStopMusic, so the fade depends on the frame rate:
    // at 0.95 per frame a volume of 1 is near 0.05 after 60 frames. PlayBgMusic ends it by
    // clearing the flag.
    MusicFadeStep();
  }
  if (shedTime > 0) shedTime -= e.time().deltaTime;
}

std::string BattleManager::LevelTemplatePath(int n) {
  const std::string digits = std::to_string(n);
  // 7 gives Level_007, 42 gives Level_042 and 128 gives Level_128.
  const char* pad = n <= 9 ? "00" : (n <= 99 ? "0" : "");
  return "Prefabs/Level/Level_" + std::string(pad) + digits;
}

void BattleManager::StartGame() {
  // The rig must be known before NextLevel: CreateRole ends with SetCamera, which returns at once
  // without a rig.
  if (eng::Camera* cam = eng::Camera::main())
    if (eng::SceneObject* rig = cam->sceneObject().parent()) mainCamera.reset(rig->getComponent<FollowTranget>());
  NextLevel();
  if (!huangguan) {
    if (eng::SceneObject* crown = engine().instantiate("Prefabs/Huangguan"))
      huangguan.reset(crown->getComponent<Huangguan>());
  }
  ObjectPool& pool = ObjectPool::Instance();
  pool.Spawn("effect_baoshi", "Effect/", nullptr);
  pool.Spawn("effect_jiasu_huang", "Effect/", nullptr);
  pool.Spawn("effect_jinbi", "Effect/", nullptr);
  LoadSoundEffect();
}

void BattleManager::NextLevel() {
  IsStartLevel = false;
  IsResurgence = false;
  // Without player info level 1 is loaded. The random draw leaves out its upper bound, so level 31
  // gets a template from 1 to 29. SetTask receives that drawn number too, while MatchColors goes
  // by the player's own Level.
  auto info = GameData::Instance().PlayerInfo();
  int n = info ? info->Level : 1;
  // Past the last template a random one of the others is raced.
  if (n > kLastTemplate) n = engine().random().range(1, kLastTemplate);
  auto tpl = eng::loadTemplate(LevelTemplatePath(n));
  if (!tpl) {
    engine().fail("the level template " + LevelTemplatePath(n) + " is missing or unreadable");
    return;
  }
  eng::SceneObject* go = engine().instantiate(tpl.get());
  level.reset(go ? go->getComponent<Level>() : nullptr);
  // Both calls need the level stored just above: MatchColors paints it, and CreateRole looks up
  // its tiles to place the runners.
  MatchColors();
  CreateRole();
  SetTask(n);
}

// Marks the race as started and empties the energy bar, after a revival tap as well; releasing the
// runners is left to StartMove.
void BattleManager::StartLevel() {
  IsStartLevel = true;
  eng::log::debug("开始关卡");
  Race().levelStarted.emit();
  energy = 0;
  Race().energyChanged.emit(energy / energyMax);
}

void BattleManager::StartMove() {
  eng::Ref<BattleManager> self(this);
  // A one-shot timer lets the runners get 0.15 seconds ahead before the rig follows. The Ref
  // covers a director destroyed in the meantime.
  TimerSystem::Instance().AddTimeTask(
      [self] {
        if (BattleManager* bm = self.get()) bm->StartCameraFollow();
      },
      kCameraFollowDelay, 1, false, PETimeMeasure::Second);
  auto& roles = RoleManager::Instance().GetRoleList();
  for (std::size_t i = 0; i < roles.size(); ++i)
    if (Player* p = roles[i].get()) p->StartLevel();
  if (StartBoostChosen() && !IsResurgence)
    if (Player* p = player.get()) p->SpeedUp(qiuColor, kStartBoostTime, kStartBoostFactor);
  // Cleared only after the boost check above, so a revived runner gets no second start boost.
  IsResurgence = false;
  Race().runnersReleased.emit();
}

void BattleManager::RecycleLevel() {
  if (Level* lv = level.get()) lv->Recycle();
  RoleManager::Instance().RecycleAllRole();
  ranking = 0;
  // Comes last, once the level and the runners have been recycled and their assets may have fallen
  // out of use.
  engine().releaseUnusedAssets();
}

void BattleManager::PassLevel() {
  const bool finished = gameState().tasks.isFinish;
  eng::log::debug("过关");
  eng::log::debug(finished ? "True" : "False");
  // Has to precede NextLevel, which reads the player's Level to choose the template. Unfinished
  // tasks skip this step, yet the flow below still loads a level.
  if (finished) GameData::Instance().PassLevel();
  Race().startScreen.emit();
  // Recycling works through the current level reference and role list, so it must run before
  // NextLevel fills both with the new race.
  RecycleLevel();
  NextLevel();
}

void BattleManager::Victory() {
  EndCamera();
  // Zero means that no AI runner finished first, so this sound marks a first place. With two AI
  // runners already home, ranking is 2 and the task below receives place 3.
  if (ranking == 0) PlaySoundEffect(SoundType::Terminus);
  PlaySoundEffect(SoundType::Terminus2);
  SendTaskInfo(TaskType::Ranking, static_cast<float>(ranking + 1));
  Race().raceEnded.emit(true, ranking);
  isStopMusic = true;
}

void BattleManager::Failure() {
  Race().raceEnded.emit(false, 0);
  EndCamera();
  PlaySoundEffect(SoundType::Shed);
  // Besides halting the AI runners, this records the leader in firstPlayer, from which Revive
  // picks the tile.
  StopAllAIMove();
}

void BattleManager::StopAllAIMove() {
  for (const auto& r : RoleManager::Instance().GetRoleList()) {
    Player* p = r.get();
    if (!p || !p->isAI) continue;
    if (p->ranking == 1) firstPlayer.reset(p);
    p->isMove = false;
    p->CloseRigidbodys();
  }
}

void BattleManager::Again() {
  eng::log::debug("重来");
  EndCamera();
  Race().startScreen.emit();
  RecycleLevel();
  NextLevel();
  SetCamera();
  Race().replayReady.emit();
  IsStartLevel = false;
}

void BattleManager::Revive() {
  IsResurgence = true;
  const Player* old = player.get();
  // By progress on the main path, not by tile number: past the last main-path
  // tile come the forks, and a runner on a fork revives beside it.
  int i = old ? old->Progress() : 0;
  if (const Player* leader = firstPlayer.valid() ? firstPlayer.get() : nullptr) {
    // The player comes back one tile ahead of the leader: progress 41 gives tile 42, or 41 again
    // if the level has no tile 42. Without a valid leader the player's own progress stands.
    i = leader->Progress() + 1;
    if (!level || !level->GetCube(i, true)) i = leader->Progress();
  }
  // Destroys the old runner and creates a new one, so the progress had to be read beforehand and
  // the player reference is fetched afresh below.
  ChangeRole();
  Player* p = player.get();
  Cube* tile = GetCubePos(i);
  if (p && tile) {
    eng::SceneObject& t = tile->sceneObject();
    eng::SceneObject& runner = p->sceneObject();
    runner.setPosition(t.position());
    runner.setRotation(eng::Quat::euler(t.localEulerAngles()));
    p->SetTarget(&t);
    p->id = i;
    // Turning the runner turned the rig under it: level it again, looking along the tile.
    if (FollowTranget* rig = mainCamera.get()) rig->sceneObject().setEulerAngles({0, t.eulerAngles().y, 0});
  }
  Race().revived.emit();
}

void BattleManager::ShowGuide() {
  // Stops scaled game time until CloseGuide sets the scale back to 1.
  engine().time().timeScale = 0;
  Race().guideShown.emit();
}

void BattleManager::CloseGuide() { engine().time().timeScale = 1; }

void BattleManager::SetTask(int levelNumber) {
  StaticData& data = StaticData::Instance();
  auto row = data.GetLevelInfo(levelNumber);
  // Returning here leaves the previous task list in place, since Set is not reached.
  if (!row) {
    eng::log::info("关卡信息为空");
    return;
  }
  int ids[3];
  int count = 0;
  // Keeps the first occurrence of each ID in order: 4, 7, 4 becomes 4, 7, so a repeated task is
  // listed once.
  for (int id : {row->TaskID1, row->TaskID2, row->TaskID3}) {
    bool seen = false;
    for (int k = 0; k < count; ++k) seen = seen || ids[k] == id;
    if (!seen) ids[count++] = id;
  }
  std::vector<std::shared_ptr<TaskInfo>> rows;
  for (int k = 0; k < count; ++k)
    if (auto task = data.GetTaskInfo(ids[k])) rows.push_back(std::move(task));
  gameState().tasks.Set(std::move(rows), ArchivedTaskProgress());
}

void BattleManager::SendTaskInfo(TaskType type, float taskValue) {
  gameState().tasks.Send(type, taskValue);
}

}  // namespace tilefall
