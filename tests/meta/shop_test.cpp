// The skin shop through taps: instalments, unlock and selection, the models,
// the backgrounds by item number.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/audio/audio.hpp"

#include "engine/core/log.hpp"
#include "game/core/dictionary_extension.hpp"
#include "engine/ui/image.hpp"
#include "engine/ui/rect_layout.hpp"
#include "engine/ui/sprite.hpp"
#include "engine/ui/state_flags.hpp"
#include "engine/ui/text.hpp"
#include "game/ui/shop_item.hpp"
#include "game/ui/shop_panel.hpp"
#include "game/ui/skin_model.hpp"
#include "meta_fixture.hpp"

namespace metatest {
namespace {

using tilefall::RoleIndex;
using tilefall::ShopItem;
using tilefall::ShopPanel;

class ShopTest : public MetaTest {
 protected:
  ShopPanel& shop() {
    ShopPanel* s = ShopPanel::Find();
    EXPECT_NE(s, nullptr);
    return *s;
  }
  ShopItem& item(int id) { return *tilefall::DictionaryExtension::TryGet(shop().shopItemDic, id).get(); }
  std::string itemPath(int id) { return "UIRoot/ShopPanel/Grid/Content/Item_" + std::to_string(RoleIndex(id)); }
  eng::StateFlags& model(int id) { return *shop().animator[static_cast<std::size_t>(RoleIndex(id))]; }
  std::string countText(int id) { return item(id).count->text(); }
  const tilefall::RolePriceInfo* entry(const tilefall::PlayerInfo& p, int id) {
    for (const auto& e : p.RolePriceInfoList)
      if (e.ID == id) return &e;
    return nullptr;
  }
  void OpenShop() {
    Tap("UIRoot/StartPanel/Shop");
    ASSERT_TRUE(shop().IsShown());
  }
};

// A gold skin of 400 bought with 150 and then 300 gold.
TEST_F(ShopTest, SkinBoughtInTwoInstalmentsIsUnlockedAndSelected) {
  BuildScene();
  OpenShop();
  ASSERT_EQ(item(206).info->Price, 400);
  EXPECT_FALSE(model(206).sceneObject().activeSelf()) << "no payment yet, no model";

  info()->Gold = 150;
  Tap(itemPath(206));
  EXPECT_EQ(info()->Gold, 0);
  EXPECT_EQ(countText(206), "250");
  EXPECT_TRUE(item(206).isLock);
  EXPECT_TRUE(model(206).sceneObject().activeSelf()) << "a paid skin shows its model";
  EXPECT_EQ(shop().gold->text(), "0");
  EXPECT_EQ(info()->SelectRoleID, 201);
  ASSERT_NE(entry(*onDisk(), 206), nullptr);
  EXPECT_EQ(entry(*onDisk(), 206)->Price, 250);

  info()->Gold = 300;
  Tap(itemPath(206));
  EXPECT_EQ(info()->Gold, 50);
  EXPECT_FALSE(item(206).isLock);
  EXPECT_FALSE(item(206).count->sceneObject().activeSelf());
  EXPECT_FALSE(item(206).bg->enabled());
  EXPECT_EQ(info()->SelectRoleID, 206);
  EXPECT_EQ(shop().selectItem.get(), &item(206));
  EXPECT_TRUE(item(206).select->sceneObject().activeSelf());
  EXPECT_FALSE(item(201).select->sceneObject().activeSelf());
  EXPECT_TRUE(model(206).get("IsSelect"));
  EXPECT_FALSE(model(201).get("IsSelect"));
  const auto disk = onDisk();
  EXPECT_EQ(disk->SelectRoleID, 206);
  EXPECT_EQ(disk->Gold, 50);
  ASSERT_NE(entry(*disk, 206), nullptr);
  EXPECT_EQ(entry(*disk, 206)->Price, 0);

  // The shop shown again keeps the state the archive says.
  Tap("UIRoot/ShopPanel/Close");
  EXPECT_FALSE(shop().IsShown());
  EXPECT_FALSE(shop().roleGo->activeSelf());
  OpenShop();
  EXPECT_FALSE(item(206).isLock);
  EXPECT_TRUE(model(206).get("IsSelect"));
}

// A tap on an unlocked skin selects it; a locked one with no balance in its currency does nothing.
TEST_F(ShopTest, TapsOnOwnedAndUnaffordableSkins) {
  info()->RolePriceInfoList.push_back({302, 0});
  info()->Gold = 500;  // the crown skin must not take another currency
  tilefall::GameData::Instance().Save();
  BuildScene();
  OpenShop();

  Tap(itemPath(401));
  EXPECT_TRUE(item(401).isLock);
  EXPECT_EQ(countText(401), "5");
  EXPECT_EQ(info()->Gold, 500);
  EXPECT_EQ(entry(*onDisk(), 401), nullptr);
  EXPECT_FALSE(model(401).sceneObject().activeSelf());

  Tap(itemPath(302));
  EXPECT_EQ(info()->SelectRoleID, 302);
  EXPECT_TRUE(model(302).get("IsSelect"));
  EXPECT_FALSE(model(201).get("IsSelect"));
  Tap(itemPath(201));
  EXPECT_EQ(info()->SelectRoleID, 201);
  EXPECT_FALSE(model(302).get("IsSelect"));
  EXPECT_TRUE(model(201).get("IsSelect"));

  // A debt in the skin's currency pays nothing either (it would pay a negative amount and raise the price).
  info()->Gold = -100;
  Tap(itemPath(206));
  EXPECT_EQ(info()->Gold, -100);
  EXPECT_EQ(countText(206), "400");
  EXPECT_EQ(entry(*onDisk(), 206), nullptr);
}

// Every tap on a locked skin answers: a refused one shakes the price with a
// "no", an instalment floats what it paid over the price left with a ting, the
// last one pops the card with the unlock sound. The moves come back to rest.
TEST_F(ShopTest, EveryTapOnALockedSkinAnswers) {
  BuildScene();
  OpenShop();
  struct Case {
    const char* what;
    int gold, id;
    const char* sound;
    bool shakes;
    const char* paid;  // the floating label, or null when none shows
    const char* left;
    bool pops;
  };
  const Case cases[] = {
      {"no gold", 0, 206, "Music/No", true, nullptr, "400", false},
      {"gold for a crown skin", 500, 401, "Music/No", true, nullptr, "5", false},
      {"an instalment", 150, 206, "Music/Coin", false, "-150", "250", false},
      {"the last instalment", 300, 206, "Music/Unlock", false, nullptr, nullptr, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    eng::setAudioBackend(nullptr);
    info()->Gold = c.gold;
    ShopItem& it = item(c.id);
    const eng::Vec3 rest = it.count->sceneObject().localPosition();
    Tap(itemPath(c.id));
    for (const char* other : {"Music/No", "Music/Coin", "Music/Unlock"})
      EXPECT_EQ(eng::recordingAudio()->countOneShots(other), std::string(other) == c.sound ? 1 : 0) << other;
    EXPECT_EQ(std::abs(it.count->sceneObject().localPosition().x - rest.x) > 2.0f, c.shakes);
    EXPECT_EQ(it.paid->sceneObject().activeSelf(), c.paid != nullptr);
    if (c.paid) {
      EXPECT_EQ(it.paid->text(), c.paid);
    }
    if (c.left) {
      EXPECT_EQ(countText(c.id), c.left);
    }
    EXPECT_EQ(it.sceneObject().localScale().x > 1.02f, c.pops);
    seconds(1.5f);
    EXPECT_EQ(it.count->sceneObject().localPosition(), rest);
    EXPECT_EQ(it.count->sceneObject().localScale(), (eng::Vec3{1, 1, 1}));
    EXPECT_EQ(it.sceneObject().localScale(), (eng::Vec3{1, 1, 1}));
    EXPECT_FALSE(it.paid->sceneObject().activeSelf()) << "the paid label goes again";
  }
  EXPECT_FALSE(item(206).isLock);
}

// Item 0 keeps its own background; item k uses the picture numbered k + 1, two digits below 10.
TEST_F(ShopTest, LockedBackgroundsByItemNumber) {
  BuildScene();
  struct Case {
    int index;
    const char* sprite;
  } cases[] = {{0, "Textures/UI/img_01_frame@3x"}, {1, "Textures/UI/img_02_frame@3x"},
               {8, "Textures/UI/img_09_frame@3x"}, {9, "Textures/UI/img_10_frame@3x"}};
  std::vector<ShopItem*> items;
  shop().sceneObject().getComponentsInChildren(items);
  for (const Case& c : cases) {
    ASSERT_LT(c.index, static_cast<int>(items.size()));
    const auto* s = items[static_cast<std::size_t>(c.index)]->bg->sprite().get();
    ASSERT_NE(s, nullptr) << c.index;
    EXPECT_EQ(s->path, c.sprite);
  }
}

// The shop's models follow the table: a copy has the same body and colour, and flags at rest.
TEST_F(ShopTest, ModelCopiesCarryTheSkin) {
  BuildScene();
  const auto row = tilefall::StaticData::Instance().GetRoleInfo(303);
  eng::SceneObject* copy = shop().GetRoleGo(*row);
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(copy->parent(), nullptr);
  EXPECT_FALSE(copy->activeSelf()) << "the model of an unpaid skin is inactive";
  auto* m = copy->getComponent<tilefall::SkinModel>();
  ASSERT_NE(m, nullptr);
  EXPECT_EQ(m->role, row);
  ASSERT_TRUE(m->body.valid());
  EXPECT_EQ(m->body->name(), *row->PrefabName);
  auto* flags = copy->getComponent<eng::StateFlags>();
  ASSERT_NE(flags, nullptr);
  EXPECT_TRUE(flags->has("IsSelect"));
  EXPECT_TRUE(flags->has("IsShow"));
  EXPECT_FALSE(flags->get("IsSelect"));
}

// The animation follows the flags and always returns the model to the pose it was given.
TEST_F(ShopTest, ModelAnimationFollowsItsFlags) {
  BuildScene();
  eng::SceneObject& stand = engine->createObject("Stand");
  eng::SceneObject* copy = shop().GetRoleGo(*tilefall::StaticData::Instance().GetRoleInfo(202));
  ASSERT_NE(copy, nullptr);
  copy->setParent(&stand, false);
  const eng::Vec3 pos{10, 20, 0}, scale{2, 2, 2};
  copy->setLocalPosition(pos);
  copy->setLocalScale(scale);
  auto& flags = *copy->getComponent<eng::StateFlags>();
  flags.set("IsSelect", true);  // while inactive: the hop starts when the model appears
  frames(10);
  EXPECT_EQ(copy->localPosition(), pos);
  copy->setActive(true);
  frames(10);
  EXPECT_GT(copy->localPosition().y, pos.y);
  flags.set("IsSelect", false);
  EXPECT_EQ(copy->localPosition(), pos);
  frames(10);
  EXPECT_EQ(copy->localPosition(), pos);

  flags.set("IsShow", true);
  EXPECT_EQ(copy->localScale(), (eng::Vec3{0, 0, 0})) << "pops in from nothing";
  seconds(0.5f);
  EXPECT_NEAR(copy->localScale().x, 2.0f, 1e-4f);
  EXPECT_GT(eng::angleBetween(copy->localRotation(), eng::Quat{}), 1.0f) << "sways";
  copy->setActive(false);  // hidden mid-animation: back at rest
  EXPECT_EQ(copy->localScale(), scale);
  EXPECT_EQ(copy->localRotation(), eng::Quat{});
}

// What the player sees of the models: each paid-for skin's model stands in its
// own cell in place of the picture, over the card, clipped by the paged view,
// and moves with the cell when the view scrolls.
TEST_F(ShopTest, PaidSkinsStandInTheirCellsAndScrollWithThem) {
  const std::vector<int> paid{201, 202, 203, 204, 205, 206, 301, 302, 303};
  auto p = info();
  p->RolePriceInfoList.clear();
  for (int id : paid) p->RolePriceInfoList.push_back({id, id % 2 ? 0 : 20});
  tilefall::GameData::Instance().Save();
  BuildScene();
  OpenShop();
  frames(2);
  const eng::SceneObject* grid = engine->find("UIRoot/ShopPanel/Grid");
  ASSERT_NE(grid, nullptr);
  const eng::Rect view = grid->getComponent<eng::RectLayout>()->worldRect();
  auto cellOf = [&](int id) { return item(id).sceneObject().getComponent<eng::RectLayout>()->worldRect(); };
  auto modelAt = [&](int id) {
    const eng::Vec3 w = model(id).sceneObject().position();
    return eng::Vec2{w.x, w.y};
  };
  const eng::UiDrawList& list = eng::UiSystem::of(*engine).drawList();
  auto commandOf = [&](const eng::Graphic* g) {
    for (std::size_t i = 0; i < list.commands.size(); ++i)
      if (list.commands[i].graphic == g) return static_cast<int>(i);
    return -1;
  };
  for (int id : paid) {
    SCOPED_TRACE(id);
    EXPECT_GE(DrawnModelParts(&model(id).sceneObject()), 10);
    EXPECT_TRUE(cellOf(id).contains(modelAt(id))) << "the model stands in its own cell";
    EXPECT_FALSE(item(id).icon->sceneObject().activeInHierarchy()) << "the model replaces the picture";
    const int card = commandOf(item(id).bg.get());
    for (const eng::UiModelCommand& m : list.models) {
      if (!m.renderer->sceneObject().isChildOf(model(id).sceneObject())) continue;
      EXPECT_GT(static_cast<int>(m.before), card) << "drawn over its card";
      EXPECT_TRUE(m.clipped && m.clip == view) << "clipped by the paged view";
    }
  }
  for (int id : {304, 401, 404}) {
    EXPECT_EQ(DrawnModelParts(&model(id).sceneObject()), 0) << id << " is not paid for";
    EXPECT_TRUE(item(id).icon->sceneObject().activeInHierarchy()) << id << " shows its picture";
  }

  const eng::Vec2 cellBefore{cellOf(303).x, cellOf(303).y}, modelBefore = modelAt(303);
  ASSERT_TRUE(driver->drag("UIRoot/ShopPanel/Grid", {0, 400}, 10));
  seconds(1.5f);
  const eng::Vec2 moved = eng::Vec2{cellOf(303).x, cellOf(303).y} - cellBefore;
  EXPECT_GT(moved.y, 20) << "the view scrolled (its whole range is about 35 pixels)";
  const eng::Vec2 modelMoved = modelAt(303) - modelBefore;
  EXPECT_NEAR(modelMoved.x, moved.x, 0.5f);
  EXPECT_NEAR(modelMoved.y, moved.y, 0.5f);
  EXPECT_TRUE(cellOf(303).contains(modelAt(303)));

  Tap("UIRoot/ShopPanel/Close");
  EXPECT_EQ(DrawnModelParts(&shop().sceneObject()), 0) << "a closed shop draws no models";
}

}  // namespace
}  // namespace metatest
