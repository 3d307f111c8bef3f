// The seeded generator: the range rules the game's tables depend on, and
// replay of a seed.

#include <gtest/gtest.h>

#include <limits>
#include <map>
#include <vector>

#include "engine/core/engine.hpp"
#include "engine/core/random.hpp"

namespace {

TEST(RandomRanges, IntegersIncludeTheLowEndAndExcludeTheHighEnd) {
  struct Case {
    int lo, hi;
  };
  // Level templates 1..29, a count 2..6, offsets -100..99, a coin flip, a negative range.
  for (const Case c : {Case{1, 30}, Case{2, 7}, Case{-100, 100}, Case{0, 2}, Case{-5, -4}}) {
    SCOPED_TRACE(testing::Message() << c.lo << ".." << c.hi);
    eng::Random r(7);
    std::map<int, int> seen;
    const int span = c.hi - c.lo;
    const int draws = span * 2000;
    for (int i = 0; i < draws; ++i) {
      const int v = r.range(c.lo, c.hi);
      ASSERT_GE(v, c.lo);
      ASSERT_LT(v, c.hi);
      ++seen[v];
    }
    EXPECT_EQ(static_cast<int>(seen.size()), span) << "every value is reachable";
    for (const auto& [v, n] : seen) EXPECT_NEAR(n, 2000, 300) << "value " << v;
  }
  eng::Random r(1);
  const int wide = r.range(std::numeric_limits<int>::min(), std::numeric_limits<int>::max());
  EXPECT_LT(wide, std::numeric_limits<int>::max());
}

TEST(RandomRanges, AnEmptyIntegerRangeGivesItsLowEnd) {
  eng::Random r(3);
  EXPECT_EQ(r.range(5, 5), 5);
  EXPECT_EQ(r.range(5, 2), 5);
}

TEST(RandomRanges, FloatsIncludeBothEnds) {
  struct Case {
    float lo, hi;
  };
  for (const Case c : {Case{0, 1}, Case{-100, 99}, Case{0.5f, 0.75f}, Case{-1, -1}}) {
    SCOPED_TRACE(testing::Message() << c.lo << ".." << c.hi);
    eng::Random r(11);
    for (int i = 0; i < 100000; ++i) {
      const float v = r.range(c.lo, c.hi);
      ASSERT_GE(v, c.lo);
      ASSERT_LE(v, c.hi);
    }
  }
  // Both ends of value() are reachable: 1 in 2^24 draws each.
  eng::Random r(5);
  long zeroAt = -1, oneAt = -1;
  for (long i = 0; i < (1L << 28) && (zeroAt < 0 || oneAt < 0); ++i) {
    const float v = r.value();
    if (v == 0.0f && zeroAt < 0) zeroAt = i;
    if (v == 1.0f && oneAt < 0) oneAt = i;
  }
  ASSERT_GE(zeroAt, 0);
  ASSERT_GE(oneAt, 0);
  // Replaying up to those draws, a range lands exactly on its ends, also where
  // lo + (hi - lo) rounds past hi in float arithmetic.
  const float lo = -48.1201363f, hi = 26.6852036f;
  for (const auto& [at, end] : {std::pair{zeroAt, lo}, std::pair{oneAt, hi}}) {
    eng::Random replay(5);
    for (long i = 0; i < at; ++i) replay.value();
    EXPECT_EQ(replay.range(lo, hi), end);
  }
}

TEST(RandomReplay, ASeedReplaysTheSameSequence) {
  auto draw = [](std::uint64_t seed) {
    eng::Random r(seed);
    std::vector<std::uint32_t> v;
    for (int i = 0; i < 1000; ++i) v.push_back(r.next());
    return v;
  };
  EXPECT_EQ(draw(42), draw(42));
  EXPECT_NE(draw(42), draw(43));
  eng::Random r(42);
  const auto first = draw(42);
  r.next();
  r.setSeed(42);
  EXPECT_EQ(r.next(), first[0]) << "setSeed restarts the sequence";
}

TEST(RandomReplay, TheEngineGeneratorFollowsTheConfiguredSeed) {
  std::vector<int> runs[2];
  for (auto& run : runs) {
    eng::EngineConfig config;
    config.seed = 9;
    eng::Engine e(config);
    for (int i = 0; i < 100; ++i) run.push_back(e.random().range(1, 30));
  }
  EXPECT_EQ(runs[0], runs[1]);
  eng::Random r(9);
  EXPECT_EQ(runs[0][0], r.range(1, 30));
}

}  // namespace
