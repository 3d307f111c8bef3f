/*
 * Checks the geometry that UI graphics produce: positions, texture coordinates, colours and
 * triangles of images and text, and then the draw list that gathers them. Most tests set
 * properties, read the mesh without running a frame and compare it with numbers worked out from
 * the rectangle; those on the draw list run frames first, because the list is filled during a
 * frame. Triangles are expected clockwise with y up, which the shared area helper turns into a
 * negative sum. Sprite descriptions and image headers are parsed at the end, with bad input
 * refused.
 */
#include <algorithm>
#include <cmath>
#include <fstream>
#include <vector>

#include "engine/core/log.hpp"
#include "engine/ui/panel_group.hpp"
#include "engine/ui/sprite.hpp"
#include "engine/ui/text.hpp"
#include "tests/ui/ui_fixture.hpp"

namespace uitest {
namespace {

using eng::Image;
using eng::Vec2;
using eng::Vec3;

// Adds up half the cross product of each triangle's edges: clockwise counts as negative with y up.
// A 100 by 50 quad gives -2500 twice, so -5000. Triangles wound the wrong way cancel others and
// overlapping ones add too much, so one number catches both.
float signedArea(const eng::UiMesh& m) {
  float area = 0;
  const auto& v = m.vertices();
  const auto& idx = m.indices();
  // Written as i + 2 < size so that an empty index list gives 0 instead of wrapping the unsigned
  // size.
  for (std::size_t i = 0; i + 2 < idx.size(); i += 3) {
    const Vec3 a = v[idx[i]].position, b = v[idx[i + 1]].position, c = v[idx[i + 2]].position;
    area += 0.5f * ((b.x - a.x) * (c.y - a.y) - (c.x - a.x) * (b.y - a.y));
  }
  return area;
}

// Covers the middle half of the atlas across and the upper half in height. The size is in the
// description, so no picture size is passed.
std::shared_ptr<const eng::Sprite> atlasSprite() {
  return eng::parseSprite("Textures/UI/icon", R"({"texture": "Textures/UI/atlas", "size": [64, 32],
                                                 "uv": [0.25, 0.5, 0.75, 1.0]})",
                          {});
}

// The corners run from lower left to upper left, upper right and lower right, and the two
// triangles share the diagonal from corner 0 to corner 2.
TEST_F(UiFixture, APlainImageIsOneQuadAroundItsPivot) {
  Image& img = image("Icon", nullptr, {100, 50});
  // With the pivot in the lower left corner, local positions run from 0 up to the size.
  img.layout().setPivot({0, 0});
  img.setColor({1, 0.5f, 0, 0.5f});
  img.setSprite(atlasSprite());
  const eng::UiMesh& m = img.mesh();
  ASSERT_EQ(m.vertexCount(), 4u);
  const Vec3 pos[4] = {{0, 0, 0}, {0, 50, 0}, {100, 50, 0}, {100, 0, 0}};
  const Vec2 uv[4] = {{0.25f, 0.5f}, {0.25f, 1}, {0.75f, 1}, {0.75f, 0.5f}};
  for (int k = 0; k < 4; ++k) {
    EXPECT_EQ(m.vertices()[k].position, pos[k]) << k;
    EXPECT_EQ(m.vertices()[k].uv, uv[k]) << k;
    // Half intensity is 127.5 of 255 and is rounded up to 128.
    EXPECT_EQ(m.vertices()[k].color, (eng::Color32{255, 128, 0, 128})) << k;
  }
  EXPECT_EQ(m.indices(), (std::vector<std::uint32_t>{0, 1, 2, 2, 3, 0}));
  EXPECT_LT(signedArea(m), 0) << "clockwise, seen with y up";
  EXPECT_EQ(img.textureName(), "Textures/UI/atlas");
}

