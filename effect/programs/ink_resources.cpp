#include "effect/programs/ink_resources.h"

#include <iterator>

#include "effect/programs/program_set.h"
#include "embedded/shader_sources.h"
#include "shaders/geometry.h"

namespace plumora {

InkProgramSources defaultInkProgramSources() {
  InkProgramSources s;
  s.glyphVert = fx::shaders::kGlyphVert;
  s.inkMask = fx::shaders::kInkMaskFrag;
  s.inkSeed = fx::shaders::kInkSeedFrag;
  s.inkJfa = fx::shaders::kInkJfaFrag;
  s.inkSdf = fx::shaders::kInkSdfFrag;
  s.inkReach0 = fx::shaders::kInkReach0Frag;
  s.inkReach = fx::shaders::kInkReachFrag;
  s.inkLean = fx::shaders::kInkLeanFrag;
  s.inkTurb = fx::shaders::kInkTurbFrag;
  s.inkMain = fx::shaders::kInkMainFrag;
  s.inkGlow = fx::shaders::kInkGlowFrag;
  s.inkPaper = fx::shaders::kInkPaperFrag;
  return s;
}

bool createInkResources(InkResources& res, const InkProgramSources& sources) {
  // A second create drops the set taken before, so the user count does not grow.
  releaseInkProgramSet(res.programSet);
  res.programSet = acquireInkProgramSet(sources);
  // Programs are borrowed before the completeness check, so release can let go of those a failed
  // build did make.
  for (std::size_t i = 0; i < std::size(kInkPrograms); ++i) {
    (res.*kInkPrograms[i].program).borrow(res.programSet->programs[i]);
  }
  if (!res.programSet->complete()) return false;
  if (!res.mesh.create()) return false;
  // Reached only with a complete set and a mesh; after a failure the variants stay unattached.
  res.mainVariants.attach(&res.programSet->variants);
  return true;
}

bool ensureTargetAs(fx::RenderTarget& target, fx::RenderTarget InkResources::*row, int width,
                    int height) {
  for (const InkTarget& entry : kInkTargets) {
    if (entry.target == row) {
      // Returns true only when the target was made anew, as RenderTarget::ensure; the wrap is
      // always clamp.
      return target.ensure(width, height, entry.format, entry.filter, GL_CLAMP_TO_EDGE);
    }
  }
  return false;
}

namespace {

constexpr bool isPowerOfTwo(int x) {
  return x > 0 && (x & (x - 1)) == 0;
}

// A side of a stand-in for a texture side of `side` texels: 1 (a power of two) or 3 (none).
constexpr int standInSide(int side) {
  // For example, 1024 gives 1 and 1920 gives 3; zero and negatives count as no power of two and
  // give 3.
  return isPowerOfTwo(side) ? 1 : 3;
}

const InkTarget& targetRow(fx::RenderTarget InkResources::*row) {
  for (const InkTarget& entry : kInkTargets) {
    if (entry.target == row) return entry;
  }
  // A member missing from the table falls back to the first row, the coverage mask.
  return kInkTargets[0];
}

bool ensureStandIn(fx::Texture2D& texture, fx::RenderTarget InkResources::*standsFor, int width,
                   int height, GLenum format) {
  const int w = standInSide(width);
  const int h = standInSide(height);
  // Unchanged sides need no GL call.
  if (texture.name != 0 && texture.width == w && texture.height == h) return true;
  const InkTarget& row = targetRow(standsFor);
  // (0, 0, 0, 1) for every texel of the largest stand-in, in the upload's channels.
  static constexpr float kTexels[3 * 3 * 4] = {0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 1,
                                               0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 1,
                                               0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 1};
  // A GL_RED upload reads one channel per texel, so all nine of its texels are zero.
  static constexpr float kZeros[3 * 3] = {};
  return texture.create(w, h, row.format, row.filter, GL_CLAMP_TO_EDGE,
                        format == GL_RED ? kZeros : kTexels, format, GL_FLOAT);
}

}  // namespace

bool ensureStandIns(InkResources& res, int width, int height) {
  return ensureStandIn(res.glowStandIn, &InkResources::glowB, ink::glowColumns(width, height),
                       ink::kGlowRows, GL_RGBA) &&
         ensureStandIn(res.paperStandIn, &InkResources::paper, width, height, GL_RED);
}

void releaseInkResources(InkResources& res) {
  for (const InkProgram& entry : kInkPrograms) (res.*entry.program).release();
  res.mainVariants.release();
  // The last composite may have been a variant the set's release deletes.
  res.lastComposite = nullptr;
  releaseInkProgramSet(res.programSet);
  res.programSet = nullptr;
  res.mesh.release();
  res.atlas.release();
  for (const InkTarget& entry : kInkTargets) (res.*entry.target).release();
  res.glowStandIn.release();
  res.paperStandIn.release();
}

}  // namespace plumora
