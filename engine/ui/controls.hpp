#pragma once
// Controls: components that take pointer input on a UI element. They sit on
// an element with a raycast target (usually an image) and react when the
// pointer events bubble up to them.

#include <string>

#include "engine/core/ref.hpp"
#include "engine/ui/pointer_events.hpp"
#include "engine/ui/signal.hpp"
#include "engine/ui/ui_component.hpp"

namespace eng {

class Graphic;

// Base of the controls: an own interactable flag, combined with the panel
// groups above (a control under a group with interactable off ignores input).
class Selectable : public UiComponent, public PointerHandler {
 public:
  bool interactable = true;
  bool isInteractable() const;
  // Whether a press on it takes the keyboard focus (text input).
  virtual bool takesFocus() const { return false; }
  virtual void onFocus() {}
  virtual void onBlur() {}
  void load(const FieldReader& f) override;
};

// Click, plus press and release for controls that act while held. Press and
// release pair up: a release (or the button going away) follows every
// accepted press. Subclasses may override the pointer hooks and call these
// first.
class Button : public Selectable {
 public:
  Signal<> onClick;
  Signal<> onPress;
  Signal<> onRelease;

  bool pressed() const { return pressed_; }
  // Raises the click as a tap would (when interactable); for scripts.
  void click();

  std::uint8_t pointerEvents() const override { return kDown | kUp | kClick; }
  void onPointerDown(const PointerEvent& e) override;
  void onPointerUp(const PointerEvent& e) override;
  void onPointerClick(const PointerEvent& e) override;
  void onDisable() override;

 private:
  bool pressed_ = false;
};

// On or off; a click flips it. The change event fires only on a real change.
// The optional graphic (a checkmark) is enabled exactly while it is on.
class Toggle : public Selectable {
 public:
  Signal<bool> onValueChanged;  // every change, also one made by code
  Signal<> onClick;             // a tap that flipped it
  Ref<Graphic> graphic;

  bool isOn() const { return isOn_; }
  void setIsOn(bool on);
  void setIsOnWithoutNotify(bool on);

  std::uint8_t pointerEvents() const override { return kClick; }
  void onPointerClick(const PointerEvent& e) override;
  void onEnable() override;
  void load(const FieldReader& f) override;

 private:
  void showGraphic();
  bool isOn_ = false;
};

// Raises signals for the pointer events of its element, for code that wants
// taps or drags on an element without a control type of its own. It takes
// only the events that have a handler, so the others pass on upwards.
class PointerSignals : public UiComponent, public PointerHandler {
 public:
  Signal<const PointerEvent&> down, up, click, beginDrag, drag, endDrag;

  std::uint8_t pointerEvents() const override;
  void onPointerDown(const PointerEvent& e) override { down.emit(e); }
  void onPointerUp(const PointerEvent& e) override { up.emit(e); }
  void onPointerClick(const PointerEvent& e) override { click.emit(e); }
  void onBeginDrag(const PointerEvent& e) override { beginDrag.emit(e); }
  void onDrag(const PointerEvent& e) override { drag.emit(e); }
  void onEndDrag(const PointerEvent& e) override { endDrag.emit(e); }
};

}  // namespace eng
