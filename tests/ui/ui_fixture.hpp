#pragma once
// A headless engine with one canvas at one canvas unit per pixel (540 x 960,
// centre at 270, 480), and helpers to hang elements under it.

#include <gtest/gtest.h>

#include "engine/core/engine.hpp"
#include "engine/ui/canvas.hpp"
#include "engine/ui/image.hpp"
#include "engine/ui/rect_layout.hpp"
#include "engine/ui/ui_driver.hpp"
#include "engine/ui/ui_system.hpp"

namespace uitest {

class UiFixture : public ::testing::Test {
 protected:
  UiFixture() : canvasObject(engine.createObject("Canvas")), canvas(canvasObject.addComponent<eng::Canvas>()) {
    canvas.scaleMode = eng::Canvas::ScaleMode::ConstantPixelSize;
    canvas.refresh();
  }

  // An element centred on its anchor point (the parent's centre unless given).
  eng::SceneObject& element(const std::string& name, eng::SceneObject* parent, eng::Vec2 size, eng::Vec2 pos = {},
                            eng::Vec2 anchor = {0.5f, 0.5f}) {
    eng::SceneObject& o = engine.createObject(name, parent ? parent : &canvasObject);
    auto& l = o.addComponent<eng::RectLayout>();
    l.setAnchors(anchor, anchor);
    l.setSizeDelta(size);
    l.setAnchoredPosition(pos);
    return o;
  }
  eng::Image& image(const std::string& name, eng::SceneObject* parent, eng::Vec2 size, eng::Vec2 pos = {}) {
    return element(name, parent, size, pos).addComponent<eng::Image>();
  }
  eng::UiSystem& ui() { return eng::UiSystem::of(engine); }
  // Screen point of a canvas position given from the canvas centre.
  static eng::Vec2 at(float x, float y) { return {270 + x, 480 + y}; }

  eng::Engine engine;
  eng::SceneObject& canvasObject;
  eng::Canvas& canvas;
};

}  // namespace uitest
