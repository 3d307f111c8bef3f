// The start panel: saved switches applied at set-up, the level label and
// name field, the settings sub-panel, the boosted-start option and button.

#include <gmock/gmock.h>

#include <string>

#include "engine/audio/audio.hpp"
#include "engine/ui/controls.hpp"
#include "engine/ui/image.hpp"
#include "engine/ui/rect_layout.hpp"
#include "engine/ui/text.hpp"
#include "engine/ui/text_input.hpp"
#include "ui_fixture.hpp"

namespace uitest {
namespace {

// Drives the start panel with taps and typed keys, then reads the outcome from the panel's
// widgets, the director's audio sources and flags, the player's info and the saved archive text.
// SetUp only boots; each test calls Build itself, so it can first change the saved data or install
// a host that the new scene will meet. Tests that check the runner's name add a runner after
// Build, and the panel's edits must still reach it.
class StartPanelTest : public RaceUiTest {
 protected:
  void SetUp() override {
    RaceUiTest::SetUp();
    Boot();
  }
  void Build() {
    BuildScene();
    frames(2);
  }
  bool MarkerShown(const eng::Ref<eng::Image>& m) { return m->sceneObject().activeSelf(); }
  int PlayingTracks() {
    int n = 0;
    // Each isPlaying() adds 0 or 1, so the sum ranges from 0 to 3; with music on, exactly one
    // track may play.
    for (auto* s : {&director().bg, &director().bg2, &director().bg3}) n += (*s)->isPlaying();
    return n;
  }
};

TEST_F(StartPanelTest, SetUpAppliesTheSavedSwitchesAndStartsTheMusic) {
  // The two switches get opposite values, so a mix-up between music and effects would show. They
  // must be set before Build, because set-up is when the panel reads them.
  info()->IsMusic = false;
  info()->IsMusicEffect = true;
  info()->Level = 12;
  info()->Name = "Fresh";
  Build();
  tilefall::StartPanel& s = start();
  EXPECT_EQ(s.level->text(), "第 12 关");
  EXPECT_EQ(s.input->text(), "Fresh");
  EXPECT_FALSE(s.music->isOn());
  // The marker is an off mark: it shows when its switch is off.
  EXPECT_TRUE(MarkerShown(s.musicImage));
  EXPECT_FALSE(MarkerShown(s.musicEffectImage));
  EXPECT_FALSE(director().isMusic);
  EXPECT_FALSE(director().bg->enabled());
  EXPECT_FALSE(s.speedUp->isOn());
  EXPECT_FALSE(tilefall::gameState().race.startBoost);
}

TEST_F(StartPanelTest, MusicAndEffectSwitchesApplyAndSave) {
  Build();
  tilefall::StartPanel& s = start();
  ASSERT_TRUE(director().isMusic);
  EXPECT_EQ(PlayingTracks(), 1);
  tap("StartPanel/Set");
  ASSERT_TRUE(s.setPanel->activeSelf());

  tap("StartPanel/SetPanel/Music");
  EXPECT_TRUE(MarkerShown(s.musicImage));
  EXPECT_FALSE(director().isMusic);
  // Switching music off disables the effect source as well as the three tracks.
  for (auto* src : {&director().bg, &director().bg2, &director().bg3, &director().audio}) EXPECT_FALSE((*src)->enabled());
  EXPECT_THAT(ArchiveText(), testing::HasSubstr("\"IsMusic\":false"));

  // Read while music is off; switching it on advances the index by one, wrapping after the third
  // track, so 2 is followed by 0.
  const int next = director().bgIndex;
  tap("StartPanel/SetPanel/Music");
  EXPECT_FALSE(MarkerShown(s.musicImage));
  EXPECT_TRUE(director().isMusic);
  EXPECT_EQ(PlayingTracks(), 1);
  EXPECT_EQ(director().bgIndex, (next + 1) % 3);  // the next track started
  EXPECT_THAT(ArchiveText(), testing::HasSubstr("\"IsMusic\":true"));

  tap("StartPanel/SetPanel/Effect");
  EXPECT_TRUE(MarkerShown(s.musicEffectImage));
  EXPECT_FALSE(director().isMusicEffect);
  EXPECT_FALSE(director().audio->enabled());
  // The effect switch is narrower than the music switch: it disables only the effect source and
  // leaves the track enabled.
  EXPECT_TRUE(director().bg->enabled());
  EXPECT_THAT(ArchiveText(), testing::HasSubstr("\"IsMusicEffect\":false"));

  // The settings button shows and hides the sub-panel.
  tap("StartPanel/Set");
  EXPECT_FALSE(s.setPanel->activeSelf());
  tap("StartPanel/Set");
  EXPECT_TRUE(s.setPanel->activeSelf());
}

TEST_F(StartPanelTest, EveryTypedCharacterIsSavedAndNamesTheRunner) {
  Build();
  tilefall::Player& me = Runner("游客", 0, false);
  tap("StartPanel/Name");
  start().input->setText("");
  for (const std::string ch : {"A", "l", "i", "c", "e"}) {
    // One character per frame, with the archive checked each time, so saving only at the end of
    // the edit would fail here.
    input->type(ch);
    frames(1);
    const std::string sofar = start().input->text();
    EXPECT_THAT(ArchiveText(), testing::HasSubstr("\"Name\":\"" + sofar + "\""));
    EXPECT_EQ(me.roleName, sofar);
  }
  EXPECT_EQ(info()->Name.value_or(""), "Alice");
}

// The field shows a caret while focused and its limit always; a name left
// empty stands as the default name (the runner's label never reads only a place).
TEST_F(StartPanelTest, TheNameFieldShowsItsCaretAndLimitAndKeepsANameStanding) {
  Build();
  tilefall::Player& me = Runner("游客", 0, false);
  tilefall::StartPanel& s = start();
  eng::Text& shown = *s.input->textComponent;
  EXPECT_EQ(shown.text(), "游客") << "no caret before a tap";
  // The counter counts characters, not bytes: the two-character default name reads 2, though it
  // takes six bytes in UTF-8.
  EXPECT_EQ(s.nameLimit->text(), "2/12");
  tap("StartPanel/Name");
  EXPECT_EQ(shown.text(), "游客|");

  s.input->setText("");
  // Mid-edit the field itself stays empty; only the saved name and the runner's name fall back to
  // the default.
  EXPECT_EQ(s.nameLimit->text(), "0/12");
  EXPECT_EQ(info()->Name.value_or(""), "游客") << "the default stands in mid-edit";
  EXPECT_EQ(me.roleName, "游客");
  // Sixteen letters are typed and the field keeps the first twelve, a to l.
  input->type("abcdefghijklmnop");
  frames(1);
  EXPECT_EQ(s.input->text(), "abcdefghijkl");
  EXPECT_EQ(s.nameLimit->text(), "12/12");
  EXPECT_GT(s.nameLimit->color().r - s.nameLimit->color().b, 0.3f) << "the counter warns at the limit";

  struct Case {
    const char* typed;
    const char* kept;
  };
  // Empty and all-space names both give way to the default once Enter ends the edit, this time in
  // the field too.
  const Case cases[] = {{"", "游客"}, {"   ", "游客"}, {"Bo", "Bo"}};
  for (const Case& c : cases) {
    tap("StartPanel/Name");
    s.input->setText(c.typed);
    input->key(eng::Key::Enter);
    frames(1);
    ASSERT_FALSE(s.input->focused());
    EXPECT_EQ(s.input->text(), c.kept) << "typed '" << c.typed << "'";
    EXPECT_EQ(shown.text(), c.kept);
    EXPECT_EQ(info()->Name.value_or(""), c.kept);
    EXPECT_EQ(me.roleName, c.kept);
  }
}

// Every label that shows a name keeps the longest and widest names inside it.
TEST_F(StartPanelTest, LongAndWideNamesStayInsideTheirLabels) {
  Build();
  const std::string paths[] = {"StartPanel/Name/Text", "GamePanel/Labels/Label_0/Name",
                               "GamePanel/Ranking/View/Content/Row_0/Bg/Name"};
  // A short name, then two at the twelve-character limit: wide Latin letters and full-width
  // Chinese characters.
  const std::string names[] = {"Bo", "WWWWWWWWWWWW", "一二三四五六七八九十一二"};
  for (const std::string& path : paths) {
    eng::Text* t = find(path)->getComponent<eng::Text>();
    ASSERT_NE(t, nullptr) << path;
    for (const std::string& n : names) {
      t->setText(n);
      const eng::Text::Fitted f = t->fitted();
      EXPECT_LE(f.width, t->layout().rect().width + 1e-3f) << path << ": " << n;
      // Without this check, a label that shrank every name would pass.
      if (n == "Bo") {
        EXPECT_EQ(f.scale, 1.0f) << path << ": a short name keeps its size";
      }
    }
  }
}

TEST_F(StartPanelTest, EveryReturnClearsTheBoostedStart) {
  Build();
  tilefall::StartPanel& s = start();
  tap("StartPanel/SpeedUpToggle");
  ASSERT_TRUE(s.speedUp->isOn());
  EXPECT_TRUE(tilefall::gameState().race.startBoost);
  s.Close();
  // Showing the panel again must reset both the toggle and the race flag; a flag left set would
  // boost the next race unasked.
  s.Show();
  EXPECT_FALSE(s.speedUp->isOn());
  EXPECT_FALSE(tilefall::gameState().race.startBoost);
  EXPECT_TRUE(s.IsShown());
}

TEST_F(StartPanelTest, TheBoostButtonStartsTheLevelAfterItsAdvertisement) {
  Build();
  ASSERT_FALSE(director().IsStartLevel);
  tap("StartPanel/SpeedUpButton");  // off Android the advertisement completes at once
  EXPECT_TRUE(director().IsStartLevel);
  EXPECT_TRUE(tilefall::gameState().race.startBoost);
  EXPECT_FALSE(start().IsShown());
  EXPECT_TRUE(hud().IsShown());
  EXPECT_TRUE(tasks().start->activeSelf());
}

TEST_F(StartPanelTest, TheAdvertisementWaitsForTheHostWhenThereIsOne) {
  auto host = std::make_shared<RecordingHost>();
  tilefall::SetHost(host);
  Build();
  tap("StartPanel/SpeedUpButton");
  // With a host installed, the tap only sends the request. RecordingHost gives no answer here, so
  // the level must not start.
  EXPECT_THAT(host->Of("showRwAd"), testing::Contains(testing::HasSubstr("js_video")));
  EXPECT_FALSE(director().IsStartLevel);  // no answer yet: nothing starts
  EXPECT_TRUE(start().IsShown());
}

TEST_F(StartPanelTest, TheHandSwingsWhileShownAndRestsWhileClosed) {
  Build();
  eng::SceneObject& hand = start().hand->sceneObject();
  const float x0 = hand.localPosition().x;
  frames(30);  // half of the 1-second swing of 300 units
  // 30 frames are 0.5 s, so 300 * 0.5 = 150 units to the left. The tolerance of 12 is a little
  // over two frames at 5 units each.
  EXPECT_NEAR(hand.localPosition().x, x0 - 150, 12);
  start().Close();
  const float held = hand.localPosition().x;
  frames(20);
  EXPECT_EQ(hand.localPosition().x, held);
  start().Show();
  frames(10);
  // A swing restarted from x0 would be only about 50 units along after 10 frames, still right of
  // the held position, so the hand must carry on from where it stopped.
  EXPECT_LT(hand.localPosition().x, held);
}

TEST_F(StartPanelTest, TheShopButtonOpensTheShop) {
  Build();
  ASSERT_FALSE(ui().shopPanel->IsShown());
  tap("StartPanel/Shop");
  EXPECT_TRUE(ui().shopPanel->IsShown());
  EXPECT_TRUE(start().IsShown());  // the shop shows over the start panel
  EXPECT_FALSE(director().IsStartLevel);
}

}  // namespace
}  // namespace uitest
