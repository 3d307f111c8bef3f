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
};

}  // namespace tilefall
