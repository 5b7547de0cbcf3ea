// FastPathCheck: the fast composite against the general program on sampled soak frames.
#include "tools/soak/fast_path_check.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "effect/bounds/composite_bounds.h"
#include "effect/fields/ink_sizes.h"
#include "effect/frame/frame_uniforms.h"
#include "effect/frame/ink_frame.h"
#include "effect/frame/ink_pipeline.h"
#include "effect/look/resolved_look.h"
#include "effect/plumora.h"
#include "effect/programs/ink_main_variants.h"
#include "effect/programs/ink_resources.h"
#include "gl/gl_api.h"
#include "gl/gl_loader.h"
#include "gl/gl_state.h"
#include "gl/render_target.h"
#include "host/plugin_module.h"
#include "platform/ffgl_types.h"
#include "shell/framework/frame_context.h"

// The core's GL table leaves read-back out (the plug-in never reads pixels); the check takes it
// from the system GL library like the core's other 1.1 functions.
extern "C" void glReadPixels(GLint x, GLint y, GLsizei width, GLsizei height, GLenum format,
                             GLenum type, void* pixels);

namespace plumora::soak {

// Kept behind the header's forward declaration and owned through a unique_ptr. It holds the
// check's own effect instance, the framebuffer both composites are drawn into, and the two
// read-back pictures. `ready` is set once the GL objects exist. `failed` is never cleared, so a
// failed setup skips every later sample.
struct FastPathCheck::State {
  Plumora effect;
  fx::RenderTarget picture;  // the check's own framebuffer, RGBA8
  bool ready = false;
  bool failed = false;
  // Both hold RGBA8 bytes, width * height * 4 of them, filled by drawComposite and compared as
  // whole vectors.
  std::vector<std::uint8_t> general;
  std::vector<std::uint8_t> fast;
};

FastPathCheck::FastPathCheck() : state(std::make_unique<State>()) {}

// Defaulted here, where State is a complete type, because unique_ptr's deleter needs the full
// type.
FastPathCheck::~FastPathCheck() = default;

namespace {

// Copies every parameter of the soak's instance into the check's own.
void copyParameters(const fx::host::PluginModule& module, std::uint64_t instance, Plumora& effect) {
  const auto count = static_cast<std::uint32_t>(module.parameterCount());
  for (std::uint32_t i = 0; i < count; ++i) {
    // Text parameters go over as strings, with a null text becoming the empty string; every other
    // type goes over as a float.
    if (module.parameterType(i) == FF_TYPE_TEXT) {
      const char* text = module.getParameterText(instance, i);
      effect.setTextParameter(i, text != nullptr ? text : "");
    } else {
      effect.setFloatParameter(i, module.getParameter(instance, i));
    }
  }
}

// Draws the composite of the effect's last frame with uniforms u into the bound picture, the
// general program over the whole frame or the fast way, and reads it back.
void drawComposite(Plumora& effect, fx::RenderTarget& picture, const MainUniforms& u, int w, int h,
                   bool fast, std::vector<std::uint8_t>& out) {
  InkResources& r = effect.pipeline().resources();
  fx::GlState& gl = effect.glState;
  gl.beginFrame(picture.framebuffer);
  float seed = u.seed;
  bakePaper(gl, r.paper, r.inkPaper, seed, w, h, u);
  // Texture units 0 to 6 are bound in this fixed order for the composite passes; unit 5 is left
  // empty.
  gl.bindTexture(0, r.letterSdf.color.name);
  gl.bindTexture(1, r.lean.color.name);
  gl.bindTexture(2, r.depth.color.name);
  gl.bindTexture(3, r.turbulence.color.name);
  gl.bindTexture(4, r.open.color.name);
  gl.bindTexture(5, 0);
  gl.bindTexture(6, r.paper.color.name);
  gl.bindHost(w, h);
  // Starts from the whole frame. Only the fast draw builds the composite and background variants
  // at once and narrows the region from the glyph mesh vertices and the mask size of inkSizes.
  CompositeRegion region = wholeFrameRegion(w, h);
  r.mainVariants.setEnabled(fast);
  if (fast) {
    r.mainVariants.buildNow(compositeLayers(u));
    r.mainVariants.buildNow(backgroundLayers(u));
    const InkSizes sizes = inkSizes(w, h);
    CompositeBoundsInput in;
    in.glyphs = r.mesh.vertices.data();
    in.glyphCount = r.mesh.vertices.size();
    in.maskW = sizes.maskW;
    in.maskH = sizes.maskH;
    in.frameW = w;
    in.frameH = h;
    region = compositeRegion(u, in);
  }
  drawCompositePasses(gl, r, u, region, w, h);
  // Variants are switched back on after either draw, so the effect's later frames find them
  // enabled.
  r.mainVariants.setEnabled(true);
  // Read back while the picture is still bound, before endFrame; a 320x180 frame gives 230400
  // bytes.
  out.resize(static_cast<std::size_t>(w) * static_cast<std::size_t>(h) * 4);
  glReadPixels(0, 0, w, h, GL_RGBA, GL_UNSIGNED_BYTE, out.data());
  gl.endFrame();
}

// Says how the two composites differ and prints the parameters as plumora-render --set
// arguments, so the frame can be drawn again.
void reportDifference(const fx::host::PluginModule& module, std::uint64_t instance, long frame,
                      int width, int height, const FastPathCheck::State& s) {
  // For each pixel, d is its largest channel difference; general (10,20,30,255) against fast
  // (10,22,30,255) gives d = 2. A pixel counts toward `pixels` when d > 0.
  long pixels = 0;
  int largest = 0;
  for (std::size_t i = 0; i < s.general.size(); i += 4) {
    int d = 0;
    for (std::size_t c = 0; c < 4; ++c) {
      d = std::max(d,
                   std::abs(static_cast<int>(s.general[i + c]) - static_cast<int>(s.fast[i + c])));
    }
    pixels += d > 0 ? 1 : 0;
    largest = std::max(largest, d);
  }
  // The clock printed is frame / 60, the same time sample gives the uniforms.
  std::fprintf(stderr,
               "frame %ld (%dx%d): the fast composite differs from the general program in %ld px "
               "(largest difference %d/255); clock %.6f s; parameters:\n ",
               frame, width, height, pixels, largest, static_cast<double>(frame) / 60.0);
  const auto count = static_cast<std::uint32_t>(module.parameterCount());
  for (std::uint32_t i = 0; i < count; ++i) {
    const char* name = module.parameterName(i);
    if (module.parameterType(i) == FF_TYPE_TEXT) {
      const char* text = module.getParameterText(instance, i);
      std::fprintf(stderr, " --set \"%s=%s\"", name, text != nullptr ? text : "");
    } else {
      std::fprintf(stderr, " --set \"%s=%.9g\"", name,
                   static_cast<double>(module.getParameter(instance, i)));
    }
  }
  std::fprintf(stderr, "\n");
}

}  // namespace

void FastPathCheck::sample(const fx::host::PluginModule& module, std::uint64_t instance, long frame,
                           int width, int height, long every) {
  State& s = *state;
  // Frame 0 always passes the modulo test; `every` must not be zero. Frames under 16 px on a side
  // are skipped.
  if (s.failed || frame % every != 0 || width < 16 || height < 16) return;
  // The host's framebuffer, vertex array and viewport are saved before any GL work and restored at
  // the end of every path past the early return.
  GLint framebuffer = 0;
  GLint vertexArray = 0;
  GLint viewport[4] = {};
  glGetIntegerv(GL_FRAMEBUFFER_BINDING, &framebuffer);
  glGetIntegerv(GL_VERTEX_ARRAY_BINDING, &vertexArray);
  glGetIntegerv(GL_VIEWPORT, viewport);
  // Setup runs once: GL loader, vertex array, then the effect's resources, stopping at the first
  // failure.
  if (!s.ready) {
    s.failed = !fx::ensureGlLoaded() || !s.effect.glState.createVertexArray() ||
               !s.effect.createGpuResources();
    s.ready = !s.failed;
    if (s.failed) std::fprintf(stderr, "fast-path check: no GL resources, check skipped\n");
  }
  // The picture is sized to the frame on each sample; if it stays empty, nothing is drawn but the
  // bindings are still restored.
  if (s.ready) s.picture.ensure(width, height, GL_RGBA8, GL_NEAREST, GL_CLAMP_TO_EDGE);
  if (s.ready && !s.picture.empty()) {
    copyParameters(module, instance, s.effect);
    fx::FrameContext f;
    f.width = width;
    f.height = height;
    f.dt = 1.0f / 60.0f;
    // The effect's own frame is drawn first, so its field cache and mesh hold this frame's state
    // before the composites read them.
    s.effect.glState.beginFrame(s.picture.framebuffer);
    s.effect.renderFrame(f);
    s.effect.glState.endFrame();

    // Sizes give the base geometry, then the line positions and block top are replaced by the
    // title placement that the frame just computed.
    InkFrameGeometry geometry = frameGeometryOf(inkSizes(width, height));
    const fx::TitlePlacement& placement = s.effect.pipeline().fieldCache().placement;
    for (int i = 0; i < 4; ++i) geometry.lineY[i] = placement.lineY[i];
    geometry.blockTop = placement.blockTop;
    InkClock clock;
    clock.time = static_cast<double>(frame) / 60.0;
    clock.envelope = 1.0f;
    const MainUniforms u =
        mainUniforms(paramsOf(s.effect), resolveLook(paramsOf(s.effect)), geometry, clock);
    // General first, then fast, with identical uniforms into the same picture.
    drawComposite(s.effect, s.picture, u, width, height, false, s.general);
    drawComposite(s.effect, s.picture, u, width, height, true, s.fast);
    ++checked;
    // Every differing frame is counted, but only the first ten are reported.
    if (s.general != s.fast && ++differing <= 10)
      reportDifference(module, instance, frame, width, height, s);
  }
  // Making the check's own resources ends with the default vertex array bound, as a plug-in's
  // start does; the soak's host has its own.
  fx::glBindVertexArray(static_cast<GLuint>(vertexArray));
  fx::glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(framebuffer));
  glViewport(viewport[0], viewport[1], viewport[2], viewport[3]);
}

void FastPathCheck::release() {
  State& s = *state;
  // Nothing is freed unless setup succeeded. `ready` is reset and `failed` is not, so a later
  // sample would create the resources again.
  if (s.ready) {
    s.picture.release();
    s.effect.releaseGpuResources();
    s.effect.glState.deleteVertexArray();
  }
  s.ready = false;
}

}  // namespace plumora::soak
