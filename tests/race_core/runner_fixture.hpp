#pragma once
// A bare runner built in code: a root with the runner component and a hips
// bone without a body, so the input, AI and boost rules can be driven frame
// by frame without a track. `isMove` is cleared so the ground probe and the
// velocity step stay out of the way unless a test wants them.

#include "engine/core/engine.hpp"
#include "game/race/follow_tranget.hpp"
#include "game/race/player.hpp"
#include "race_fixture.hpp"

namespace racetest {

class RunnerTest : public RaceTest {
 protected:
  // A runner with base speed `speed`; with `withRig` a camera rig hangs under
  // it, which is what marks the human runner for the boosts.
  tilefall::Player& makeRunner(const std::string& name, float speed, bool isAI, bool withRig = false) {
    eng::SceneObject& root = engine->createObject(name);
    eng::SceneObject& hips = engine->createObject("Hips", &root);
    if (withRig) engine->createObject("Rig", &root).addComponent<tilefall::FollowTranget>();
    auto& p = root.addComponent<tilefall::Player>();
    p.hips.reset(&hips);
    p.SetSpeed(speed);
    p.SetAI(isAI);
    p.isMove = false;
    return p;
  }
};

}  // namespace racetest
