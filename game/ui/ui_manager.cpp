/*
 * Turns the race's signals into calls on the panels, converts points between world, screen and
 * canvas space, and flies pooled gems to a counter. The signals are subscribed on creation, and
 * their handlers reach the panels through references filled by load, skipping a panel that is
 * absent. The conversions share one cached main camera and the canvas size; canvas positions are
 * measured from the centre, screen positions from a corner. Each gem that ShowGold sends off ends
 * in GoldAnimEnd, which gives it back to the pool.
 */
#include "game/ui/ui_manager.hpp"

#include "engine/core/engine.hpp"
#include "engine/core/fields.hpp"
#include "engine/core/log.hpp"
#include "engine/render/camera.hpp"
#include "engine/ui/canvas.hpp"
#include "game/core/object_pool.hpp"
#include "game/state/game_state.hpp"
#include "game/ui/game_panel.hpp"
#include "game/ui/over_panel.hpp"
#include "game/ui/start_panel.hpp"
#include "game/ui/task_panel.hpp"
#include "game/ui/ui_sounds.hpp"

namespace tilefall {

UIManager& UIManager::Instance() {
  // A manager already being destroyed counts as gone, so a call made during its teardown gets a
  // new one.
  if (UIManager* m = m_instance.get(); m && !m->isBeingDestroyed()) return *m;
  eng::SceneObject& o = eng::engine().createObject("UIManager");
  UIManager& made = o.addComponent<UIManager>();
  m_instance = &made;  // also when the on-creation step has not run yet
  return made;
}

// The manager created last becomes the one Instance returns. On an object without a canvas the
// reference stays null, and CanvasSize falls back to the screen.
void UIManager::onCreate() {
  m_instance = this;
  canvas = getComponent<eng::Canvas>();
  FollowTheRace();
}

void UIManager::onStart() { AttachButtonSounds(sceneObject()); }

void UIManager::onDestroy() {
  raceSubscriptions_.clear();
  // Clears the shared reference only while it points here, so a newer manager that took over keeps
  // its place.
  if (m_instance.get() == this) m_instance = nullptr;
}

void UIManager::FollowTheRace() {
  RaceState& race = gameState().race;
  eng::Ref<UIManager> self(this);
  // Each handler runs the panels' steps for one race change, in the order they always ran.
  auto on = [&](auto& signal, auto step) {
    // The handler holds a safe reference instead of this, so a signal raised after the manager is
    // gone does nothing. The generic arguments let one wrapper serve signals with no value, one
    // (fill) or two (won, ranking).
    raceSubscriptions_.add(signal, [self, step](auto... args) {
      if (UIManager* m = self.get()) step(*m, args...);
    });
  };
  // The ranking is set up and closed here, and stays closed until runnersReleased calls
  // ShowRanking.
  on(race.levelStarted, [](UIManager& m) {
    if (TaskPanel* t = m.taskPanel.get()) t->ShowStartTask();
    if (StartPanel* s = m.startPanel.get()) s->Close();
    if (GamePanel* hud = m.gamePanel.get()) {
      hud->Show();
      hud->InitRanking();
      hud->CloseRanking();
    }
  });
  on(race.energyChanged, [](UIManager& m, float fill) {
    if (GamePanel* hud = m.gamePanel.get()) hud->UpdateSpeedUpBar(fill);
  });
  on(race.runnersReleased, [](UIManager& m) {
    if (TaskPanel* t = m.taskPanel.get()) t->Show(ShowTaskType::ShowGameTask);
    if (GamePanel* hud = m.gamePanel.get()) hud->ShowRanking();
  });
  on(race.raceEnded, [](UIManager& m, bool won, int ranking) {
    if (OverPanel* o = m.overPanel.get()) o->Show(won, ranking);
    if (GamePanel* hud = m.gamePanel.get()) hud->Close();
  });
  on(race.startScreen, [](UIManager& m) {
    if (StartPanel* s = m.startPanel.get()) s->Show();
  });
  on(race.replayReady, [](UIManager& m) {
    if (TaskPanel* t = m.taskPanel.get()) t->CloseAllTask();
  });
  // Brings back the HUD that raceEnded closed.
  on(race.revived, [](UIManager& m) {
    if (GamePanel* hud = m.gamePanel.get()) hud->Show();
  });
  on(race.guideShown, [](UIManager& m) {
    if (GamePanel* hud = m.gamePanel.get()) hud->ShowGuide();
  });
}

void UIManager::load(const eng::FieldReader& f) {
  startPanel = f.component<StartPanel>("startPanel");
  gamePanel = f.component<GamePanel>("gamePanel");
  overPanel = f.component<OverPanel>("overPanel");
  shopPanel = f.component<BasePanel>("shopPanel");
  skinPanel = f.component<BasePanel>("skinPanel");
  exitPanel = f.component<BasePanel>("exitPanel");
  treasureBoxPanel = f.component<BasePanel>("treasureBoxPanel");
  taskPanel = f.component<TaskPanel>("taskPanel");
}

eng::Camera* UIManager::MainCamera() {
  eng::Camera* c = mainCamera_.get();
  // The engine's own lookup walks the whole scene; do it only when the cached one stopped qualifying.
  if (!c || c->isBeingDestroyed() || !c->isActiveAndEnabled() || !c->sceneObject().compareTag("MainCamera")) {
    // The lookup can find no camera. The null is then cached, the next call looks again, and
    // callers have to check the result.
    c = eng::Camera::main();
    mainCamera_ = c;
  }
  return c;
}

eng::Vec2 UIManager::CanvasSize() const {
  if (const eng::Canvas* c = canvas.get()) return c->rectSize();
  // A bare manager (no canvas) treats the screen as the canvas.
  return {static_cast<float>(engine().screenWidth()), static_cast<float>(engine().screenHeight())};
}

// On a 1080 pixel wide screen with a 720 unit wide canvas, screen x 810 gives (810 - 540) / 1080 *
// 720 = 180. Without a camera or a screen size the result is zero, which is also the canvas
// centre.
eng::Vec2 UIManager::WorldToUGUI(eng::Vec3 pos) {
  const eng::Camera* cam = MainCamera();
  if (!cam) return {};
  const eng::Vec2 size = CanvasSize();
  const int w = engine().screenWidth(), h = engine().screenHeight();
  if (w <= 0 || h <= 0) return {};
  const eng::Vec3 s = cam->worldToScreenPoint(pos);
  // Integer halves on purpose: an odd width of 1081 centres at 540.
  const float hw = static_cast<float>(w / 2), hh = static_cast<float>(h / 2);
  return {(s.x - hw) / static_cast<float>(w) * size.x, (s.y - hh) / static_cast<float>(h) * size.y};
}

// Goes the other way: canvas x 180 of 720 gives (0.25 + 0.5) * 1080 = 810. The half here is not
// rounded, so on a screen 1081 wide the centre is 540.5, not the 540 of WorldToUGUI.
eng::Vec2 UIManager::UIToScreenPoint(eng::Vec2 p) {
  const eng::Vec2 size = CanvasSize();
  if (size.x == 0 || size.y == 0) return {};
  const float w = static_cast<float>(engine().screenWidth()), h = static_cast<float>(engine().screenHeight());
  return {(p.x / size.x + 0.5f) * w, (p.y / size.y + 0.5f) * h};
}

eng::Vec3 UIManager::ScreenToWorldPoint(eng::Vec3 position) {
  const eng::Camera* cam = MainCamera();
  return cam ? cam->screenToWorldPoint(position) : eng::Vec3{};
}

eng::Vec3 UIManager::UIToWorldPoint(eng::Vec2 position) {
  const eng::Vec2 s = UIToScreenPoint(position);
  return ScreenToWorldPoint({s.x, s.y, 0});
}

// The depth test rejects a point behind the camera even when its x and y fall between 0 and 1.
// Both clip distances themselves count as inside.
bool UIManager::IsAPointInACamera(const eng::Camera* camera, eng::Vec3 worldPos) {
  if (!camera) return false;
  const eng::Vec3 v = camera->worldToViewportPoint(worldPos);
  return v.x >= 0 && v.x < 1 && v.y >= 0 && v.y < 1 && v.z >= camera->nearClip && v.z <= camera->farClip;
}

// The action runs per gem, so a count of 10 calls it ten times. A count of 0 or less, or a missing
// template, ends the method without calling it for the gems not spawned.
void UIManager::ShowGold(int count, eng::SceneObject* parent, eng::Vec3 pos, eng::Vec3 targetPos, Callback action) {
  if (count <= 0) return;
  eng::Engine& e = engine();
  const eng::Ref<UIManager> self(this);
  for (int n = 0; n < count; ++n) {
    eng::SceneObject* gem = ObjectPool::Instance().Spawn("baoshi", "UI/", nullptr);
    if (!gem) {
      eng::log::warning("gem template Prefabs/UI/baoshi is missing");
      return;
    }
    // Parenting comes first because the start position and scale below are local to the parent.
    gem->setParent(parent, false);
    const int a = e.random().range(-100, 100), b = e.random().range(-100, 100);
    gem->setLocalPosition(pos + eng::Vec3{static_cast<float>(a), static_cast<float>(b), 0});
    gem->setLocalScale({0, 0, 0});
    e.tweens().scale(*gem, {500, 500, 500}, 0.2f);
    // The shortest delay equals the 0.2 of the growth, so a gem has its full size before it flies.
    // It lands 0.7 to 0.9 after it was spawned.
    const float delay = e.random().range(0.2f, 0.4f);
    const eng::Ref<eng::SceneObject> gemRef(gem);
    e.tweens().move(*gem, targetPos, 0.5f).setDelay(delay).onComplete([self, gemRef, action] {
      if (UIManager* m = self.get()) m->GoldAnimEnd(gemRef.get());
      // Outside the manager check, so the caller's count still advances when the manager is gone.
      if (action) action();
    });
  }
}

void UIManager::GoldAnimEnd(eng::SceneObject* gem) {
  if (!gem) return;
  if (isShowEffect) {
    if (eng::SceneObject* fx = ObjectPool::Instance().Spawn("effect_yaoshishan", "Effect/", nullptr)) {
      fx->setParent(gem->parent(), false);
      fx->setLocalPosition(gem->localPosition());
    }
    // Cleared even when no effect could be spawned, so of a group of gems only the first to land
    // tries.
    isShowEffect = false;
  }
  PlayUiSound(UiSound::Coin);
  // Comes last: the effect above reads the gem's parent and position, and the pool may hand the
  // object out again after this.
  ObjectPool::Instance().Unspawn(*gem);
}

}  // namespace tilefall
