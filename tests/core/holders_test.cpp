// The singleton holders and the dictionary helpers.

#include <atomic>
#include <map>
#include <stdexcept>
#include <thread>

#include "core_fixture.hpp"
#include "engine/core/fields.hpp"
#include "engine/ui/rect_layout.hpp"
#include "game/core/dictionary_extension.hpp"
#include "game/core/lazy_singleton.hpp"
#include "game/core/mono_singleton.hpp"
#include "game/core/singleton2.hpp"

namespace coretest {
namespace {

using tilefall::MonoSingleton;

// Checks the holders that hand out one shared instance of a type, and the dictionary helpers.
// MonoSingleton is tried with TestService inside an engine: the instance comes from a scene or
// from the first read, survives scene loads and is replaced once its object is destroyed.
// ServiceReader asks for it while being created, to cover an early read. The lazy holders build on
// first read and can be deposed; their state lasts for the process, so those tests depose first
// and compare counters with a value taken beforehand. Singleton2 is checked only for keeping to
// one instance.
class TestService : public MonoSingleton<TestService> {
 public:
  // Filled by load, so a test can tell by its text which placed instance was chosen.
  std::string label;
  int creations = 0;
  void load(const eng::FieldReader& f) override { f.read("label", label); }

 protected:
  void onCreate() override {
    // Overriding replaces the base step, so it has to be called by hand for the holder to do its
    // part.
    MonoSingleton::onCreate();
    ++creations;
  }
};

// Reads the service from its own on-creation step.
class ServiceReader : public eng::Component {
 public:
  std::string seen;
  // Copied during creation, so it keeps what such an early read was given, whatever happens to the
  // service later.
  void onCreate() override { seen = TestService::Instance().label; }
};

class Holders : public CoreTest {
 protected:
  Holders() {
    // Scenes refer to components by name, so both types are registered before a test loads one.
    eng::componentRegistry().add<TestService>("TestService");
    eng::componentRegistry().add<ServiceReader>("ServiceReader");
  }
  int liveServices() const {
    std::vector<TestService*> all;
    engine.findComponents(all, true);
    int n = 0;
    // The search can still return a component that is waiting for destruction. It counts as 1 only
    // if neither it nor its object is marked.
    for (auto* s : all) n += s->isBeingDestroyed() || s->sceneObject().isBeingDestroyed() ? 0 : 1;
    return n;
  }
};

TEST_F(Holders, FirstReadMakesOneHiddenSurvivingObject) {
  EXPECT_EQ(TestService::InstanceIfAlive(), nullptr);
  TestService& s = TestService::Instance();
  EXPECT_EQ(engine.rootCount(), 1u);
  EXPECT_TRUE(s.sceneObject().hidden());
  EXPECT_TRUE(s.sceneObject().survivesSceneLoad());
  EXPECT_EQ(s.creations, 1);
  EXPECT_EQ(&TestService::Instance(), &s);
  EXPECT_EQ(engine.rootCount(), 1u);
  // It outlives scene loads and takes per-frame steps like any component.
  ASSERT_TRUE(engine.loadSceneNow("Empty"));
  engine.runFrame();
  EXPECT_EQ(&TestService::Instance(), &s);
}

TEST_F(Holders, TheFirstOfTwoPlacedInstancesWinsAndBothRootsSurvive) {
  ASSERT_TRUE(engine.loadSceneNow("TwoServices"));
  EXPECT_EQ(TestService::Instance().label, "first");
  eng::SceneObject* holder = engine.find("Holder");
  ASSERT_NE(holder, nullptr);
  EXPECT_TRUE(engine.find("First")->survivesSceneLoad());
  EXPECT_TRUE(holder->survivesSceneLoad()) << "the duplicate's root is marked before the check";
  // A destroyed object goes away during a frame, so the duplicate is looked for only after one has
  // run.
  engine.runFrame();
  EXPECT_EQ(holder->childCount(), 0u) << "the duplicate's own object goes, not its root";
  EXPECT_EQ(liveServices(), 1);
  ASSERT_TRUE(engine.loadSceneNow("Empty"));
  EXPECT_NE(engine.find("Holder"), nullptr);
  EXPECT_EQ(TestService::Instance().label, "first");
}

TEST_F(Holders, AReadBeforeAPlacedInstanceIsCreatedFindsThePlacedOne) {
  ASSERT_TRUE(engine.loadSceneNow("PlacedLater"));
  const auto* reader = engine.findComponent<ServiceReader>();
  ASSERT_NE(reader, nullptr);
  // A holder that made a new instance for this early read would give an empty label here and a
  // second live service below.
  EXPECT_EQ(reader->seen, "placed");
  engine.runFrame();
  EXPECT_EQ(liveServices(), 1);
  EXPECT_EQ(TestService::Instance().label, "placed");
}

TEST_F(Holders, AnInstanceWhoseObjectIsDestroyedIsReplacedOnTheNextRead) {
  TestService& first = TestService::Instance();
  // The plain reference dangles once the frame has run; the Ref becomes empty instead and can
  // still be checked.
  eng::Ref<TestService> ref = first;
  engine.destroy(first.sceneObject());
  // Destroying only marks the object until the next frame. The old instance still exists here, and
  // the read must already pass over it.
  EXPECT_NE(&TestService::Instance(), ref.get()) << "a doomed instance is never handed out";
  engine.runFrame();
  EXPECT_FALSE(ref);
  EXPECT_EQ(liveServices(), 1);
}

// ---------------------------------------------------------------- lazy holders

class Control : public tilefall::ControlsBase<Control> {
 public:
  // Counts constructions over the whole process, including those that throw.
  static inline int made = 0;
  static inline bool fail = false;
  int serial;

