#pragma once
// What the driver knows of a track and of its own runner, as a skilled player
// knows it from looking: where every tile, pad, spring, diamond and the finish
// balls are, and how a runner moves (the movement rules, gravity, landing on
// tile tops). A point model of the human runner lets the driver try a few
// moves ahead of time and pick the one that gets farthest: skating sideways
// off one switchback leg onto the next, flying across to a lower part of the
// track, steering over pads and diamonds.
//
// The model reads the scene once per race (RaceModel::build) and the runner's
// state once per decision; simulating never touches the game.

#include <cstdint>
#include <vector>

#include "engine/core/math.hpp"
#include "engine/core/ref.hpp"

namespace tilefall {

class Diamond;
class Level;
class Player;
class SpeedUp;
class Spring;

// An oriented box, described by the centre of its top face and its axes.
struct ModelBox {
  eng::Vec3 c, f, r, u;
  float hw = 0, hl = 0, depth = 1;  // half width (along r), half length (along f), thickness
  int tile = -1;                    // tile id, -1 for boxes that are not tiles
  bool ground = false;              // found by the ground probe (layer "Cube")
  bool turn = false;                // a tile of a bend: its neighbours point elsewhere
  // Height of the top face straight above or below (x, z); false outside the face.
  bool topAt(float x, float z, float& y, float margin = 0) const;
};

struct ModelTrigger {
  eng::Vec3 c, f, r;
  float hw = 0, hl = 0, hh = 0;  // half sizes of the trigger box
  bool armed = true;
};

// The pointer as the driver holds it: shared by the model and the real
// driver, so a move the model tried is the move the driver makes.
struct Finger {
  bool held = false;
  bool onBoost = false;    // the press began on the boost button
  eng::Vec2 at;            // pointer position, screen pixels
  int regrip = 0;          // frames until the finger is put down again
};

struct RunnerState {
  eng::Vec3 pos, vel;
  eng::Vec3 look;
  bool air = false, flight = false;
  float exitTime = 0;
  int id = 0, target = -1;
  float speed = 10, baseSpeed = 10;
  bool timed = false, button = false;
  float boostTime = 0, boostSum = 0, factor = 1.5f;
  float jump = 0;  // seconds left of a spring jump
  float left = 0, up = 0;
  float energy = 0, cooldown = 0;
  Finger finger;
  // Bookkeeping of a simulated run.
  std::uint64_t diamonds = 0;  // taken in this run, by model index
  std::uint32_t padsFired = 0, springsFired = 0;
  int flights = 0;
  int unsupported = 0;  // frames on the ground rules with no tile under the hips
  bool finished = false, finishedAir = false, dead = false, blocked = false;
  int frames = 0;
};

// The human runner's state as the model needs it, read from the game: the
// runner, the boost energy and the boost button's cooldown. `jumpLeft` is what
// remains of a spring jump (the runner only shows that one is under way).
RunnerState readRunner(const Player& p, float jumpLeft, const Finger& finger);

class RaceModel {
 public:
  static constexpr float kDt = 1.0f / 60.0f;
  static constexpr float kHips = 0.95f;  // hips above the soles
  static constexpr float kProbe = 5.0f;

  // Reads the level's boxes, tiles, pads, springs, diamonds and finish balls.
  void build(const Level& level);
  // Refreshes what changes during a race: armed pads and springs, diamonds still lying.
  void refresh();

  // The highest top face at most `length` below p that the ground probe finds.
  const ModelBox* probe(eng::Vec3 p, float length) const;
  const ModelBox* tile(int id) const;
  // Progress along the track in world units of a runner that last stood on
  // tile `id` and is at `pos`: the distance along the main path (fork tiles
  // count as the main tile beside them).
  float progress(int id, eng::Vec3 pos) const;
  float progressOf(int id) const { return id >= 0 && id < static_cast<int>(arc_.size()) ? arc_[id] : 0; }
  float totalLength() const { return total_; }
  // The ragdoll's hips ride a little higher or lower than the model's standing
  // height; a runner standing on a tile is put at that height before planning.
  void settle(RunnerState& s) const;
  // An armed spring within `dist` of p.
  bool springNear(eng::Vec3 p, float dist) const;
  // Whether the body at p stands inside a box (pressed into its side).
  bool inside(eng::Vec3 p) const { return blockedAt(p); }

  // Finger rules shared by the model and the driver: given the steering
  // wanted for the next frame, the pointer event that gives it (the finger is
  // lifted and put down again when the screen runs out).
  struct FingerStep {
    enum Kind { None, Press, Move, Release } kind = None;
    eng::Vec2 to;
    bool boost = false;  // a press on the boost button
  };
  FingerStep decide(RunnerState& s, float wantLeft, float wantUp) const;
  // What the event does to the finger itself.
  static void apply(Finger& g, const FingerStep& e);
  // A press on the boost button for the next frame.
  FingerStep pressBoost(RunnerState& s) const;
  // One frame of the human runner under the game's rules: ground probe,
  // the pointer event, velocity, boost timer, then gravity, landing, triggers.
  void step(RunnerState& s, FingerStep input) const;
  // The target tile the runner steers by after standing on `id` at `speed`.
  int targetFor(int id, float speed) const;

  // Where the finger may go down (no UI there) and where the boost button is.
  void setScreen(float w, float h, float pressX0, float pressX1, float pressY, eng::Vec2 boostAt) {
    screenW_ = w;
    screenH_ = h;
    pressX0_ = pressX0;
    pressX1_ = pressX1;
    pressY_ = pressY;
    boostAt_ = boostAt;
  }

 private:
  void gridAdd(int index);
  template <class F>
  void forNear(float x, float z, F&& f) const;
  bool blockedAt(eng::Vec3 p) const;
  float supportAt(eng::Vec3 p, float feetBefore, bool& found) const;

  std::vector<ModelBox> boxes_;
  std::vector<int> tileBox_;  // tile id -> box index
  std::vector<float> arc_;    // tile id -> progress of its centre
  float total_ = 0;
  int mainCount_ = 0;
  float finishY_ = 0;
  // Finish balls: a box in the finish line's frame, widened by a body's reach.
  ModelTrigger sheet_;
  bool hasSheet_ = false;
  std::vector<ModelTrigger> pads_, springs_;
  std::vector<eng::Vec3> diamonds_;
  std::vector<bool> diamondAlive_;
  // The scene's pads, springs and diamonds, read again by refresh.
  std::vector<eng::Ref<SpeedUp>> padRefs_;
  std::vector<eng::Ref<Spring>> springRefs_;
  std::vector<eng::Ref<Diamond>> diamondRefs_;
  // Spatial hash over x, z.
  static constexpr float kCell = 6.0f;
  int gx0_ = 0, gz0_ = 0, gw_ = 0, gh_ = 0;
  std::vector<std::vector<int>> grid_;
  float screenW_ = 540, screenH_ = 960;
  float pressX0_ = 40, pressX1_ = 500, pressY_ = 400;
  eng::Vec2 boostAt_{470, 850};
};

}  // namespace tilefall
