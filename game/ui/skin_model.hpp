#pragma once
// A skin's display model, as the shop, the skin unlock offer and the treasure
// boxes show it: the body of the skin's runner kind (a display template
// "Prefabs/Skin/<PrefabName>", meshes only, no physics) tinted with the
// skin's colour, animated by two flags of the state-flags component on the
// same object: "IsSelect" (a hop while it is the selected skin) and "IsShow"
// (a pop-in and a sway while it is presented). The animation follows the
// flags whenever the model is active, so a flag set while it was hidden
// shows as soon as it appears.

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/component.hpp"
#include "engine/core/math.hpp"
#include "engine/core/ref.hpp"
#include "engine/core/tween.hpp"
#include "game/data/records.hpp"

namespace eng {
class SceneObject;
class StateFlags;
}  // namespace eng

namespace tilefall {

class SkinModel : public eng::Component {
 public:
  static inline const std::string BODY_DIR = "Prefabs/Skin/";

  // The skin row shown; none until the shop binds the model.
  std::shared_ptr<RoleInfo> role;
  // Parts of the body (object names) that take the skin's colour.
  std::vector<std::string> tintParts{"Body", "Head", "Limb", "Ear"};
  // The body made from the display template; none while unbound.
  eng::Ref<eng::SceneObject> body;

  // Fields: "tintParts" (list of object names).
  void load(const eng::FieldReader& f) override;
  void onCreate() override;
  void onEnable() override;
  void onDisable() override;

  // Shows `info`'s body (made again only when the row changes).
  void SetRole(std::shared_ptr<RoleInfo> info);
  // A new top-level copy with the same skin, rotation, scale and active state,
  // and the same flags, all off (a fresh model, animation at rest).
  eng::SceneObject* Clone();

  // The model's flags (on its own object); null when it has none.
  eng::StateFlags* Flags() const;

 private:
  void Follow();
  void StopAnimation();
  void OnFlag(std::string_view name, bool on);

  bool listening_ = false;
  bool hopping_ = false, showing_ = false;
  eng::Tween hop_, pop_, sway_;
  eng::Vec3 restPosition_, restScale_{1, 1, 1};
  eng::Quat restRotation_;
};

}  // namespace tilefall
