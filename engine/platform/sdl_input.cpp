/*
 * Turns SDL events into the per-frame input the engine reads. handle() runs for each event and
 * only gathers state: the mouse, a list of fingers, keys, text and scroll. poll() then hands that
 * state to one frame and empties what must not be seen twice. Presses and releases are kept apart
 * across polls, so a click or tap that starts and ends between two polls still gives a begin and
 * an end. While a finger is in the list, the mouse is left out of the frame.
 */
#include "engine/platform/sdl_input.hpp"

#include <algorithm>

namespace eng::platform {

// Sizes below 1 are raised to 1, so a minimised window cannot cause a division by zero. A 1080
// pixel drawable in a 540 unit window gives a scale of 2.
void SdlInput::setScale(int drawableWidth, int drawableHeight, int windowWidth, int windowHeight) {
  drawableWidth_ = std::max(1, drawableWidth);
  drawableHeight_ = std::max(1, drawableHeight);
  scaleX_ = static_cast<float>(drawableWidth_) / static_cast<float>(std::max(1, windowWidth));
  scaleY_ = static_cast<float>(drawableHeight_) / static_cast<float>(std::max(1, windowHeight));
}

// Screen pixels have their origin at the bottom left; SDL's at the top left.
Vec2 SdlInput::toScreen(float x, float y) const {
  return {x * scaleX_, static_cast<float>(drawableHeight_) - y * scaleY_};
}

// Finger positions arrive as fractions of the window, so they scale by the drawable size directly;
// y is flipped, and 0.25 from the top becomes 0.75 of the height.
Vec2 SdlInput::fromNormalized(float x, float y) const {
  return {x * static_cast<float>(drawableWidth_), (1.0f - y) * static_cast<float>(drawableHeight_)};
}

bool SdlInput::handle(const SDL_Event& e) {
  switch (e.type) {
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
      // SDL also reports touches as mouse events; taking those too would count one tap twice.
      // Other buttons are swallowed without effect.
      if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT) return true;
      mouse_ = toScreen(static_cast<float>(e.button.x), static_cast<float>(e.button.y));
      if (e.type == SDL_MOUSEBUTTONDOWN) {
        mouseHeld_ = true;
        pressSeen_ = false;
        releasePending_ = false;
      } else if (!pressSeen_) {
        // No poll has seen this press yet, so the button stays held and poll() lets go after
        // reporting it.
        releasePending_ = true;
      } else {
        mouseHeld_ = false;
      }
      return true;
    case SDL_MOUSEMOTION:
      if (e.motion.which == SDL_TOUCH_MOUSEID) return true;
      mouse_ = toScreen(static_cast<float>(e.motion.x), static_cast<float>(e.motion.y));
      return true;
    case SDL_MOUSEWHEEL:
      scroll_ += Vec2{static_cast<float>(e.wheel.x), static_cast<float>(e.wheel.y)};
      return true;
    case SDL_FINGERDOWN: {
      Finger f{e.tfinger.fingerId, nextFingerId_++, fromNormalized(e.tfinger.x, e.tfinger.y), {}, TouchPhase::Began};
      f.previous = f.position;
      fingers_.push_back(f);
      return true;
    }
    case SDL_FINGERMOTION:
    case SDL_FINGERUP:
      for (Finger& f : fingers_) {
        if (f.id != e.tfinger.fingerId) continue;
        f.position = fromNormalized(e.tfinger.x, e.tfinger.y);
        if (e.type == SDL_FINGERUP) f.lifted = true;
      }
      return true;
    case SDL_KEYDOWN: {
      // Auto-repeat is dropped, so holding a key counts as one press.
      if (e.key.repeat) return true;
      const SDL_Keycode k = e.key.keysym.sym;
      Key key = Key::Count;
      if (k == SDLK_ESCAPE || k == SDLK_AC_BACK) key = Key::Escape;
      else if (k == SDLK_SPACE) key = Key::Space;
      else if (k == SDLK_RETURN || k == SDLK_KP_ENTER) key = Key::Enter;
      else if (k == SDLK_BACKSPACE) key = Key::Backspace;
      else if (k == SDLK_LEFT) key = Key::Left;
      else if (k == SDLK_RIGHT) key = Key::Right;
      else if (k == SDLK_UP) key = Key::Up;
      else if (k == SDLK_DOWN) key = Key::Down;
      else if (k == SDLK_F11) key = Key::F11;
      if (key != Key::Count) keys_.push_back(key);
      return true;
    }
    case SDL_TEXTINPUT:
      text_ += e.text.text;
      return true;
    default:
      return false;
  }
}

void SdlInput::poll(std::int64_t, InputFrame& frame) {
  frame.keysPressed.swap(keys_);
  keys_.clear();
  frame.typedText.swap(text_);
  text_.clear();
  frame.scrollDelta = scroll_;
  scroll_ = {};
  frame.touches.clear();

  // Real fingers win: the first one is the primary pointer.
  std::erase_if(fingers_, [](const Finger& f) { return f.done; });
  // Finger numbers restart at 0 only once no finger is left, so numbers in use are not handed out
  // again.
  if (fingers_.empty()) nextFingerId_ = 0;
  if (!fingers_.empty()) {
    for (Finger& f : fingers_) {
      Touch t;
      t.fingerId = f.fingerId;
      t.position = f.position;
      t.deltaPosition = f.position - f.previous;
      // A tap shorter than a frame still begins in one frame and ends in the next.
      if (!f.reported) t.phase = TouchPhase::Began;
      else if (f.lifted) t.phase = TouchPhase::Ended, f.done = true;
      else t.phase = t.deltaPosition.sqrLength() > 0 ? TouchPhase::Moved : TouchPhase::Stationary;
      f.reported = true;
      // The next delta then covers only movement since this poll.
      f.previous = f.position;
      frame.touches.push_back(t);
    }
    const Finger& first = fingers_.front();
    // The pointer lets go in the same frame that reports the first finger's end; the finger itself
    // is erased at the next poll.
    frame.pointerHeld = !first.done;
    frame.pointerPosition = first.position;
    mouseWasTouching_ = false;
    return;
  }

  frame.pointerHeld = mouseHeld_;
  frame.pointerPosition = mouse_;
  if (mouseHeld_ || mouseWasTouching_) {
    Touch t;
    t.fingerId = 0;
    t.position = mouse_;
    // The first frame of a press has no earlier position to compare with, so its delta is zero.
    t.deltaPosition = mouseWasTouching_ ? mouse_ - mousePrevious_ : Vec2{};
    if (!mouseWasTouching_) t.phase = TouchPhase::Began;
    else if (!mouseHeld_) t.phase = TouchPhase::Ended;
    else t.phase = t.deltaPosition.sqrLength() > 0 ? TouchPhase::Moved : TouchPhase::Stationary;
    frame.touches.push_back(t);
  }
  // Stored before the pending release below is applied: the next poll then sees a touch that was
  // down and a button that is up, and reports Ended.
  mouseWasTouching_ = mouseHeld_;
  mousePrevious_ = mouse_;
  pressSeen_ = true;
  if (releasePending_) {
    mouseHeld_ = false;
    releasePending_ = false;
  }
}

}  // namespace eng::platform
