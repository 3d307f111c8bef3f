#pragma once
// The immediate-mode overlay: labels drawn for one frame, with no scene
// objects. Code adds labels during the frame (or in a registered overlay
// pass, run once per frame after the late steps); the list is emptied at the
// start of every frame, and a renderer draws what is in it after the passes.
//
// Overlay rectangles are in screen pixels measured from the TOP-left corner,
// y downwards, as immediate-mode layouts are written; screenRect() turns one
// into the usual bottom-left pixels.

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/math.hpp"
#include "engine/core/ref.hpp"
#include "engine/ui/rect.hpp"
#include "engine/ui/text.hpp"

namespace eng {

class Component;

struct LabelStyle {
  int fontSize = 14;
  Color color = Color::black();
  TextAlign alignment = TextAlign::UpperLeft;
};

class UiOverlay {
 public:
  struct Label {
    Rect rect;  // top-left origin, y down
    LabelStyle style;
    std::size_t textBegin, textSize;
  };
  using Pass = std::function<void(UiOverlay&)>;

  void label(const Rect& rect, std::string_view text, const LabelStyle& style);
  const std::vector<Label>& labels() const { return labels_; }
  std::string_view text(const Label& l) const { return std::string_view(text_).substr(l.textBegin, l.textSize); }
  // The label's rectangle in screen pixels with the origin at the bottom left.
  static Rect screenRect(const Rect& overlayRect, float screenHeight) {
    return {overlayRect.x, screenHeight - overlayRect.y - overlayRect.height, overlayRect.width, overlayRect.height};
  }

  // A pass runs every frame while its owner is active and enabled; it ends with the owner.
  void addPass(Component& owner, Pass pass);
  void removePasses(const Component& owner);

  // Called by the UI's frame steps.
  void beginFrame();
  void runPasses();

 private:
  struct Entry {
    Ref<Component> owner;
    Pass pass;
  };
  std::vector<Label> labels_;
  std::string text_;
  std::vector<Entry> passes_, pending_;
  bool running_ = false;
};

}  // namespace eng
