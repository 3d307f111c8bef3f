#include "engine/platform/window.hpp"

#include <SDL.h>

#include <algorithm>
#include <cstdio>

#include "engine/core/log.hpp"
#include "engine/platform/font_atlas.hpp"
#include "engine/platform/gl.hpp"
#include "engine/platform/mixer_audio.hpp"
#include "engine/platform/renderer.hpp"
#include "engine/platform/sdl_input.hpp"
#include "engine/ui/text.hpp"
#include "engine/ui/ui_system.hpp"

namespace eng::platform {
namespace {

struct SdlVideo {
  bool ok = false;
  SdlVideo() {
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");  // touches are handled as touches
    SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
    ok = SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) == 0;
  }
  ~SdlVideo() { SDL_Quit(); }
  SdlVideo(const SdlVideo&) = delete;
  SdlVideo& operator=(const SdlVideo&) = delete;
};

struct WindowHandle {
  SDL_Window* window = nullptr;
  SDL_GLContext context = nullptr;
  ~WindowHandle() {
    if (context) SDL_GL_DeleteContext(context);
    if (window) SDL_DestroyWindow(window);
  }
};

// An offscreen colour and depth target (screenshots).
struct Offscreen {
  GLuint fbo = 0, color = 0, depth = 0;
  bool create(int w, int h) {
    glGenFramebuffers(1, &fbo);
    glBindFramebuffer(GL_FRAMEBUFFER, fbo);
    glGenRenderbuffers(1, &color);
    glBindRenderbuffer(GL_RENDERBUFFER, color);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, w, h);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, color);
    glGenRenderbuffers(1, &depth);
    glBindRenderbuffer(GL_RENDERBUFFER, depth);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, w, h);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, depth);
    const bool ok = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    return ok;
  }
  ~Offscreen() {
    if (fbo) glDeleteFramebuffers(1, &fbo);
    if (color) glDeleteRenderbuffers(1, &color);
    if (depth) glDeleteRenderbuffers(1, &depth);
  }
};

// Restores the headless services when the run ends, whatever way it ends.
struct ServicesGuard {
  ~ServicesGuard() {
    setAudioBackend(nullptr);
    setTextShaper(nullptr);
  }
};

double seconds() { return static_cast<double>(SDL_GetPerformanceCounter()) / static_cast<double>(SDL_GetPerformanceFrequency()); }

struct Figures {
  std::int64_t frames = 0;
  double frameMs = 0, drawMs = 0, prepareMs = 0, finishedMs = 0;
  double drawCalls = 0, triangles = 0;
  void add(double frame, double finished, const RenderStats& s) {
    ++frames;
    frameMs += frame;
    finishedMs += finished;
    drawMs += s.drawCpuMs;
    prepareMs += s.prepareCpuMs;
    drawCalls += s.drawCalls;
    triangles += static_cast<double>(s.triangles);
  }
};

}  // namespace

std::optional<std::string> displayProblem(bool offscreenIsEnough) {
#if !defined(__ANDROID__)
  // Without a display SDL would probe every driver (and the Wayland one
  // complains on the terminal) before it falls back to one that shows nothing.
  const bool noDisplay = !SDL_getenv("DISPLAY") && !SDL_getenv("WAYLAND_DISPLAY") && !SDL_getenv("SDL_VIDEODRIVER");
  if (noDisplay && !offscreenIsEnough) return "DISPLAY and WAYLAND_DISPLAY are not set";
  if (noDisplay) SDL_SetHint(SDL_HINT_VIDEODRIVER, "offscreen");
#endif
  SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
  if (SDL_Init(SDL_INIT_VIDEO) != 0) {
    std::string why = SDL_GetError();
    SDL_Quit();
    return why.empty() ? std::string("no video driver") : why;
  }
  // Without a display SDL falls back to drivers that show nothing; a person
  // cannot play there, though a screenshot can still be drawn.
  const char* driver = SDL_GetCurrentVideoDriver();
  const std::string name = driver ? driver : "";
  const char* asked = SDL_getenv("SDL_VIDEODRIVER");
  SDL_Quit();
  if ((name == "offscreen" || name == "dummy") && !offscreenIsEnough && !(asked && name == asked))
    return std::string("only the ") + name + " video driver";
  return std::nullopt;
}

