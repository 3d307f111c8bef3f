#pragma once
// The driver's head: from the runner's state it tries a handful of moves on
// the race model (run a lane, skate sideways off the edge toward a lower part
// of the track for so many frames, hold a turn and a climb setting in the air)
// and keeps the one that ends farthest along the track after a second or two,
// with credit for diamonds and flights while the level still asks for them and
// for the finish in the manner the level asks. It plans again every few
// frames from the real state, so the model's errors do not add up.

#include <array>
#include <cstdint>

#include "app/track_model.hpp"

namespace tilefall {

struct PlayGoals {
  bool diamonds = false;  // a diamond task is still open
  bool flights = false;   // a flight task is still open
  int manner = 0;         // 0: any, 1: arrive on the track, 2: arrive in the air
  bool shortcuts = true;  // skate across to later parts of the track
  bool boost = true;      // hold the boost button when there is energy
  bool centre = false;    // only the middle of the track: no lanes chosen for pickups or lines
  int place = 10;         // the worst place a rank task accepts (10: any)
  // When the AI runners still racing will reach the finish, in frames from
  // now (estimated from their progress and speed), and how many are in.
  std::array<float, 9> rivals{};
  int rivalCount = 0;
  int arrived = 0;
};

// A move: what to steer toward, frame by frame.
struct Move {
  enum Kind { Lane, Skate, Air } kind = Lane;
  float lane = 0;       // Lane: offset from the centre line of the tile under the runner
  eng::Vec3 dir;        // Skate: world direction across the track
  int frames = 0;       // Skate: frames left before running the lane again
  float turn = 0, up = 0;  // Air: turn rate and climb setting
  float airUp = 0;      // climb setting when a Lane or Skate move leaves the ground
  bool boost = false;   // put the finger on the boost button first
};

class Planner {
 public:
  explicit Planner(const RaceModel& model) : model_(model) {}

  // Picks the move for the coming frames. `current` is the move being run.
  Move plan(const RunnerState& s, const PlayGoals& goals, const Move& current);
  // The steering a move asks for in state s (turn/climb in the air, sideways speed on the ground).
  void control(const RunnerState& s, const Move& m, float& wantLeft, float& wantUp) const;
  // The pointer event for the next frame of move m: the boost press first, then the steering.
  RaceModel::FingerStep act(RunnerState& s, const Move& m) const;
  // Advances a move by one frame (a skate counts down).
  static void tick(Move& m);
  // Whether a skate from s could reach a later part of the track (cheap look across).
  bool skateWorthTrying(const RunnerState& s, eng::Vec3 dir) const;
  // Where move m takes the runner in `frames` frames, as the model sees it.
  RunnerState predict(RunnerState s, Move m, int frames) const;

 private:
  float score(const RunnerState& s, const PlayGoals& goals) const;
  // Runs move m from s for `frames` frames (and on until landing); returns the end state.
  RunnerState rollout(RunnerState s, Move m, int frames) const;

  const RaceModel& model_;

};

}  // namespace tilefall
