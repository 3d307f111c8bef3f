// The subtree version: every change of shape below an object moves it (the
// UI's cached walks of a canvas rely on that), and nothing outside does.

#include "engine_fixture.hpp"

namespace enginetest {
namespace {

using Structure = EngineTest;

// One way to change the tree below `root`. Each change acts on `leaf`, two levels down, so the new
// version has to travel up through `mid` before it reaches `root`.
struct Change {
  const char* what;
  std::function<void(eng::Engine&, eng::SceneObject& root, eng::SceneObject& leaf)> apply;
};

TEST_F(Structure, EveryChangeOfShapeMovesTheVersionOfEachAncestor) {
  const std::vector<Change> changes = {
      {"child made", [](eng::Engine& e, eng::SceneObject&, eng::SceneObject& leaf) { e.createObject("new", &leaf); }},
      {"switched off", [](eng::Engine&, eng::SceneObject&, eng::SceneObject& leaf) { leaf.setActive(false); }},
      {"moved out", [](eng::Engine&, eng::SceneObject&, eng::SceneObject& leaf) { leaf.setParent(nullptr); }},
      {"moved in",
       [](eng::Engine& e, eng::SceneObject&, eng::SceneObject& leaf) { e.createObject("stray").setParent(&leaf); }},
      {"re-ordered", [](eng::Engine&, eng::SceneObject&, eng::SceneObject& leaf) { leaf.setAsFirstSibling(); }},
      {"component added", [](eng::Engine&, eng::SceneObject&, eng::SceneObject& leaf) { leaf.addComponent<Quiet>(); }},
      {"component disabled",
       [](eng::Engine&, eng::SceneObject&, eng::SceneObject& leaf) { leaf.getComponent<Quiet>()->setEnabled(false); }},
      {"component destroyed",
       [](eng::Engine& e, eng::SceneObject&, eng::SceneObject& leaf) { e.destroy(*leaf.getComponent<Quiet>()); }},
      {"object destroyed", [](eng::Engine& e, eng::SceneObject&, eng::SceneObject& leaf) { e.destroy(leaf); }},
      {"template made",
       [](eng::Engine& e, eng::SceneObject&, eng::SceneObject& leaf) { e.instantiate("Prefabs/Outer", &leaf); }},
  };
  for (const Change& c : changes) {
    SCOPED_TRACE(c.what);
    eng::Engine& e = engine;
    eng::SceneObject& root = e.createObject("root");
    eng::SceneObject& mid = e.createObject("mid", &root);
    // Made before the leaf, which puts the leaf at index 1. Without it the leaf would be first
    // already, and the "re-ordered" case would change nothing.
    e.createObject("sibling", &mid);
    eng::SceneObject& leaf = e.createObject("leaf", &mid);
    // The disabling and destroying cases dereference the result of `getComponent<Quiet>()`, so the
    // leaf needs one beforehand. The adding case gives it a second.
    leaf.addComponent<Quiet>();
    eng::SceneObject& other = e.createObject("other");
    // Read only once the whole tree stands, since building it moves the versions too. The checks
    // ask only whether a version differs, not by how much.
    const std::uint64_t r = root.subtreeVersion(), m = mid.subtreeVersion(), o = other.subtreeVersion();
    c.apply(e, root, leaf);
    EXPECT_NE(root.subtreeVersion(), r);
    EXPECT_NE(mid.subtreeVersion(), m);
    // `other` is a top-level object of its own, so a change under `root` must leave its version
    // alone.
    EXPECT_EQ(other.subtreeVersion(), o);
    e.runFrame();  // the end of the frame takes destroyed things out: that moves it again
    // The next case builds its own objects under the same names. In the "moved out" case the leaf
    // is a top-level object by now and is not removed with `root`.
    e.destroyImmediate(root);
    e.destroyImmediate(other);
  }
}

TEST_F(Structure, RemovalAtTheEndOfTheFrameMovesTheVersionAgain) {
  eng::SceneObject& root = engine.createObject("root");
  eng::SceneObject& leaf = engine.createObject("leaf", &root);
  auto& q = leaf.addComponent<Quiet>();
  // This only asks for the removal. The version is read after the request, so a difference found
  // later can come only from the removal at the end of the frame.
  engine.destroy(q);
  const std::uint64_t afterRequest = root.subtreeVersion();
  engine.runFrame();
  EXPECT_EQ(leaf.getComponent<Quiet>(), nullptr);
  EXPECT_NE(root.subtreeVersion(), afterRequest);
  engine.destroy(leaf);
  // Read anew after the second request, for the same reason: the earlier value would differ anyway
  // and prove nothing about the object's removal.
  const std::uint64_t afterObjectRequest = root.subtreeVersion();
  engine.runFrame();
  EXPECT_EQ(root.childCount(), 0u);
  EXPECT_NE(root.subtreeVersion(), afterObjectRequest);
}

}  // namespace
}  // namespace enginetest
