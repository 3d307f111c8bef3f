// The panel templates against the skin table and the resource store: what
// the panels bind by index must be there, and every picture they name must exist.
#include <gtest/gtest.h>
#include <png.h>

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

// The light bursts are drawn by their own outline mesh so that the
// transparent half of their square costs nothing. The mesh must hold every
// texel a fragment can sample colour from (a painted texel or its neighbour,
// for the filter), never cover a texel twice (a blended overlap would show as
// a seam), and leave out more than a third of the square.
TEST_F(TemplatesTest, TheLightBurstsOutlineEveryPaintedTexelOnce) {
  for (const char* path : {"Textures/UI/skin_light_rays", "Textures/UI/box_glow_rays"}) {
    SCOPED_TRACE(path);
    const auto sprite = eng::loadSprite(path);
    ASSERT_NE(sprite, nullptr);
    const auto* picture = eng::resources().find(sprite->texture, "sprite");
    ASSERT_NE(picture, nullptr);
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    ASSERT_TRUE(png_image_begin_read_from_file(&image, picture->file.string().c_str()));
    image.format = PNG_FORMAT_RGBA;
    std::vector<std::uint8_t> rgba(PNG_IMAGE_SIZE(image));
    ASSERT_TRUE(png_image_finish_read(&image, nullptr, rgba.data(), 0, nullptr));
    const int w = static_cast<int>(image.width), h = static_cast<int>(image.height);
    auto alpha = [&](int x, int y) {
      return x < 0 || y < 0 || x >= w || y >= h ? 0 : rgba[(static_cast<std::size_t>(y) * w + x) * 4 + 3];
    };
    // How many of the mesh's triangles hold a point (in texture coordinates).
    const auto& uv = sprite->meshUvs;
    const auto& tri = sprite->meshTriangles;
    ASSERT_GE(tri.size(), 3u);
    auto cover = [&](eng::Vec2 p) {
      int n = 0;
      for (std::size_t t = 0; t + 2 < tri.size(); t += 3) {
        const eng::Vec2 a = uv[tri[t]], b = uv[tri[t + 1]], c = uv[tri[t + 2]];
        const float d1 = (b.x - a.x) * (p.y - a.y) - (b.y - a.y) * (p.x - a.x);
        const float d2 = (c.x - b.x) * (p.y - b.y) - (c.y - b.y) * (p.x - b.x);
        const float d3 = (a.x - c.x) * (p.y - c.y) - (a.y - c.y) * (p.x - c.x);
        n += ((d1 >= 0 && d2 >= 0 && d3 >= 0) || (d1 <= 0 && d2 <= 0 && d3 <= 0)) ? 1 : 0;
      }
      return n;
    };
    int drawn = 0, missed = 0, twice = 0;
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) {
        // Rows from the top; the burst is symmetric top to bottom, so either way up holds.
        const int n = cover({(x + 0.5f) / w, (y + 0.5f) / h});
        drawn += n > 0 ? 1 : 0;
        twice += n > 1 ? 1 : 0;
        bool sampled = false;
        for (int dy = -1; dy <= 1; ++dy)
          for (int dx = -1; dx <= 1; ++dx) sampled = sampled || alpha(x + dx, y + dy) > 0;
        missed += sampled && n == 0 ? 1 : 0;
      }
    EXPECT_EQ(missed, 0) << "texels with colour left out";
    EXPECT_EQ(twice, 0) << "texels drawn twice";
    EXPECT_LT(drawn, w * h * 2 / 3) << "of " << w * h << " texels drawn";
  }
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
