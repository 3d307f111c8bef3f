#pragma once
// Input from SDL: the mouse as the primary pointer (doubling as touch 0, as
// a phone reports a finger, the same way the scripted source does), real
// touch events as touches (the first finger then drives the pointer), the
// keys the game reads and typed text. Window events (quit, resize, F11)
// are the window's business and are handed back to it.

#include <SDL.h>

#include <vector>

#include "engine/core/input.hpp"

namespace eng::platform {

class SdlInput final : public InputSource {
 public:
  // Pixel size of the drawable and of the window in SDL's units (they differ on high-DPI screens).
  void setScale(int drawableWidth, int drawableHeight, int windowWidth, int windowHeight);
  // One SDL event; returns true when the input took it.
  bool handle(const SDL_Event& e);
  void poll(std::int64_t frameNumber, InputFrame& frame) override;

 private:
  struct Finger {
    SDL_FingerID id;
    int fingerId;
    Vec2 position, previous;
    TouchPhase phase;
    bool reported = false;  // the press was seen by a frame
    bool lifted = false;    // the finger went up
    bool done = false;      // the end was reported
  };
  Vec2 toScreen(float windowX, float windowY) const;
  Vec2 fromNormalized(float x, float y) const;

  bool mouseHeld_ = false;
  bool pressSeen_ = true;       // the last press was reported by a frame
  bool releasePending_ = false; // a click shorter than a frame: release after the press is seen
  bool mouseWasTouching_ = false;
  Vec2 mouse_, mousePrevious_;
  std::vector<Finger> fingers_;
  std::vector<Key> keys_;
  std::string text_;
  Vec2 scroll_;
  int nextFingerId_ = 0;
  float scaleX_ = 1, scaleY_ = 1;
  int drawableWidth_ = 540, drawableHeight_ = 960;
};

}  // namespace eng::platform
