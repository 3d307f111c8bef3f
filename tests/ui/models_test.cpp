// 3D renderers inside a canvas reach the draw list as model commands at
// their place in the UI's order, with the clip above them; hidden ones stay out.
#include <gtest/gtest.h>

#include <functional>

#include "engine/render/renderers.hpp"
#include "engine/ui/panel_group.hpp"
#include "ui_fixture.hpp"

namespace uitest {
namespace {

class UiModels : public UiFixture {
 protected:
  // A clipped panel with a card, a model (a mesh renderer two levels down) and a label over it.
  UiModels()
      : panel(element("Panel", nullptr, {300, 200})),
        card(image("Card", &panel, {200, 150})),
        model(engine.createObject("Model", &panel)),
        part(engine.createObject("Part", &model)),
        mesh(part.addComponent<eng::MeshRenderer>()),
        label(image("Label", &panel, {100, 30}, {0, -60})) {
    panel.addComponent<eng::RectClip>();
    group = &panel.addComponent<eng::PanelGroup>();
  }
  const eng::UiDrawList& draw() {
    ui().updateLayout();
    ui().buildDrawList();
    return ui().drawList();
  }

  eng::SceneObject& panel;
  eng::Image& card;
  eng::SceneObject& model;
  eng::SceneObject& part;
  eng::MeshRenderer& mesh;
  eng::Image& label;
  eng::PanelGroup* group = nullptr;
};

TEST_F(UiModels, AModelDrawsBetweenWhatComesBeforeAndAfterItInTheTree) {
  const eng::UiDrawList& list = draw();
  ASSERT_EQ(list.models.size(), 1u);
  const eng::UiModelCommand& m = list.models[0];
  EXPECT_EQ(m.renderer, &mesh);
  ASSERT_EQ(list.commands.size(), 2u);
  EXPECT_EQ(list.commands[0].graphic, &card);
  EXPECT_EQ(list.commands[1].graphic, &label);
  EXPECT_EQ(m.before, 1u) << "over the card, under the label";
  EXPECT_TRUE(m.clipped);
  EXPECT_EQ(m.clip, panel.getComponent<eng::RectLayout>()->worldRect());
}

TEST_F(UiModels, HiddenModelsStayOut) {
  eng::RectLayout& box = *panel.getComponent<eng::RectLayout>();
  const struct {
    const char* what;
    std::function<void(bool)> hide;
  } cases[] = {
      {"panel faded out", [&](bool on) { group->alpha = on ? 0.0f : 1.0f; }},
      {"renderer disabled", [&](bool on) { mesh.setEnabled(!on); }},
      {"model inactive", [&](bool on) { model.setActive(!on); }},
      {"clip of no size", [&](bool on) { box.setSizeDelta({on ? 0.0f : 300.0f, 200}); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    ASSERT_EQ(draw().models.size(), 1u);
    c.hide(true);
    EXPECT_TRUE(draw().models.empty());
    c.hide(false);
  }
  EXPECT_EQ(draw().models.size(), 1u);
}

}  // namespace
}  // namespace uitest
