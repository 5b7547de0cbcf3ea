// ShaderProgram: include expansion, compile and link with exact failure messages on stderr and in
// the host's log, and the uniform-location cache.
#include "gl/shader_program.h"

#include <atomic>
#include <cassert>
#include <cstdio>

#include "embedded/shader_sources.h"
#include "platform/host_log.h"

namespace fx {
namespace {

// Each marker is matched as literal text including its leading slashes, so a marker left
// unexpanded stays a GLSL comment.
constexpr std::string_view kCommonMarker = "//#include common";
constexpr std::string_view kGeometryMarker = "//#include geometry";
constexpr std::string_view kSnoiseMarker = "//#include snoise";
constexpr std::string_view kMsdfMarker = "//#include msdf";

// Counts build and beginBuild calls, including those that later fail to compile or link.
std::atomic<std::uint64_t> buildsStarted{0};

// Info logs are read into a zero-filled buffer of this size, so at most 4095 characters.
constexpr int kLogBufferSize = 4096;

// Replaces the first occurrence of marker in text by library; later occurrences stay.
void replaceFirst(std::string& text, std::string_view marker, const char* library) {
  const std::size_t at = text.find(marker);
  if (at != std::string::npos) text.replace(at, marker.size(), library);
}

// Compiles one stage; on failure appends its info log to log and returns 0.
GLuint compileStage(GLenum type, const std::string& source, std::string& log) {
  const GLuint shader = glCreateShader(type);
  const GLchar* text = source.c_str();
  glShaderSource(shader, 1, &text, nullptr);
  glCompileShader(shader);
  GLint compiled = GL_FALSE;
  glGetShaderiv(shader, GL_COMPILE_STATUS, &compiled);
  if (compiled == GL_TRUE) return shader;
  char buffer[kLogBufferSize] = {};
  // The buffer is zero-filled and the driver is given one byte less than its size, so a terminator
  // stays in place even for a log that fills it.
  glGetShaderInfoLog(shader, kLogBufferSize - 1, nullptr, buffer);
  log += buffer;
  glDeleteShader(shader);
  return 0;
}

// Prints "[REZOV] <what> <name> failed:\n<log>\n" to standard error on every failure and sends
// the same text to the host's log, once per text: a host that retries instantiation would
// otherwise fill its log with the same build log.
void reportBuildFailure(const char* what, const char* name, const std::string& log) {
  std::string text = FX_LOG_PREFIX;
  text.append(what).append(" ").append(name).append(" failed:\n").append(log);
  std::fprintf(stderr, "%s\n", text.c_str());
  logToHostOnce(text.c_str());
}

}  // namespace

std::string expandIncludes(std::string_view source) {
  std::string text(source);
  // Common is expanded before geometry because the common library itself contains the geometry
  // marker; the other order would leave that marker as a comment.
  replaceFirst(text, kCommonMarker, shaders::kCommon);
  replaceFirst(text, kGeometryMarker, shaders::kGeometry);
  replaceFirst(text, kSnoiseMarker, shaders::kSnoise);
  return text;
}

// Kept apart from expandIncludes, so build never pulls in the MSDF library; a caller applies this
// to the sources that need it.
std::string expandMsdfInclude(std::string_view source) {
  std::string text(source);
  replaceFirst(text, kMsdfMarker, shaders::kMsdf);
  return text;
}

std::uint64_t programBuildsStarted() {
  return buildsStarted.load(std::memory_order_relaxed);
}

ShaderProgram::~ShaderProgram() {
  assert(programName == 0 && "ShaderProgram destroyed without release() while GL was current");
}

bool ShaderProgram::build(const char* fragmentSource, const char* name, const char* vertexSource) {
  release();
  buildsStarted.fetch_add(1, std::memory_order_relaxed);
  // Emptied so that log() holds only this build's messages; after a successful build it stays
  // empty.
  buildLog.clear();
  const char* shownName = name ? name : "?";
  const std::string vertexText =
      expandIncludes(vertexSource ? vertexSource : shaders::kFullscreenVert);
  // A null fragment source is compiled as empty text, so the failure comes with the driver's own
  // log.
  const std::string fragmentText = expandIncludes(fragmentSource ? fragmentSource : "");

  const GLuint vertex = compileStage(GL_VERTEX_SHADER, vertexText, buildLog);
  // A vertex failure returns before the fragment stage is compiled, so the log then holds only the
  // vertex shader's messages.
  if (vertex == 0) {
    reportBuildFailure("shader", shownName, buildLog);
    return false;
  }
  const GLuint fragment = compileStage(GL_FRAGMENT_SHADER, fragmentText, buildLog);
  if (fragment == 0) {
    glDeleteShader(vertex);
    reportBuildFailure("shader", shownName, buildLog);
    return false;
  }

  programName = glCreateProgram();
  glAttachShader(programName, vertex);
  glAttachShader(programName, fragment);
  // Output binding takes effect only at link time, so it has to come before glLinkProgram.
  glBindFragDataLocation(programName, 0, "fragColor");
  glLinkProgram(programName);
  // The linked program keeps its binary, so the shaders are detached and deleted whether or not
  // linking succeeded.
  glDetachShader(programName, vertex);
  glDetachShader(programName, fragment);
  glDeleteShader(vertex);
  glDeleteShader(fragment);

  GLint linked = GL_FALSE;
  glGetProgramiv(programName, GL_LINK_STATUS, &linked);
  if (linked == GL_TRUE) return true;
  char buffer[kLogBufferSize] = {};
  glGetProgramInfoLog(programName, kLogBufferSize - 1, nullptr, buffer);
  buildLog += buffer;
  reportBuildFailure("link", shownName, buildLog);
  glDeleteProgram(programName);
  programName = 0;
  return false;
}

void ShaderProgram::beginBuild(const char* vertexText, const char* const* fragmentPieces,
                               const GLint* lengths, int count) {
  release();
  buildsStarted.fetch_add(1, std::memory_order_relaxed);
  // A nonzero pendingVertex is what building() and pollBuild read as a build under way.
  pendingVertex = glCreateShader(GL_VERTEX_SHADER);
  glShaderSource(pendingVertex, 1, &vertexText, nullptr);
  glCompileShader(pendingVertex);
  pendingFragment = glCreateShader(GL_FRAGMENT_SHADER);
  glShaderSource(pendingFragment, count, fragmentPieces, lengths);
  glCompileShader(pendingFragment);
  programName = glCreateProgram();
  glAttachShader(programName, pendingVertex);
  glAttachShader(programName, pendingFragment);
  glBindFragDataLocation(programName, 0, "fragColor");
  // No compile or link status is queried here, so the driver is never made to wait for the result.
  glLinkProgram(programName);
}

ShaderProgram::BuildStatus ShaderProgram::pollBuild(bool parallel, const char* name) {
  // kNone also follows a pollBuild that already finished, because it zeroes the pending names.
  if (pendingVertex == 0) return BuildStatus::kNone;
  if (parallel) {
    GLint complete = GL_FALSE;
    glGetProgramiv(programName, GL_COMPLETION_STATUS_KHR, &complete);
    if (complete != GL_TRUE) return BuildStatus::kPending;
  }
  GLint linked = GL_FALSE;
  // Without the completion query this may block until the driver finishes; a failed compile shows
  // up as a failed link.
  glGetProgramiv(programName, GL_LINK_STATUS, &linked);
  if (linked != GL_TRUE) {
    // Only the failure path reads logs (and allocates): the shader's own log says why.
    char buffer[kLogBufferSize] = {};
    glGetShaderInfoLog(pendingFragment, kLogBufferSize - 1, nullptr, buffer);
    // The fragment shader's log replaces the earlier text and the program's log is appended to it;
    // the vertex shader's log is not read.
    buildLog = buffer;
    glGetProgramInfoLog(programName, kLogBufferSize - 1, nullptr, buffer);
    buildLog += buffer;
  }
  glDetachShader(programName, pendingVertex);
  glDetachShader(programName, pendingFragment);
  glDeleteShader(pendingVertex);
  glDeleteShader(pendingFragment);
  pendingVertex = 0;
  pendingFragment = 0;
  // The shaders are already freed on both outcomes, and on kReady the program stays with its name.
  if (linked == GL_TRUE) return BuildStatus::kReady;
  reportBuildFailure("link", name ? name : "?", buildLog);
  glDeleteProgram(programName);
  programName = 0;
  return BuildStatus::kFailed;
}

void ShaderProgram::use() const {
  glUseProgram(programName);
}

GLint ShaderProgram::uniformLocation(const char* name) {
  // A null name is looked up as the empty key and gets -1 without a GL call.
  const std::string_view key(name ? name : "");
  // The transparent hash and std::equal_to<> let a string_view find a std::string key, so a hit
  // builds no string.
  if (auto found = uniformCache.find(key); found != uniformCache.end()) return found->second;
  const GLint location = programName != 0 && name ? glGetUniformLocation(programName, name) : -1;
  // Misses are cached too: asking twice for an absent uniform queries GL only the first time and
  // returns the cached -1 afterwards.
  uniformCache.emplace(std::string(key), location);
  return location;
}

void ShaderProgram::borrow(const ShaderProgram& owner) {
  release();
  programName = owner.programName;
  // Borrowing from an empty owner leaves this object empty and not marked as borrowed.
  isBorrowed = programName != 0;
}

void ShaderProgram::release() {
  // A borrowed program is only forgotten here; the owner remains responsible for deleting it.
  if (!isBorrowed) {
    if (pendingVertex != 0) glDeleteShader(pendingVertex);
    if (pendingFragment != 0) glDeleteShader(pendingFragment);
    if (programName != 0) glDeleteProgram(programName);
  }
  forget();
}

void ShaderProgram::forget() {
  pendingVertex = 0;
  pendingFragment = 0;
  programName = 0;
  isBorrowed = false;
  // Locations belong to the program just dropped, so the cache is emptied with it.
  uniformCache.clear();
}

}  // namespace fx
