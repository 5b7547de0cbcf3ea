#include "effect/programs/ink_resources.h"

#include <string>

#include "effect/programs/turb_variants.h"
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
  // The msdf library is not expanded by build itself; the copy lives only for this build.
  const std::string inkMaskSource =
      fx::expandMsdfInclude(sources.inkMask != nullptr ? sources.inkMask : "");
  if (sources.inkMask == nullptr || sources.glyphVert == nullptr ||
      !res.inkMask.build(inkMaskSource.c_str(), "ink_mask", sources.glyphVert)) {
    return false;
  }
  struct Step {
    fx::ShaderProgram* program;
    const char* source;
    const char* name;
  };
  const Step steps[] = {
      {&res.inkSeed, sources.inkSeed, "ink_seed"},
      {&res.inkJfa, sources.inkJfa, "ink_jfa"},
      {&res.inkSdf, sources.inkSdf, "ink_sdf"},
      {&res.inkReach0, sources.inkReach0, "ink_reach0"},
      {&res.inkReach, sources.inkReach, "ink_reach"},
      {&res.inkLean, sources.inkLean, "ink_lean"},
      {&res.inkTurb, sources.inkTurb, "ink_turb"},
      {&res.inkMain, sources.inkMain, "ink_main"},
      {&res.inkGlow, sources.inkGlow, "ink_glow"},
      {&res.inkPaper, sources.inkPaper, "ink_paper"},
  };
  for (const Step& step : steps) {
    if (step.source == nullptr || !step.program->build(step.source, step.name)) return false;
  }
  // Small programs, built here so that a change of "Direction" never waits for a compile.
  const std::string turbUp = turbVariantSource(sources.inkTurb, 0);
  const std::string turbDown = turbVariantSource(sources.inkTurb, 1);
  if (!res.inkTurbUp.build(turbUp.c_str(), "ink_turb (up)") ||
      !res.inkTurbDown.build(turbDown.c_str(), "ink_turb (down)")) {
    return false;
  }
  if (!res.mesh.create()) return false;
  res.mainVariants.create(sources.inkMain, driverCompilesInParallel());
  return true;
}

void releaseInkResources(InkResources& res) {
  res.inkMask.release();
  res.inkSeed.release();
  res.inkJfa.release();
  res.inkSdf.release();
  res.inkReach0.release();
  res.inkReach.release();
  res.inkLean.release();
  res.inkTurb.release();
  res.inkTurbUp.release();
  res.inkTurbDown.release();
  res.inkMain.release();
  res.inkGlow.release();
  res.inkPaper.release();
  res.mainVariants.release();
  res.mesh.release();
  res.atlas.release();
  res.coverageMask.release();
  res.letterSdf.release();
  res.reach.release();
  res.depth.release();
  res.lean.release();
  res.open.release();
  res.turbulence.release();
  res.glowA.release();
  res.glowB.release();
  res.paper.release();
  // Temporaries exist only inside a rebuild; released here too in case one was cut short.
  res.seedA.release();
  res.seedB.release();
  res.reachScratch.release();
  res.leanScratch.release();
}

}  // namespace plumora
