// The GL objects of one Plumora instance: thirteen shader programs and the cached variants of
// ink_main, the glyph mesh, the font atlas, the ten persistent render targets and the four
// scratch targets of a field rebuild.
//
// Formats (all clamp to edge):
//   coverageMask  RGBA8   linear   mask size  R coverage, A line id (0.25 Line 1, 0.75 Line 2)
//   letterSdf     RG16F   linear   mask size  R signed distance in frame heights (negative inside),
//                                              G line id of the nearest boundary
//   reach         RGBA16F linear   mask size  mask px to Line 1 / Line 2 letters below (R, G) and
//                                              above (B, A); 30000 where none
//   depth         RG16F   linear   mask size  mask px up (R) / down (G) to the letter's outside
//   lean          RGBA16F linear   mask size  like reach, leaned sideways (mask px, 30000 none)
//   open          RGBA8   linear   mask size  1 where the point's own column is open for the
//                                              channel's ink (no letter of its line above for
//                                              rising R, G; below for falling B, A), else 0
//   turbulence    RGBA16F linear   turbulence size
//   glowA, glowB  RGBA16F linear   frame / 4  neon glow source and its blur; made on the first
//                                              frame in the neon style
//   paper         R32F    nearest  frame size paper blotches and fibres before the grain
//                                              strength, baked when the frame size or the seed
//                                              changes; read one texel per pixel
//   seedA, seedB  RG32F   nearest  mask size  scratch of a rebuild, kept for the next one
//   reachScratch  RGBA16F nearest  mask size  scratch of a rebuild, kept for the next one
//   leanScratch   RGBA16F nearest  mask size  scratch of a rebuild, kept for the next one
#pragma once

#include "effect/programs/ink_main_variants.h"
#include "gl/render_target.h"
#include "gl/shader_program.h"
#include "text/font_atlas.h"
#include "text/glyph_mesh.h"

namespace plumora {

struct InkResources {
  // Programs, in build order.
  fx::ShaderProgram inkMask, inkSeed, inkJfa, inkSdf, inkReach0, inkReach, inkLean, inkTurb,
      inkMain, inkGlow, inkPaper;
  // "ink_turb" for a single direction ("Up", "Down"); inkTurb serves "Up + Down".
  fx::ShaderProgram inkTurbUp, inkTurbDown;
  // Variants of inkMain for the layer combinations frames draw; inkMain is their fallback.
  InkMainVariants mainVariants;
  fx::GlyphMesh mesh;
  fx::FontAtlas atlas;
  // Persistent targets.
  fx::RenderTarget coverageMask, letterSdf, reach, depth, lean, open, turbulence, glowA, glowB,
      paper;
  float paperSeed = 0.0f;  // uSeed the paper was baked with (its size is the target's)
  int paperBakes = 0;      // bakes since creation (tests)
  // The program that drew the last composite over the title: a variant or inkMain (tests).
  const fx::ShaderProgram* lastComposite = nullptr;
  // Scratch targets of a field rebuild; kept between rebuilds while the mask size stays.
  fx::RenderTarget seedA, seedB, reachScratch, leanScratch;
};

// Fragment sources of the programs; a test may replace one to make its build fail.
struct InkProgramSources {
  const char* glyphVert = nullptr;  // vertex stage of "ink_mask"
  const char* inkMask = nullptr;    // before the msdf include is expanded
  const char* inkSeed = nullptr;
  const char* inkJfa = nullptr;
  const char* inkSdf = nullptr;
  const char* inkReach0 = nullptr;
  const char* inkReach = nullptr;
  const char* inkLean = nullptr;
  const char* inkTurb = nullptr;
  const char* inkMain = nullptr;
  const char* inkGlow = nullptr;
  const char* inkPaper = nullptr;
};

// Returns the embedded sources of every program.
InkProgramSources defaultInkProgramSources();

// Builds the programs in order and then the glyph mesh objects; stops at the first failure. Then
// readies the variant cache of ink_main (parallel builds where the driver offers them).
bool createInkResources(InkResources& res, const InkProgramSources& sources);

// Deletes every persistent object that exists (programs and variants, mesh, atlas, ten targets) and
// the temporaries too, should a rebuild have been cut short. Safe twice.
void releaseInkResources(InkResources& res);

}  // namespace plumora
