/*
 * Ties the track's eleven component classes to the strings under which templates name them; the
 * string is the key, so changing one here also means changing each template that uses it.
 */
#include "engine/core/template.hpp"
#include "game/race/cube.hpp"
#include "game/race/diamond.hpp"
#include "game/race/hips.hpp"
#include "game/race/huangguan.hpp"
#include "game/race/jinbi.hpp"
#include "game/race/key.hpp"
#include "game/race/level.hpp"
#include "game/race/speed_up_pad.hpp"
#include "game/race/spring.hpp"
#include "game/race/terminus.hpp"
#include "game/register_components.hpp"

namespace tilefall {

// Component types of this folder that templates may name.
void registerTrackComponents() {
  auto& r = eng::componentRegistry();
  r.add<Level>("Level");
  r.add<Cube>("Cube");
  r.add<Diamond>("Diamond");
  r.add<Key>("Key");
  r.add<Jinbi>("Jinbi");
  // Player::OpenRigidbodys also adds this type directly, with no name involved.
  r.add<Hips>("Hips");
  r.add<SpeedUp>("SpeedUp");
  r.add<Spring>("Spring");
  r.add<Terminus>("Terminus");
  r.add<TerminuBall>("TerminuBall");
  r.add<Huangguan>("Huangguan");
}

}  // namespace tilefall
