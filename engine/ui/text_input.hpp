#pragma once
// A single-line text input. A press on it takes the keyboard focus; while
// focused it takes the typed text of every frame from the input layer (one
// change event per character, so listeners see every edit), Backspace
// removes the last character and Enter ends the edit. Control characters
// are dropped; the character limit counts code points (0: none). While
// focused the shown text ends in a caret.

#include <string>

#include "engine/ui/controls.hpp"

namespace eng {

class Text;

class TextInput : public Selectable {
 public:
  Signal<const std::string&> onValueChanged;
  Signal<const std::string&> onEndEdit;
  Ref<Text> textComponent;   // shows the text
  Ref<Graphic> placeholder;  // shown while the text is empty
  int characterLimit = 0;

  const std::string& text() const { return text_; }
  // Raises the change event when the text changes (after the limit is applied).
  void setText(std::string_view utf8);
  void setTextWithoutNotify(std::string_view utf8);
  bool focused() const { return focused_; }
  // Takes or drops the focus (drops raise the end of the edit).
  void focus();
  void blur();

  // One frame of keyboard input while focused; the UI calls it.
  void receiveInput(std::string_view typed, bool backspace, bool enter);

  bool takesFocus() const override { return true; }
  void onFocus() override;
  void onBlur() override;
  std::uint8_t pointerEvents() const override { return kDown; }
  void onPointerDown(const PointerEvent& e) override;
  void onEnable() override;
  void onDisable() override;
  void load(const FieldReader& f) override;

 private:
  void limit(std::string& s) const;
  void show();
  std::string text_;
  bool focused_ = false;
};

}  // namespace eng
