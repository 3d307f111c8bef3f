// The archive is saved on every pickup and every typed character, so a save
// must stay far below a frame. Each benchmark times every operation on its
// own and reports the median and the 99th percentile in microseconds.
// BM_ArchiveSaveOnTheFrame is what a save costs the frame (serialise, hand to
// the writer thread; goal: p99 at most 50 us); BM_ArchiveSave is the whole
// write the writer thread then does.
//
//   build/bench/tilefall_bench --benchmark_filter=Archive

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <vector>

#include "engine/core/app_paths.hpp"
#include "engine/core/file_io.hpp"
#include "game/data/player_archive.hpp"
#include "game/data/static_data.hpp"

namespace tilefall {
namespace {

// A record from well into the game: a long name, every skin paid for in part,
// task progress under way.
PlayerInfo MidGameRecord() {
  PlayerInfo p = *StaticData::CreatePlayerInfo();
  p.Name = "跑酷达人 \"Tile\" 🏃";
  p.Gold = 412;
  p.Diamond = 2375;
  p.Crown = 9;
  p.Level = 17;
  p.Unlock = 45;
  p.SelectRoleID = 302;
  p.Key = 2;
  p.First = false;
  p.TaskInfo = std::make_shared<TaskInfo>();
  p.TaskInfo->FlightNumber = 2;
  p.TaskInfo->Ranking = 3;
  p.TaskInfo->DiamondNumber = 7;
  for (int id : {202, 203, 204, 205, 206, 301, 302, 303, 304, 305, 401, 402, 403, 404})
    p.RolePriceInfoList.push_back({id, id % 7 * 10});
  return p;
}

class Percentiles {
 public:
  explicit Percentiles(std::size_t expected) { samples_.reserve(expected); }
  template <class F>
  void Time(F&& f) {
    const auto a = std::chrono::steady_clock::now();
    f();
    const auto b = std::chrono::steady_clock::now();
    samples_.push_back(std::chrono::duration<double, std::micro>(b - a).count());
  }
  void Report(benchmark::State& state) {
    if (samples_.empty()) return;
    std::sort(samples_.begin(), samples_.end());
    auto at = [&](double q) { return samples_[static_cast<std::size_t>(q * static_cast<double>(samples_.size() - 1))]; };
    state.counters["p50_us"] = at(0.50);
    state.counters["p99_us"] = at(0.99);
    state.counters["max_us"] = samples_.back();
  }

 private:
  std::vector<double> samples_;
};

void BM_ArchiveSerialise(benchmark::State& state) {
  const PlayerInfo p = MidGameRecord();
  std::string out;
  out.reserve(1024);
  Percentiles t(1 << 20);
  for (auto _ : state) {
    t.Time([&] {
      out.clear();
      WriteArchive(p, out);
    });
    benchmark::DoNotOptimize(out.data());
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * out.size()));
  t.Report(state);
}
BENCHMARK(BM_ArchiveSerialise);

void BM_ArchiveParse(benchmark::State& state) {
  std::string text;
  WriteArchive(MidGameRecord(), text);
  Percentiles t(1 << 20);
  for (auto _ : state) {
    t.Time([&] {
      ArchiveText r = ParseArchive(text, TextEncoding::Utf8);
      benchmark::DoNotOptimize(r.record.get());
    });
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
  t.Report(state);
}
BENCHMARK(BM_ArchiveParse);

// Serialise and replace the file safely (temporary file, flush to the device,
// rename, folder sync), in a folder on the same file system as the data folder.
void BM_ArchiveSave(benchmark::State& state) {
  std::string pattern = (std::filesystem::temp_directory_path() / "tilefall-bench-XXXXXX").string();
  if (!::mkdtemp(pattern.data())) {
    state.SkipWithError("cannot make a temporary folder");
    return;
  }
  const std::string path = pattern + "/persistentInfo.json";
  const PlayerInfo p = MidGameRecord();
  StaticData& data = StaticData::Instance();
  Percentiles t(1 << 16);
  for (auto _ : state) {
    bool ok = false;
    t.Time([&] { ok = data.SavePlayerInfo(path, p); });
    if (!ok) {
      state.SkipWithError("save failed");
      break;
    }
  }
  t.Report(state);
  std::error_code ec;
  std::filesystem::remove_all(pattern, ec);
}
BENCHMARK(BM_ArchiveSave)->Iterations(2000)->Unit(benchmark::kMicrosecond);

// The main thread's share of a save while the writer thread writes: saves
// come as fast as the loop can make them, so most find a write running.
void BM_ArchiveSaveOnTheFrame(benchmark::State& state) {
  std::string pattern = (std::filesystem::temp_directory_path() / "tilefall-bench-XXXXXX").string();
  if (!::mkdtemp(pattern.data())) {
    state.SkipWithError("cannot make a temporary folder");
    return;
  }
  const std::string before = eng::persistentDataPath();
  eng::setPersistentDataPath(pattern);
  StaticData& data = StaticData::Instance();
  data.Reset();
  data.playerInfo = std::make_shared<PlayerInfo>(MidGameRecord());
  Percentiles t(1 << 20);
  int gold = 0;
  for (auto _ : state) {
    data.playerInfo->Gold = ++gold;
    bool ok = false;
    t.Time([&] { ok = data.SavePlayerInfo(); });
    if (!ok) {
      state.SkipWithError("save refused");
      break;
    }
  }
  data.FlushSaves();
  t.Report(state);
  data.Reset();
  eng::setPersistentDataPath(before);
  std::error_code ec;
  std::filesystem::remove_all(pattern, ec);
}
BENCHMARK(BM_ArchiveSaveOnTheFrame)->Iterations(200000)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace tilefall
