// The resource store: lookup by path and kind, folder listings, text.

#include <gmock/gmock.h>

#include "engine/audio/audio.hpp"
#include "engine/core/template.hpp"
#include "engine_fixture.hpp"

namespace enginetest {
namespace {

using ::testing::ElementsAre;
using Resources = EngineTest;

// Checks the resource store over the test assets: finding entries, listing folders, reading text
// and dropping cached assets. An entry is identified by a path without extension together with a
// kind, so one path can lead to different files. The store and its caches are global rather than
// part of the engine, which is why the fixture sets the root and clears the template cache before
// each test. Assets are handed out as shared pointers, and whoever holds one keeps it alive
// through a release.
TEST_F(Resources, LookupIsByPathAndKind) {
  struct Case {
    const char* path;
    const char* kind;
    const char* file;  // expected file name, or null for none
  };
  // Folder/item gives item.json as text and item.template.json as a template, but nothing as a
  // clip. Folder/Item finds nothing, because the case of the letters counts.
  for (const Case c : {Case{"Folder/item", "text", "item.json"}, Case{"Folder/item", "template", "item.template.json"},
                       Case{"Folder/clip", "clip", "clip.wav"}, Case{"Folder/picture", "sprite", "picture.sprite.json"},
                       Case{"Folder/notes", "text", nullptr}, Case{"Folder/item", "clip", nullptr},
                       Case{"Folder/missing", "text", nullptr}, Case{"Folder/Sub/c", "text", "c.txt"},
                       Case{"Scenes/First", "scene", "First.scene.json"}, Case{"Folder/Item", "text", nullptr}}) {
    SCOPED_TRACE(testing::Message() << c.path << " as " << c.kind);
    const auto* e = eng::resources().find(c.path, c.kind);
    if (!c.file) {
      EXPECT_EQ(e, nullptr);
      continue;
    }
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(e->file.filename(), c.file);
    EXPECT_EQ(e->kind, c.kind);
  }
}

TEST_F(Resources, FolderListingsAreSortedByteWiseAndNotRecursive) {
  // Byte order puts the capital A before the small a. The file c.txt in the Sub folder is left
  // out, as only direct entries are listed.
  EXPECT_THAT(eng::resources().list("Folder", "text"), ElementsAre("Folder/A", "Folder/a", "Folder/b", "Folder/item"));
  EXPECT_EQ(eng::resources().list("Folder/", "text"), eng::resources().list("Folder", "text"));
  EXPECT_THAT(eng::resources().list("Folder/Sub", "text"), ElementsAre("Folder/Sub/c"));
  EXPECT_THAT(eng::resources().list("Folder", "clip"), ElementsAre("Folder/clip"));
  EXPECT_THAT(eng::resources().list("Prefabs", "template"),
              ElementsAre("Prefabs/Broken", "Prefabs/Inner", "Prefabs/Mistyped", "Prefabs/Outer"));
  EXPECT_TRUE(eng::resources().list("Nowhere", "text").empty());
  EXPECT_TRUE(eng::resources().list("Fold", "text").empty()) << "a prefix of a folder name is not the folder";
}

TEST_F(Resources, TextLoadsWholeOrNotAtAll) {
  EXPECT_EQ(eng::resources().loadText("Folder/item"), "{\"x\": 1}\n");
  EXPECT_EQ(eng::resources().loadText("Folder/missing"), std::nullopt);
  EXPECT_EQ(eng::resources().loadText("Folder/clip"), std::nullopt) << "only text resources read as text";
}

TEST_F(Resources, AMissingRootGivesAnEmptyStoreWithAWarning) {
  ASSERT_NE(engine.instantiate("Prefabs/Inner"), nullptr);  // now cached
  // Created after the first instantiate, so the single expected line can only come from what
  // follows.
  eng::LogCapture log;
  eng::resources().setRoot(assetsDir() / "nowhere");
  EXPECT_EQ(log.lines().size(), 1u);
  EXPECT_EQ(eng::resources().find("Folder/item", "text"), nullptr);
  EXPECT_EQ(engine.instantiate("Prefabs/Inner"), nullptr) << "a new root drops cached templates";
}

TEST_F(Resources, ReleasingUnusedAssetsKeepsWhatIsHeldAndWaitsForTheEndOfTheFrame) {
  // A weak pointer watches the cached template without keeping it alive; the clip below is held by
  // a shared pointer and so must survive the release.
  std::weak_ptr<const eng::Template> dropped = eng::loadTemplate("Prefabs/Inner");
  const auto clip = eng::loadClip("Folder/clip");
  eng::SceneObject* obj = engine.instantiate("Prefabs/Inner");
  ASSERT_NE(obj, nullptr);
  ASSERT_FALSE(dropped.expired()) << "cached";

  engine.destroy(*obj);
  // Only records a request. The release happens in the next runFrame, by which time the destroyed
  // object is gone as well.
  engine.releaseUnusedAssets();
  EXPECT_FALSE(dropped.expired()) << "nothing goes before the frame's destruction";
  engine.runFrame();
  EXPECT_TRUE(dropped.expired());
  EXPECT_EQ(eng::loadClip("Folder/clip"), clip) << "a held asset stays shared";
  const auto again = eng::loadTemplate("Prefabs/Inner");
  ASSERT_NE(again, nullptr) << "a dropped asset loads again from its file";
  EXPECT_NE(engine.instantiate(again.get()), nullptr);

  engine.runFrame();
  EXPECT_EQ(eng::loadTemplate("Prefabs/Inner"), again) << "released once per request";
}

}  // namespace
}  // namespace enginetest
