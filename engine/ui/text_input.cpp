/*
 * Holds an edited UTF-8 string and mirrors it into a label and a placeholder. Keyboard input
 * enters through receiveInput(); each edit updates the string, then calls show(), then raises the
 * change event. UiSystem owns the focus: focus() and blur() only ask it for a change, and it
 * answers through onFocus() and onBlur(), which set the flag and redraw the caret.
 */
#include "engine/ui/text_input.hpp"

#include "engine/core/engine.hpp"
#include "engine/core/fields.hpp"
#include "engine/ui/text.hpp"
#include "engine/ui/ui_system.hpp"
#include "engine/core/utf8.hpp"

namespace eng {

void TextInput::limit(std::string& s) const {
  if (characterLimit <= 0) return;
  std::size_t i = 0;
  // Steps by whole code points, so the cut cannot split one: with a limit of 2, "aéb" (4 bytes)
  // stops at i = 3, just after the é.
  for (int n = 0; i < s.size() && n < characterLimit; ++n) utf8::next(s, i);
  s.resize(i);
}

void TextInput::setText(std::string_view utf8) {
  std::string next(utf8);
  limit(next);
  if (next == text_) return;
  text_ = std::move(next);
  show();
  onValueChanged.emit(text_);
}

void TextInput::setTextWithoutNotify(std::string_view utf8) {
  text_.assign(utf8);
  limit(text_);
  show();
}

void TextInput::show() {
  // While focused a caret stands after the text, so the player sees where typing goes.
  if (Text* t = textComponent.get()) t->setText(focused_ ? text_ + "|" : text_);
  if (Graphic* p = placeholder.get()) p->setEnabled(text_.empty());
}

void TextInput::focus() { UiSystem::of(engine()).setFocus(this); }

void TextInput::blur() {
  // Checks the holder first, so a field without the focus cannot take it from another.
  if (auto* ui = engine().system<UiSystem>(); ui && ui->focused() == this) ui->setFocus(nullptr);
}

void TextInput::onFocus() {
  focused_ = true;
  show();
}

void TextInput::onBlur() {
  focused_ = false;
  show();
  // While the field is being destroyed its listeners may be gone already.
  if (!isBeingDestroyed()) onEndEdit.emit(text_);
}

void TextInput::receiveInput(std::string_view typed, bool backspace, bool enter) {
  if (!focused_ || !isInteractable()) return;
  // The input layer does not order keys against typed text within a frame;
  // the erase goes first.
  if (backspace && utf8::popBack(text_)) {
    show();
    onValueChanged.emit(text_);
  }
  for (std::size_t i = 0; i < typed.size();) {
    const std::size_t at = i;
    const char32_t cp = utf8::next(typed, i);
    if (cp < 0x20 || cp == 0x7F) continue;
    if (characterLimit > 0 && utf8::length(text_) >= static_cast<std::size_t>(characterLimit)) break;
    // The decoder also yields the replacement character for bad bytes; comparing the source bytes
    // keeps one that was really typed.
    if (cp == utf8::kReplacement && typed.substr(at, i - at) != "\xEF\xBF\xBD") continue;  // malformed byte
    text_.append(typed.substr(at, i - at));
    show();
    onValueChanged.emit(text_);
  }
  // Comes last, so onEndEdit carries the characters typed in this frame.
  if (enter) blur();
}

void TextInput::onPointerDown(const PointerEvent&) {
  if (isInteractable()) focus();
}

void TextInput::onEnable() { show(); }

void TextInput::onDisable() {
  if (focused_) blur();
}

void TextInput::load(const FieldReader& f) {
  Selectable::load(f);
  f.read("text", text_);
  f.read("characterLimit", characterLimit);
  limit(text_);
  if (auto* t = f.component<Text>("textComponent")) textComponent.reset(t);
  if (auto* p = f.component<Graphic>("placeholder")) placeholder.reset(p);
}

}  // namespace eng
