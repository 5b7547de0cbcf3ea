// ShaderProgram: one GL program built from GLSL sources with include markers, its uniform-location
// cache and the info logs of its last build. Include markers: "//#include common",
// "//#include snoise" (expanded by build) and "//#include msdf" (expanded by the caller).
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>

#include "gl/gl_api.h"

namespace fx {

// Returns source with its first "//#include common" replaced by the common library, then its
// first "//#include geometry" (the common library opens with one) replaced by the ink's geometry,
// then its first "//#include snoise" replaced by the simplex-noise library; later markers stay as
// comments.
std::string expandIncludes(std::string_view source);

// Returns source with its first "//#include msdf" replaced by the MSDF library.
std::string expandMsdfInclude(std::string_view source);

// Number of program builds (build and beginBuild) started in the process so far (tests count
// what an instantiation compiled).
std::uint64_t programBuildsStarted();

class ShaderProgram {
 public:
  ShaderProgram() = default;
  ShaderProgram(const ShaderProgram&) = delete;
  ShaderProgram& operator=(const ShaderProgram&) = delete;
  ~ShaderProgram();

  // Releases any earlier program, then compiles and links the fragment source with the vertex
  // source (the default full-screen vertex shader when null), both include-expanded, with output 0
  // bound to "fragColor". name appears only in failure messages ("?" when null). On failure prints
  // the message to stderr, keeps the info log in log() and leaves the object empty.
  bool build(const char* fragmentSource, const char* name = nullptr,
             const char* vertexSource = nullptr);

  // What pollBuild found out about a build begun by beginBuild.
  enum class BuildStatus { kNone, kPending, kReady, kFailed };

  // Releases any earlier program, then hands the driver the vertex text and the fragment text
  // made of `count` pieces (each `lengths[i]` bytes, include markers already expanded) to compile
  // and link, without asking for any result: with KHR_parallel_shader_compile the driver builds
  // on its own threads while frames go on. Allocates nothing; pollBuild finishes the build.
  void beginBuild(const char* vertexText, const char* const* fragmentPieces, const GLint* lengths,
                  int count);
  // Finishes a build begun by beginBuild: with `parallel`, one GL_COMPLETION_STATUS_KHR query
  // that answers kPending while the driver is still at work; once complete (at once without
  // `parallel`), the link status is asked once and the answer is kReady, or kFailed with the
  // message printed and logged as build() does and the object left empty. kNone when no build
  // is under way.
  BuildStatus pollBuild(bool parallel, const char* name);
  // Tells whether a build begun by beginBuild has not been finished by pollBuild yet.
  bool building() const { return pendingVertex != 0; }

  // Makes the program current (program 0 when empty).
  void use() const;

  // Returns the location of the named uniform, -1 when absent or the object is empty. Every answer
  // is cached until the next release; a cache hit neither allocates nor calls GL.
  GLint uniformLocation(const char* name);

  // Draws with `owner`'s program without owning it: release() then forgets the name and leaves
  // the deletion to the owner, which must outlive this use. The uniform cache stays this object's
  // own. Releases any earlier program first.
  void borrow(const ShaderProgram& owner);
  bool borrowed() const { return isBorrowed; }

  // Deletes the GL program (and the shaders of a build under way) unless it is borrowed, zeroes
  // its name and empties the uniform cache. Safe twice.
  void release();
  // Zeroes the names without any GL call: for objects of a context that is gone, whose names a
  // new context may already use for its own objects.
  void forget();

  GLuint program() const { return programName; }
  const std::string& log() const { return buildLog; }
  // Number of cached uniform names (tests).
  std::size_t cachedUniformCount() const { return uniformCache.size(); }

 private:
  struct NameHash {
    using is_transparent = void;
    std::size_t operator()(std::string_view s) const noexcept {
      return std::hash<std::string_view>{}(s);
    }
  };

  GLuint programName = 0;
  GLuint pendingVertex = 0;  // shaders of a build under way, 0 otherwise
  GLuint pendingFragment = 0;
  bool isBorrowed = false;
  std::unordered_map<std::string, GLint, NameHash, std::equal_to<>> uniformCache;
  std::string buildLog;
};

}  // namespace fx
