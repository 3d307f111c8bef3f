#pragma once
// One row of the HUD's rank list: "place-name" over a background that sticks
// out to the left for the top three places.

#include <memory>
#include <string>

#include "engine/core/component.hpp"
#include "engine/core/ref.hpp"

namespace eng {
class Image;
class Text;
struct Sprite;
}  // namespace eng

namespace tilefall {

class RandkingItem : public eng::Component {
 public:
  // Replaced before the first frame by the first text label under the row.
  eng::Ref<eng::Text> name;
  eng::Ref<eng::Image> bg;  // set in the template
  int rank = 0;
  std::string nameStr;
  float oldX = 0;  // bg's rest x, taken before the first frame

  void load(const eng::FieldReader& f) override;
  void onStart() override;

  void Init(int place, const std::string& roleName, std::shared_ptr<const eng::Sprite> sprite);
  void UpdateRank(int place);
  void UpdateNmae();

 private:
  void TakeParts();
  bool partsTaken_ = false;
  std::string text_;  // reused for the row text
};

}  // namespace tilefall
