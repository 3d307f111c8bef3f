#pragma once
// Input as the game reads it: touches, the primary pointer, key presses and
// typed text, refreshed once at the start of every frame from an input
// source. Positions are screen pixels with the origin at the bottom left.

#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/math.hpp"

namespace eng {

enum class TouchPhase { Began, Moved, Stationary, Ended, Canceled };

struct Touch {
  int fingerId = 0;
  TouchPhase phase = TouchPhase::Began;
  Vec2 position;
  Vec2 deltaPosition;
};

enum class Key { Escape, Space, Enter, Backspace, Left, Right, Up, Down, F11, Count };

// One frame of raw input, as a source reports it.
struct InputFrame {
  bool pointerHeld = false;  // primary button (or the first touch) is down
  Vec2 pointerPosition;
  std::vector<Touch> touches;
  std::vector<Key> keysPressed;
  std::string typedText;  // UTF-8
  Vec2 scrollDelta;
};

class InputSource {
 public:
  virtual ~InputSource() = default;
  // Fills `frame` with the state of the frame that is starting.
  virtual void poll(std::int64_t frameNumber, InputFrame& frame) = 0;
};

// Plays a script of input events; used by headless runs and tests.
// Events queued for the same frame apply in order; the pointer keeps its
// state between events, like a real mouse.
class ScriptedInput final : public InputSource {
 public:
  // Events take effect at the next poll (or at the given absolute frame).
  void press(Vec2 at);
  void move(Vec2 to);
  void release();
  void tap(Vec2 at);  // press this frame, release in the next
  void key(Key k);
  void type(std::string utf8);
  // Runs `f` at the next poll; lets a driver react to the game frame by frame.
  void at(std::int64_t frame, std::function<void(ScriptedInput&)> f);
  void poll(std::int64_t frameNumber, InputFrame& frame) override;
  bool idle() const { return queue_.empty() && scheduled_.empty(); }

 private:
  struct Event {
    enum Kind { Press, Move, Release, KeyPress, Text, Yield } kind;
    Vec2 position;
    Key key = Key::Escape;
    std::string text;
  };
  static Event make(Event::Kind kind, Vec2 at) {
    Event e{kind, at, Key::Escape, {}};
    return e;
  }
  std::deque<Event> queue_;
  std::vector<std::pair<std::int64_t, std::function<void(ScriptedInput&)>>> scheduled_;
  bool held_ = false;
  Vec2 position_;
};

class Input {
 public:
  void setSource(std::shared_ptr<InputSource> source) { source_ = std::move(source); }
  InputSource* source() const { return source_.get(); }
  // Called by the frame loop.
  void update(std::int64_t frameNumber);

  bool multiTouchEnabled = true;

  const std::vector<Touch>& touches() const { return touches_; }
  int touchCount() const { return static_cast<int>(touches_.size()); }
  // Primary pointer (mouse button 0 or the first touch).
  bool pointerDown() const { return pointer_ && !pointerBefore_; }
  bool pointerHeld() const { return pointer_; }
  bool pointerUp() const { return !pointer_ && pointerBefore_; }
  Vec2 pointerPosition() const { return pointerPosition_; }
  Vec2 pointerDelta() const { return pointerPosition_ - pointerPositionBefore_; }
  bool keyDown(Key k) const { return keys_[static_cast<int>(k)]; }
  const std::string& typedText() const { return typed_; }
  Vec2 scrollDelta() const { return scroll_; }

  // Whether the pointer (id -1) or a touch is over a UI element; the UI sets the hook.
  bool isPointerOverUi(int pointerId = -1) const { return overUi_ ? overUi_(pointerId) : false; }
  void setPointerOverUiHook(std::function<bool(int)> hook) { overUi_ = std::move(hook); }

 private:
  std::shared_ptr<InputSource> source_;
  InputFrame frame_;
  std::vector<Touch> touches_;
  bool pointer_ = false, pointerBefore_ = false;
  Vec2 pointerPosition_, pointerPositionBefore_;
  bool keys_[static_cast<int>(Key::Count)] = {};
  std::string typed_;
  Vec2 scroll_;
  std::function<bool(int)> overUi_;
};

}  // namespace eng
