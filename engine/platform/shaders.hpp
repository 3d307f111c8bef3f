#pragma once
// The renderer's shader programs. Every source is written once in the
// common subset of GLSL 3.30 and GLSL ES 3.00; only the version line differs
// between the desktop and the phone build.

#include <string>
#include <string_view>

#include "engine/platform/gl.hpp"

namespace eng::platform {

// The version line of the current build ("#version 330 core" or "#version 300 es").
std::string_view shaderVersionLine();
// The full text handed to the compiler: version line, then the source.
std::string shaderSource(std::string_view body);

// A linked program; 0 when compiling failed (the log says why).
class Program {
 public:
  Program() = default;
  Program(std::string_view name, std::string_view vertex, std::string_view fragment);
  ~Program();
  Program(const Program&) = delete;
  Program& operator=(const Program&) = delete;
  Program(Program&& o) noexcept : id_(o.id_) { o.id_ = 0; }
  Program& operator=(Program&& o) noexcept;

  GLuint id() const { return id_; }
  explicit operator bool() const { return id_ != 0; }
  GLint uniform(const char* name) const { return glGetUniformLocation(id_, name); }

 private:
  GLuint id_ = 0;
};

// Sources.
extern const char* const kMeshVertex;
extern const char* const kMeshFragment;
extern const char* const kSkyVertex;
extern const char* const kSkyFragment;
extern const char* const kParticleVertex;
extern const char* const kParticleFragment;
extern const char* const kUiVertex;
extern const char* const kUiFragment;

}  // namespace eng::platform