// A 64 x 64 picture drawn at twice its size (32 x 32 canvas units) with 16-pixel edges: 8 canvas units.
std::shared_ptr<const eng::Sprite> framedSprite() {
  // The border of 16 pixels is divided by the 2 pixels per unit; the picture size passed in stands
  // for the file's own.
  return eng::parseSprite("Textures/UI/frame", R"({"border": [16, 16, 16, 16], "pixelsPerUnit": 2})", {64, 64});
}

// The x (or y) of the cuts of a sliced mesh: the distinct vertex positions, sorted.
std::vector<float> cuts(const eng::UiMesh& m, bool vertical) {
  // Compares exactly, so two pieces that meet must put the same number on their shared edge; a
  // tiny difference would show as an extra cut.
  std::vector<float> out;
  for (const auto& v : m.vertices()) out.push_back(vertical ? v.position.y : v.position.x);
  std::sort(out.begin(), out.end());
  out.erase(std::unique(out.begin(), out.end()), out.end());
  return out;
}

// Corners keep 8 units while there is room: 100 - 8 = 92. At a width of 8 the two borders need 16,
// so they are halved to 4. The height then has its corners halved as well, from 42 to 46, which
// keeps them in proportion.
TEST_F(UiFixture, ABorderedSpriteKeepsItsCornersAtTheirSize) {
  struct Case {
    const char* what;
    Vec2 size;
    std::size_t quads;
    std::vector<float> xs, ys;  // cuts in local space (pivot at the centre)
  } cases[] = {
      {"wide and tall: nine pieces, corners 8 units", {200, 100}, 9, {-100, -92, 92, 100}, {-50, -42, 42, 50}},
      {"exactly two borders wide: no middle column", {16, 100}, 6, {-8, 0, 8}, {-50, -42, 42, 50}},
      {"narrower than two borders: the corners shrink together", {8, 100}, 6, {-4, 0, 4}, {-50, -46, 46, 50}},
  };
  for (const Case& c : cases) {
    Image& img = image(c.what, nullptr, c.size);
    img.setSprite(framedSprite());
    const eng::UiMesh& m = img.mesh();
    // Columns times rows gives the pieces: 3 x 3 = 9, or 2 x 3 = 6 when the middle column has no
    // width and is left out.
    EXPECT_EQ(m.triangleCount(), 2 * c.quads) << c.what;
    EXPECT_EQ(cuts(m, false), c.xs) << c.what;
    EXPECT_EQ(cuts(m, true), c.ys) << c.what;
    EXPECT_LT(signedArea(m), 0) << c.what;
    // Every piece samples the picture cut at 16 of its 64 pixels, whatever its drawn size.
    std::vector<float> us;
    for (const auto& v : m.vertices()) us.push_back(v.uv.x);
    std::sort(us.begin(), us.end());
    us.erase(std::unique(us.begin(), us.end()), us.end());
    // All four texture cuts remain even with two columns: where they meet, the left piece ends at
    // 0.25 and the right one begins at 0.75.
    EXPECT_EQ(us, (std::vector<float>{0, 0.25f, 0.75f, 1})) << c.what;
  }
  // Natively it is its size in canvas units; a fill draws the plain cut as before.
  Image& native = image("Native", nullptr, {1, 1});
  native.setSprite(framedSprite());
  native.setNativeSize();
  // 64 pixels at 2 pixels per unit are 32 units.
  EXPECT_EQ(native.layout().rect().size(), (Vec2{32, 32}));
  native.setType(Image::Type::Filled);
  native.setFillMethod(Image::FillMethod::Horizontal);
  native.setFillAmount(0.5f);
  // A filled image ignores the border: one quad, not nine pieces.
  EXPECT_EQ(native.mesh().vertexCount(), 4u);
}

