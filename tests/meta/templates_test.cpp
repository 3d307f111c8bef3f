// The panel templates against the skin table and the resource store: what
// the panels bind by index must be there, and every picture they name must exist.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "engine/core/log.hpp"
#include "engine/render/renderers.hpp"
#include "engine/ui/controls.hpp"
#include "engine/ui/image.hpp"
#include "engine/ui/sprite.hpp"
#include "engine/ui/state_flags.hpp"
#include "engine/ui/text.hpp"
#include "game/ui/exit_panel.hpp"
#include "game/ui/shop_item.hpp"
#include "game/ui/shop_panel.hpp"
#include "game/ui/skin_model.hpp"
#include "game/ui/skin_panel.hpp"
#include "game/ui/treasure_box_item.hpp"
#include "game/ui/treasure_box_panel.hpp"
#include "meta_fixture.hpp"

namespace metatest {
namespace {

void CollectSprites(const nlohmann::json& j, std::vector<std::string>& out) {
  if (j.is_object()) {
    for (const auto& [k, v] : j.items()) {
      if (k == "sprite" && v.is_string()) out.push_back(v.get<std::string>());
      CollectSprites(v, out);
    }
  } else if (j.is_array()) {
    for (const auto& v : j) CollectSprites(v, out);
  }
}

class TemplatesTest : public MetaTest {};

TEST_F(TemplatesTest, PanelsBuildWithoutWarningsAndNameOnlyExistingPictures) {
  for (const char* path : {"Prefabs/Scene/ShopPanel", "Prefabs/Scene/SkinPanel", "Prefabs/Scene/TreasureBoxPanel",
                           "Prefabs/Scene/ExitPanel"}) {
    SCOPED_TRACE(path);
    auto t = eng::loadTemplate(path);
    ASSERT_NE(t, nullptr);
    std::vector<std::string> sprites;
    CollectSprites(t->root, sprites);
    EXPECT_FALSE(sprites.empty());
    for (const auto& s : sprites) EXPECT_NE(eng::resources().find(s, "sprite"), nullptr) << s;
  }
  eng::LogCapture log;
  BuildScene();
  for (const auto& line : log.lines())
    EXPECT_LT(line.level, eng::LogLevel::Warning) << line.text;
}

// One item and one model per skin row, in table order, with the row's picture and currency.
TEST_F(TemplatesTest, TheShopHasAnItemAndAModelPerSkinRow) {
  BuildScene();
  auto* shop = tilefall::ShopPanel::Find();
  ASSERT_NE(shop, nullptr);
  ASSERT_TRUE(shop->gold && shop->crown && shop->diamond && shop->close && shop->roleGo);
  std::vector<tilefall::ShopItem*> items;
  shop->sceneObject().getComponentsInChildren(items);
  const auto rows = tilefall::StaticData::Instance().GetRoleInfoList();
  ASSERT_GE(items.size(), rows.size());
  ASSERT_GE(shop->animator.size(), rows.size());
  const char* currency[] = {"Textures/UI/icon_diamond", "Textures/UI/icon_gold", "Textures/UI/icon_crown"};
  for (std::size_t r = 0; r < rows.size(); ++r) {
    SCOPED_TRACE(rows[r]->ID);
    const tilefall::ShopItem& item = *items[r];
    EXPECT_EQ(item.info, rows[r]);
    ASSERT_TRUE(item.count && item.icon && item.select && item.bg);
    ASSERT_NE(item.icon->sprite(), nullptr);
    EXPECT_EQ(item.icon->sprite()->path, "Textures/UI/" + rows[r]->IconName.value_or("?"));
    const auto* mark = item.count->sceneObject().getComponentInChildren<eng::Image>(true);
    ASSERT_TRUE(mark && mark->sprite());
    EXPECT_EQ(mark->sprite()->path, currency[static_cast<int>(rows[r]->PriceType)]);
    const eng::StateFlags& flags = *shop->animator[r];
    EXPECT_TRUE(flags.has("IsSelect"));
    EXPECT_TRUE(flags.has("IsShow"));
    const auto* model = flags.getComponent<tilefall::SkinModel>();
    ASSERT_NE(model, nullptr);
    EXPECT_EQ(model->role, rows[r]);
    ASSERT_TRUE(model->body.valid()) << "no display body " << rows[r]->PrefabName.value_or("?");
    // The tint reaches the body: parts named as tinted exist in every body.
    std::vector<eng::MeshRenderer*> parts;
    model->body->getComponentsInChildren(parts, true);
    int tinted = 0;
    for (const auto* p : parts)
      for (const auto& name : model->tintParts) tinted += p->sceneObject().name() == name;
    EXPECT_GT(tinted, 0);
  }
}

TEST_F(TemplatesTest, TheOtherPanelsHaveTheirParts) {
  BuildScene();
  auto* boxes = dynamic_cast<tilefall::TreasureBoxPanel*>(ui().treasureBoxPanel.get());
  ASSERT_NE(boxes, nullptr);
  EXPECT_TRUE(boxes->gold && boxes->ad && boxes->next);
  ASSERT_EQ(boxes->key.size(), 3u);
  for (const auto& k : boxes->key) EXPECT_TRUE(k.valid());
  ASSERT_EQ(boxes->treasureItemList.size(), std::size(tilefall::TreasureBoxPanel::AwardTable));
  std::vector<const eng::SceneObject*> seen;
  for (const auto& i : boxes->treasureItemList) {
    ASSERT_TRUE(i.valid());
    EXPECT_TRUE(i->gold && i->bg && i->award && i->rolePos && i->box);
    ASSERT_NE(i->box->getComponent<eng::Button>(), nullptr);
    EXPECT_EQ(std::find(seen.begin(), seen.end(), &i->box->sceneObject()), seen.end()) << "a box shared by two items";
    seen.push_back(&i->box->sceneObject());
  }
  auto* offer = dynamic_cast<tilefall::SkinPanel*>(ui().skinPanel.get());
  ASSERT_NE(offer, nullptr);
  EXPECT_TRUE(offer->unlock && offer->close && offer->rolePos);
  auto* exit = tilefall::ExitPanel::Find();
  ASSERT_NE(exit, nullptr);
  EXPECT_TRUE(exit->yes && exit->no && exit->close);
  // Overlays draw above the start and result panels, the exit panel above everything.
  eng::SceneObject& root = ui().sceneObject();
  const auto index = [&](const char* name) { return root.find(name)->siblingIndex(); };
  for (const char* overlay : {"ShopPanel", "SkinPanel", "TreasureBoxPanel"}) {
    EXPECT_GT(index(overlay), index("StartPanel")) << overlay;
    EXPECT_GT(index(overlay), index("OverPanel")) << overlay;
  }
  EXPECT_EQ(index("ExitPanel"), static_cast<int>(root.childCount()) - 1);
}

}  // namespace
}  // namespace metatest
