// The event bus: handler identity and order, the holding-back queue, and the
// log lines of unknown ids and null handlers.

#include <gmock/gmock.h>

#include "core_fixture.hpp"
#include "game/core/event_define.hpp"
#include "game/core/event_system2.hpp"

namespace coretest {
namespace {

using ::testing::ElementsAre;
using tilefall::EventCallback;
using tilefall::EventSystem2;

// Receivers whose handlers write "<name>:<message>" into one shared list.
struct Listener {
  std::string name;
  // Points at one list shared by the listeners, so the order across receivers can be checked. The
  // list must outlive them.
  std::vector<std::string>* heard;
  void On(const std::any& msg) {
    // An empty std::any is written as "null". Otherwise it must hold a std::string, because
    // any_cast throws on another type; that is why Bus::msg converts its literal first.
    heard->push_back(name + ":" + (msg.has_value() ? std::any_cast<std::string>(msg) : std::string("null")));
  }
  void Other(const std::any&) { heard->push_back(name + ":other"); }
  // Makes a new callback on each call. Cancelling with it still works because callbacks compare by
  // receiver and method.
  EventCallback handler() { return EventCallback::Of(this, &Listener::On); }
};

class Bus : public CoreTest {
 protected:
  std::vector<std::string> heard;
  Listener a{"A", &heard}, b{"B", &heard};
  static std::any msg(const char* s) { return std::string(s); }
};

TEST_F(Bus, TheFirstCallMakesTheBusOnAHiddenSurvivingObject) {
  // Asking for a living bus does not make one, while HasEvent on the next line does, even though
  // it answers false.
  EXPECT_EQ(EventSystem2::InstanceIfAlive(), nullptr);
  EXPECT_FALSE(EventSystem2::HasEvent(1));
  ASSERT_NE(EventSystem2::InstanceIfAlive(), nullptr);
  EXPECT_TRUE(EventSystem2::InstanceIfAlive()->sceneObject().hidden());
  EXPECT_TRUE(EventSystem2::InstanceIfAlive()->sceneObject().survivesSceneLoad());
}

TEST_F(Bus, AHandlerIsHeldOnceAndRegisteringAgainMovesItLast) {
  struct Case {
    const char* name;
    std::vector<Listener*> registrations;
    std::vector<std::string> heard;
  };
  const std::vector<Case> cases = {
      {"twice", {&a, &a}, {"A:m"}},
      {"A, B, A", {&a, &b, &a}, {"B:m", "A:m"}},
      {"A, B", {&a, &b}, {"A:m", "B:m"}},
  };
  // Each case gets its own id, 1 to 3, because the bus and the handlers of earlier cases live on
  // through the loop.
  int id = 1;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    heard.clear();
    // For A, B, A the third registration takes A out of the front and adds it at the back, so one
    // broadcast gives B, then A once.
    for (Listener* l : c.registrations) EventSystem2::Register(id, l->handler());
    EventSystem2::Broadcast(id, msg("m"));
    EXPECT_EQ(heard, c.heard);
    ++id;
  }
}

TEST_F(Bus, HandlersAreEqualByReceiverAndMethod) {
  EventSystem2::Register(5, a.handler());
  // Same receiver but another method, so this counts as a separate handler and survives the cancel
  // below.
  EventSystem2::Register(5, EventCallback::Of(&a, &Listener::Other));
  EventSystem2::Register(5, b.handler());
  EventSystem2::Cancel(5, EventCallback::Of(&a, &Listener::On));  // made anew, equal to the first
  EventSystem2::Broadcast(5, msg("m"));
  EXPECT_THAT(heard, ElementsAre("A:other", "B:m"));
  EXPECT_TRUE(EventCallback::Of(&a, &Listener::On) == a.handler());
  EXPECT_FALSE(EventCallback::Of(&a, &Listener::On) == b.handler());
  EXPECT_FALSE(EventCallback::Of(&a, &Listener::On) == EventCallback::Of(&a, &Listener::Other));
}

TEST_F(Bus, UnknownIdsAreLoggedEachTimeAndCancelledOnesStaySilent) {
  const int id = tilefall::EventDefine::AddDiamond;
  // 101 is the value of AddDiamond, written out in the text.
  const std::string line = "Can't find out event callback:101.";
  // An unknown broadcast must not create an entry, or the second one would find the id known and
  // log nothing.
  EventSystem2::Broadcast(id, {});
  EventSystem2::Broadcast(id, {});
  EXPECT_EQ(logged(line), 2);
  EXPECT_EQ(log.lines().back().level, eng::LogLevel::Info);
  // The HUD registers when shown and cancels when closed; gains after that log nothing.
  EventSystem2::Register(id, a.handler());
  EventSystem2::Broadcast(id, {});
  // The entry stays after its last handler goes. The id is therefore known from now on, which
  // keeps the next broadcast silent and HasEvent true.
  EventSystem2::Cancel(id, a.handler());
  log.clear();
  EventSystem2::Broadcast(id, {});
  EXPECT_TRUE(log.lines().empty());
  EXPECT_THAT(heard, ElementsAre("A:null"));
  EXPECT_TRUE(EventSystem2::HasEvent(id));
}

TEST_F(Bus, HeldBackMessagesWaitForTheRelease) {
  // Holding can be switched on before anyone registers, and that alone creates the entry.
  EventSystem2::SetCache(7, true);
  EXPECT_TRUE(EventSystem2::HasEvent(7));
  for (const char* m : {"1", "2", "3"}) EventSystem2::Broadcast(7, msg(m));
  EventSystem2::Register(7, a.handler());
  EXPECT_TRUE(heard.empty()) << "registering does not flush";
  // The release delivers the queue in the order it was filled; message 4 afterwards goes straight
  // through.
  EventSystem2::SetCache(7, false);
  EXPECT_THAT(heard, ElementsAre("A:1", "A:2", "A:3"));
  EventSystem2::Broadcast(7, msg("4"));
  EXPECT_THAT(heard, ElementsAre("A:1", "A:2", "A:3", "A:4"));
  // The three messages were sent while no handler existed, but a held id is a known one, so none
  // was logged.
  EXPECT_TRUE(log.lines().empty());
}

TEST_F(Bus, ReleasingWithNoHandlersDropsTheQueue) {
  EventSystem2::SetCache(7, true);
  EventSystem2::Broadcast(7, msg("1"));
  EventSystem2::Broadcast(7, msg("2"));
  // No handler is there at this moment, so both messages are lost. The later hold and release, now
  // with a handler, shows that nothing stayed in the queue.
  EventSystem2::SetCache(7, false);
  EventSystem2::Register(7, a.handler());
  EventSystem2::SetCache(7, true);
  EventSystem2::SetCache(7, false);
  EXPECT_TRUE(heard.empty());
}

TEST_F(Bus, ClearDropsHandlersButKeepsTheEntryAndItsHolding) {
  EventSystem2::Register(3, a.handler());
  EventSystem2::SetCache(3, true);
  // Removes the handler of a but not the holding, so the next message is queued although the list
  // is empty. It goes to b, which registers before the release.
  EventSystem2::Clear(3);
  EventSystem2::Clear(99);  // unknown: nothing
  // Clearing an unknown id must not create an entry as a side effect.
  EXPECT_FALSE(EventSystem2::HasEvent(99));
  EXPECT_TRUE(EventSystem2::HasEvent(3));
  EventSystem2::Broadcast(3, msg("held"));
  EventSystem2::Register(3, b.handler());
  EventSystem2::SetCache(3, false);
  EXPECT_THAT(heard, ElementsAre("B:held"));
}

TEST_F(Bus, NullHandlersAreRefusedAtErrorLevel) {
  // A default-built callback is the null one. It is refused before an entry is made, so
  // HasEvent(4) stays false.
  EventSystem2::Register(4, EventCallback());
  EventSystem2::Cancel(4, EventCallback());
  EXPECT_EQ(logged("Event callback 4 is null."), 2);
  EXPECT_EQ(log.lines().front().level, eng::LogLevel::Error);
  EXPECT_FALSE(EventSystem2::HasEvent(4));
  EventSystem2::Cancel(8, a.handler());  // unknown id: nothing, no log
  EXPECT_EQ(log.lines().size(), 2u);
  EXPECT_FALSE(EventSystem2::HasEvent(8));
}

TEST_F(Bus, GlobalListenersHearEverythingFirst) {
  std::vector<std::string> order;
  const int key = EventSystem2::AddGlobalListener([&](int id, const std::any&) { order.push_back("global " + std::to_string(id)); });
  EventSystem2::Register(2, EventCallback::Of(&order, 1, [&](const std::any&) { order.push_back("handler"); }));
  EventSystem2::Broadcast(2, {});
  EventSystem2::SetCache(2, true);
  EventSystem2::Broadcast(2, {});
  EventSystem2::Broadcast(404, {});
  // The listener captures the local order, so it must be gone before the test ends; the key from
  // AddGlobalListener is how it is named.
  EventSystem2::RemoveGlobalListener(key);
  EventSystem2::Broadcast(2, {});
  // The first broadcast reaches both. The second is held back from the handler but not from the
  // global listener, 404 is heard without having an entry, and the last comes after the removal
  // and is only queued.
  EXPECT_THAT(order, ElementsAre("global 2", "handler", "global 2", "global 404"));
}

TEST_F(Bus, HandlersChangingTheListDuringABroadcast) {
  // A cancels B and registers a newcomer: this broadcast still calls the list as it began.
  Listener c{"C", &heard};
  EventSystem2::Register(6, EventCallback::Of(&a, 1, [&](const std::any& m) {
    a.On(m);
    EventSystem2::Cancel(6, b.handler());
    EventSystem2::Register(6, c.handler());
  }));
  EventSystem2::Register(6, b.handler());
  EventSystem2::Broadcast(6, msg("1"));
  // Here A's cancel finds no B left, and registering C again only moves it, so C hears message 2
  // once.
  EventSystem2::Broadcast(6, msg("2"));
  EXPECT_THAT(heard, ElementsAre("A:1", "B:1", "A:2", "C:2"));
}

}  // namespace
}  // namespace coretest
