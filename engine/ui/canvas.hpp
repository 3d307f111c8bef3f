#pragma once
// A canvas: the root of a tree of UI elements drawn over the screen. It has
// a reference resolution and scales to the screen: with match 0 the width
// decides the scale, with 1 the height, in between a geometric blend; with
// expand the reference fits inside the screen whatever its shape (the short
// side decides), so a portrait layout stays whole in a landscape window and
// the extra room goes to the sides. Its
// rectangle in canvas units is the screen divided by that scale; its scene
// object is placed so that world coordinates below it are screen pixels
// (origin bottom left).

#include "engine/core/math.hpp"
#include "engine/ui/ui_component.hpp"

namespace eng {

class RectLayout;

class Canvas final : public UiComponent {
 public:
  enum class ScaleMode { ConstantPixelSize, ScaleWithScreenSize };
  enum class ScreenMatch { WidthOrHeight, Expand };

  ScaleMode scaleMode = ScaleMode::ScaleWithScreenSize;
  ScreenMatch screenMatch = ScreenMatch::WidthOrHeight;
  Vec2 referenceResolution{1080, 1920};
  float matchWidthOrHeight = 0;
  float constantScale = 1;  // for ConstantPixelSize
  // Canvases draw in ascending order (and are hit in descending order); ties keep creation order.
  int sortOrder = 0;

  // Canvas units per screen pixel, inverted: screen pixels per canvas unit.
  float scale() const;
  // Size of the canvas rectangle in canvas units.
  Vec2 rectSize() const;
  // A screen pixel position as a canvas position relative to the canvas centre, and back.
  Vec2 screenToCanvas(Vec2 screenPoint) const;
  Vec2 canvasToScreen(Vec2 canvasPoint) const;

  // A canvas below another canvas is laid out, hit and drawn as a plain
  // element of the outer one; only top canvases take the screen.
  bool nested() const;
  // Applies the screen size to the canvas's rectangle and placement; the UI
  // calls it every frame, and it writes only when something changed.
  void refresh();
  RectLayout& layout();

  void onCreate() override;
  void onEnable() override;
  void onDisable() override;
  void load(const FieldReader& f) override;

 private:
  Vec2 screen() const;
};

}  // namespace eng
