// The treasure boxes from the result panel's award chain: the reveal, the
// awards drawn as boxes are opened by taps, keys by advertisement and the
// timer that shows `next`.
#include <gtest/gtest.h>

#include "engine/core/log.hpp"
#include "engine/ui/controls.hpp"
#include "engine/ui/image.hpp"
#include "engine/ui/state_flags.hpp"
#include "engine/ui/text.hpp"
#include "game/core/dictionary_extension.hpp"
#include "game/ui/over_panel.hpp"
#include "game/ui/shop_item.hpp"
#include "game/ui/shop_panel.hpp"
#include "game/ui/skin_panel.hpp"
#include "game/ui/treasure_box_item.hpp"
#include "game/ui/treasure_box_panel.hpp"
#include "meta_fixture.hpp"

namespace metatest {
namespace {

using tilefall::AwardType;
using tilefall::TreasureBoxItem;
using tilefall::TreasureBoxPanel;

class TreasureBoxTest : public MetaTest {
 protected:
  TreasureBoxPanel& boxes() { return *dynamic_cast<TreasureBoxPanel*>(ui().treasureBoxPanel.get()); }
  TreasureBoxItem& item(int k) { return *boxes().treasureItemList[static_cast<std::size_t>(k)]; }
  static std::string boxPath(int k) { return "UIRoot/TreasureBoxPanel/Boxes/Box_" + std::to_string(k); }
  bool shown(const eng::Ref<eng::Button>& b) { return b && b->sceneObject().activeSelf(); }
  int keysLit() {
    int n = 0;
    for (const auto& k : boxes().key) n += k->sceneObject().activeSelf();
    return n;
  }

