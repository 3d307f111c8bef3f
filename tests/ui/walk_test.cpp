// The UI keeps its walk of a canvas between frames: every change of shape,
// even between two raycasts of one frame, must show in the next raycast and
// in the draw list, and layouts must follow a new parent at once.

#include <functional>
#include <string>
#include <vector>

#include "engine/ui/panel_group.hpp"
#include "tests/ui/ui_fixture.hpp"

namespace uitest {
namespace {

struct Case {
  const char* what;
  std::function<void(eng::Engine&, eng::SceneObject& back, eng::SceneObject& front)> change;
  const char* hit;  // name of the object hit afterwards; empty: none
};

TEST_F(UiFixture, TheWalkFollowsEveryChangeOfShapeAtOnce) {
  const std::vector<Case> cases = {
      {"nothing", [](eng::Engine&, eng::SceneObject&, eng::SceneObject&) {}, "Front"},
      {"front switched off", [](eng::Engine&, eng::SceneObject&, eng::SceneObject& f) { f.setActive(false); }, "Back"},
      {"front's image disabled",
       [](eng::Engine&, eng::SceneObject&, eng::SceneObject& f) { f.getComponent<eng::Image>()->setEnabled(false); },
       "Back"},
      {"front put first", [](eng::Engine&, eng::SceneObject&, eng::SceneObject& f) { f.setAsFirstSibling(); }, "Back"},
      {"front taken off the canvas", [](eng::Engine&, eng::SceneObject&, eng::SceneObject& f) { f.setParent(nullptr); },
       "Back"},
      {"front destroyed", [](eng::Engine& e, eng::SceneObject&, eng::SceneObject& f) { e.destroy(f); }, "Back"},
      {"front's image destroyed",
       [](eng::Engine& e, eng::SceneObject&, eng::SceneObject& f) { e.destroy(*f.getComponent<eng::Image>()); }, "Back"},
      {"a group that lets touches through added to front",
       [](eng::Engine&, eng::SceneObject&, eng::SceneObject& f) {
         f.addComponent<eng::PanelGroup>().blocksRaycasts = false;
       },
       "Back"},
      {"back switched off too",
       [](eng::Engine&, eng::SceneObject& b, eng::SceneObject& f) {
         f.setActive(false);
         b.setActive(false);
       },
       ""},
      {"a new element on top",
       [](eng::Engine& e, eng::SceneObject& b, eng::SceneObject&) {
         eng::SceneObject& o = e.createObject("New", b.parent());
         o.addComponent<eng::RectLayout>().setSizeDelta({50, 50});
         o.addComponent<eng::Image>();
       },
       "New"},
      {"front moved under back",
       [](eng::Engine&, eng::SceneObject& b, eng::SceneObject& f) { f.setParent(&b, false); }, "Front"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    eng::SceneObject& back = image("Back", nullptr, {200, 200}).sceneObject();
    eng::SceneObject& front = image("Front", nullptr, {100, 100}).sceneObject();
    engine.runFrame();
    ui().updateLayout();
    ASSERT_NE(ui().raycast(at(0, 0)), nullptr);
    c.change(engine, back, front);
    eng::Graphic* g = ui().raycast(at(0, 0));  // no layout pass in between
    EXPECT_EQ(g ? g->sceneObject().name() : std::string(), c.hit);
    engine.runFrame();
    bool drawn = false;
    for (const auto& cmd : ui().drawList().commands) drawn |= cmd.graphic == g;
    EXPECT_EQ(drawn, g != nullptr);
    for (std::size_t i = canvasObject.childCount(); i-- > 0;) engine.destroyImmediate(canvasObject.child(i));
    for (std::size_t i = engine.rootCount(); i-- > 0;)
      if (&engine.rootAt(i) != &canvasObject) engine.destroyImmediate(engine.rootAt(i));
  }
}

TEST_F(UiFixture, ALaidOutElementFollowsANewParentAndAParentsNewLayout) {
  eng::SceneObject& wide = element("Wide", nullptr, {400, 100});
  eng::SceneObject& narrow = element("Narrow", nullptr, {100, 100});
  eng::SceneObject& child = element("Child", &wide, {0, 0});
  auto& l = *child.getComponent<eng::RectLayout>();
  l.stretchToParent();
  engine.runFrame();
  EXPECT_FLOAT_EQ(l.size().x, 400);
  child.setParent(&narrow, false);
  EXPECT_FLOAT_EQ(l.size().x, 100);

  // A parent without a layout lends no rectangle; once it has one, the child stretches over it.
  eng::SceneObject& bare = engine.createObject("Bare", &canvasObject);
  child.setParent(&bare, false);
  EXPECT_FLOAT_EQ(l.size().x, 0);
  bare.addComponent<eng::RectLayout>().setSizeDelta({250, 100});
  EXPECT_FLOAT_EQ(l.size().x, 250);
}

}  // namespace
}  // namespace uitest
