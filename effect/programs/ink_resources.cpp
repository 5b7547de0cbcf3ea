#include "effect/programs/ink_resources.h"

#include <iterator>

#include "effect/programs/program_set.h"
#include "embedded/shader_sources.h"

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
  releaseInkProgramSet(res.programSet);
  res.programSet = acquireInkProgramSet(sources);
  for (std::size_t i = 0; i < std::size(kInkPrograms); ++i) {
    (res.*kInkPrograms[i].program).borrow(res.programSet->programs[i]);
  }
  if (!res.programSet->complete()) return false;
  if (!res.mesh.create()) return false;
  res.mainVariants.attach(&res.programSet->variants);
  return true;
}

bool ensureTargetAs(fx::RenderTarget& target, fx::RenderTarget InkResources::*row, int width,
                    int height) {
  for (const InkTarget& entry : kInkTargets) {
    if (entry.target == row) {
      return target.ensure(width, height, entry.format, entry.filter, GL_CLAMP_TO_EDGE);
    }
  }
  return false;
}

void releaseInkResources(InkResources& res) {
  for (const InkProgram& entry : kInkPrograms) (res.*entry.program).release();
  res.mainVariants.release();
  res.lastComposite = nullptr;
  releaseInkProgramSet(res.programSet);
  res.programSet = nullptr;
  res.mesh.release();
  res.atlas.release();
  for (const InkTarget& entry : kInkTargets) (res.*entry.target).release();
}

}  // namespace plumora
