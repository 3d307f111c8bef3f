#pragma once
// Pointer events as the UI routes them. A press goes to the topmost raycast
// target under the pointer; the event then travels up from that object to
// the first component that handles it. Click fires on release over the same
// handler, unless the pointer moved far enough to start a drag first; a drag
// goes to the first drag handler above the pressed object.

#include <cstdint>

#include "engine/core/math.hpp"

namespace eng {

class SceneObject;

struct PointerEvent {
  int pointerId = -1;  // -1 the mouse (or primary pointer), otherwise a touch's finger id
  Vec2 position;       // screen pixels
  Vec2 delta;          // since the previous event of this pointer
  Vec2 pressPosition;
  SceneObject* target = nullptr;  // the raycast hit under the pointer now (may be none)
  SceneObject* pressed = nullptr; // the raycast hit at the press
  Vec2 scrollDelta;               // for scroll events
};

class PointerHandler {
 public:
  enum Events : std::uint8_t {
    kDown = 1, kUp = 2, kClick = 4, kBeginDrag = 8, kDrag = 16, kEndDrag = 32, kScroll = 64,
    kDragEvents = kBeginDrag | kDrag | kEndDrag,
  };
  virtual ~PointerHandler() = default;
  // The events this handler takes; the others pass on to the objects above.
  virtual std::uint8_t pointerEvents() const = 0;
  virtual void onPointerDown(const PointerEvent&) {}
  virtual void onPointerUp(const PointerEvent&) {}
  virtual void onPointerClick(const PointerEvent&) {}
  virtual void onBeginDrag(const PointerEvent&) {}
  virtual void onDrag(const PointerEvent&) {}
  virtual void onEndDrag(const PointerEvent&) {}
  virtual void onScroll(const PointerEvent&) {}
};

}  // namespace eng
