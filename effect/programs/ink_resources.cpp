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
  for (const InkProgram& entry : kInkPrograms) {
    const char* source = sources.*entry.source;
    fx::ShaderProgram& program = res.*entry.program;
    if (source == nullptr) return false;
    bool built = false;
    switch (entry.kind) {
      case ProgramKind::kFullscreen:
        built = program.build(source, entry.name);
        break;
      case ProgramKind::kGlyph:
        // The msdf library is not expanded by build itself; the copy lives only for this build.
        built = sources.glyphVert != nullptr &&
                program.build(fx::expandMsdfInclude(source).c_str(), entry.name, sources.glyphVert);
        break;
      case ProgramKind::kTurbUp:
      case ProgramKind::kTurbDown:
        built = program.build(
            turbVariantSource(source, entry.kind == ProgramKind::kTurbUp ? 0 : 1).c_str(),
            entry.name);
        break;
    }
    if (!built) return false;
  }
  if (!res.mesh.create()) return false;
  res.mainVariants.create(sources.inkMain, driverCompilesInParallel());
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
  res.mesh.release();
  res.atlas.release();
  for (const InkTarget& entry : kInkTargets) (res.*entry.target).release();
}

}  // namespace plumora