// Covers straight fills from each side, radial fills in both directions, and amounts out of range.
// A quarter from the left keeps 200 x 0.25 = 50 units, from -100 to -50; a tenth from the top
// keeps 10, from 40 to 50.
TEST_F(UiFixture, FillAmountsCutTheImage) {
  Image& img = image("Bar", nullptr, {200, 100});  // local rect (-100, -50)-(100, 50)
  img.setType(Image::Type::Filled);
  struct Case {
    Image::FillMethod method;
    Image::FillOrigin origin;
    float fill;
    float x0, y0, x1, y1;  // expected quad
  } quads[] = {
      {Image::FillMethod::Horizontal, Image::FillOrigin::Left, 0.25f, -100, -50, -50, 50},
      {Image::FillMethod::Horizontal, Image::FillOrigin::Right, 0.25f, 50, -50, 100, 50},
      {Image::FillMethod::Vertical, Image::FillOrigin::Bottom, 0.5f, -100, -50, 100, 0},
      {Image::FillMethod::Vertical, Image::FillOrigin::Top, 0.1f, -100, 40, 100, 50},
  };
  for (const Case& c : quads) {
    img.setFillMethod(c.method);
    img.setFillOrigin(c.origin);
    img.setFillAmount(c.fill);
    const eng::UiMesh& m = img.mesh();
    ASSERT_EQ(m.vertexCount(), 4u);
    // Vertices 0 and 2 are the lower left and upper right corners, which fix the whole quad.
    EXPECT_NEAR(m.vertices()[0].position.x, c.x0, 1e-3f);
    EXPECT_NEAR(m.vertices()[0].position.y, c.y0, 1e-3f);
    EXPECT_NEAR(m.vertices()[2].position.x, c.x1, 1e-3f);
    EXPECT_NEAR(m.vertices()[2].position.y, c.y1, 1e-3f);
    // The texture is cut with the quad, not squeezed into it.
    EXPECT_NEAR(m.vertices()[2].uv.x - m.vertices()[0].uv.x, (c.x1 - c.x0) / 200, 1e-4f);
  }

  // Radial: at eighths of a turn the swept area is exactly that share of the rectangle.
  img.setFillMethod(Image::FillMethod::Radial);
  // Needs the corners to lie at eighths of a turn whatever the shape. From the bottom, an eighth
  // is the triangle from the centre to the bottom middle and a corner: 100 x 50 / 2 = 2500, one
  // eighth of 20000. A true 45 degree ray would cut off just 1250 here.
  for (Image::FillOrigin origin : {Image::FillOrigin::Bottom, Image::FillOrigin::Right, Image::FillOrigin::Top}) {
    for (bool clockwise : {true, false}) {
      img.setFillOrigin(origin);
      img.setFillClockwise(clockwise);
      for (float fill : {0.125f, 0.375f, 0.5f, 0.875f, 1.0f}) {
        img.setFillAmount(fill);
        const float area = signedArea(img.mesh());
        // The sign is the same for both directions: a fill that runs anticlockwise must still wind
        // its triangles clockwise.
        EXPECT_NEAR(-area, fill * 200 * 100, 0.5f) << "origin " << static_cast<int>(origin) << " cw " << clockwise
                                                   << " fill " << fill;
      }
    }
  }
  // Half a turn clockwise from the bottom covers the left half.
  img.setFillOrigin(Image::FillOrigin::Bottom);
  img.setFillClockwise(true);
  img.setFillAmount(0.5f);
  // Clockwise from the bottom the sweep passes the left side and ends at the top, so no vertex
  // lies right of the centre.
  for (const auto& v : img.mesh().vertices()) EXPECT_LE(v.position.x, 1e-4f);

  img.setFillAmount(0);
  EXPECT_EQ(img.mesh().triangleCount(), 0u);
  img.setFillAmount(-3);
  EXPECT_EQ(img.fillAmount(), 0);
  img.setFillAmount(7);
  EXPECT_EQ(img.fillAmount(), 1);
  // Comparisons with NaN are false, so a plain clamp would let it through; it has to become 0 like
  // an empty fill.
  img.setFillAmount(std::nanf(""));
  EXPECT_EQ(img.fillAmount(), 0);
}