  // A second place with three keys: the award chain opens the boxes one second after the result.
  void WinWithThreeKeys() {
    info()->Key = 3;
    tilefall::GameData::Instance().Save();
    ui().overPanel->Show(true, 1);
    seconds(1.05f);
    ASSERT_TRUE(boxes().IsShown());
    ASSERT_EQ(info()->Key, 0);
    shownAt = engine->time().time;
  }
  // To the end of the reveal, 4.6 s after the boxes were shown.
  void AfterReveal() {
    while (engine->time().time < shownAt + 4.65) frames(1);
  }
  double shownAt = 0;
  // Diamonds of the awards still to give.
  int diamondsLeft() {
    int sum = 0;
    for (const auto& a : boxes().awardInfoList) sum += a.Type == AwardType::Gold ? a.Num : 0;
    return sum;
  }
  void OpenThree(int first) {
    for (int k = first; k < first + 3; ++k) Tap(boxPath(k));
  }
};

// All nine boxes (two advertisements), with one skin left to own and with none.
TEST_F(TreasureBoxTest, NineBoxesGiveEveryAwardOnce) {
  struct Case {
    std::vector<int> unowned;
  } cases[] = {{{305}}, {{}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.unowned.empty() ? "every skin owned" : "skin 305 not owned");
    TearDown();
    SetUp();
    OwnAllBut(c.unowned);
    BuildScene();
    const int before = info()->Diamond;
    WinWithThreeKeys();
    const int expected = diamondsLeft();
    int skinAwards = 0;
    for (const auto& a : boxes().awardInfoList) skinAwards += a.Type == AwardType::Role;
    EXPECT_EQ(skinAwards, c.unowned.empty() ? 0 : 1);
    if (c.unowned.empty()) {
      EXPECT_EQ(expected, 1200);
    }

    // The reveal shows the skin's model in the box that holds it, for a while.
    seconds(2.0f);
    int models = 0;
    for (int k = 0; k < 9; ++k) {
      if (eng::SceneObject* r = item(k).role.get()) {
        ++models;
        EXPECT_EQ(item(k).boxInfo.SkinId, 305);
        EXPECT_TRUE(r->getComponent<eng::StateFlags>()->get("IsShow"));
        EXPECT_GE(DrawnModelParts(r), 10) << "the award's model is drawn in its box";
      }
    }
    EXPECT_EQ(models, skinAwards);
    seconds(0.7f);  // 2.7 s: closed
    for (int k = 0; k < 9; ++k) EXPECT_FALSE(item(k).role.valid());
    EXPECT_EQ(DrawnModelParts(&boxes().sceneObject()), 0) << "the boxes closed over the award";
    Tap(boxPath(0));  // a box mid-shuffle does not open
    EXPECT_EQ(boxes().openCount, 3);

    AfterReveal();
    for (int round = 0; round < 3; ++round) {
      OpenThree(round * 3);
      EXPECT_EQ(boxes().openCount, 0);
      EXPECT_EQ(keysLit(), 0);
      if (round < 2) {
        EXPECT_TRUE(shown(boxes().ad));
        EXPECT_FALSE(shown(boxes().next));
        Tap("UIRoot/TreasureBoxPanel/Ad");  // off the phone the advertisement completes at once
        EXPECT_EQ(boxes().openCount, 3);
        EXPECT_EQ(keysLit(), 3);
        EXPECT_FALSE(shown(boxes().ad));
      }
    }
    // Out of advertisements: `next` at once, no `ad`.
    EXPECT_TRUE(shown(boxes().next));
    EXPECT_FALSE(shown(boxes().ad));
    EXPECT_TRUE(boxes().awardInfoList.empty());
    EXPECT_EQ(info()->Diamond - before, expected + 40) << "40: the result's own reward";
    EXPECT_EQ(onDisk()->Diamond, info()->Diamond);
    if (!c.unowned.empty()) {
      EXPECT_EQ(info()->SelectRoleID, 305);
      EXPECT_TRUE(tilefall::IsRoleOwned(*onDisk(), 305));
      // The shop shows the skin unlocked when it is next shown.
      auto* shop = tilefall::ShopPanel::Find();
      shop->Show();
      auto* won = tilefall::DictionaryExtension::TryGet(shop->shopItemDic, 305).get();
      EXPECT_FALSE(won->isLock);
      EXPECT_FALSE(won->count->sceneObject().activeSelf());
      // The selection moved outside the shop: only the new skin's model plays its selected animation.
      EXPECT_TRUE(shop->animator[static_cast<std::size_t>(tilefall::RoleIndex(305))]->get("IsSelect"));
      EXPECT_FALSE(shop->animator[static_cast<std::size_t>(tilefall::RoleIndex(201))]->get("IsSelect"));
      shop->Close();
    }

    // `next` closes the boxes and the award chain ends with the result's buttons.
    Tap("UIRoot/TreasureBoxPanel/Next");
    EXPECT_FALSE(boxes().IsShown());
    EXPECT_TRUE(ui().overPanel->get3->sceneObject().activeSelf());
    EXPECT_TRUE(ui().overPanel->close->sceneObject().activeSelf());
  }
}

// Out of keys: `ad` at once, `next` 2 s later unless an advertisement completes first.
TEST_F(TreasureBoxTest, KeysByAdvertisementAndTheNextTimer) {
  struct Case {
    const char* answer;  // none: the advertisement is not taken
    int keys;
    bool nextAfterTwoSeconds;
    const char* log;
  } cases[] = {
      {nullptr, 0, true, nullptr},
      {"AdCompleteCallback", 3, false, nullptr},
      {"AdCloseCallback", 0, true, "广告关闭"},
      {"AdErrorCallback", 0, true, "广告播放失败回调"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.answer ? c.answer : "no advertisement");
    TearDown();
    SetUp();
    BuildScene();
    UseHost();
    WinWithThreeKeys();
    AfterReveal();
    OpenThree(0);
    EXPECT_TRUE(shown(boxes().ad));
    EXPECT_FALSE(shown(boxes().next));
    eng::LogCapture log;
    if (c.answer) {
      Tap("UIRoot/TreasureBoxPanel/Ad");
      EXPECT_EQ(host->count("showRwAd", "key_video"), 1);
      Answer(c.answer);
      if (c.log) {
        EXPECT_EQ(log.count(c.log), 1);
      }
    }
    EXPECT_EQ(boxes().openCount, c.keys);
    EXPECT_EQ(keysLit(), c.keys);
    EXPECT_FALSE(shown(boxes().next));
    seconds(2.0f);
    EXPECT_EQ(shown(boxes().next), c.nextAfterTwoSeconds);
    EXPECT_EQ(boxes().lookCount, c.keys ? 1 : 2);
  }
}

// A box opened once does not open again, and a second showing starts with three lit keys.
TEST_F(TreasureBoxTest, OpenedBoxesStayOpenAndKeysReturnNextTime) {
  BuildScene();
  WinWithThreeKeys();
  AfterReveal();
  const auto point = driver->screenPointOf(boxPath(4));
  ASSERT_TRUE(point.has_value());
  Tap(boxPath(4));
  ASSERT_EQ(boxes().openCount, 2);
  EXPECT_FALSE(item(4).box->sceneObject().activeSelf());
  driver->tapAt(*point);  // where the box was: the award display, which takes no taps
  frames(3);
  EXPECT_EQ(boxes().openCount, 2);
  EXPECT_EQ(boxes().awardInfoList.size(), 8u);

  OpenThree(0);  // two more open, the third tap finds no key
  EXPECT_EQ(boxes().awardInfoList.size(), 6u);
  seconds(2.1f);
  Tap("UIRoot/TreasureBoxPanel/Next");
  ASSERT_FALSE(boxes().IsShown());

  boxes().Show();
  EXPECT_EQ(keysLit(), 3);
  EXPECT_EQ(boxes().openCount, 3);
  EXPECT_EQ(boxes().awardInfoList.size(), 9u);
}

// Diamonds are credited at once; the balance label follows as the gems land.
TEST_F(TreasureBoxTest, BalanceLabelFollowsTheLandingGems) {
  OwnAllBut({});
  BuildScene();
  WinWithThreeKeys();
  AfterReveal();
  const int before = info()->Diamond;
  ASSERT_EQ(boxes().gold->text(), std::to_string(before));
  Tap(boxPath(4));
  const int after = info()->Diamond;
  EXPECT_GT(after, before);
  EXPECT_EQ(onDisk()->Diamond, after);
  EXPECT_EQ(boxes().gold->text(), std::to_string(before)) << "no gem has landed yet";
  seconds(1.0f);
  EXPECT_EQ(boxes().gold->text(), std::to_string(after));
}

}  // namespace
}  // namespace metatest
