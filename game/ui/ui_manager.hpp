#pragma once
// The component on the UI root: one reference to each panel (set in the
// scene), the conversions between world, screen and canvas coordinates, and
// the animation of gems flying to a counter. The race state's signals reach
// the panels through it: the race never calls a panel.
//
// The shop, skin unlock, treasure box and exit panels are held as plain
// panels until their own types exist; their placeholders in the UI root show
// and close like any panel.

#include <string>
#include <vector>

#include "engine/core/component.hpp"
#include "engine/core/math.hpp"
#include "engine/core/ref.hpp"
#include "game/bridge/callback.hpp"
#include "game/state/subscriptions.hpp"

namespace eng {
class Camera;
class Canvas;
class SceneObject;
}  // namespace eng

namespace tilefall {

class BasePanel;
class StartPanel;
class GamePanel;
class OverPanel;
class TaskPanel;

class UIManager : public eng::Component {
 public:
  static inline eng::Ref<UIManager> m_instance;

  // Set in the scene.
  eng::Ref<StartPanel> startPanel;
  eng::Ref<GamePanel> gamePanel;
  eng::Ref<OverPanel> overPanel;
  eng::Ref<BasePanel> shopPanel;
  eng::Ref<BasePanel> skinPanel;
  eng::Ref<BasePanel> exitPanel;
  eng::Ref<BasePanel> treasureBoxPanel;
  eng::Ref<TaskPanel> taskPanel;
  // The canvas of the manager's own scene object, taken on creation.
  eng::Ref<eng::Canvas> canvas;
  // One-shot: the next gem to land shows the landing effect.
  bool isShowEffect = false;

  // The manager of the UI root; a bare one on a new object "UIManager" when there is none.
  static UIManager& Instance();

  void onCreate() override;
  // Wires the button sound to every button and toggle of the panels.
  void onStart() override;
  void onDestroy() override;
  // Fields: "startPanel", "gamePanel", "overPanel", "shopPanel", "skinPanel",
  // "exitPanel", "treasureBoxPanel", "taskPanel" ({"ref": ...}).
  void load(const eng::FieldReader& f) override;

  // Canvas position (relative to the canvas centre, canvas units) of a world point.
  eng::Vec2 WorldToUGUI(eng::Vec3 pos);
  // Screen pixel position of a canvas position.
  eng::Vec2 UIToScreenPoint(eng::Vec2 position);
  // The main camera's screen-to-world conversion.
  eng::Vec3 ScreenToWorldPoint(eng::Vec3 position);
  eng::Vec3 UIToWorldPoint(eng::Vec2 position);
  // Whether the world point lies inside the camera's view (right and top edges excluded).
  static bool IsAPointInACamera(const eng::Camera* camera, eng::Vec3 worldPos);

  // Flies `count` pooled gems from a local position under `parent` to a
  // world position; `action` runs once per landed gem.
  void ShowGold(int count, eng::SceneObject* parent, eng::Vec3 pos, eng::Vec3 targetPos, Callback action);
  void GoldAnimEnd(eng::SceneObject* gem);

  // The main camera, found once and looked up again only when it went away.
  eng::Camera* MainCamera();
  // The canvas in canvas units (the reference width, the height of the screen's shape).
  eng::Vec2 CanvasSize() const;

 private:
  void FollowTheRace();
  Subscriptions raceSubscriptions_;
  eng::Ref<eng::Camera> mainCamera_;
};

}  // namespace tilefall
