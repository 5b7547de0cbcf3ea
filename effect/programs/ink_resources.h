// The GL objects of one Plumora instance: thirteen shader programs and the cached variants of
// ink_main (both borrowed from its context's program set, effect/programs/program_set.h), the
// glyph mesh, the font atlas, the ten persistent render targets, the four scratch targets of a
// field rebuild and two tiny stand-in textures. Programs and targets are each listed once, in
// kInkPrograms and kInkTargets: creation, release, the warm-up, failure reports and the tests walk
// the tables.
#pragma once

#include "effect/programs/ink_main_variants.h"
#include "gl/render_target.h"
#include "gl/shader_program.h"
#include "gl/texture2d.h"
#include "text/font_atlas.h"
#include "text/glyph_mesh.h"

namespace plumora {

struct InkProgramSet;

struct InkResources {
  // The set the programs and variants are borrowed from, shared with the other instances of the
  // context; null before creation and after release.
  InkProgramSet* programSet = nullptr;
  // Programs (kInkPrograms says what each is built from), borrowed from programSet: each with its
  // own uniform-location cache.
  fx::ShaderProgram inkMask, inkSeed, inkJfa, inkSdf, inkReach0, inkReach, inkLean, inkTurb,
      inkMain, inkGlow, inkPaper;
  // "ink_turb" for a single direction ("Up", "Down"); inkTurb serves "Up + Down".
  fx::ShaderProgram inkTurbUp, inkTurbDown;
  // Variants of inkMain for the layer combinations frames draw, from programSet's store; inkMain is
  // their fallback.
  InkMainVariants mainVariants;
  fx::GlyphMesh mesh;
  fx::FontAtlas atlas;
  // Persistent targets (kInkTargets gives their formats and sizes).
  fx::RenderTarget coverageMask, letterSdf, reach, depth, lean, open, turbulence, glowA, glowB,
      paper;
  float paperSeed = 0.0f;  // uSeed the paper was baked with (its size is the target's)
  int paperBakes = 0;      // bakes since creation (tests)
  // The program that drew the last composite over the title: a variant or inkMain (tests).
  const fx::ShaderProgram* lastComposite = nullptr;
  // Scratch targets of a field rebuild; kept between rebuilds while the mask size stays.
  fx::RenderTarget seedA, seedB, reachScratch, leanScratch;
  // What the glow and paper units hold when the look has no glow or paper (standInSides): the
  // same formats, filters and power-of-two sides as the real ones, so the general program meets
  // one set of bound textures whatever the look, and the driver compiles its code once.
  fx::Texture2D glowStandIn, paperStandIn;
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

// How a program is made from its fragment source.
enum class ProgramKind {
  kFullscreen,  // drawn by the attribute-less full-screen triangle
  kGlyph,       // the glyph quads: the msdf library expanded, the glyph vertex stage
  kTurbUp,      // the turbulence for rising ink only (turbVariantSource, direction 0)
  kTurbDown,    // the turbulence for falling ink only (direction 1)
};

// One program: where it lives, its source, the name it is reported under ("shader <name>
// failed") and how it is built.
struct InkProgram {
  fx::ShaderProgram InkResources::*program;
  const char* InkProgramSources::*source;
  const char* name;
  ProgramKind kind;
};

// Every program, in build order; the first failure stops the build. The single-direction
// turbulence programs are small and built here so that a change of "Direction" never waits for a
// compile.
inline constexpr InkProgram kInkPrograms[] = {
    {&InkResources::inkMask, &InkProgramSources::inkMask, "ink_mask", ProgramKind::kGlyph},
    {&InkResources::inkSeed, &InkProgramSources::inkSeed, "ink_seed", ProgramKind::kFullscreen},
    {&InkResources::inkJfa, &InkProgramSources::inkJfa, "ink_jfa", ProgramKind::kFullscreen},
    {&InkResources::inkSdf, &InkProgramSources::inkSdf, "ink_sdf", ProgramKind::kFullscreen},
    {&InkResources::inkReach0, &InkProgramSources::inkReach0, "ink_reach0",
     ProgramKind::kFullscreen},
    {&InkResources::inkReach, &InkProgramSources::inkReach, "ink_reach", ProgramKind::kFullscreen},
    {&InkResources::inkLean, &InkProgramSources::inkLean, "ink_lean", ProgramKind::kFullscreen},
    {&InkResources::inkTurb, &InkProgramSources::inkTurb, "ink_turb", ProgramKind::kFullscreen},
    {&InkResources::inkMain, &InkProgramSources::inkMain, "ink_main", ProgramKind::kFullscreen},
    {&InkResources::inkGlow, &InkProgramSources::inkGlow, "ink_glow", ProgramKind::kFullscreen},
    {&InkResources::inkPaper, &InkProgramSources::inkPaper, "ink_paper", ProgramKind::kFullscreen},
    {&InkResources::inkTurbUp, &InkProgramSources::inkTurb, "ink_turb (up)", ProgramKind::kTurbUp},
    {&InkResources::inkTurbDown, &InkProgramSources::inkTurb, "ink_turb (down)",
     ProgramKind::kTurbDown},
};

// The extent a target is made at.
enum class TargetSize {
  kMask,          // the coverage mask's (inkSizes maskW x maskH)
  kTurbulence,    // the turbulence texture's (turbW x turbH)
  kQuarterFrame,  // the glow's: ink::kGlowRows rows (a quarter of the frame at 1080 rows)
  kFrame,         // the frame's
};

// One render target: where it lives, its name in failure reports and tests, its colour format,
// its filter (every target clamps to the edge), its extent, and whether it is scratch of a field
// rebuild (kept between rebuilds while the mask size stays) rather than read by the frames.
struct InkTarget {
  fx::RenderTarget InkResources::*target;
  const char* name;
  GLenum format;
  GLenum filter;
  TargetSize size;
  bool scratch;
};

// Every render target. What each holds:
//   coverage mask  R coverage, A line id (0.25 Line 1, 0.75 Line 2)
//   letter distance field  R signed distance in frame heights (negative inside), G line id of
//                  the nearest boundary
//   reach          mask px to Line 1 / Line 2 letters below (R, G) and above (B, A); 30000 where
//                  none
//   depth          mask px up (R) / down (G) to the letter's outside
//   lean           like reach, leaned sideways (mask px, 30000 none)
//   open-side flags  1 where the point's own column is open for the channel's ink (no letter of
//                  its line above for rising R, G; below for falling B, A), else 0
//   glow A, glow B the neon glow source and its blur; made on the first frame in that style
//   paper          paper blotches and fibres before the grain strength, baked when the frame size
//                  or the seed changes; read one texel per pixel
inline constexpr InkTarget kInkTargets[] = {
    {&InkResources::coverageMask, "coverage mask", GL_RGBA8, GL_LINEAR, TargetSize::kMask, false},
    {&InkResources::letterSdf, "letter distance field", GL_RG16F, GL_LINEAR, TargetSize::kMask,
     false},
    {&InkResources::reach, "reach", GL_RGBA16F, GL_LINEAR, TargetSize::kMask, false},
    {&InkResources::depth, "depth", GL_RG16F, GL_LINEAR, TargetSize::kMask, false},
    {&InkResources::lean, "lean", GL_RGBA16F, GL_LINEAR, TargetSize::kMask, false},
    {&InkResources::open, "open-side flags", GL_RGBA8, GL_LINEAR, TargetSize::kMask, false},
    {&InkResources::turbulence, "turbulence", GL_RGBA16F, GL_LINEAR, TargetSize::kTurbulence,
     false},
    {&InkResources::glowA, "glow A", GL_RGBA16F, GL_LINEAR, TargetSize::kQuarterFrame, false},
    {&InkResources::glowB, "glow B", GL_RGBA16F, GL_LINEAR, TargetSize::kQuarterFrame, false},
    {&InkResources::paper, "paper", GL_R32F, GL_NEAREST, TargetSize::kFrame, false},
    {&InkResources::seedA, "seed A", GL_RG32F, GL_NEAREST, TargetSize::kMask, true},
    {&InkResources::seedB, "seed B", GL_RG32F, GL_NEAREST, TargetSize::kMask, true},
    {&InkResources::reachScratch, "reach scratch", GL_RGBA16F, GL_NEAREST, TargetSize::kMask, true},
    {&InkResources::leanScratch, "lean scratch", GL_RGBA16F, GL_NEAREST, TargetSize::kMask, true},
};

// Makes `target` at width x height with the format and filter of the table's row for `row` unless
// it already has that size and format; returns true when it was made anew, as RenderTarget::ensure
// (false, making nothing, for a member the table lacks). A test may make a stand-in this way.
bool ensureTargetAs(fx::RenderTarget& target, fx::RenderTarget InkResources::*row, int width,
                    int height);

// The same for the member itself.
inline bool ensureInkTarget(InkResources& res, fx::RenderTarget InkResources::*target, int width,
                            int height) {
  return ensureTargetAs(res.*target, target, width, height);
}

// Makes the glow and paper stand-ins for a frame of width x height, with the formats and filters
// of the "glow B" and "paper" rows and a side of 1 texel where the real texture's is a power of
// two, else 3; they read (0, 0, 0, 1), as an unbound unit does. Nothing to do, and no GL call,
// while those sides stay. False when one cannot be made.
bool ensureStandIns(InkResources& res, int width, int height);

// Returns the embedded sources of every program.
InkProgramSources defaultInkProgramSources();

// Takes the program set of the current context (acquireInkProgramSet: built now, in the order of
// kInkPrograms and stopping at the first failure, unless the context has one), borrows its
// programs and attaches to its variant store, then makes the glyph mesh objects. False on a
// failure; the programs built before it are borrowed all the same, for release to let go of.
bool createInkResources(InkResources& res, const InkProgramSources& sources);

// Deletes every object of the instance that exists: the mesh, the atlas and every target of
// kInkTargets (the scratch ones too, should a rebuild have been cut short), and lets go of the
// program set (the last user of a set deletes its programs and variants). Safe twice.
void releaseInkResources(InkResources& res);

}  // namespace plumora
