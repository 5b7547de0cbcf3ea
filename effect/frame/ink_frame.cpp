#include "effect/frame/ink_frame.h"

#include <algorithm>
#include <cstring>
#include <iterator>
#include <span>

#include "effect/bounds/composite_bounds.h"
#include "effect/bounds/turb_region.h"
#include "effect/fields/ink_sizes.h"
#include "effect/frame/uniform_fields.h"
#include "effect/look/resolved_look.h"
#include "effect/programs/ink_main_variants.h"
#include "effect/programs/ink_resources.h"
#include "gl/gl_state.h"
#include "gl/shader_program.h"
#include "shaders/geometry.h"

namespace plumora {

namespace {

// ---- uniform setters: one cache probe each, no GL call when the program lacks the name ---------

void setInt(fx::ShaderProgram& p, const char* name, int v) {
  const GLint loc = p.uniformLocation(name);
  if (loc >= 0) {
    fx::glUniform1i(loc, v);
  }
}

void setFloat(fx::ShaderProgram& p, const char* name, float v) {
  const GLint loc = p.uniformLocation(name);
  if (loc >= 0) {
    fx::glUniform1f(loc, v);
  }
}

void setVec2(fx::ShaderProgram& p, const char* name, const float (&v)[2]) {
  const GLint loc = p.uniformLocation(name);
  if (loc >= 0) {
    fx::glUniform2f(loc, v[0], v[1]);
  }
}

// Sets every uniform of a table from the record it describes.
void setFields(fx::ShaderProgram& program, std::span<const UniformField> fields,
               const void* record) {
  const auto* base = static_cast<const unsigned char*>(record);
  for (const UniformField& field : fields) {
    const GLint loc = program.uniformLocation(field.name);
    if (loc < 0) continue;
    if (field.type == UniformType::kInt) {
      int value = 0;
      std::memcpy(&value, base + field.offset, sizeof value);
      fx::glUniform1i(loc, value);
      continue;
    }
    float v[4] = {};
    std::memcpy(v, base + field.offset,
                sizeof(float) * static_cast<std::size_t>(componentsOf(field.type)));
    switch (field.type) {
      case UniformType::kFloat:
        fx::glUniform1f(loc, v[0]);
        break;
      case UniformType::kVec2:
        fx::glUniform2f(loc, v[0], v[1]);
        break;
      case UniformType::kVec3:
        fx::glUniform3f(loc, v[0], v[1], v[2]);
        break;
      case UniformType::kVec4:
        fx::glUniform4f(loc, v[0], v[1], v[2], v[3]);
        break;
      case UniformType::kInt:
        break;
    }
  }
}

}  // namespace

void setTurbUniforms(fx::ShaderProgram& program, const TurbUniforms& u) {
  setFields(program, kTurbUniformFields, &u);
}

void setMainUniforms(fx::ShaderProgram& program, const MainUniforms& u) {
  for (const SamplerUnit& sampler : kCompositeSamplers) setInt(program, sampler.name, sampler.unit);
  setFields(program, kMainUniformFields, &u);
}

void bindCompositeTextures(fx::GlState& gl, const InkResources& res, GLuint glow, GLuint paper) {
  // A look without glow or paper binds their stand-ins, so the general program (which samples
  // every unit) meets the same texture formats in every look and the driver compiles it once.
  if (glow == 0) glow = res.glowStandIn.name;
  if (paper == 0) paper = res.paperStandIn.name;
  const GLuint textures[] = {res.letterSdf.color.name,
                             res.lean.color.name,
                             res.depth.color.name,
                             res.turbulence.color.name,
                             res.open.color.name,
                             glow,
                             paper};
  static_assert(std::size(textures) == std::size(kCompositeSamplers));
  for (const SamplerUnit& sampler : kCompositeSamplers) {
    gl.bindTexture(sampler.unit, textures[sampler.unit]);
  }
}

void unbindCompositeTextures(fx::GlState& gl) {
  // Highest first, so unit 1 is left active; unit 0 keeps the letter distance field until
  // endFrame.
  for (int unit = static_cast<int>(std::size(kCompositeSamplers)) - 1; unit >= 1; --unit) {
    gl.bindTexture(unit, 0);
  }
}

namespace {

// The glow texels (x0, y0, x1, y1) of a target w x h that hold frame pixels `area` of a frame
// frameW x frameH, two texels more on each side: the filtered reads of the blur and the composite.
void glowTexelsOf(const PixelRect& area, int frameW, int frameH, int w, int h, int (&t)[4]) {
  const auto scaled = [](int v, int from, int to) {
    return static_cast<int>(static_cast<long long>(v) * to / std::max(from, 1));
  };
  t[0] = std::clamp(scaled(area.x, frameW, w) - 2, 0, w);
  t[1] = std::clamp(scaled(area.y, frameH, h) - 2, 0, h);
  t[2] = std::clamp(scaled(area.x + area.width, frameW, w) + 3, 0, w);
  t[3] = std::clamp(scaled(area.y + area.height, frameH, h) + 3, 0, h);
}

}  // namespace

bool renderNeonGlow(fx::GlState& gl, fx::ShaderProgram& inkMain, fx::ShaderProgram& inkGlow,
                    fx::RenderTarget& glowA, fx::RenderTarget& glowB, int frameW, int frameH,
                    const MainUniforms& u, float lineWidthPx, const PixelRect* area) {
  const int w = ink::glowColumns(frameW, frameH);
  const int h = ink::kGlowRows;
  ensureTargetAs(glowA, &InkResources::glowA, w, h);
  ensureTargetAs(glowB, &InkResources::glowB, w, h);
  if (glowA.empty() || glowB.empty()) return false;
  // Within `area` only: both targets cleared (outside it every pass gives exactly 0, as the
  // source there is 0 and the blur carries nothing that far), every pass under a scissor.
  int box[4] = {0, 0, w, h};
  if (area != nullptr) {
    glowTexelsOf(*area, frameW, frameH, w, h, box);
    if (area->empty()) box[2] = box[0];
    const float zero[4] = {0.0f, 0.0f, 0.0f, 0.0f};
    gl.bindTarget(glowB);
    fx::glClearBufferfv(GL_COLOR, 0, zero);
    gl.bindTarget(glowA);
    fx::glClearBufferfv(GL_COLOR, 0, zero);
    gl.scissor(box[0], box[1], std::max(box[2] - box[0], 0), std::max(box[3] - box[1], 0));
  }
  gl.bindTarget(glowA);
  inkMain.use();
  setMainUniforms(inkMain, u);
  setInt(inkMain, "uGlowPass", 1);
  gl.drawFullscreen();

  // Sigma follows the line width, which follows the frame height; in texels of a target whose
  // rows are a fixed share of the frame it is then the same at every size. The source holds each
  // line's own area (glowStroke), so the gain brings a line's blurred peak back to about its
  // coverage at any target size: kGlowGain sigma texels at kGlowRows rows, less where the
  // composite widened the line to its 1 px floor.
  const float frameRows = static_cast<float>(std::max(frameH, 1));
  const float widthPx = std::max(lineWidthPx, 1e-3f);
  const float sigmaPx = ink::kGlowSigmaPerLinePx * widthPx;
  const float sigma = sigmaPx * static_cast<float>(h) / frameRows;
  const float gain = ink::kGlowGain * sigmaPx * static_cast<float>(ink::kGlowRows) / frameRows *
                     (widthPx / std::max(u.linePx, widthPx));
  inkGlow.use();
  setInt(inkGlow, "uSrc", 5);
  setFloat(inkGlow, "uSigma", sigma);
  setFloat(inkGlow, "uGain", 1.0f);
  const float across[2] = {1.0f / static_cast<float>(w), 0.0f};
  const float down[2] = {0.0f, 1.0f / static_cast<float>(h)};
  gl.bindTarget(glowB);
  gl.bindTexture(5, glowA.color.name);
  setVec2(inkGlow, "uTexel", across);
  gl.drawFullscreen();
  gl.bindTarget(glowA);
  gl.bindTexture(5, glowB.color.name);
  setVec2(inkGlow, "uTexel", down);
  setFloat(inkGlow, "uGain", gain);
  gl.drawFullscreen();
  gl.bindTexture(5, glowA.color.name);
  if (area != nullptr) gl.noScissor();
  return true;
}

bool bakePaper(fx::GlState& gl, fx::RenderTarget& paper, fx::ShaderProgram& inkPaper,
               float& bakedSeed, int frameW, int frameH, const MainUniforms& u) {
  const bool created = ensureTargetAs(paper, &InkResources::paper, frameW, frameH);
  if (paper.empty()) return false;
  if (!created && bakedSeed == u.seed) return true;
  gl.guardCachedPasses();
  gl.bindTarget(paper);
  inkPaper.use();
  setFloat(inkPaper, "uAspect", u.aspect);
  setFloat(inkPaper, "uSeed", u.seed);
  gl.drawFullscreen();
  bakedSeed = u.seed;
  return true;
}

namespace {

// Makes `program` current with the composite's uniforms (uGlowPass 0).
void useComposite(fx::ShaderProgram& program, const MainUniforms& u) {
  program.use();
  setMainUniforms(program, u);
  setInt(program, "uGlowPass", 0);
}

// Draws the current program under a scissor on (x, y, width, height); nothing when empty.
void drawScissored(fx::GlState& gl, int x, int y, int width, int height) {
  if (width <= 0 || height <= 0) return;
  gl.scissor(x, y, width, height);
  gl.drawFullscreen();
}

// Returns the part of the frame `rect` covers, uv; none when it is empty. (Where a fallback
// program reads the turbulence outside it, it finds earlier frames' values or the zeros of a new
// target, all within the bound the region was computed for.)
FrameArea frameAreaOf(const PixelRect& rect, const InkSizes& sizes) {
  if (rect.empty()) return FrameArea{0.0f, 0.0f, -1.0f, -1.0f};
  const float w = static_cast<float>(sizes.width);
  const float h = static_cast<float>(sizes.height);
  return FrameArea{static_cast<float>(rect.x) / w, static_cast<float>(rect.y) / h,
                   static_cast<float>(rect.x + rect.width) / w,
                   static_cast<float>(rect.y + rect.height) / h};
}

}  // namespace

void drawCompositePasses(fx::GlState& gl, InkResources& res, const MainUniforms& u,
                         const CompositeRegion& region, int frameW, int frameH) {
  CompositePieces pieces;
  compositePieces(region, frameW, frameH, pieces);
  res.lastComposite = nullptr;
  // Each kind of piece by its own program, once: every piece of that kind under its scissor (a
  // piece that is the whole frame without one).
  unsigned drawn[1u << CompositeRegion::kLayers] = {};
  for (int k = 0; k < pieces.count; ++k) {
    const unsigned layers = pieces.piece[k].layers;
    if (drawn[layers] != 0) continue;
    drawn[layers] = 1;
    fx::ShaderProgram& program = res.mainVariants.programFor(pieceLayers(u, layers), res.inkMain);
    if (layers != 0 || res.lastComposite == nullptr) res.lastComposite = &program;
    useComposite(program, u);
    for (int p = k; p < pieces.count; ++p) {
      if (pieces.piece[p].layers != layers) continue;
      const PixelRect& r = pieces.piece[p].rect;
      if (pieces.count == 1 && r == PixelRect{0, 0, frameW, frameH}) {
        gl.drawFullscreen();
        return;
      }
      drawScissored(gl, r.x, r.y, r.width, r.height);
    }
  }
  gl.noScissor();
}

InkFrameGeometry frameGeometryOf(const InkSizes& sizes) {
  InkFrameGeometry geometry;
  geometry.width = sizes.width;
  geometry.height = sizes.height;
  geometry.aspect = sizes.aspect;
  geometry.maskH = sizes.maskH;
  geometry.turbW = sizes.turbW;
  geometry.turbH = sizes.turbH;
  return geometry;
}

bool renderInkFrame(fx::GlState& gl, InkResources& res, const InkFrameInput& input,
                    const PlumoraParams& params, InkClock& clock) {
  const InkSizes& sizes = *input.sizes;
  advanceInkClock(clock, params.flowSpeed, input.dtSeconds, input.newBeat);
  const ResolvedLook look = resolveLook(params);

  ensureInkTarget(res, &InkResources::turbulence, sizes.turbW, sizes.turbH);
  const bool standIns = ensureStandIns(res, sizes.width, sizes.height);
  // An empty target has no framebuffer of its own: binding it would draw into the default one.
  if (!standIns || res.turbulence.empty() || res.letterSdf.empty() || res.lean.empty() ||
      res.open.empty() || res.depth.empty()) {
    return false;
  }

  InkFrameGeometry geometry = frameGeometryOf(sizes);
  if (input.lineY != nullptr) {
    for (int i = 0; i < 4; ++i) {
      geometry.lineY[i] = input.lineY[i];
    }
  }
  geometry.blockTop = input.blockTop;
  geometry.fieldShift[0] = input.fieldShift[0];
  geometry.fieldShift[1] = input.fieldShift[1];

  res.mainVariants.beginFrame();
  const MainUniforms main = mainUniforms(params, look, geometry, clock);
  const TurbUniforms turb = turbUniforms(params, look, geometry, clock);
  if (input.compositeUniforms != nullptr) *input.compositeUniforms = main;
  if (input.buildVariantsNow) {
    // Every kind of piece the look's frames draw: the region moves with the clock and the title.
    std::uint32_t keys[kMaxLookKeys];
    const int keyCount = lookKeys(main, keys, kMaxLookKeys);
    for (int i = 0; i < keyCount; ++i) res.mainVariants.buildNow(keys[i]);
    if (main.neonGlow == 1) res.mainVariants.buildNow(glowSourceLayers(main));
  }

  // Where the composite can differ from its background, layer by layer.
  CompositeBoundsInput bounds;
  bounds.glyphs = res.mesh.vertices.data();
  bounds.glyphCount = res.mesh.vertices.size();
  bounds.maskW = sizes.maskW;
  bounds.maskH = sizes.maskH;
  bounds.frameW = sizes.width;
  bounds.frameH = sizes.height;
  CompositeRegion region = compositeRegion(main, bounds);

  // Turbulence, only over the texels the composite reads, by the program of the frame's direction.
  const TexelRect turbTexels =
      turbulenceSampledTexels(main, sizes.turbW, sizes.turbH, frameAreaOf(region.bounds, sizes));
  if (!turbTexels.empty()) {
    fx::ShaderProgram& turbProgram = turb.dir == 0   ? res.inkTurbUp
                                     : turb.dir == 1 ? res.inkTurbDown
                                                     : res.inkTurb;
    gl.bindTarget(res.turbulence);
    gl.disableBlend();
    // The texel a fragment computes follows from gl_FragCoord alone, so a smaller viewport leaves
    // every drawn texel as the whole texture would have it.
    glViewport(turbTexels.x0, turbTexels.y0, turbTexels.x1 - turbTexels.x0,
               turbTexels.y1 - turbTexels.y0);
    turbProgram.use();
    setTurbUniforms(turbProgram, turb);
    gl.drawFullscreen();
  }

  const bool paper = (compositeLayers(main) & layer::kPaper) != 0;
  if (paper) {
    const float seedBefore = res.paperSeed;
    const bool existed = !res.paper.empty();
    if (!bakePaper(gl, res.paper, res.inkPaper, res.paperSeed, sizes.width, sizes.height, main)) {
      return false;
    }
    res.paperBakes += !existed || seedBefore != res.paperSeed ? 1 : 0;
  }

  // The glow, when the style has one, draws with the fields bound and leaves its own on unit 5.
  bindCompositeTextures(gl, res, 0, paper ? res.paper.color.name : 0);
  const PixelRect glowArea = layerBounds(region, region_layer::kGlow);
  if (main.neonGlow == 1 &&
      !renderNeonGlow(gl, res.mainVariants.programFor(glowSourceLayers(main), res.inkMain),
                      res.inkGlow, res.glowA, res.glowB, sizes.width, sizes.height, main,
                      ink::lineWidthPx(params.lineWidth, static_cast<float>(sizes.height)),
                      &glowArea)) {
    // No glow target: the region's glow rows do not hold for what unit 5 reads then.
    region = wholeFrameRegion(sizes.width, sizes.height);
  }

  // Composite: blending off, so every pixel of the viewport is replaced.
  gl.bindHost(sizes.width, sizes.height);
  gl.disableBlend();
  drawCompositePasses(gl, res, main, region, sizes.width, sizes.height);

  unbindCompositeTextures(gl);
  return true;
}

}  // namespace plumora
