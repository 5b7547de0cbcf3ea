// The host-state check: reads back every piece of state a host relies on and lists differences.
#include "host/host_state.h"

#define GL_GLEXT_PROTOTYPES 1
#include <GL/gl.h>
#include <GL/glext.h>

#include <cstdio>

namespace fx::host {
namespace {

// Used only for names that report a single value.
GLint integer(GLenum name) {
  GLint value = 0;
  glGetIntegerv(name, &value);
  return value;
}

// Formats enums and error codes with at least four hex digits, e.g. GL_ONE as 0x0001.
std::string hex(GLint value) {
  char text[16];
  std::snprintf(text, sizeof text, "0x%04X", static_cast<unsigned>(value));
  return text;
}

// Adds "what: got X, want Y" when the values differ.
void expect(std::vector<std::string>& out, const char* what, GLint got, GLint want,
            bool asHex = false) {
  if (got == want) return;
  // The line reads like "blending enabled: got 1, want 0".
  out.push_back(what + (": got " + (asHex ? hex(got) : std::to_string(got))) + ", want " +
                (asHex ? hex(want) : std::to_string(want)));
}

// The std::string form serves names built at run time and hands over to the const char* form
// above.
void expect(std::vector<std::string>& out, const std::string& what, GLint got, GLint want,
            bool asHex = false) {
  if (got == want) return;
  expect(out, what.c_str(), got, want, asHex);
}

struct PixelStoreDefault {
  const char* what;
  GLenum name;
  GLint value;
};

// Pixel-store names with the initial values OpenGL gives them. applyHostState writes this same
// table, so what it sets and what the check expects cannot drift apart.
constexpr PixelStoreDefault kPixelStoreDefaults[] = {
    {"unpack swap bytes", GL_UNPACK_SWAP_BYTES, GL_FALSE},
    {"unpack LSB first", GL_UNPACK_LSB_FIRST, GL_FALSE},
    {"unpack row length", GL_UNPACK_ROW_LENGTH, 0},
    {"unpack image height", GL_UNPACK_IMAGE_HEIGHT, 0},
    {"unpack skip rows", GL_UNPACK_SKIP_ROWS, 0},
    {"unpack skip pixels", GL_UNPACK_SKIP_PIXELS, 0},
    {"unpack skip images", GL_UNPACK_SKIP_IMAGES, 0},
    {"unpack alignment", GL_UNPACK_ALIGNMENT, 4},
    {"pack swap bytes", GL_PACK_SWAP_BYTES, GL_FALSE},
    {"pack LSB first", GL_PACK_LSB_FIRST, GL_FALSE},
    {"pack row length", GL_PACK_ROW_LENGTH, 0},
    {"pack image height", GL_PACK_IMAGE_HEIGHT, 0},
    {"pack skip rows", GL_PACK_SKIP_ROWS, 0},
    {"pack skip pixels", GL_PACK_SKIP_PIXELS, 0},
    {"pack skip images", GL_PACK_SKIP_IMAGES, 0},
    {"pack alignment", GL_PACK_ALIGNMENT, 4},
};

}  // namespace

// Compares the current context with the clean host state plus the few values expected carries, and
// returns one line per difference in a fixed order; an empty vector means no difference. It
// switches texture units while it runs and restores the unit it found, and it consumes the pending
// GL error.
std::vector<std::string> hostStateDifferences(const HostState& expected) {
  std::vector<std::string> out;
  expect(out, "current program", integer(GL_CURRENT_PROGRAM), 0);
  // Reported as a unit index, so texture unit 3 shows as 3 rather than as its enum.
  expect(out, "active texture unit", integer(GL_ACTIVE_TEXTURE) - GL_TEXTURE0, 0);

  const GLint units = integer(GL_MAX_COMBINED_TEXTURE_IMAGE_UNITS);
  // The loop below switches units to read the per-unit bindings; the unit found here is put back
  // afterwards, so the check leaves the state it reads.
  const GLint keptUnit = integer(GL_ACTIVE_TEXTURE);
  // Texts are made only for a difference: the check runs after every call of a fuzz input.
  const auto expectOnUnit = [&out](const char* what, GLint unit, GLint got, GLint want) {
    if (got != want) expect(out, what + (" on unit " + std::to_string(unit)), got, want);
  };
  for (GLint unit = 0; unit < units; ++unit) {
    glActiveTexture(GL_TEXTURE0 + static_cast<GLenum>(unit));
    expectOnUnit("2D texture", unit, integer(GL_TEXTURE_BINDING_2D), 0);
    expectOnUnit("2D array texture", unit, integer(GL_TEXTURE_BINDING_2D_ARRAY), 0);
    // Only the first kSamplerUnits units have a sampler in HostState; every other unit must have
    // none.
    const GLint sampler =
        unit < HostState::kSamplerUnits ? static_cast<GLint>(expected.samplers[unit]) : 0;
    expectOnUnit("sampler object", unit, integer(GL_SAMPLER_BINDING), sampler);
  }
  glActiveTexture(static_cast<GLenum>(keptUnit));

  expect(out, "array buffer", integer(GL_ARRAY_BUFFER_BINDING), 0);
  expect(out, "uniform buffer", integer(GL_UNIFORM_BUFFER_BINDING), 0);
  expect(out, "pixel pack buffer", integer(GL_PIXEL_PACK_BUFFER_BINDING), 0);
  expect(out, "pixel unpack buffer", integer(GL_PIXEL_UNPACK_BUFFER_BINDING), 0);
  expect(out, "vertex array", integer(GL_VERTEX_ARRAY_BINDING),
         static_cast<GLint>(expected.vertexArray));
  // The element buffer belongs to the bound vertex array; checked for the host's own array.
  expect(out, "element array buffer", integer(GL_ELEMENT_ARRAY_BUFFER_BINDING), 0);

  // Enable flags and blend settings are compared with the values applyHostState sets: disabled,
  // add, one and zero.
  expect(out, "blending enabled", glIsEnabled(GL_BLEND), GL_FALSE);
  expect(out, "blend equation (colour)", integer(GL_BLEND_EQUATION_RGB), GL_FUNC_ADD, true);
  expect(out, "blend equation (alpha)", integer(GL_BLEND_EQUATION_ALPHA), GL_FUNC_ADD, true);
  expect(out, "blend source (colour)", integer(GL_BLEND_SRC_RGB), GL_ONE, true);
  expect(out, "blend destination (colour)", integer(GL_BLEND_DST_RGB), GL_ZERO, true);
  expect(out, "blend source (alpha)", integer(GL_BLEND_SRC_ALPHA), GL_ONE, true);
  expect(out, "blend destination (alpha)", integer(GL_BLEND_DST_ALPHA), GL_ZERO, true);
  expect(out, "depth test enabled", glIsEnabled(GL_DEPTH_TEST), GL_FALSE);
  expect(out, "face culling enabled", glIsEnabled(GL_CULL_FACE), GL_FALSE);
  expect(out, "scissor test enabled", glIsEnabled(GL_SCISSOR_TEST), GL_FALSE);
  GLint box[4] = {0, 0, 0, 0};
  glGetIntegerv(GL_SCISSOR_BOX, box);
  static const char* const kBoxParts[4] = {"x", "y", "width", "height"};
  for (int i = 0; i < 4; ++i) {
    if (box[i] != expected.scissorBox[i]) {
      expect(out, std::string("scissor box ") + kBoxParts[i], box[i], expected.scissorBox[i]);
    }
  }
  // Only the first value is compared; the array is preset to fill.
  GLint polygonMode[2] = {GL_FILL, GL_FILL};
  glGetIntegerv(GL_POLYGON_MODE, polygonMode);
  expect(out, "polygon mode", polygonMode[0], static_cast<GLint>(expected.polygonMode), true);

  GLboolean colorMask[4] = {GL_FALSE, GL_FALSE, GL_FALSE, GL_FALSE};
  glGetBooleanv(GL_COLOR_WRITEMASK, colorMask);
  // A mismatch names the channel, e.g. "colour mask G: got 0, want 1".
  for (int i = 0; i < 4; ++i) {
    if (colorMask[i] != GL_TRUE)
      expect(out, std::string("colour mask ") + "RGBA"[i], colorMask[i], GL_TRUE);
  }
  GLboolean depthMask = GL_FALSE;
  glGetBooleanv(GL_DEPTH_WRITEMASK, &depthMask);
  expect(out, "depth mask", depthMask, GL_TRUE);

  // The pixel store at its defaults: an upload or read-back that leaves a row length, a skip or
  // an alignment behind breaks the host's next transfer.
  for (const PixelStoreDefault& store : kPixelStoreDefaults) {
    expect(out, store.what, integer(store.name), store.value);
  }

  // Draw and read bindings are both compared with the one framebuffer, the pair that
  // glBindFramebuffer(GL_FRAMEBUFFER) sets together.
  const auto framebuffer = static_cast<GLint>(expected.framebuffer);
  expect(out, "draw framebuffer", integer(GL_DRAW_FRAMEBUFFER_BINDING), framebuffer);
  expect(out, "read framebuffer", integer(GL_READ_FRAMEBUFFER_BINDING), framebuffer);

  GLint viewport[4] = {0, 0, 0, 0};
  glGetIntegerv(GL_VIEWPORT, viewport);
  static const char* const kViewportParts[4] = {"x", "y", "width", "height"};
  for (int i = 0; i < 4; ++i) {
    if (viewport[i] != expected.viewport[i]) {
      expect(out, std::string("viewport ") + kViewportParts[i], viewport[i], expected.viewport[i]);
    }
  }

  // glGetError returns and clears one error flag, so this check consumes it, and a later check
  // sees only errors raised since.
  const GLenum error = glGetError();
  if (error != expected.pendingError) {
    // When no error is expected, any error is reported as pending; otherwise the got/want form
    // names both codes.
    out.push_back(expected.pendingError == GL_NO_ERROR
                      ? "GL error pending: " + hex(static_cast<GLint>(error))
                      : "the host's pending GL error: got " + hex(static_cast<GLint>(error)) +
                            ", want " + hex(static_cast<GLint>(expected.pendingError)));
  }
  return out;
}

// Joins the differences with newlines, with none trailing; an empty string means the state
// matches.
std::string describeHostState(const HostState& expected) {
  std::string text;
  for (const std::string& line : hostStateDifferences(expected)) {
    if (!text.empty()) text += '\n';
    text += line;
  }
  return text;
}

void applyHostState(const HostState& state) {
  glUseProgram(0);
  const GLint units = integer(GL_MAX_COMBINED_TEXTURE_IMAGE_UNITS);
  // Units are reset from the highest down so that unit 0 is left active, as the check expects.
  for (GLint unit = units - 1; unit >= 0; --unit) {
    glActiveTexture(GL_TEXTURE0 + static_cast<GLenum>(unit));
    glBindTexture(GL_TEXTURE_2D, 0);
    glBindTexture(GL_TEXTURE_2D_ARRAY, 0);
    // glBindSampler takes a unit index, not a GL_TEXTURE0-based enum.
    glBindSampler(static_cast<GLuint>(unit),
                  unit < HostState::kSamplerUnits ? state.samplers[unit] : 0);
  }
  // Binding the vertex array also sets the element buffer binding to that array's own.
  glBindVertexArray(state.vertexArray);
  glBindBuffer(GL_ARRAY_BUFFER, 0);
  glBindBuffer(GL_UNIFORM_BUFFER, 0);
  glBindBuffer(GL_PIXEL_PACK_BUFFER, 0);
  glBindBuffer(GL_PIXEL_UNPACK_BUFFER, 0);
  glDisable(GL_BLEND);
  glBlendEquation(GL_FUNC_ADD);
  glBlendFunc(GL_ONE, GL_ZERO);
  glDisable(GL_DEPTH_TEST);
  glDisable(GL_CULL_FACE);
  glDisable(GL_SCISSOR_TEST);
  // The box is set while the test is disabled, so it affects nothing until a caller enables
  // scissoring.
  glScissor(state.scissorBox[0], state.scissorBox[1], state.scissorBox[2], state.scissorBox[3]);
  glPolygonMode(GL_FRONT_AND_BACK, state.polygonMode);
  glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
  glDepthMask(GL_TRUE);
  for (const PixelStoreDefault& store : kPixelStoreDefaults) glPixelStorei(store.name, store.value);
  // GL_FRAMEBUFFER binds the draw and the read target at once, the pair the check compares.
  glBindFramebuffer(GL_FRAMEBUFFER, state.framebuffer);
  glViewport(state.viewport[0], state.viewport[1], state.viewport[2], state.viewport[3]);
  // Drains every recorded error flag, one per call, so the check starts with none pending.
  while (glGetError() != GL_NO_ERROR) {
  }
}

}  // namespace fx::host
