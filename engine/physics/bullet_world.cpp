/*
 * Assembles a Bullet world and decides which pairs of objects get tested. PairFilter settles in
 * the broadphase whether a pair exists at all; nearCallback() then settles whether an existing
 * pair goes on to the narrowphase. The World constructor installs both, together with the
 * sphere-box algorithms.
 */
#include "engine/physics/bullet_world.hpp"

namespace eng::bullet {

// The filter tests both directions, so a change to one mask needs its counterpart in the other. A
// body trigger pairs with static shapes, a static trigger only with bodies; an unknown group pairs
// with nothing.
int maskOf(int group) {
  switch (group) {
    case kStatic: return kBody | kBodyTrigger;
    case kBody: return kStatic | kBody | kStaticTrigger | kBodyTrigger;
    case kStaticTrigger: return kBody;
    case kBodyTrigger: return kStatic | kBody;
    default: return 0;
  }
}

bool PairFilter::needBroadphaseCollision(btBroadphaseProxy* a, btBroadphaseProxy* b) const {
  if (!(a->m_collisionFilterGroup & b->m_collisionFilterMask) || !(b->m_collisionFilterGroup & a->m_collisionFilterMask))
    return false;
  const auto* oa = static_cast<const btCollisionObject*>(a->m_clientObject);
  const auto* ob = static_cast<const btCollisionObject*>(b->m_clientObject);
  // Equal values other than 0 block the pair, negative ones included, so an unrestricted object
  // needs 0 here.
  const int ga = oa->getUserIndex2();
  return ga == 0 || ga != ob->getUserIndex2();
}

void nearCallback(btBroadphasePair& pair, btCollisionDispatcher& dispatcher, const btDispatcherInfo& info) {
  const auto* a = static_cast<const btCollisionObject*>(pair.m_pProxy0->m_clientObject);
  const auto* b = static_cast<const btCollisionObject*>(pair.m_pProxy1->m_clientObject);
  if (a->isStaticOrKinematicObject() && b->isStaticOrKinematicObject() && a->hasContactResponse() &&
      b->hasContactResponse()) {
    // A pair that was touching before one side froze would otherwise keep
    // its old contact points for ever; drop them with the algorithm.
    if (pair.m_algorithm && (a->isActive() || b->isActive())) {
      // The algorithm sits in memory owned by the dispatcher, hence the explicit destructor call
      // before handing it back. The null pointer lets the default callback create a new one later.
      pair.m_algorithm->~btCollisionAlgorithm();
      dispatcher.freeCollisionAlgorithm(pair.m_algorithm);
      pair.m_algorithm = nullptr;
    }
    return;
  }
  btCollisionDispatcher::defaultNearCallback(pair, dispatcher, info);
}

World::World(const WorldSettings& settings) : dispatcher(&config) {
  // The same algorithm serves both orders; this flag tells it that the box comes first.
  boxSphere.m_swapped = true;
  dispatcher.registerCollisionCreateFunc(SPHERE_SHAPE_PROXYTYPE, BOX_SHAPE_PROXYTYPE, &sphereBox);
  dispatcher.registerCollisionCreateFunc(BOX_SHAPE_PROXYTYPE, SPHERE_SHAPE_PROXYTYPE, &boxSphere);
  dynamics = std::make_unique<btDiscreteDynamicsWorld>(&dispatcher, &broadphase, &solver, &config);
  dynamics->setGravity(toBt(settings.gravity));
  dynamics->getSolverInfo().m_numIterations = settings.solverIterations;
  // Sleeping and static objects keep their bounds; whoever moves one updates it.
  dynamics->setForceUpdateAllAabbs(false);
  broadphase.getOverlappingPairCache()->setOverlapFilterCallback(&filter);
  dispatcher.setNearCallback(&nearCallback);
}

// The dynamics world points to the other members, so it has to go before them.
World::~World() { dynamics.reset(); }

}  // namespace eng::bullet