 private:
  // The constructor is private, so the base needs friendship to build the instance.
  friend class tilefall::ControlsBase<Control>;
  Control() : serial(++made) {
    if (fail) throw std::runtime_error("no");
  }
};

class Manager : public tilefall::Util::Singleton<Manager> {
 public:
  static inline int inits = 0;
  // Starts as true so that false proves Init ran and found nothing stored.
  static inline bool storedDuringInit = true;
  bool initialised() const { return m_IsInit; }

 protected:
  void Init() override {
    ++inits;
    // Looks at the stored pointer directly; Instance() would ask for an object that is still being
    // built.
    storedDuringInit = _instance() != nullptr;
  }

 private:
  friend class tilefall::Util::Singleton<Manager>;
  Manager() = default;
};

TEST(LazyHolders, DeposeMakesTheNextReadBuildAFreshInstance) {
  Control& a = Control::Instance();
  EXPECT_EQ(&Control::Instance(), &a);
  const int serial = a.serial;
  // The test goes on using a after this, so Depose must only make the holder forget the old
  // object, not destroy it. With both alive, comparing their addresses also means something.
  Control::Depose();
  Control& b = Control::Instance();
  EXPECT_NE(&a, &b);
  EXPECT_EQ(b.serial, serial + 1);
  EXPECT_EQ(a.serial, serial) << "whoever still holds the old instance may use it";

  Manager::Depose();
  const int before = Manager::inits;
  Manager& m = Manager::Instance();
  Manager::Instance();
  EXPECT_EQ(Manager::inits, before + 1);
  EXPECT_FALSE(Manager::storedDuringInit) << "Init runs before the instance is stored";
  EXPECT_FALSE(m.initialised()) << "the holder leaves m_IsInit to its subclasses";
  Manager::Depose();
  EXPECT_NE(&Manager::Instance(), &m);
  EXPECT_EQ(Manager::inits, before + 2);
}

TEST(LazyHolders, AFailingConstructorStoresNothingAndReleasesTheLock) {
  Control::Depose();
  Control::fail = true;
  EXPECT_THROW(Control::Instance(), std::runtime_error);
  // Read after the first failure, which has already counted itself: the initialiser of serial
  // raises made before the body throws. One more failed attempt gives made + 1.
  const int made = Control::made;
  EXPECT_THROW(Control::Instance(), std::runtime_error);
  EXPECT_EQ(Control::made, made + 1) << "tried again: nothing was stored";
  // The flag is static, so leaving it on would make later reads throw, in other tests too.
  Control::fail = false;
  Control* fromThread = nullptr;
  // Another thread is needed because a recursive lock left held would still let this one through.
  std::thread other([&] { fromThread = &Control::Instance(); });  // would hang on a lock left held
  other.join();
  EXPECT_EQ(fromThread, &Control::Instance());
}

TEST(LazyHolders, ConcurrentFirstReadsMakeOneInstance) {
  Control::Depose();
  const int before = Control::made;
  // Holds the threads back until all eight are started, so that their first reads fall close
  // together.
  std::atomic<bool> go{false};
  std::vector<std::thread> threads;
  // Sized up front so that each thread writes to its own element and the vector does not
  // reallocate meanwhile.
  std::vector<Control*> seen(8);
  for (int i = 0; i < 8; ++i)
    threads.emplace_back([&, i] {
      while (!go) std::this_thread::yield();
      seen[i] = &Control::Instance();
    });
  go = true;
  for (auto& t : threads) t.join();
  EXPECT_EQ(Control::made, before + 1);
  for (Control* c : seen) EXPECT_EQ(c, seen[0]);
}

class Table : public tilefall::Singleton2<Table> {
 public:
  static inline int made = 0;

