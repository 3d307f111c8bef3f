// The skin unlock offer from the result panel's award chain: the one skin
// left, the advertisement, the late close button, and no offer when every
// skin is owned.
#include <gtest/gtest.h>

#include "engine/ui/controls.hpp"
#include "engine/ui/image.hpp"
#include "engine/ui/state_flags.hpp"
#include "engine/ui/text.hpp"
#include "game/ui/over_panel.hpp"
#include "game/ui/shop_panel.hpp"
#include "game/ui/skin_panel.hpp"
#include "meta_fixture.hpp"

namespace metatest {
namespace {

using tilefall::SkinPanel;

class SkinUnlockTest : public MetaTest {
 protected:
  SkinPanel& offer() { return *dynamic_cast<SkinPanel*>(ui().skinPanel.get()); }
  static bool shown(const eng::Ref<eng::Button>& b) { return b && b->sceneObject().activeSelf(); }
  const tilefall::RolePriceInfo* entry(int id) {
    for (const auto& e : info()->RolePriceInfoList)
      if (e.ID == id) return &e;
    return nullptr;
  }
  std::string closeCaption() { return offer().close->sceneObject().getComponentInChildren<eng::Text>(true)->text(); }
  // A second place (15 points) on top of 95: the award chain opens the offer a second after the result.
  void WinWithFullProgress() {
    info()->Unlock = 95;
    tilefall::GameData::Instance().Save();
    ui().overPanel->Show(true, 1);
    seconds(1.05f);
  }
};

// The last skin not owned, already partly paid in the shop: offered, unlocked for an advertisement, selected.
TEST_F(SkinUnlockTest, TheLastSkinIsOfferedAndUnlockedByAdvertisement) {
  OwnAllBut({305});
  info()->RolePriceInfoList.push_back({305, 1000});
  tilefall::GameData::Instance().Save();
  BuildScene();
  UseHost();
  WinWithFullProgress();
  ASSERT_TRUE(offer().IsShown());
  EXPECT_EQ(info()->Unlock, 0);
  EXPECT_EQ(onDisk()->Unlock, 0);
  ASSERT_NE(offer().roleInfo, nullptr);
  EXPECT_EQ(offer().roleInfo->ID, 305);
  ASSERT_TRUE(offer().role.valid());
  EXPECT_EQ(offer().role->parent(), offer().rolePos.get());
  EXPECT_TRUE(offer().role->getComponent<eng::StateFlags>()->get("IsShow"));
  EXPECT_GE(DrawnModelParts(offer().role.get()), 10) << "the offered model is drawn in the panel";
  EXPECT_TRUE(shown(offer().unlock));
  EXPECT_FALSE(shown(offer().close));
  EXPECT_EQ(closeCaption(), "不了，谢谢");

  // Closed early: nothing, the offer stays.
  Tap("UIRoot/SkinPanel/Unlock");
  EXPECT_EQ(host->count("showRwAd", "skin_video"), 1);
  Answer("AdCloseCallback");
  EXPECT_EQ(entry(305)->Price, 1000);
  EXPECT_TRUE(shown(offer().unlock));
  EXPECT_FALSE(shown(offer().close)) << "not before 2 s";

  Tap("UIRoot/SkinPanel/Unlock");
  Answer("AdCompleteCallback");
  EXPECT_EQ(entry(305)->Price, 0);
  EXPECT_EQ(info()->SelectRoleID, 305);
  const auto disk = onDisk();
  EXPECT_EQ(disk->SelectRoleID, 305);
  EXPECT_TRUE(tilefall::IsRoleOwned(*disk, 305));
  EXPECT_FALSE(shown(offer().unlock));
  EXPECT_TRUE(shown(offer().close)) << "at once after the unlock";
  EXPECT_EQ(closeCaption(), "继续") << "nothing is refused any more";
  EXPECT_TRUE(offer().role->getComponent<eng::StateFlags>()->get("IsSelect"));

  const eng::Ref<eng::SceneObject> model = offer().role;
  Tap("UIRoot/SkinPanel/Close");
  EXPECT_FALSE(offer().IsShown());
  EXPECT_FALSE(model.valid());
  // Back in the award chain, which ends with the result's own buttons.
  EXPECT_TRUE(ui().overPanel->close->sceneObject().activeSelf());

  // Full progress again finds nothing to offer.
  info()->Unlock = 100;
  ui().overPanel->ShowAwardPanel();
  EXPECT_FALSE(offer().IsShown());
  EXPECT_EQ(info()->Unlock, 0);
}

// Left alone, the close button appears after 2 s; with every skin owned there is no offer.
TEST_F(SkinUnlockTest, CloseButtonWaitsAndNoOfferWithoutCandidates) {
  BuildScene();
  WinWithFullProgress();
  ASSERT_TRUE(offer().IsShown());
  EXPECT_FALSE(tilefall::IsRoleOwned(*info(), offer().roleInfo->ID));
  seconds(1.9f);
  EXPECT_FALSE(shown(offer().close));
  seconds(0.15f);
  EXPECT_TRUE(shown(offer().close));
  Tap("UIRoot/SkinPanel/Close");
  EXPECT_FALSE(offer().IsShown());

  OwnAllBut({});
  info()->Unlock = 100;
  ui().overPanel->ShowAwardPanel();
  EXPECT_FALSE(offer().IsShown());
}

// The result's bar shows the progress left once the award chain has spent it,
// whether or not a skin was left to offer; progress below 100 stays as earned.
TEST_F(SkinUnlockTest, TheUnlockBarShowsWhatIsLeft) {
  struct Case {
    int before;
    bool skinLeft;
    const char* reads;
    float fill;
  };
  const Case cases[] = {{95, true, "0%", 0.0f}, {95, false, "0%", 0.0f}, {60, true, "75%", 0.75f}};
  BuildScene();
  tilefall::OverPanel& over = *ui().overPanel;
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.before) + (c.skinLeft ? " with a skin left" : " with every skin owned"));
    if (c.skinLeft) OwnAllBut({305});
    else OwnAllBut({});
    info()->Unlock = c.before;
    tilefall::GameData::Instance().Save();
    over.Show(true, 1);  // second place: 15 points
    EXPECT_EQ(over.progressText->text(), c.before + 15 >= 100 ? "100%" : c.reads) << "as earned";
    seconds(1.05f);
    EXPECT_EQ(over.progressText->text(), c.reads);
    EXPECT_FLOAT_EQ(over.progress->fillAmount(), c.fill);
    EXPECT_EQ(offer().IsShown(), c.skinLeft && c.before + 15 >= 100);
    if (offer().IsShown()) offer().Close();
    over.Close();
  }
}

}  // namespace
}  // namespace metatest