// With the headless estimate a wide character takes the font size, 20, and a Latin letter or space
// half of it. The expected edges follow from the widths: 60 units centred run from -30 to 30.
TEST_F(UiFixture, TextIsLaidOutByAlignmentAndWraps) {
  auto& text = element("Label", nullptr, {200, 100}).addComponent<eng::Text>();  // rect (-100,-50)-(100,50)
  text.setFontSize(20);
  text.setText("你好ab");  // 20 + 20 + 10 + 10 = 60 wide with the headless estimate
  EXPECT_NEAR(text.preferredSize().x, 60, 1e-4f);
  struct Case {
    eng::TextAlign align;
    float left, right;
  } cases[] = {
      {eng::TextAlign::UpperLeft, -100, -40},
      {eng::TextAlign::MiddleCenter, -30, 30},
      {eng::TextAlign::LowerRight, 40, 100},
  };
  // Collects the bounding box of the drawn glyphs. The start values lie far outside the rectangle,
  // so the first vertex replaces them; a mesh without vertices would leave them as they are and
  // fail the checks.
  auto extent = [&](float& lo, float& hi, float& ylo, float& yhi) {
    lo = ylo = 1e9f, hi = yhi = -1e9f;
    for (const auto& v : text.mesh().vertices()) {
      lo = std::min(lo, v.position.x), hi = std::max(hi, v.position.x);
      ylo = std::min(ylo, v.position.y), yhi = std::max(yhi, v.position.y);
    }
  };
  for (const Case& c : cases) {
    text.setAlignment(c.align);
    float lo, hi, ylo, yhi;
    extent(lo, hi, ylo, yhi);
    EXPECT_NEAR(lo, c.left, 1e-3f);
    EXPECT_NEAR(hi, c.right, 1e-3f);
    EXPECT_EQ(text.mesh().triangleCount(), 8u) << "one quad per character";
    if (c.align == eng::TextAlign::UpperLeft) {
      EXPECT_LE(yhi, 50 + 1e-3f);
    }
    if (c.align == eng::TextAlign::LowerRight) {
      EXPECT_GE(ylo, -50 - 1e-3f);
    }
  }
  // Wrapping: words break at spaces, wide characters anywhere; spaces draw nothing.
  text.setAlignment(eng::TextAlign::UpperLeft);
  // Four words and three spaces take 190 of the 200 units; another space and word would make 240,
  // so the fifth word wraps.
  text.setText("aaaa bbbb cccc dddd eeee");  // each word 40 wide, space 10: 4 words per 200
  float lo, hi, ylo, yhi;
  extent(lo, hi, ylo, yhi);
  // Twenty letters at two triangles each; the four spaces add none.
  EXPECT_EQ(text.mesh().triangleCount(), 40u);
  EXPECT_LE(hi, 100 + 1e-3f);
  // The second line starts 24 lower and its glyphs are 20 high, so the drawn height is 44, not 48.
  EXPECT_NEAR(yhi - ylo, 24 + 20, 1e-3f) << "two lines of 24";
  text.setText("一二三四五六七八九十一二");  // 12 wide characters of 20: 10 per line
  extent(lo, hi, ylo, yhi);
  EXPECT_NEAR(hi, 100, 1e-3f);
  EXPECT_NEAR(yhi - ylo, 44, 1e-3f);
  text.setWrap(false);
  extent(lo, hi, ylo, yhi);
  // In one line the twelve characters take 240 units from the left edge at -100, ending at 140.
  EXPECT_NEAR(hi, 140, 1e-3f);
}

