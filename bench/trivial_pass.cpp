/*
 * Compiles a fixed two-stage program and creates an empty vertex array, which a core profile needs
 * bound before it draws. draw emits three vertices whose positions come from gl_VertexID alone.
 * release unbinds both objects and deletes them.
 */
#include "bench/trivial_pass.h"

#define GL_GLEXT_PROTOTYPES
#include <GL/gl.h>
#include <GL/glext.h>

namespace bench {

bool TrivialPass::create() {
  // Vertex IDs 0, 1, 2 give p = (0,0), (2,0), (0,2), which is clip (-1,-1), (3,-1), (-1,3). That
  // single triangle covers the whole viewport.
  const char* vertex =
      "#version 410 core\n"
      "out vec2 vUV;\n"
      "void main() {\n"
      "  vec2 p = vec2(float((gl_VertexID << 1) & 2), float(gl_VertexID & 2));\n"
      "  vUV = p;\n"
      "  gl_Position = vec4(p * 2.0 - 1.0, 0.0, 1.0);\n"
      "}\n";
  const char* fragment =
      "#version 410 core\n"
      "in vec2 vUV;\n"
      "out vec4 fragColor;\n"
      "void main() { fragColor = vec4(vUV, 0.5, 1.0); }\n";
  const GLuint stages[2] = {glCreateShader(GL_VERTEX_SHADER), glCreateShader(GL_FRAGMENT_SHADER)};
  glShaderSource(stages[0], 1, &vertex, nullptr);
  glShaderSource(stages[1], 1, &fragment, nullptr);
  program = glCreateProgram();
  for (GLuint stage : stages) {
    glCompileShader(stage);
    glAttachShader(program, stage);
  }
  glLinkProgram(program);
  // The linked program keeps its code after its shaders are detached and deleted, so only the
  // program needs keeping.
  for (GLuint stage : stages) {
    glDetachShader(program, stage);
    glDeleteShader(stage);
  }
  GLint linked = GL_FALSE;
  glGetProgramiv(program, GL_LINK_STATUS, &linked);
  glGenVertexArrays(1, &vertexArray);
  return linked == GL_TRUE && vertexArray != 0;
}

void TrivialPass::draw() const {
  glUseProgram(program);
  glBindVertexArray(vertexArray);
  glDrawArrays(GL_TRIANGLES, 0, 3);
}

void TrivialPass::release() {
  glBindVertexArray(0);
  glUseProgram(0);
  glDeleteVertexArrays(1, &vertexArray);
  glDeleteProgram(program);
  vertexArray = 0;
  program = 0;
}

}  // namespace bench
