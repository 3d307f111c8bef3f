/*
 * Plays queued pointer, key and text events into frames, and turns each frame into the state the
 * game queries. Once per frame `Input::update` saves the previous pointer, has the source fill the
 * one `InputFrame` it keeps, then copies the result out. That frame must persist between polls,
 * since the scripted source reads the last touch from it to choose the next phase.
 */
#include "engine/core/input.hpp"

#include <algorithm>

namespace eng {

void ScriptedInput::press(Vec2 at) { queue_.push_back(make(Event::Press, at)); }
void ScriptedInput::move(Vec2 to) { queue_.push_back(make(Event::Move, to)); }
void ScriptedInput::release() { queue_.push_back(make(Event::Release, {})); }
// The yield ends the first poll after the press, so the release lands in the next one and the game
// sees the pointer held for a frame.
void ScriptedInput::tap(Vec2 at) {
  queue_.push_back(make(Event::Press, at));
  queue_.push_back(make(Event::Yield, {}));
  queue_.push_back(make(Event::Release, {}));
}
void ScriptedInput::key(Key k) {
  Event e = make(Event::KeyPress, {});
  e.key = k;
  queue_.push_back(std::move(e));
}
void ScriptedInput::type(std::string utf8) {
  Event e = make(Event::Text, {});
  e.text = std::move(utf8);
  queue_.push_back(std::move(e));
}
void ScriptedInput::at(std::int64_t frame, std::function<void(ScriptedInput&)> f) {
  scheduled_.emplace_back(frame, std::move(f));
}

void ScriptedInput::poll(std::int64_t frameNumber, InputFrame& frame) {
  for (std::size_t i = 0; i < scheduled_.size();) {
    if (scheduled_[i].first <= frameNumber) {
      // Taken out and erased before the call, because the callback may itself call `at` and
      // reallocate the list. The index stays, as the next entry has moved into its place. Events
      // the callback queues can still apply in this same poll.
      auto f = std::move(scheduled_[i].second);
      scheduled_.erase(scheduled_.begin() + static_cast<std::ptrdiff_t>(i));
      f(*this);
    } else {
      ++i;
    }
  }
  frame.keysPressed.clear();
  frame.typedText.clear();
  frame.scrollDelta = {};
  // Apply events up to a yield, or until a press follows a release (a frame
  // cannot show both edges of the button).
  bool sawEdge = false;
  while (!queue_.empty()) {
    Event& e = queue_.front();
    if (e.kind == Event::Yield) {
      queue_.pop_front();
      break;
    }
    const bool edge = e.kind == Event::Press || e.kind == Event::Release;
    // The second edge stays queued for the next poll. Two taps in a row thus take four frames:
    // press, release, press, release.
    if (edge && sawEdge) break;
    switch (e.kind) {
      case Event::Press: held_ = true; position_ = e.position; break;
      case Event::Move: position_ = e.position; break;
      case Event::Release: held_ = false; break;
      case Event::KeyPress: frame.keysPressed.push_back(e.key); break;
      case Event::Text: frame.typedText += e.text; break;
      case Event::Yield: break;
    }
    sawEdge = sawEdge || edge;
    queue_.pop_front();
  }
  frame.pointerHeld = held_;
  frame.pointerPosition = position_;
  // The held pointer doubles as touch 0, as a phone reports a finger.
  const bool wasTouching = !frame.touches.empty() && frame.touches[0].phase != TouchPhase::Ended &&
                           frame.touches[0].phase != TouchPhase::Canceled;
  // Must be read before the touches are cleared, or the movement since the last frame is lost.
  const Vec2 previous = frame.touches.empty() ? position_ : frame.touches[0].position;
  frame.touches.clear();
  // A release still reports one last touch, as Ended; the poll after that finds it ended and
  // reports none.
  if (held_ || wasTouching) {
    Touch t;
    t.fingerId = 0;
    t.position = position_;
    t.deltaPosition = wasTouching ? position_ - previous : Vec2{};
    if (!wasTouching) t.phase = TouchPhase::Began;
    else if (!held_) t.phase = TouchPhase::Ended;
    else t.phase = t.deltaPosition.sqrLength() > 0 ? TouchPhase::Moved : TouchPhase::Stationary;
    frame.touches.push_back(t);
  }
}

void Input::update(std::int64_t frameNumber) {
  pointerBefore_ = pointer_;
  pointerPositionBefore_ = pointerPosition_;
  if (source_) source_->poll(frameNumber, frame_);
  pointer_ = frame_.pointerHeld;
  pointerPosition_ = frame_.pointerPosition;
  // A new press starts with no movement: lifting at (100, 100) and pressing at (400, 300) would
  // otherwise give a delta of (300, 200).
  if (!pointerBefore_ && pointer_) pointerPositionBefore_ = pointerPosition_;
  touches_ = frame_.touches;
  // Trims only the copy; the source's own frame keeps its touches.
  if (!multiTouchEnabled && touches_.size() > 1) touches_.resize(1);
  std::fill(std::begin(keys_), std::end(keys_), false);
  for (Key k : frame_.keysPressed) keys_[static_cast<int>(k)] = true;
  typed_ = frame_.typedText;
  scroll_ = frame_.scrollDelta;
}

}  // namespace eng