 private:
  friend class tilefall::Singleton2<Table>;
  Table() { ++made; }
};

TEST(EagerHolder, OneInstanceForTheProcess) {
  Table& t = Table::Instance();
  EXPECT_EQ(&Table::Instance(), &t);
  // A fixed 1 will do here, as only the holder can reach the private constructor.
  EXPECT_EQ(Table::made, 1);
}

// ---------------------------------------------------------------- DictionaryExtension

struct Row {
  int id;
};

TEST(DictionaryExtension, TryGetNeverAddsAndGivesTheDefaultWhenAbsent) {
  Row r{7};
  std::map<int, Row*> rows{{7, &r}};
  EXPECT_EQ(tilefall::DictionaryExtension::TryGet(rows, 7), &r);
  EXPECT_EQ(tilefall::DictionaryExtension::TryGet(rows, 8), nullptr);
  // A lookup with operator[] would have inserted key 8 and made this 2. The default is the empty
  // value of the mapped type: nullptr here, 0 for the int map below.
  EXPECT_EQ(rows.size(), 1u);
  std::map<std::string, int> counts{{"a", 3}};
  EXPECT_EQ(tilefall::DictionaryExtension::TryGet(counts, std::string("b")), 0);
  EXPECT_EQ(counts.size(), 1u);
}

TEST(DictionaryExtension, GetValueListIsANewListInEnumerationOrder) {
  std::map<int, std::string> empty;
  EXPECT_TRUE(tilefall::DictionaryExtension::GetValueList(empty).empty());
  std::map<int, std::string> m{{3, "c"}, {1, "a"}, {2, "b"}};
  auto list = tilefall::DictionaryExtension::GetValueList(m);
  // std::map walks its keys in ascending order, so entries given as 3, 1, 2 come out as a, b, c.
  EXPECT_EQ(list, (std::vector<std::string>{"a", "b", "c"}));
  // The list is changed and grown to show that it shares nothing with the map.
  list.push_back("d");
  list[0] = "z";
  EXPECT_EQ(m.size(), 3u);
  EXPECT_EQ(m[1], "a");
}

TEST_F(Holders, GetRectTransformFindsTheLayoutOfTheSameObject) {
  eng::SceneObject& plain = engine.createObject("plain");
  eng::SceneObject& ui = engine.createObject("ui");
  eng::RectLayout& layout = ui.addComponent<eng::RectLayout>();
  engine.createObject("child", &plain).addComponent<eng::RectLayout>();
  EXPECT_EQ(tilefall::DictionaryExtension::GetRectTransform(ui), &layout);
  EXPECT_EQ(tilefall::DictionaryExtension::GetRectTransform(plain), nullptr) << "a child's layout is not its own";
}

}  // namespace
}  // namespace coretest
