// Transforms: local and world placement through parents, re-parenting,
// Euler round trips and the hierarchy order.

#include "engine_fixture.hpp"

namespace enginetest {
namespace {

using Transforms = EngineTest;
using eng::Quat;
using eng::Vec3;

// Compares each coordinate on its own; `tol` is the bound per axis, not a distance between the
// points.
void expectNear(Vec3 a, Vec3 b, float tol = 1e-4f) {
  EXPECT_NEAR(a.x, b.x, tol);
  EXPECT_NEAR(a.y, b.y, tol);
  EXPECT_NEAR(a.z, b.z, tol);
}

// Two rotations are the same when they turn the axes alike (q and -q included).
void expectSameRotation(Quat a, Quat b, float tol = 1e-4f) {
  // Forward and up are enough: once a rotation has fixed two axes, the third follows from them.
  for (Vec3 axis : {Vec3::forward(), Vec3::up()}) expectNear(a * axis, b * axis, tol);
}

TEST_F(Transforms, AxesFollowTheLeftHandedFrame) {
  // Euler angles in degrees, then the world directions expected for the object's own axes. The
  // objects have no parent, so world and local rotation agree.
  struct Case {
    Vec3 euler, forward, right, up;
  };
  for (const Case c : {Case{{0, 0, 0}, {0, 0, 1}, {1, 0, 0}, {0, 1, 0}},
                       Case{{0, 90, 0}, {1, 0, 0}, {0, 0, -1}, {0, 1, 0}},     // turn right
                       Case{{90, 0, 0}, {0, -1, 0}, {1, 0, 0}, {0, 0, 1}},     // nose down
                       Case{{0, 0, 90}, {0, 0, 1}, {0, 1, 0}, {-1, 0, 0}}}) {  // roll left
    SCOPED_TRACE(testing::Message() << c.euler.x << "," << c.euler.y << "," << c.euler.z);
    eng::SceneObject& o = engine.createObject();
    o.setEulerAngles(c.euler);
    expectNear(o.forward(), c.forward);
    expectNear(o.right(), c.right);
    expectNear(o.up(), c.up);
  }
}

// A stands at x = 10, its forward axis points along +x, and it doubles lengths. B's offset of 1
// along that axis becomes 2, so B stands at x = 12.
TEST_F(Transforms, WorldPlacementComposesThroughParents) {
  eng::SceneObject& a = engine.createObject("A");
  a.setLocalPosition({10, 0, 0});
  a.setLocalEulerAngles({0, 90, 0});
  a.setLocalScale({2, 2, 2});
  eng::SceneObject& b = engine.createObject("B", &a);
  b.setLocalPosition({0, 0, 1});  // one unit along A's forward, scaled by 2
  expectNear(b.position(), {12, 0, 0});
  expectNear(b.forward(), {1, 0, 0});
  expectNear(b.lossyScale(), {2, 2, 2});
  // B takes over A's turn and scale, so one unit along its forward axis is again 2 units along +x:
  // 12 + 2 = 14. The next line goes the same way back.
  expectNear(b.transformPoint({0, 0, 1}), {14, 0, 0});
  expectNear(b.inverseTransformPoint({14, 0, 0}), {0, 0, 1});
  expectNear(b.localToWorld().transformPoint({0, 1, 0}), {12, 2, 0});

  b.setPosition({10, 4, 0});
  // B is now (0, 4, 0) away from A. The turn about y leaves that offset alone and the scale of 2
  // halves it, giving (0, 2, 0).
  expectNear(b.localPosition(), {0, 2, 0});
  b.setRotation(Quat::identity());
  // To face along the world axes B has to undo A's 90 degrees. That is -90, reported as 270
  // because the angles are given from 0 up to 360.
  expectNear(b.localEulerAngles(), {0, 270, 0});

  // Moving the parent moves the child and bumps its version.
  const auto version = b.transformVersion();
  a.setPosition({0, 0, 0});
  // B's local (0, 2, 0) was not touched. Doubled by A, which now stands at the origin, it gives
  // (0, 4, 0).
  expectNear(b.position(), {0, 4, 0});
  EXPECT_NE(b.transformVersion(), version);
}

TEST_F(Transforms, ReparentingKeepsTheWorldPlacementOrTheLocalValues) {
  for (const bool keepWorld : {true, false}) {
    SCOPED_TRACE(keepWorld);
    eng::SceneObject& p = engine.createObject("P");
    p.setPosition({5, 0, 0});
    p.setEulerAngles({0, 90, 0});
    // An uneven scale on a parent turned against the child cannot in general be undone by the
    // child's own scale. That is why only position and rotation are compared in the case that
    // keeps the world placement.
    p.setLocalScale({2, 1, 1});
    eng::SceneObject& o = engine.createObject("O");
    o.setPosition({1, 2, 3});
    o.setEulerAngles({0, 30, 0});
    o.setParent(&p, keepWorld);
    EXPECT_EQ(o.parent(), &p);
    if (keepWorld) {
      expectNear(o.position(), {1, 2, 3});
      expectSameRotation(o.rotation(), Quat::euler(0, 30, 0));
    } else {
      expectNear(o.localPosition(), {1, 2, 3});
      expectNear(o.localEulerAngles(), {0, 30, 0}, 1e-3f);
      // The local (1, 2, 3) is first stretched to (2, 2, 3), then turned by 90 degrees about y to
      // (3, 2, -2), and with P's position added ends at (8, 2, -2).
      expectNear(o.position(), p.transformPoint({1, 2, 3}));
    }
    // Back to the top level.
    const Vec3 world = o.position();
    // Puts O back at the top level before P is destroyed, since O is still needed for its own
    // clean-up below.
    o.setParent(nullptr, true);
    expectNear(o.position(), world);
    engine.destroyImmediate(p);
    engine.destroyImmediate(o);
  }
}

TEST_F(Transforms, EulerAnglesRoundTrip) {
  const std::vector<Vec3> angles = {{0, 0, 0},      {10, 20, 30},  {350, 10, 200}, {45, 180, 0},   {300, 0, 0},
                                    {89.5f, 10, 0}, {89.99f, 40, 70}, {270.5f, 5, 5}, {0, 359, 0},   {-30, -60, -90}, {120, 30, 60}};
  for (const Vec3 e : angles) {
    SCOPED_TRACE(testing::Message() << e.x << "," << e.y << "," << e.z);
    const Quat q = Quat::euler(e);
    // Several triples can name one rotation, so the angles coming back may differ from those put
    // in. What has to hold is their range, with 0 included and 360 not, and the rotation they
    // make.
    const Vec3 back = q.eulerAngles();
    for (float v : {back.x, back.y, back.z}) {
      EXPECT_GE(v, 0);
      EXPECT_LT(v, 360);
    }
    expectSameRotation(Quat::euler(back), q);
  }
  // Straight up or down (gimbal lock) still names the same rotation.
  for (const Vec3 e : {Vec3{90, 30, 20}, Vec3{-90, 10, 0}}) {
    // With the nose straight up or down, the other two angles turn about the same line. How they
    // share that turn is free, so again only the rotations are compared.
    const Quat q = Quat::euler(e);
    expectSameRotation(Quat::euler(q.eulerAngles()), q);
  }
}

TEST_F(Transforms, LookAtPointsTheForwardAxis) {
  eng::SceneObject& o = engine.createObject();
  o.setPosition({1, 1, 1});
  // `lookAt` takes a point, not a direction. From (1, 1, 1) this one lies 10 units along +z, and
  // the next, (-9, 1, 1), lies 10 units along -x.
  o.lookAt({1, 1, 11});
  expectNear(o.forward(), {0, 0, 1});
  o.lookAt({-9, 1, 1});
  expectNear(o.forward(), {-1, 0, 0});
  expectNear(o.up(), {0, 1, 0});
}

TEST_F(Transforms, ChildrenKeepTheirOrder) {
  eng::SceneObject& p = engine.createObject("P");
  for (const char* n : {"a", "b", "c", "d"}) engine.createObject(n, &p);
  auto names = [&] {
    std::string s;
    for (std::size_t i = 0; i < p.childCount(); ++i) s += p.child(i).name();
    return s;
  };
  EXPECT_EQ(names(), "abcd");
  // The index counts positions after the move: d leaves index 3 and comes to stand at 1, which
  // pushes b and c back by one.
  p.child(3).setSiblingIndex(1);
  EXPECT_EQ(names(), "adbc");
  p.child(0).setAsLastSibling();
  EXPECT_EQ(names(), "dbca");
  EXPECT_EQ(p.find("a")->siblingIndex(), 3);
  // After the two moves the first child is d, hence the path P/d/x. A search from `p` leaves out
  // P's own name, while a search from the engine begins with it.
  engine.createObject("x", &p.child(0));
  EXPECT_EQ(p.find("d/x")->path(), "P/d/x");
  EXPECT_EQ(p.find("d/y"), nullptr);
  EXPECT_EQ(engine.find("P/d/x"), p.find("d/x"));

  // A parent cannot move under its own descendant.
  eng::LogCapture log;
  // x lies below P, so this would close a loop. The call is refused: P stays at the top level and
  // one line is logged.
  p.setParent(p.find("d/x"));
  EXPECT_EQ(p.parent(), nullptr);
  EXPECT_EQ(log.lines().size(), 1u);
}

TEST_F(Transforms, TypedLookupsFollowTreeOrderAndActivity) {
  eng::SceneObject& root = engine.createObject("R");
  eng::SceneObject& a = engine.createObject("a", &root);
  eng::SceneObject& a1 = engine.createObject("a1", &a);
  eng::SceneObject& b = engine.createObject("b", &root);
  Probe& pa1 = a1.addComponent<Probe>("a1");
  Probe& pb = b.addComponent<Probe>("b");
  // The root gets its probe last, yet is expected first. The results follow the tree, each object
  // before its children, and not the order in which the components were added.
  Probe& pr = root.addComponent<Probe>("r");
  EXPECT_EQ(root.getComponentInChildren<Probe>(), &pr);
  EXPECT_EQ(a.getComponentInChildren<Probe>(), &pa1);
  EXPECT_EQ(root.getComponentsInChildren<Probe>(), (std::vector<Probe*>{&pr, &pa1, &pb}));
  a.setActive(false);
  // a1 itself was not switched off, but its parent was, and that hides it from the search. Passing
  // true, as below, brings it back in its old place.
  EXPECT_EQ(root.getComponentsInChildren<Probe>(), (std::vector<Probe*>{&pr, &pb}));
  EXPECT_EQ(root.getComponentsInChildren<Probe>(true), (std::vector<Probe*>{&pr, &pa1, &pb}));
  // The search upwards begins at the object itself, so a1 finds its own probe. The object a has
  // none and gets the root's. Both are inactive at this point, which does not stop the search.
  EXPECT_EQ(a1.getComponentInParent<Probe>(), &pa1);
  EXPECT_EQ(a.getComponentInParent<Probe>(), &pr);
  EXPECT_EQ(a.getComponentInParent<Quiet>(), nullptr);
  EXPECT_EQ(engine.findComponent<Probe>(true), &pr);
}

}  // namespace
}  // namespace enginetest