int runWindowed(const WindowOptions& options, const WindowedRun& run) {
  SdlVideo video;
  if (!video.ok) {
    std::fprintf(stderr, "tilefall: cannot open a window: %s\n", SDL_GetError());
    return 2;
  }
  const bool frames = options.offscreenFrames;
  // Either kind of offscreen run: a hidden window, no audio, fixed frames.
  const bool shot = !options.screenshot.empty() || frames;
#if TILEFALL_GLES
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
#else
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
#endif
  SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
  SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
  Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
  if (shot) flags |= SDL_WINDOW_HIDDEN;
  if (options.fullscreen && !shot) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
  WindowHandle w;
  w.window = SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, options.width,
                              options.height, flags);
  if (!w.window) {
    std::fprintf(stderr, "tilefall: cannot open a window: %s\n", SDL_GetError());
    return 2;
  }
  w.context = SDL_GL_CreateContext(w.window);
  if (!w.context) {
    std::fprintf(stderr, "tilefall: no OpenGL 3.3 context: %s\n", SDL_GetError());
    return 2;
  }
  SDL_GL_MakeCurrent(w.window, w.context);
  if (!shot) {
    // Adaptive vsync where the driver has it, plain vsync otherwise.
    if (!options.vsync) SDL_GL_SetSwapInterval(0);
    else if (SDL_GL_SetSwapInterval(-1) != 0) SDL_GL_SetSwapInterval(1);
  }
  log::info(std::string("OpenGL ") + reinterpret_cast<const char*>(glGetString(GL_VERSION)) + " on " +
            reinterpret_cast<const char*>(glGetString(GL_RENDERER)));

  ServicesGuard services;
  if (!shot) {
    if (auto audio = MixerAudio::open()) setAudioBackend(std::move(audio));
  }
  std::shared_ptr<FontAtlas> font;
  if (!options.fontFile.empty()) font = FontAtlas::open(options.fontFile);
  if (font) setTextShaper(font);

  std::unique_ptr<Engine> engine = run.makeEngine();
  if (!engine) return 2;

  int drawableW = 0, drawableH = 0, windowW = 0, windowH = 0;
  Offscreen offscreen;
  auto input = std::make_shared<SdlInput>();
  Renderer* renderer = &engine->addSystem<Renderer>(*engine, font);
  if (!renderer->ready()) {
    std::fprintf(stderr, "tilefall: the renderer's shaders do not build on this OpenGL\n");
    return 2;
  }
  auto applySize = [&] {
    if (shot) {
      drawableW = options.width, drawableH = options.height;
      windowW = drawableW, windowH = drawableH;
      renderer->setTarget(offscreen.fbo, drawableW, drawableH);
    } else {
      SDL_GL_GetDrawableSize(w.window, &drawableW, &drawableH);
      SDL_GetWindowSize(w.window, &windowW, &windowH);
      renderer->setTarget(0, drawableW, drawableH);
    }
    engine->setScreenSize(drawableW, drawableH);
    input->setScale(drawableW, drawableH, windowW, windowH);
  };
  if (shot && !offscreen.create(options.width, options.height)) {
    std::fprintf(stderr, "tilefall: cannot make an offscreen picture of %dx%d\n", options.width, options.height);
    return 2;
  }
  applySize();
  if (!options.scriptedInput) engine->input().setSource(input);
  // Screenshots advance fixed frames (the engine's default clock) so they replay exactly.
  if (!shot) engine->setClock(seconds);

  Figures figures;
  bool textInput = false;
  bool fullscreen = options.fullscreen;
  int windowedW = options.width, windowedH = options.height;  // restored on leaving fullscreen
  int status = 0;
  double last = seconds();
  while (!engine->quitRequested()) {
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
      if (e.type == SDL_QUIT || e.type == SDL_APP_TERMINATING) {
        engine->quit();
      } else if (e.type == SDL_APP_WILLENTERBACKGROUND) {
        engine->enterBackground();
      } else if (e.type == SDL_APP_DIDENTERFOREGROUND) {
        engine->enterForeground();
      } else if (e.type == SDL_WINDOWEVENT && e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) {
        applySize();
      } else if (e.type == SDL_WINDOWEVENT && e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) {
        engine->leaveForeground();
      } else if (e.type == SDL_KEYDOWN && e.key.keysym.sym == SDLK_F11 && !e.key.repeat && !shot) {
        fullscreen = !fullscreen;
        if (fullscreen) SDL_GetWindowSize(w.window, &windowedW, &windowedH);
        SDL_SetWindowFullscreen(w.window, fullscreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
        // Some window managers keep the fullscreen size on the way back: ask for the old one.
        if (!fullscreen) SDL_SetWindowSize(w.window, windowedW, windowedH);
        applySize();
      } else if (!options.scriptedInput) {
        input->handle(e);
      }
    }
    if (engine->quitRequested()) break;
    // Away from the screen nothing runs or draws (the surface may be gone) until it comes back.
    if (engine->inBackground()) {
      SDL_WaitEventTimeout(nullptr, 100);
      last = seconds();
      continue;
    }
    if (!shot) {
      // A size change does not always come with its event (leaving fullscreen on some
      // window managers): the picture follows the drawable, checked every frame.
      int dw = 0, dh = 0;
      SDL_GL_GetDrawableSize(w.window, &dw, &dh);
      if (dw != drawableW || dh != drawableH) applySize();
    }
    // The on-screen keyboard (and IME) only while a text field has the focus.
    const UiSystem* ui = engine->system<UiSystem>();
    const bool wantText = ui && ui->wantsTextInput();
    if (wantText != textInput) {
      textInput = wantText;
      if (textInput) SDL_StartTextInput();
      else SDL_StopTextInput();
    }
    if (run.beforeFrame && !run.beforeFrame(*engine)) break;

    const std::int64_t next = engine->time().frameCount + 1;
    renderer->drawing =
        !shot || (frames ? run.drawFrame && run.drawFrame(next)
                         : next > options.screenshotFrame - std::max<std::int64_t>(1, options.statsFrames));
    const double begin = seconds();
    engine->runFrame();
    const double frameMs = (seconds() - begin) * 1000.0;
    // A software GL rasterises on its own threads after the calls return:
    // waiting for it shows what the pixels of the frame cost.
    if (options.printStats && renderer->drawing) glFinish();
    const double finishedMs = (seconds() - begin) * 1000.0;
    // The first second loads shaders, pictures and glyphs; the figures are of steady frames after it.
    if (renderer->drawing && (shot || engine->time().frameCount > 60))
      figures.add(frameMs, finishedMs, renderer->stats());

    if (frames && renderer->drawing && run.frameDrawn) {
      Pixels px;
      renderer->readPixels(px);
      run.frameDrawn(*engine, px.width, px.height, px.rgba);
    }
    if (shot && !frames && engine->time().frameCount >= options.screenshotFrame) {
      Pixels px;
      renderer->readPixels(px);
      if (auto err = writePng(options.screenshot, px); !err.empty()) {
        std::fprintf(stderr, "tilefall: %s\n", err.c_str());
        status = 2;
      }
      break;
    }
    if (!shot) {
      SDL_GL_SwapWindow(w.window);
      // Pace to the target rate when vsync does not (off, or a faster display).
      const int rate = engine->time().targetFrameRate > 0 ? engine->time().targetFrameRate : 60;
      const double budget = 1.0 / rate, spent = seconds() - last;
      if (spent < budget - 0.002) SDL_Delay(static_cast<Uint32>((budget - spent) * 1000.0));
      last = seconds();
    }
    if (run.frameLimit > 0 && engine->time().frameCount >= run.frameLimit) break;
  }
  if (shot && !frames && !engine->failed() && engine->time().frameCount < options.screenshotFrame) {
    std::fprintf(stderr, "tilefall: the run ended at frame %lld, before frame %lld\n",
                 static_cast<long long>(engine->time().frameCount), static_cast<long long>(options.screenshotFrame));
    status = 2;
  }
  if (options.printStats && figures.frames > 0) {
    const double n = static_cast<double>(figures.frames);
    std::printf(
        "render: %dx%d, %lld frames measured; per frame: %.1f draw calls, %.0f triangles, "
        "%.2f ms CPU in the draw step (%.2f ms of it the renderer's own, the rest the GL driver), "
        "%.2f ms CPU for the whole frame, %.2f ms until the GL finished it\n",
        drawableW, drawableH, static_cast<long long>(figures.frames), figures.drawCalls / n, figures.triangles / n,
        figures.drawMs / n, figures.prepareMs / n, figures.frameMs / n, figures.finishedMs / n);
  }
  if (engine->failed()) status = 2;  // the reason is in the log
  // The engine goes before the GL context and the audio device it uses.
  engine.reset();
  return status;
}

}  // namespace eng::platform
