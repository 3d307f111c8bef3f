#pragma once
// The floating label over one runner: name, place and (for AI runners) a
// portrait. It follows its bone every late frame and shrinks with distance.

#include <memory>
#include <string_view>

#include "engine/core/component.hpp"
#include "engine/core/math.hpp"
#include "engine/core/ref.hpp"

namespace eng {
class Image;
class SceneObject;
class Text;
struct Sprite;
}  // namespace eng

namespace tilefall {

class RankingItem : public eng::Component {
 public:
  // The label stands this far above the hips: just over the head, and on the
  // leader over the crown (which floats 1.5 above the hips).
  static constexpr float kAboveHips = 1.3f;
  static constexpr float kAboveLeaderHips = 1.95f;
  // Canvas units under the top edge kept for the balances, keys and reset
  // button: a label reaching into them is not shown.
  static constexpr float kTopBand = 230;
  static constexpr float kHeight = 190;  // the label's height over its point, portrait included

  // Set in the template.
  eng::Ref<eng::Text> name;
  eng::Ref<eng::Text> ranking;
  eng::Ref<eng::Image> head;  // its parent is the portrait frame
  // The followed bone; none at first.
  eng::Ref<eng::SceneObject> target;
  eng::Vec3 buffer{};

  void load(const eng::FieldReader& f) override;
  void onLateFrame() override;

  void SetTarget(eng::SceneObject* t);
  // Without a sprite the portrait frame is hidden.
  void UpdateText(std::string_view roleName, std::shared_ptr<const eng::Sprite> sprite);
  void UpdateRank(std::string_view s);

 private:
  std::string text_;  // reused for the place text
  bool leader_ = false;
};

}  // namespace tilefall
