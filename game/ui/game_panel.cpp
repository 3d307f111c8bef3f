/*
 * Runs the in-race HUD from Show to Close. Show refreshes the balances, subscribes to the
 * AddDiamond event and has InitRanking pair runners with rows and labels; isUpdate then lets
 * onLateFrame call UpdateRanking, which finds those items again through the two maps. Both ranking
 * passes sort the list handed out by RoleManager in place, so its order changes for other readers
 * too. For the boost, isDown marks a running one and cdTime blocks the next, shared by the button
 * callbacks, the energy bar and the late frame.
 */
#include "game/ui/game_panel.hpp"

#include <algorithm>
#include <charconv>
#include <climits>
#include <cstdio>

#include "engine/core/engine.hpp"
#include "engine/core/fields.hpp"
#include "engine/core/log.hpp"
#include "engine/ui/controls.hpp"
#include "engine/ui/image.hpp"
#include "engine/ui/sprite.hpp"
#include "engine/ui/text.hpp"
#include "game/core/event_define.hpp"
#include "game/core/event_system2.hpp"
#include "game/data/game_data.hpp"
#include "game/race/battle_manager.hpp"
#include "game/race/huangguan.hpp"
#include "game/race/player.hpp"
#include "game/race/role_manager.hpp"
#include "game/ui/randking_item.hpp"
#include "game/ui/ranking_item.hpp"
#include "game/ui/shop_scroll_rect.hpp"
#include "game/ui/speed_up_btn.hpp"
#include "game/ui/ui_bind.hpp"

