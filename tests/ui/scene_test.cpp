// A small scene of panels from a template, driven only by scripted pointer
// and keyboard input through the UI driver.

#include <filesystem>

#include "engine/core/resources.hpp"
#include "engine/core/template.hpp"
#include "engine/ui/controls.hpp"
#include "engine/ui/panel_group.hpp"
#include "engine/ui/scroll_view.hpp"
#include "engine/ui/state_flags.hpp"
#include "engine/ui/text.hpp"
#include "engine/ui/text_input.hpp"
#include "tests/ui/ui_fixture.hpp"

namespace uitest {
namespace {

class DemoScene : public ::testing::Test {
 protected:
  DemoScene() {
    eng::resources().setRoot(std::filesystem::path(__FILE__).parent_path() / "data");
    eng::clearTemplateCache();
    loaded = engine.loadSceneNow("UiDemo");
    engine.runFrame();
  }
  template <class T>
  T* get(const char* path) {
    eng::SceneObject* o = engine.find(path);
    return o ? o->getComponent<T>() : nullptr;
  }
  void tap(const char* path) {
    ASSERT_TRUE(drive.tap(path)) << path;
    engine.runFrames(3);
  }
  eng::Engine engine;
  bool loaded = false;
  eng::UiDriver drive{engine};
};

TEST_F(DemoScene, LoadsWithItsFields) {
  ASSERT_TRUE(loaded);
  auto* title = get<eng::Text>("Canvas/StartPanel/Title");
  ASSERT_TRUE(title);
  EXPECT_EQ(title->text(), "第 12 关");
  EXPECT_EQ(title->alignment(), eng::TextAlign::MiddleCenter);
  EXPECT_EQ(title->color(), (eng::Color{1, 215 / 255.0f, 0, 1}));
  // Canvas 1080 x 1920 on a 540 x 960 screen: the title hangs 40 units (20 px) below the top.
  EXPECT_NEAR(title->layout().worldRect().max().y, 960 - 20, 1e-3f);
  auto* play = get<eng::Image>("Canvas/StartPanel/Play");
  ASSERT_TRUE(play && play->sprite());
  EXPECT_EQ(play->textureName(), "Textures/UI/atlas");
  EXPECT_EQ(play->sprite()->size, (eng::Vec2{200, 60}));
  auto* bar = get<eng::Image>("Canvas/StartPanel/Bar");
  ASSERT_TRUE(bar);
  EXPECT_EQ(bar->type(), eng::Image::Type::Filled);
  EXPECT_NEAR(bar->mesh().vertices()[2].position.x, 0, 1e-3f) << "half of a bar centred on its pivot";
  auto* flags = get<eng::StateFlags>("Model");
  ASSERT_TRUE(flags);
  EXPECT_TRUE(flags->get("IsShow"));
  EXPECT_FALSE(flags->get("IsSelect"));
}

TEST_F(DemoScene, IsDrivenByScriptedInput) {
  ASSERT_TRUE(loaded);
  int play = 0, yes = 0, rows = 0;
  get<eng::Button>("Canvas/StartPanel/Play")->onClick.connect([&] { ++play; });
  get<eng::Button>("Canvas/ExitPanel/Yes")->onClick.connect([&] { ++yes; });
  for (const char* r : {"Canvas/StartPanel/List/Content/Row0", "Canvas/StartPanel/List/Content/Row1"})
    get<eng::Button>(r)->onClick.connect([&] { ++rows; });

  // The exit panel lies over the play button, closed: the tap goes through.
  tap("Canvas/StartPanel/Play");
  EXPECT_EQ(play, 1);
  auto* exit = get<eng::PanelGroup>("Canvas/ExitPanel");
  exit->alpha = 1;
  exit->blocksRaycasts = true;
  tap("Canvas/StartPanel/Play");
  EXPECT_EQ(play, 1);
  EXPECT_EQ(yes, 1);
  exit->alpha = 0;
  exit->blocksRaycasts = false;

  auto* music = get<eng::Toggle>("Canvas/StartPanel/Music");
  tap("Canvas/StartPanel/Music");
  EXPECT_TRUE(music->isOn());
  EXPECT_TRUE(get<eng::Image>("Canvas/StartPanel/Music/Check")->enabled());

  auto* name = get<eng::TextInput>("Canvas/StartPanel/Name");
  EXPECT_TRUE(get<eng::Text>("Canvas/StartPanel/Name/Hint")->enabled());
  tap("Canvas/StartPanel/Name");
  drive.input()->type("Tom");
  engine.runFrame();
  EXPECT_EQ(name->text(), "Tom");
  EXPECT_EQ(get<eng::Text>("Canvas/StartPanel/Name/Label")->text(), "Tom|") << "with the caret while focused";
  EXPECT_FALSE(get<eng::Text>("Canvas/StartPanel/Name/Hint")->enabled());

  // The list: 1200 units of rows in a 400-unit view; a drag of 200 px is 400 units.
  auto* list = get<eng::ScrollView>("Canvas/StartPanel/List");
  EXPECT_NEAR(list->verticalNormalizedPosition(), 1, 1e-4f);
  ASSERT_TRUE(drive.drag("Canvas/StartPanel/List", {0, 200}, 10));
  engine.runFrames(12);
  EXPECT_NEAR(list->verticalNormalizedPosition(), 0.5f, 1e-4f);
  EXPECT_EQ(rows, 0) << "a drag is no tap";
  EXPECT_FALSE(name->focused()) << "the press moved the focus away";
  tap("Canvas/StartPanel/List");  // the view's centre now falls between rows: only the list itself is there
  EXPECT_EQ(rows, 0);
  ASSERT_TRUE(drive.drag("Canvas/StartPanel/List", {0, -200}, 10));
  engine.runFrames(12);
  tap("Canvas/StartPanel/List/Content/Row0");
  EXPECT_EQ(rows, 1);

  // Between the elements there is no UI under the pointer.
  drive.input()->press({500, 600});
  engine.runFrame();
  EXPECT_FALSE(engine.input().isPointerOverUi(-1));
  drive.input()->move(*drive.screenPointOf("Canvas/StartPanel/Play"));
  engine.runFrame();
  EXPECT_TRUE(engine.input().isPointerOverUi(-1));
  drive.input()->release();
  engine.runFrames(2);
}

}  // namespace
}  // namespace uitest
