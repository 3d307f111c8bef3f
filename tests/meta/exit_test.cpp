// The back key over the running main scene: the exit confirmation and its buttons.
#include <gtest/gtest.h>

#include "game/ui/exit_panel.hpp"
#include "game/ui/start_panel.hpp"
#include "meta_fixture.hpp"

namespace metatest {
namespace {

class ExitTest : public MetaTest {
 protected:
  void SetUp() override {
    MetaTest::SetUp();
    UseHost();
    ASSERT_TRUE(engine->loadSceneNow("Main"));
    frames(2);
    ASSERT_NE(tilefall::ExitPanel::Find(), nullptr);
  }
  bool exitShown() { return tilefall::ExitPanel::Find()->IsShown(); }
  void Escape() {
    input->key(eng::Key::Escape);
    frames(1);
  }
};

TEST_F(ExitTest, BackKeyTwiceThenNoThenYes) {
  ASSERT_TRUE(ui().startPanel->IsShown());
  Escape();
  EXPECT_TRUE(exitShown());
  EXPECT_EQ(host->count("showIntAd", "exit_game"), 1);
  Escape();  // already shown: shown again, and the interstitial asked for again
  EXPECT_TRUE(exitShown());
  EXPECT_EQ(host->count("showIntAd", "exit_game"), 2);

  Tap("UIRoot/ExitPanel/Sheet/No");
  EXPECT_FALSE(exitShown());
  EXPECT_TRUE(ui().startPanel->IsShown()) << "the panel underneath is left as it was";
  EXPECT_FALSE(engine->quitRequested());

  Escape();
  Tap("UIRoot/ExitPanel/Sheet/Close");
  EXPECT_FALSE(exitShown());
  EXPECT_FALSE(engine->quitRequested());

  Escape();
  Tap("UIRoot/ExitPanel/Sheet/Yes");
  EXPECT_TRUE(engine->quitRequested());
}

}  // namespace
}  // namespace metatest
