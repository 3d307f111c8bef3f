// The renderer's shaders as the phone compiles them: GLSL ES 3.00 in an
// OpenGL ES 3.0 context, from Mesa through EGL's surfaceless platform (no
// display needed). ES compilers refuse what desktop GLSL lets pass (implicit
// conversions, missing precision, desktop-only built-ins).
#include <EGL/egl.h>
#include <EGL/eglext.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/platform/shaders.hpp"

namespace {

// Brings up a windowless OpenGL ES 3 context, compiles four vertex and fragment pairs in it, links
// each pair and shows the driver's log when one fails. SetUp goes from display to config to
// context to current context, each step needing the one before, and GL calls work only after the
// last. TearDown undoes this, telling by the two handles, which start as none, how far SetUp came.
class GlesContext : public ::testing::Test {
 protected:
  void SetUp() override {
    auto getDisplay = reinterpret_cast<PFNEGLGETPLATFORMDISPLAYEXTPROC>(eglGetProcAddress("eglGetPlatformDisplayEXT"));
    ASSERT_NE(getDisplay, nullptr) << "EGL has no platform displays";
    display = getDisplay(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
    ASSERT_NE(display, EGL_NO_DISPLAY) << "no surfaceless EGL display (Mesa's EGL is needed)";
    ASSERT_TRUE(eglInitialize(display, nullptr, nullptr)) << std::hex << eglGetError();
    ASSERT_TRUE(eglBindAPI(EGL_OPENGL_ES_API));
    const EGLint configAttributes[] = {EGL_RENDERABLE_TYPE, EGL_OPENGL_ES3_BIT, EGL_NONE};
    EGLConfig config = nullptr;
    EGLint found = 0;
    // The call succeeds with a count of zero when nothing matches, so found decides below. EGL
    // looks for window configs by default, and a surfaceless platform may have none.
    ASSERT_TRUE(eglChooseConfig(display, configAttributes, &config, 1, &found));
    // Exactly 3.0: what the phone build asks for.
    const EGLint contextAttributes[] = {EGL_CONTEXT_MAJOR_VERSION, 3, EGL_CONTEXT_MINOR_VERSION, 0, EGL_NONE};
    context = eglCreateContext(display, found ? config : EGL_NO_CONFIG_KHR, EGL_NO_CONTEXT, contextAttributes);
    ASSERT_NE(context, EGL_NO_CONTEXT) << std::hex << eglGetError();
    ASSERT_TRUE(eglMakeCurrent(display, EGL_NO_SURFACE, EGL_NO_SURFACE, context));
    // Without a current context glGetString gives null, so the assertion above must come first.
    const std::string version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
    // A prefix test: a context that reports 3.0 passes, and so does one that reports 3.2.
    ASSERT_EQ(version.rfind("OpenGL ES 3", 0), 0u) << version;
  }
  void TearDown() override {
    // GoogleTest calls TearDown after a failed SetUp too, so there may be no display to close.
    if (display == EGL_NO_DISPLAY) return;
    // A context that is still current is only marked for destruction, so it is released first.
    eglMakeCurrent(display, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
    if (context != EGL_NO_CONTEXT) eglDestroyContext(display, context);
    eglTerminate(display);
  }

  // The compiler's or linker's complaint, empty when there is none.
  static std::string compile(GLuint shader, const std::string& text) {
    const char* src = text.c_str();
    glShaderSource(shader, 1, &src, nullptr);
    glCompileShader(shader);
    GLint ok = 0;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (ok) return {};
    std::vector<char> log(4096);
    glGetShaderInfoLog(shader, static_cast<GLsizei>(log.size()), nullptr, log.data());
    return log.data();
  }

  EGLDisplay display = EGL_NO_DISPLAY;
  EGLContext context = EGL_NO_CONTEXT;
};

TEST_F(GlesContext, EveryProgramCompilesAndLinksAsGlslEs300) {
  using namespace eng::platform;
  const struct Case {
    const char* name;
    const char* vertex;
    const char* fragment;
  } programs[] = {
      {"mesh", kMeshVertex, kMeshFragment},
      {"sky", kSkyVertex, kSkyFragment},
      {"particle", kParticleVertex, kParticleFragment},
      {"ui", kUiVertex, kUiFragment},
  };
  // The version line must precede all other code, so it goes in front of each shader text.
  const std::string es = "#version 300 es\n";
  for (const Case& p : programs) {
    GLuint vs = glCreateShader(GL_VERTEX_SHADER), fs = glCreateShader(GL_FRAGMENT_SHADER);
    // EXPECT lets the loop go on, so one run reports every shader and program that fails.
    EXPECT_EQ(compile(vs, es + p.vertex), "") << p.name << " (vertex)";
    EXPECT_EQ(compile(fs, es + p.fragment), "") << p.name << " (fragment)";
    GLuint program = glCreateProgram();
    glAttachShader(program, vs);
    glAttachShader(program, fs);
    glLinkProgram(program);
    GLint linked = 0;
    glGetProgramiv(program, GL_LINK_STATUS, &linked);
    std::vector<char> log(4096);
    glGetProgramInfoLog(program, static_cast<GLsizei>(log.size()), nullptr, log.data());
    EXPECT_TRUE(linked) << p.name << ": " << log.data();
    // Deleting the program detaches its shaders; while attached they would only be marked for
    // deletion.
    glDeleteProgram(program);
    glDeleteShader(vs);
    glDeleteShader(fs);
  }
  EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

}  // namespace