// A fitted line: whole while it fits, shrunk to fit down to the minimum scale,
// past that cut with an ellipsis; never wider than its rectangle.
TEST_F(UiFixture, AFittedLineShrinksThenEndsInAnEllipsis) {
  auto& text = element("Label", nullptr, {200, 60}).addComponent<eng::Text>();  // x from -100 to 100
  text.setFontSize(20);
  text.setWrap(false);
  text.setAlignment(eng::TextAlign::MiddleCenter);
  text.setFit(true);
  struct Case {
    const char* what;
    std::string value;
    float scale;
    bool cut;
    float width;
    unsigned quads;
  } cases[] = {
      {"fits", "一二三四五", 1.0f, false, 100, 5},
      {"13 wide: shrunk to 200 / 260", "一二三四五六七八九十一二三", 200.0f / 260.0f, false, 200, 13},
      // At 0.6 the room is 333 units: 16 characters of 20 and the ellipsis (10).
      {"20 wide: cut", "一二三四五六七八九十一二三四五六七八九十", 0.6f, true, 0.6f * 330, 17},
      {"narrow letters", std::string(50, 'W'), 0.6f, true, 0.6f * 330, 33},
  };
  // For the last case, fifty letters of 10 need 500 units, and even at 0.6 that is 300 of the 200
  // there are. The room of 333 less the ellipsis of 10 holds 32 letters: 330 units, drawn 198
  // wide, with 32 + 1 quads.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    text.setText(c.value);
    const eng::Text::Fitted f = text.fitted();
    EXPECT_NEAR(f.scale, c.scale, 1e-4f);
    EXPECT_EQ(f.cut, c.cut);
    EXPECT_NEAR(f.width, c.width, 1e-3f);
    float lo = 1e9f, hi = -1e9f;
    for (const auto& v : text.mesh().vertices()) lo = std::min(lo, v.position.x), hi = std::max(hi, v.position.x);
    // The drawn mesh must be as wide as fitted() reports, so that the scale is applied to the
    // glyphs and not just computed.
    EXPECT_NEAR(hi - lo, c.width, 1e-3f);
    EXPECT_GE(lo, -100 - 1e-3f);
    EXPECT_LE(hi, 100 + 1e-3f);
    EXPECT_EQ(text.mesh().triangleCount(), 2 * c.quads);
  }
  text.setFit(false);
  EXPECT_EQ(text.fitted().scale, 1.0f);
  // The text is still the fifty letters of the last case, 10 units each.
  EXPECT_NEAR(text.fitted().width, 500, 1e-3f) << "without fitting the line runs past its rectangle";
}

// An outline is drawn first (so it lies under the glyphs): eight copies of
// every glyph in the rim colour, moved by the width all around, then the
// glyphs themselves where they stood without it.
TEST_F(UiFixture, AnOutlineRimsEveryGlyphUnderneath) {
  auto& text = element("Label", nullptr, {200, 60}).addComponent<eng::Text>();
  text.setFontSize(20);
  text.setWrap(false);
  text.setAlignment(eng::TextAlign::MiddleCenter);
  text.setColor({1, 1, 0, 0.5f});
  text.setText("一二");
  // A copy, not a reference: the outline changes the mesh, and the original positions are needed
  // for the comparison.
  const std::vector<eng::UiVertex> plain = text.mesh().vertices();
  ASSERT_EQ(plain.size(), 8u);

  text.setOutline(3, {0, 0, 0, 0.8f});
  const auto& v = text.mesh().vertices();
  // Eight rim copies and the glyphs themselves, at 8 vertices each for the two characters: 72.
  ASSERT_EQ(v.size(), 9 * plain.size());
  // The rim fades with the text: its own alpha of 0.8 times the text's 0.5 gives 0.4.
  const eng::Color32 rim = eng::Color32::from(eng::Color{0, 0, 0, 0.8f * 0.5f});
  float dxMax = 0, dyMax = 0;
  for (std::size_t i = 0; i < 8 * plain.size(); ++i) {
    EXPECT_EQ(v[i].color, rim) << i;
    // Each rim copy repeats the whole text's vertices in order, so the remainder finds the vertex
    // it was moved from.
    const eng::Vec3 d = v[i].position - plain[i % plain.size()].position;
    // The distance is measured along the shift, so a diagonal copy moves about 2.12 on each axis,
    // not 3 on both.
    EXPECT_NEAR(std::hypot(d.x, d.y), 3, 1e-3f) << i;
    dxMax = std::max(dxMax, d.x), dyMax = std::max(dyMax, d.y);
  }
  // Some copy must go the full width straight right and another straight up.
  EXPECT_NEAR(dxMax, 3, 1e-3f);
  EXPECT_NEAR(dyMax, 3, 1e-3f);
  for (std::size_t i = 0; i < plain.size(); ++i) {
    EXPECT_EQ(v[8 * plain.size() + i].position, plain[i].position) << i;
    EXPECT_EQ(v[8 * plain.size() + i].color, plain[i].color) << i;
  }
  text.setOutline(0, {0, 0, 0, 1});
  EXPECT_EQ(text.mesh().vertices().size(), plain.size()) << "width 0: no rim";
}

