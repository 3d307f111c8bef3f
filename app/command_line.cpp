/*
 * Declares the options on a CLI11 parser that writes straight into RunOptions, then checks how
 * they combine. Validators judge single values during the parse, while rules between options run
 * afterwards in a fixed order, and the first one broken ends the run with one message. Those rules
 * mostly ask whether an option was given, not what its value is, so even a default typed out by
 * hand is refused in the wrong mode. Sizes and taps are read as text first and converted after the
 * parse.
 */
#include "app/command_line.hpp"

#include <CLI/CLI.hpp>
#include <algorithm>
#include <charconv>
#include <cstdio>
#include <limits>

namespace tilefall {
namespace {

// Largest window or picture side: what GL drivers reliably give an offscreen target.
constexpr int kMaxSide = 8192;

// Accepts the text only if all of it is a number within the limits: "12px", " 12", "+12" and an
// empty text fail, as does a value too large for T. For an unsigned T a minus sign fails too. A
// number out of range is still written to v, so v counts only when this returns true.
template <class T>
bool ParseWhole(std::string_view text, T least, T most, T& v) {
  const char* end = text.data() + text.size();
  const auto [stop, ec] = std::from_chars(text.data(), end, v);
  return ec == std::errc() && stop == end && v >= least && v <= most;
}

// CLI11's own number checks print their range with a 300-digit float, and
// an unsigned target takes "-1" as its largest value.
template <class T>
CLI::Validator WholeNumber(T least, T most = std::numeric_limits<T>::max()) {
  // A 64-bit top is no limit a person meets.
  const std::string range = sizeof(T) == 8 && most == std::numeric_limits<T>::max()
                                ? "of " + std::to_string(least) + " or more"
                                : "from " + std::to_string(least) + " to " + std::to_string(most);
  // The limits and the text are captured by copy because the validator outlives this call. To
  // CLI11 an empty string means accepted and any other text is the error message.
  return CLI::Validator(
      [=](std::string& text) -> std::string {
        // This value serves the check alone; CLI11 converts the text into the option's own
        // variable itself.
        T v{};
        if (!ParseWhole(text, least, most, v)) return text + " is not a whole number " + range;
        return {};
      },
      "INT " + range);
}

// WIDTHxHEIGHT, each side from 1 to kMaxSide.
bool ParseSize(std::string_view text, int& w, int& h) {
  // Splits at the first x, so "540x960" gives 540 and 960, while "540x960x2" fails because "960x2"
  // is not a whole number. The width may already be written when the height fails.
  const auto x = text.find('x');
  return x != std::string_view::npos && ParseWhole<int>(text.substr(0, x), 1, kMaxSide, w) &&
         ParseWhole<int>(text.substr(x + 1), 1, kMaxSide, h);
}

// Only checks the text and drops the two numbers; parseCommandLine() reads them again once the
// parse has succeeded.
CLI::Validator ScreenSize() {
  return CLI::Validator(
      [](std::string& text) -> std::string {
        int w = 0, h = 0;
        if (!ParseSize(text, w, h))
          return text + " is not WIDTHxHEIGHT with sides from 1 to " + std::to_string(kMaxSide) +
                 ", for example 540x960";
        return {};
      },
      "WIDTHxHEIGHT");
}

// Splits at the first colon, so the path may contain more of them. "30:UIRoot/StartPanel/Shop"
// gives frame 30 and the rest as the path; a missing colon, an empty path or frame 0 gives no tap.
std::optional<ScriptedTap> ParseTap(const std::string& text) {
  const auto colon = text.find(':');
  ScriptedTap tap;
  if (colon == std::string::npos || colon + 1 == text.size() ||
      !ParseWhole<std::int64_t>(std::string_view(text).substr(0, colon), 1, std::numeric_limits<std::int64_t>::max(),
                                tap.frame))
    return std::nullopt;
  tap.path = text.substr(colon + 1);
  return tap;
}

}  // namespace

// Returns the status so that a caller can print and leave in one statement. The message is passed
// as an argument, not as the format, so a percent sign in the user's text prints as it is.
int Refuse(const std::string& message) {
  std::fprintf(stderr, "tilefall: %s\n", message.c_str());
  return 2;
}

// An empty result means the run goes on. Options not given keep the defaults already in `out`, and
// after a refusal `out` may be partly filled, so it should not be used then.
std::optional<int> parseCommandLine(int argc, const char* const* argv, RunOptions& out) {
  CLI::App app{"Tilefall: a ragdoll race down a track of tiles."};
  std::string size;
  std::vector<std::string> taps;
  eng::platform::WindowOptions& window = out.window;

  app.add_flag("--headless", out.headless, "Run without a window, with fixed 1/60 s frames, as fast as possible");
  app.add_option("--frames", out.frames, "Stop after this many frames (0: run until the game quits)")
      ->check(WholeNumber<std::int64_t>(0));
  app.add_option("--data-dir", out.dataDir,
                 "Folder for the save file and preferences (default: $XDG_DATA_HOME/tilefall)");
  app.add_option("--assets", out.assetsDir, "Folder of the game's assets")->check(CLI::ExistingDirectory);
  app.add_option("--seed", out.seed, "Seed of the random generator")->check(WholeNumber<std::uint64_t>(0));
  app.add_option("--scene", out.scene, "First scene: Splash or Main (default: Splash with a window, Main headless)");
  app.add_option("--param-url", out.paramUrl, "Address of the remote parameter fetched during the splash");
  app.add_option("--level", out.level, "Start a fresh archive at this level (needs --data-dir)")
      ->check(WholeNumber<int>(1));
  app.add_option("--tap", taps, "Tap a UI element at a frame, as FRAME:PATH (UIRoot/StartPanel/Shop); repeatable");
  app.add_option("--back", out.backPresses, "Press the back button (Escape) at this frame; repeatable")
      ->check(WholeNumber<std::int64_t>(1));
  app.add_option("--size", size, "Screen size as WIDTHxHEIGHT (default 540x960); headless, the size the layout uses")
      ->check(ScreenSize());

  // The built-in player.
  app.add_flag("--autoplay", out.autoplay, "Let the built-in driver play (taps, drags and buttons only)");
  // The handles of this and the following options are kept because the rules after the parse ask
  // each for its count.
  CLI::Option* races =
      app.add_option("--races", out.races, "With --autoplay: number of races to play")->check(WholeNumber<int>(1));
  CLI::Option* untilPassed =
      app.add_flag("--until-passed", out.untilPassed,
                   "With --autoplay: stop after the first race that passes its level (at most --races races)");
  CLI::Option* allOut =
      app.add_flag("--all-out", out.allOut,
                   "With --autoplay: take every shortcut and boost in every race (by default the driver plays for "
                   "the place the level asks and presses harder after a miss)");
  std::string skill = "skilled";
  CLI::Option* skillOption =
      app.add_option("--skill", skill,
                     "With --autoplay: skilled (default) or novice: a new player, who keeps to the middle of the "
                     "track, never boosts and takes no shortcut")
          ->check(CLI::IsMember({"skilled", "novice"}));
  CLI::Option* report =
      app.add_option("--report", out.report, "With --autoplay: write one JSON line per race to this file");
  CLI::Option* trace =
      app.add_option("--trace", out.trace, "With --autoplay: write a top-down PNG of every runner's path");

  // What only a window can do.
  CLI::Option* fps = app.add_flag("--fps", out.showFps, "With a window: show the frame-rate overlay");
  CLI::Option* fullscreen =
      app.add_flag("--fullscreen", window.fullscreen, "With a window: start in fullscreen (F11 toggles)");
  CLI::Option* screenshot = app.add_option("--screenshot", window.screenshot,
                                           "Write a PNG of frame --at-frame and exit (offscreen, fixed frames)");
  CLI::Option* atFrame = app.add_option("--at-frame", window.screenshotFrame, "The frame --screenshot takes (default 1)")
                             ->check(WholeNumber<std::int64_t>(1));
  CLI::Option* filmStrip =
      app.add_option("--film-strip", out.filmStrip,
                     "Draw every --every-th frame offscreen into one contact-sheet PNG (fixed frames; with --autoplay "
                     "it ends 2 s after the races)");
  CLI::Option* every = app.add_option("--every", out.filmEvery,
                                      "With --film-strip: frames between pictures (default 60: a second)")
                           ->check(WholeNumber<int>(1));
  CLI::Option* renderStats =
      app.add_flag("--render-stats", window.printStats, "With a window: print draw calls, triangles and frame times");
  CLI::Option* statsFrames =
      app.add_option("--stats-frames", window.statsFrames,
                     "With --screenshot and --render-stats: draw and measure this many frames up to the screenshot")
          ->check(WholeNumber<std::int64_t>(1));

  try {
    // CLI11 also throws for --help. exit() prints the help or the error and returns the matching
    // status, 0 for help.
    app.parse(argc, argv);
  } catch (const CLI::ParseError& e) {
    return app.exit(e);
  }
  out.novice = skill == "novice";

  // Without --size the window options keep their own default sides.
  if (!size.empty()) ParseSize(size, window.width, window.height);  // checked by its validator
  for (const std::string& t : taps) {
    const auto tap = ParseTap(t);
    // The first malformed tap ends the run, so a script is never played with some of its taps left
    // out.
    if (!tap) return Refuse("--tap: " + t + " is not FRAME:PATH with a frame of 1 or more, for example 30:UIRoot/StartPanel/Shop");
    out.taps.push_back(*tap);
  }
  // Taps compare by frame alone, so the stable sort keeps those of one frame in the order they
  // were typed. Plain frame numbers below need no such care, since equal ones cannot be told
  // apart.
  std::stable_sort(out.taps.begin(), out.taps.end());
  std::sort(out.backPresses.begin(), out.backPresses.end());

  // This comes before the rules on missing partners, so --headless --at-frame 5 is told to drop
  // --headless rather than to add --screenshot.
  if (out.headless) {
    for (const CLI::Option* o : {fps, fullscreen, screenshot, atFrame, filmStrip, every, renderStats, statsFrames})
      if (o->count() > 0) return Refuse(o->get_name() + " draws, so it needs a window; leave out --headless");
  }
  if (atFrame->count() > 0 && window.screenshot.empty())
    return Refuse("--at-frame picks the frame of --screenshot; add --screenshot FILE");
  // Both partners are needed: one sets the last frame measured, the other turns the printing on.
  if (statsFrames->count() > 0 && (window.screenshot.empty() || !window.printStats))
    return Refuse("--stats-frames measures the frames up to --screenshot; add --screenshot FILE and --render-stats");
  if (every->count() > 0 && out.filmStrip.empty())
    return Refuse("--every spaces the pictures of --film-strip; add --film-strip FILE");
  if (!window.screenshot.empty() && !out.filmStrip.empty())
    return Refuse("--screenshot and --film-strip are two kinds of offscreen run; choose one");
  // True for fullscreen together with either kind of offscreen run.
  if (window.fullscreen && !(window.screenshot.empty() && out.filmStrip.empty()))
    return Refuse("an offscreen run draws at --size; leave out --fullscreen");
  // The film strip is written when the run ends, and its hidden window cannot be closed.
  if (!out.filmStrip.empty() && !out.autoplay && out.frames == 0)
    return Refuse("--film-strip draws until the run ends; add --autoplay or --frames N");
  if (!out.autoplay) {
    // Asks for the count because values cannot tell: --races 1 equals the default, yet without
    // --autoplay it is refused.
    for (const CLI::Option* o : {races, untilPassed, allOut, skillOption, report, trace})
      if (o->count() > 0) return Refuse(o->get_name() + " is an option of the built-in player; add --autoplay");
  }
  // A fresh archive must never replace the player's own save by accident.
  if (out.level > 0 && out.dataDir.empty()) return Refuse("--level starts a fresh archive and needs an explicit --data-dir");
  return std::nullopt;
}

}  // namespace tilefall
