/*
 * Checks that controls change state and notify listeners by the same rules whether a setter or
 * scripted input drives them. Listeners append to local vectors or counters, and the tests compare
 * whole sequences, so a missing, repeated or misplaced notification shows up. Scripted taps, drags
 * and keys take effect as the engine runs frames, which is why each gesture is followed by a few
 * frames before its result is read. The text tests share a fixture that wires one field and its
 * recorders; the UTF-8 test needs no engine, but covers the character counting and deletion that
 * text editing depends on.
 */
#include <string>
#include <vector>

#include "engine/core/log.hpp"
#include "engine/ui/controls.hpp"
#include "engine/ui/slider.hpp"
#include "engine/ui/state_flags.hpp"
#include "engine/ui/text.hpp"
#include "engine/ui/text_input.hpp"
#include "engine/core/utf8.hpp"
#include "tests/ui/ui_fixture.hpp"

namespace uitest {
namespace {

using eng::Vec2;

// Setting the present value raises nothing, and setIsOnWithoutNotify changes the state and the
// check graphic without an event. A toggle that is not interactable ignores taps.
TEST_F(UiFixture, ToggleRaisesItsEventOnlyOnARealChange) {
  eng::Image& img = image("Toggle", nullptr, {100, 100});
  auto& toggle = img.sceneObject().addComponent<eng::Toggle>();
  eng::Image& check = image("Check", &img.sceneObject(), {50, 50});
  // The check covers the middle of the toggle, where the taps land; taking it out of raycasts
  // leaves the toggle's own image to be hit.
  check.raycastTarget = false;
  toggle.graphic.reset(&check);
  std::vector<bool> events;
  toggle.onValueChanged.connect([&](bool on) { events.push_back(on); });

  toggle.setIsOn(false);  // already off
  EXPECT_TRUE(events.empty());
  toggle.setIsOn(true);
  toggle.setIsOn(true);
  EXPECT_EQ(events, std::vector<bool>{true});
  EXPECT_TRUE(check.enabled());
  toggle.setIsOnWithoutNotify(false);
  EXPECT_EQ(events.size(), 1u);
  EXPECT_FALSE(check.enabled());

  eng::UiDriver drive(engine);
  drive.tapAt(at(0, 0));
  engine.runFrames(3);
  // The silent switch to off left one recorded event, so the tap turns the toggle on again and
  // adds the second true.
  EXPECT_EQ(events, (std::vector<bool>{true, true}));
  EXPECT_TRUE(toggle.isOn());
  toggle.interactable = false;
  drive.tapAt(at(0, 0));
  engine.runFrames(3);
  EXPECT_TRUE(toggle.isOn());
}

// One text field at y 100 with its label, and a plain image at y -200 to press instead. The two do
// not overlap: the field spans 70 to 130, the image -250 to -150. Edits and finished texts are
// recorded in order.
class TextInputs : public UiFixture {
 protected:
  TextInputs() {
    eng::Image& box = image("Name", nullptr, {300, 60}, {0, 100});
    field = &box.sceneObject().addComponent<eng::TextInput>();
    auto& label = element("Label", &box.sceneObject(), {280, 50}).addComponent<eng::Text>();
    field->textComponent.reset(&label);
    image("Elsewhere", nullptr, {100, 100}, {0, -200});
    field->onValueChanged.connect([this](const std::string& s) { edits.push_back(s); });
    field->onEndEdit.connect([this](const std::string& s) { ended.push_back(s); });
  }
  // Taps the middle of the field and runs the frames that the scripted press and release need;
  // without them the field would not have the focus yet.
  void focus() {
    drive.tapAt(at(0, 100));
    engine.runFrames(3);
  }
  eng::TextInput* field;
  std::vector<std::string> edits, ended;
  eng::UiDriver drive{engine};
};

// Follows a field from unfocused through typing and deleting to Enter. The later list of edits
// starts at "L", so the "ab" typed before the focus was dropped and not kept for later.
TEST_F(TextInputs, EveryTypedCharacterIsOneEdit) {
  drive.input()->type("ab");
  engine.runFrame();
  EXPECT_TRUE(edits.empty()) << "not focused yet";
  focus();
  ASSERT_TRUE(field->focused());
  EXPECT_TRUE(ui().wantsTextInput());
  drive.input()->type("Li\n明");  // a control character is dropped
  engine.runFrame();
  // Four characters arrive in one frame, yet there are three edits, each holding the whole text so
  // far; the newline adds none and does not end the editing.
  EXPECT_EQ(edits, (std::vector<std::string>{"L", "Li", "Li明"}));
  // The caret is part of the label alone; the field's own text stays free of it, as the check
  // after Backspace shows.
  EXPECT_EQ(field->textComponent->text(), "Li明|") << "the caret shows where typing goes";

  drive.input()->key(eng::Key::Backspace);
  engine.runFrame();
  EXPECT_EQ(field->text(), "Li") << "one character, three bytes";
  drive.input()->key(eng::Key::Enter);
  engine.runFrame();
  EXPECT_FALSE(field->focused());
  EXPECT_EQ(ended, std::vector<std::string>{"Li"});
  EXPECT_EQ(field->textComponent->text(), "Li") << "no caret without the focus";
}

// Losing the focus ends the edit once even though nothing was typed, and text typed afterwards
// reaches no field.
TEST_F(TextInputs, FocusMovesAwayOnAPressElsewhere) {
  focus();
  drive.tapAt(at(0, -200));
  engine.runFrames(3);
  EXPECT_FALSE(field->focused());
  EXPECT_EQ(ended.size(), 1u);
  drive.input()->type("x");
  engine.runFrame();
  EXPECT_TRUE(edits.empty());
}

// The limit counts characters, not bytes: three of these take nine bytes and still fit. The fourth
// is refused without an edit event. setText cuts to the same limit, and raises one event for the
// cut text rather than one per character.
TEST_F(TextInputs, LimitAndSetText) {
  field->characterLimit = 3;
  focus();
  drive.input()->type("一二三四");
  engine.runFrame();
  EXPECT_EQ(field->text(), "一二三");
  EXPECT_EQ(edits.size(), 3u);
  edits.clear();
  field->setText("一二三");  // no change
  EXPECT_TRUE(edits.empty());
  field->setText("abcdef");
  EXPECT_EQ(field->text(), "abc");
  EXPECT_EQ(edits, std::vector<std::string>{"abc"});
}

TEST_F(UiFixture, SliderClampsAndFollowsThePointer) {
  eng::Image& track = image("Slider", nullptr, {200, 20});
  auto& slider = track.sceneObject().addComponent<eng::Slider>();
  eng::SceneObject& fillArea = element("FillArea", &track.sceneObject(), {0, 0});
  // Both rectangles stretch with their parent, so a full fill is as wide as the track and a value
  // of 0.25 makes it 50.
  fillArea.getComponent<eng::RectLayout>()->stretchToParent();
  eng::SceneObject& fill = element("Fill", &fillArea, {0, 0});
  fill.getComponent<eng::RectLayout>()->stretchToParent();
  slider.fillRect.reset(fill.getComponent<eng::RectLayout>());
  std::vector<float> values;
  slider.onValueChanged.connect([&](float v) { values.push_back(v); });

  slider.setValue(1.7f);
  EXPECT_EQ(slider.value(), 1.0f);
  slider.setValue(0.25f);
  EXPECT_NEAR(fill.getComponent<eng::RectLayout>()->worldRect().width, 50, 1e-3f);
  slider.setValue(0.25f);
  EXPECT_EQ(values, (std::vector<float>{1.0f, 0.25f}));

  eng::UiDriver drive(engine);
  drive.dragAt(at(0, 0), at(50, 0), 5);  // press at the middle, drag to three quarters
  engine.runFrames(8);
  EXPECT_NEAR(slider.value(), 0.75f, 1e-4f);
  // Entries 0 and 1 came from the setters above, so entry 2 is the first one the pointer caused.
  EXPECT_NEAR(values.at(2), 0.5f, 1e-4f) << "the press itself sets the value";
}

// Setting a flag to the value it has reports nothing. IsShow is declared on, so switching it off
// is its first change.
TEST_F(UiFixture, StateFlagsReportChangesAndRefuseUnknownNames) {
  auto& flags = engine.createObject("Model").addComponent<eng::StateFlags>();
  flags.declare("IsSelect");
  flags.declare("IsShow", true);
  std::vector<std::string> seen;
  flags.onChanged.connect([&](std::string_view n, bool v) { seen.push_back(std::string(n) + (v ? "+" : "-")); });
  flags.set("IsSelect", true);
  flags.set("IsSelect", true);
  flags.set("IsShow", false);
  EXPECT_EQ(seen, (std::vector<std::string>{"IsSelect+", "IsShow-"}));
  eng::LogCapture logs;
  // The misspelt name was not declared: the call is logged, adds no flag, and reading that name
  // gives false.
  flags.set("IsSelcet", true);
  EXPECT_TRUE(logs.contains("IsSelcet"));
  EXPECT_FALSE(flags.has("IsSelcet"));
  EXPECT_FALSE(flags.get("IsSelcet"));
}

// A byte that cannot be decoded counts as one character, and popBack takes it off alone, so
// counting and deleting agree on broken text. popBack returns false just for the empty string.
TEST(Utf8, DecodesEditsAndSurvivesBrokenBytes) {
  struct Case {
    std::string text;
    std::size_t length;
    std::string afterPop;
  } cases[] = {
      {"", 0, ""},
      {"ab", 2, "a"},
      {"第 12 关", 6, "第 12 "},
      {"x\xF0\x9F\x98\x80", 2, "x"},      // four-byte emoji
      {"a\xE4\xBD", 3, "a\xE4"},          // cut short: two stray bytes, dropped one at a time
      {"\xC0\xAF", 2, "\xC0"},            // overlong form
      {"\xED\xA0\x80", 3, "\xED\xA0"},    // a surrogate is no character
  };
  for (const Case& c : cases) {
    EXPECT_EQ(eng::utf8::length(c.text), c.length) << c.text;
    std::string s = c.text;
    EXPECT_EQ(eng::utf8::popBack(s), !c.text.empty());
    EXPECT_EQ(s, c.afterPop) << c.text;
  }
  std::string out;
  eng::utf8::append(out, U'关');
  eng::utf8::append(out, 0xD800);  // not encodable: replaced
  // The three bytes after the first character are U+FFFD, the replacement character.
  EXPECT_EQ(out, "关\xEF\xBF\xBD");
}

// A pass belongs to a component: it runs in each frame while its owner is enabled, and its labels
// must be given again each time. Disabling the owner leaves the next frame without labels, and
// after its object is destroyed the count of runs stays at 2.
TEST_F(UiFixture, OverlayLabelsLastOneFrameAndPassesRunEveryFrame) {
  auto& owner = engine.createObject("Fps").addComponent<eng::RectLayout>();
  int runs = 0;
  ui().overlay().addPass(owner, [&](eng::UiOverlay& o) {
    ++runs;
    o.label({0, 0, 540, 19}, "16.7 ms (60 fps)", {19, eng::Color::black(), eng::TextAlign::UpperLeft});
  });
  engine.runFrame();
  ASSERT_EQ(ui().overlay().labels().size(), 1u);
  const auto& l = ui().overlay().labels()[0];
  EXPECT_EQ(ui().overlay().text(l), "16.7 ms (60 fps)");
  // Labels are placed with y down from the top, screen rectangles with y up: 960 - 0 - 19 = 941.
  EXPECT_EQ(eng::UiOverlay::screenRect(l.rect, 960), (eng::Rect{0, 941, 540, 19}));
  engine.runFrame();
  EXPECT_EQ(ui().overlay().labels().size(), 1u) << "cleared and drawn again";
  owner.setEnabled(false);
  engine.runFrame();
  EXPECT_TRUE(ui().overlay().labels().empty());
  EXPECT_EQ(runs, 2);
  engine.destroy(owner.sceneObject());
  engine.runFrames(2);
  EXPECT_EQ(runs, 2);
}

}  // namespace
}  // namespace uitest