// A custom graphic: a triangle, plus one bad triangle that must not reach a renderer.
class Wedge final : public eng::Graphic {
 public:
  // Counts the mesh builds, so a test can tell a rebuild from a mesh that was used again.
  int builds = 0;

 protected:
  void populateMesh(eng::UiMesh& m) override {
    ++builds;
    const eng::Color32 c = eng::Color32::from(color());
    m.addVertex({0, 0, 0}, c, {0, 0});
    m.addVertex({0, 10, 0}, c, {0, 1});
    m.addVertex({10, 0, 0}, c, {1, 0});
    m.addTriangle(0, 1, 2);
    // Vertex 7 does not exist, as the mesh has three. The draw list test expects 3 indices for
    // this graphic, not 6.
    m.addTriangle(0, 1, 7);
  }
};

// Draws nothing, still takes pointers: an invisible touch area.
class TouchArea final : public eng::Graphic {
 protected:
  void populateMesh(eng::UiMesh&) override {}
};

// Hits are decided by the rectangle and not by the mesh. Area reaches 50 units from the middle, so
// x 0 finds it and x 80 falls to the image below, while the draw list holds a command for that
// image alone.
TEST_F(UiFixture, AGraphicWithNoGeometryIsHitButNotDrawn) {
  eng::Image& under = image("Under", nullptr, {200, 200});
  auto& area = element("Area", nullptr, {100, 100}).addComponent<TouchArea>();
  engine.runFrame();
  ASSERT_EQ(ui().drawList().commands.size(), 1u);
  EXPECT_EQ(ui().drawList().commands[0].graphic, &under);
  EXPECT_EQ(ui().raycast(at(0, 0)), &area);
  EXPECT_EQ(ui().raycast(at(80, 0)), &under);
}

// The panel's own image comes before its children, which follow in sibling order. The group's
// alpha is applied while the list is made, so fading a panel does not rebuild its graphics.
TEST_F(UiFixture, TheDrawListHoldsVisibleGraphicsInOrderWithGroupAlpha) {
  eng::SceneObject& panel = element("Panel", nullptr, {300, 300});
  auto& group = panel.addComponent<eng::PanelGroup>();
  Image& back = panel.addComponent<Image>();
  Image& a = image("A", &panel, {10, 10}, {-50, 0});
  auto& wedge = element("Wedge", &panel, {10, 10}, {100, 100}).addComponent<Wedge>();
  Image& b = image("B", &panel, {10, 10}, {50, 0});
  wedge.setColor({1, 1, 1, 0.5f});

  engine.runFrame();
  const eng::UiDrawList& list = ui().drawList();
  ASSERT_EQ(list.commands.size(), 4u);
  EXPECT_EQ(list.commands[0].graphic, &back);
  EXPECT_EQ(list.commands[1].graphic, &a);
  EXPECT_EQ(list.commands[2].graphic, &wedge);
  EXPECT_EQ(list.commands[3].graphic, &b);
  // The wedge's second vertex is 10 above its pivot, which lies at (270 + 100, 480 + 100); in the
  // list that becomes (370, 590).
  const eng::UiDrawCommand& w = list.commands[2];
  EXPECT_EQ(w.indexCount, 3u) << "the bad triangle was dropped";
  // World space: the wedge's pivot sits at screen (370, 580).
  EXPECT_EQ(list.vertices[list.indices[w.firstIndex + 1]].position, (Vec3{370, 590, 0}));
  EXPECT_EQ(wedge.builds, 1);

  group.alpha = 0.5f;
  engine.runFrames(3);
  EXPECT_EQ(wedge.builds, 1) << "nothing changed the wedge's geometry";
  // The wedge's 0.5 times the group's 0.5 is 0.25, or 63.75 of 255, rounded to 64. The vertices
  // and the command both carry the combined alpha.
  EXPECT_EQ(ui().drawList().vertices[ui().drawList().indices[ui().drawList().commands[2].firstIndex]].color.a, 64);
  EXPECT_NEAR(ui().drawList().commands[2].color.a, 0.25f, 1e-5f);

  wedge.layout().setSizeDelta({20, 20});
  engine.runFrame();
  EXPECT_EQ(wedge.builds, 2) << "a new rectangle rebuilds";

  group.alpha = 0;  // a closed panel draws nothing
  engine.runFrame();
  EXPECT_TRUE(ui().drawList().commands.empty());
}