namespace tilefall {

namespace {

void SetActive(eng::SceneObject* o, bool on) {
  if (o) o->setActive(on);
}

void SetNumber(const eng::Ref<eng::Text>& t, int value) {
  if (eng::Text* text = t.get()) {
    char buf[16];
    const auto r = std::to_chars(buf, buf + sizeof buf, value);
    text->setText(std::string_view(buf, static_cast<std::size_t>(r.ptr - buf)));
  }
}

// Farthest along first (a runner on a fork by the main-path tile beside it).
// Not stable: runners on the same tile may swap.
void SortByProgress(std::vector<eng::Ref<Player>>& roles) {
  // An empty reference counts as INT_MIN and so sorts behind the live runners; InitRanking relies
  // on this to fill rows from the top without gaps.
  std::sort(roles.begin(), roles.end(), [](const eng::Ref<Player>& a, const eng::Ref<Player>& b) {
    const int ia = a ? a->Progress() : INT_MIN, ib = b ? b->Progress() : INT_MIN;
    return ia > ib;
  });
}

}  // namespace

void GamePanel::load(const eng::FieldReader& f) {
  reset = f.component<eng::Button>("reset");
  gold = f.component<eng::Text>("gold");
  diamond = f.component<eng::Text>("diamond");
  crown = f.component<eng::Text>("crown");
  instruction = f.component<eng::Text>("instruction");
  speedUpBar = f.component<eng::Image>("speedUpBar");
  cd = f.component<eng::Image>("cd");
  speedUp = f.component<SpeedUpBtn>("speedUp");
  rect = f.component<ShopScrollRect>("rect");
  if (f.has("key")) {
    key.clear();
    for (eng::SceneObject* o : f.objects("key")) key.emplace_back(o ? o->getComponent<eng::Image>() : nullptr);
  }
  guide = f.object("guide");
  ranking = f.object("ranking");
  closeGuide = f.component<eng::Button>("closeGuide");
}

void GamePanel::onStart() {
  if (reset) reset->onClick.connect(Bind(this, &GamePanel::ResetGame));
  if (speedUp) {
    // The callbacks hold a reference instead of the bare pointer, so a press that arrives after
    // the panel is destroyed finds null and is dropped.
    const eng::Ref<GamePanel> self(this);
    speedUp->SetAction(
        [self] {
          if (GamePanel* p = self.get()) p->SpeedUpBtnDown();
        },
        [self] {
          if (GamePanel* p = self.get()) p->SpeedUpBtnUp();
        });
  }
  if (closeGuide) closeGuide->onClick.connect(Bind(this, &GamePanel::CloseGuide));
}

void GamePanel::onDestroy() {
  // Covers a panel destroyed while still shown; after Close the flag is already false and nothing
  // is cancelled twice.
  if (registered_ && EventSystem2::InstanceIfAlive())
    EventSystem2::Cancel(EventDefine::AddDiamond, EventCallback::Of(this, &GamePanel::AddDiamond));
  registered_ = false;
}

void GamePanel::Show() {
  UpdateUI();
  EventSystem2::Register(EventDefine::AddDiamond, EventCallback::Of(this, &GamePanel::AddDiamond));
  registered_ = true;
  InitRanking();
  BasePanel::Show();
  isUpdate = true;
}

void GamePanel::Close() {
  if (registered_) EventSystem2::Cancel(EventDefine::AddDiamond, EventCallback::Of(this, &GamePanel::AddDiamond));
  registered_ = false;
  BasePanel::Close();
  isUpdate = false;
}

void GamePanel::UpdateUI() {
  auto info = GameData::Instance().PlayerInfo();
  if (!info) return;
  SetNumber(gold, info->Gold);
  SetNumber(diamond, info->Diamond);
  SetNumber(crown, info->Crown);
  const int k = info->Key;
  const int icons = static_cast<int>(key.size());
  // With two keys and three icons, icons 0 and 1 light up here and the next loop turns off icon 2.
  // A count above the number of icons stops at the last icon, and a negative one lights none.
  for (int i = 0; i < k && i < icons; ++i)
    if (eng::Image* img = key[static_cast<std::size_t>(i)].get()) img->sceneObject().setActive(true);
  for (int i = std::max(k, 0); i <= 2 && i < icons; ++i)
    if (eng::Image* img = key[static_cast<std::size_t>(i)].get()) img->sceneObject().setActive(false);
}

void GamePanel::AddDiamond(const std::any& /*msg*/) { UpdateUI(); }

void GamePanel::UpdateSpeedUpBar(float percentage) {
  float value = percentage;
  if (percentage > 1) {
    value = 1;
  } else if (percentage <= 0) {
    // An empty bar ends a running boost. Further calls at zero find isDown false in SpeedUpBtnUp,
    // so they do not restart the cooldown.
    SpeedUpBtnUp();
    value = 0;
  }
  if (speedUpBar) speedUpBar->setFillAmount(value);
}

void GamePanel::SpeedUpBtnDown() {
  if (guide && guide->activeSelf()) CloseGuide();
  // The guide is closed before this test, so even a refused press dismisses it. The exact
  // comparison with 0 works because UpdateSpeedUpBar writes a plain 0 for an empty bar.
  if (cdTime > 0 || !speedUpBar || speedUpBar->fillAmount() == 0) return;
  BattleManager::Instance().SetSpeedUp(true);
  isDown = true;
}

void GamePanel::SpeedUpBtnUp() {
  // A release counts if a press had started the boost; a press that was refused therefore costs no
  // cooldown.
  if (cdTime > 0 || !isDown) return;
  BattleManager::Instance().SetSpeedUp(false);
  isDown = false;
  cdTime = 1;
}

void GamePanel::onLateFrame() {
  if (cdTime > 0) {
    cdTime -= engine().time().deltaTime;
    // The cooldown starts at 1 second, so the seconds left double as the fill fraction; a longer
    // cooldown would need dividing by its length.
    if (cd) cd->setFillAmount(cdTime);
  }
  if (isUpdate) UpdateRanking();
}

void GamePanel::ShowGuide() { SetActive(guide.get(), true); }

void GamePanel::CloseGuide() {
  GameData::Instance().SetFirst(false);
  engine().time().timeScale = 1;
  SetActive(guide.get(), false);
}

void GamePanel::ResetGame() {
  BattleManager::Instance().Again();
  Close();
}

void GamePanel::InitRanking() {
  labels_.clear();
  rows_.clear();
  sceneObject().getComponentsInChildren(labels_, true);
  sceneObject().getComponentsInChildren(rows_, true);
  rankingDic.Clear();
  randDic.Clear();

  auto& roles = RoleManager::Instance().GetRoleList();
  SortByProgress(roles);
  const auto sprites = eng::loadSprites("Textures/UI/ranking/");

  std::size_t count = 0;
  char head[32];
  for (std::size_t i = 0; i < roles.size(); ++i) {
    Player* r = roles[i].get();
    if (!r) continue;
    if (i >= rows_.size() || i >= labels_.size()) {
      eng::log::warning("more runners than rank rows or labels: " + std::to_string(roles.size()));
      break;
    }
    RandkingItem* row = rows_[i];
    RankingItem* label = labels_[i];
    row->sceneObject().setActive(true);
    label->sceneObject().setActive(true);
    label->SetTarget(r->hips.get());
    std::shared_ptr<const eng::Sprite> portrait;
    if (r->isAI) {
      const int n = engine().random().range(2, 134);
      // The number is padded to three digits, so 7 gives head/000007. A runner that is not an AI
      // keeps an empty portrait, which makes UpdateText hide the frame.
      std::snprintf(head, sizeof head, "Textures/UI/head/000%03d", n);
      portrait = eng::loadSprite(head);
    }
    label->UpdateText(r->roleName, portrait);
    rankingDic.Set(r, label);
    randDic.Set(r, row);
    row->Init(static_cast<int>(i) + 1, r->roleName, i < sprites.size() ? sprites[i] : nullptr);
    // The starting place is the baseline for the gold in UpdateRanking; without it a place left
    // from an earlier race could pay out on the first update.
    if (!r->isAI) playerRand = static_cast<int>(i);
    count = i + 1;
  }
  // Live runners took indices 0 to count - 1, so with six runners and ten rows, rows 6 to 9 and
  // their labels are hidden.
  for (std::size_t j = count; j < rows_.size(); ++j) {
    rows_[j]->sceneObject().setActive(false);
    if (j < labels_.size()) labels_[j]->sceneObject().setActive(false);
  }
}

void GamePanel::ShowRanking() { SetActive(ranking.get(), true); }

void GamePanel::CloseRanking() { SetActive(ranking.get(), false); }

void GamePanel::UpdateRanking() {
  auto& roles = RoleManager::Instance().GetRoleList();
  SortByProgress(roles);
  BattleManager& director = BattleManager::Instance();
  if (Huangguan* crownObject = director.huangguan.get(); crownObject && !roles.empty() && roles[0])
    crownObject->target = roles[0]->hips;

  char buf[16];
  for (std::size_t n = 0; n < roles.size(); ++n) {
    Player* r = roles[n].get();
    if (!r) continue;
    const int i = static_cast<int>(n);
    r->ranking = i + 1;
    // A runner that got no row or label in InitRanking is not in the maps; it still receives its
    // ranking number.
    if (RandkingItem* row = randDic.Find(r)) {
      row->UpdateRank(i + 1);
      if (row->sceneObject().siblingIndex() != i) row->sceneObject().setSiblingIndex(i);
    }
    if (RankingItem* label = rankingDic.Find(r)) {
      const auto res = std::to_chars(buf, buf + sizeof buf, i + 1);
      label->UpdateRank(std::string_view(buf, static_cast<std::size_t>(res.ptr - buf)));
    }
    if (!r->isAI) {
      // Aims two places ahead of the player: index 5 scrolls to 3, and indices 0 to 2 give 0.
      if (rect) rect->SetTraget(std::max(0, i - 2));
      if (i != playerRand) {
        // Places gained pay one gold coin each; places lost pay nothing.
        if (i < playerRand) r->AddGold(playerRand - i);
        // Moving from index 4 to 2 has just paid 2 coins. The baseline follows losses as well, so
        // a place lost and regained counts as gained again.
        playerRand = i;
      }
    }
  }
}

}  // namespace tilefall
