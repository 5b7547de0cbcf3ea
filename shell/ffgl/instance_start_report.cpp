/*
 * Builds the lines an instantiation leaves in the host's log. The current context's GL version and
 * renderer are read with glGetString and formatted into fixed stack buffers, so an overlong driver
 * string is cut rather than overflowing. A start goes to the host's log on every call, while a
 * failed start goes through reportFailure, so it reaches standard error and the log once per
 * distinct text.
 */
#include "shell/ffgl/instance_start_report.h"

#include <cstdio>
#include <string>

#include "gl/gl_api.h"
#include "platform/host_log.h"

namespace fx {

namespace {

const char* glText(GLenum name) {
  const GLubyte* text = glGetString(name);
  return text != nullptr ? reinterpret_cast<const char*>(text) : "unknown";
}

}  // namespace

void describeCurrentGl(char* out, std::size_t size) {
  std::snprintf(out, size, "GL %s, renderer %s", glText(GL_VERSION), glText(GL_RENDERER));
}

void reportInstanceStarted() {
  char gl[512];
  describeCurrentGl(gl, sizeof gl);
  char line[600];
  std::snprintf(line, sizeof line, FX_LOG_PREFIX "instance started on %s", gl);
  logToHost(line);
}

void reportInstanceFailed(const char* reason) {
  char gl[512];
  describeCurrentGl(gl, sizeof gl);
  const std::string line = std::string(FX_LOG_PREFIX "instance could not start on ") + gl + ": " +
                           (reason ? reason : "?");
  reportFailure(line.c_str());
}

}  // namespace fx
