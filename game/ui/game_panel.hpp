#pragma once
// The race HUD: balances and keys, the boost button with its energy bar and
// cooldown, the reset button, the first-play guide, and the live ranking:
// each late frame while shown it orders the runners by progress, writes
// their places into the rank rows and floating labels, moves the crown to
// the leader, scrolls the list to the player and pays gold for places gained.

#include <any>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/ref.hpp"
#include "game/ui/base_panel.hpp"

namespace eng {
class Button;
class Image;
class SceneObject;
class Text;
}  // namespace eng

namespace tilefall {

class Player;
class RankingItem;
class RandkingItem;
class ShopScrollRect;
class SpeedUpBtn;

// A small map from runner to its HUD item. At most ten runners, so a flat
// list beats a tree; keys are safe references, so a destroyed runner never
// matches a new one at the same address.
template <class Item>
class RunnerMap {
 public:
  void Clear() { entries_.clear(); }
  void Set(Player* runner, Item* item) {
    for (auto& e : entries_)
      if (e.first.get() == runner) {
        e.second = item;
        return;
      }
    entries_.emplace_back(runner, item);
  }
  Item* Find(const Player* runner) const {
    for (const auto& e : entries_)
      if (e.first.get() == runner) return e.second.get();
    return nullptr;
  }
  std::size_t Count() const { return entries_.size(); }

 private:
  std::vector<std::pair<eng::Ref<Player>, eng::Ref<Item>>> entries_;
};

class GamePanel : public BasePanel {
 public:
  // Set in the template.
  eng::Ref<eng::Button> reset;
  eng::Ref<eng::Text> gold;
  eng::Ref<eng::Text> diamond;
  eng::Ref<eng::Text> crown;
  eng::Ref<eng::Text> instruction;  // the live ranking's title, above the list
  eng::Ref<eng::Image> speedUpBar;  // energy, fill 0..1
  eng::Ref<eng::Image> cd;          // fill = remaining cooldown seconds
  eng::Ref<SpeedUpBtn> speedUp;
  int playerRand = 0;  // the player's 0-based place in the last update
  eng::Ref<ShopScrollRect> rect;
  std::vector<eng::Ref<eng::Image>> key;  // at least 3
  eng::Ref<eng::SceneObject> guide;
  eng::Ref<eng::SceneObject> ranking;  // the rank list container
  eng::Ref<eng::Button> closeGuide;
  float cdTime = 0;
  bool isUpdate = false;
  bool isDown = false;
  RunnerMap<RankingItem> rankingDic;
  RunnerMap<RandkingItem> randDic;

  void load(const eng::FieldReader& f) override;
  void onStart() override;
  void onLateFrame() override;
  void onDestroy() override;

  void Show() override;
  void Close() override;
  void UpdateUI();
  void AddDiamond(const std::any& msg);
  void UpdateSpeedUpBar(float percentage);
  void SpeedUpBtnDown();
  void SpeedUpBtnUp();
  void ShowGuide();
  void CloseGuide();
  void ResetGame();
  void InitRanking();
  void ShowRanking();
  void CloseRanking();
  void UpdateRanking();

 private:
  bool registered_ = false;
  // Reused by every ranking build.
  std::vector<RankingItem*> labels_;
  std::vector<RandkingItem*> rows_;
  std::string text_;
};

}  // namespace tilefall