// Checks the defaults filled in for a plain description, then that faulty ones give no sprite, and
// last the size read from a file's header.
TEST(Sprites, DescriptionsAndPicturesGiveTheirNumbers) {
  auto s = atlasSprite();
  ASSERT_TRUE(s);
  EXPECT_EQ(s->size, (Vec2{64, 32}));
  // The bounds are centred on the origin: half of 64 and half of 32 to each side.
  EXPECT_EQ(s->bounds(), (eng::Rect{-32, -16, 64, 32}));
  EXPECT_EQ(s->meshTriangles.size(), 6u) << "without a mesh the outline is the rectangle";

  auto outline = eng::parseSprite("Textures/UI/gem", R"({"size": [10, 10],
      "mesh": {"vertices": [[0, 5], [5, -5], [-5, -5]], "uvs": [[0.5, 1], [1, 0], [0, 0]], "triangles": [0, 1, 2]}})",
                                  {});
  ASSERT_TRUE(outline);
  EXPECT_EQ(outline->meshVertices.size(), 3u);

  // Each refused description must log exactly one line, hence six lines for six calls. The faults
  // are a mesh whose lists do not match, a short uv list, text that is not JSON, a border that is
  // short or negative, and a scale of zero.
  eng::LogCapture logs;
  EXPECT_FALSE(eng::parseSprite("bad", R"({"mesh": {"vertices": [[0, 0]], "uvs": [], "triangles": [0, 1, 2]}})", {}));
  EXPECT_FALSE(eng::parseSprite("bad", R"({"uv": [0, 1]})", {}));
  EXPECT_FALSE(eng::parseSprite("bad", "not json", {}));
  EXPECT_FALSE(eng::parseSprite("bad", R"({"border": [1, 2, 3]})", {}));
  EXPECT_FALSE(eng::parseSprite("bad", R"({"border": [1, -2, 3, 4]})", {}));
  EXPECT_FALSE(eng::parseSprite("bad", R"({"pixelsPerUnit": 0})", {}));
  EXPECT_EQ(logs.lines().size(), 6u);

  // A PNG's size comes from its header; the picture after it is not read.
  const std::string file = ::testing::TempDir() + "/ui_sprite_header.png";
  {
    // The stream closes at the end of this block, so the bytes are on disk before the file is read
    // back.
    std::ofstream out(file, std::ios::binary);
    const unsigned char header[24] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n', 0, 0, 0, 13, 'I', 'H', 'D', 'R',
                                      0,    0,   1,   0,   0,    0,    0,    90};
    out.write(reinterpret_cast<const char*>(header), sizeof header);
  }
  Vec2 size;
  ASSERT_TRUE(eng::readPngSize(file, size));
  EXPECT_EQ(size, (Vec2{256, 90}));
  // Longer than the 24 bytes written above, so the refusal comes from the wrong signature and not
  // from a short file.
  std::ofstream(file, std::ios::binary) << "GIF89a and more bytes to fill a header";
  EXPECT_FALSE(eng::readPngSize(file, size));
}

}  // namespace
}  // namespace uitest
