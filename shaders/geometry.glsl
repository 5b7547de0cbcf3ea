
// The ink's geometry: every constant and small formula that both the shaders draw with and the
// CPU predicts from (where the composite can differ from its background, which turbulence texels
// it reads, which layers a look draws, how far a flood must carry, the clock's lattice shifts).
// The same text is pasted into the shaders (the common library opens with it; ink_lean includes it
// on its own) and compiled as C++ by shaders/geometry.h, so neither side can move alone.
// Written in the subset both languages share: float and int scalars, constants, functions of
// scalars, the built-ins floor, fract, mix, min, max, clamp, sqrt and smoothstep; every float
// literal carries an f. An expression here keeps the exact operation order the shaders always
// had: the pictures do not change by a bit.
// Units: frame heights unless a name says px (frame pixels), texels or cells.

#ifndef INK_CONST
#define INK_CONST const
#define INK_FN
#endif

// --- turbulence ---------------------------------------------------------------------------------
// The largest magnitude ink_turb writes (it clamps there). The noise sums stay below it in practice
// (the largest of 200 million samples at any detail gain is 5.6); a known bound is what keeps the
// CPU's regions small, where the noise's own bound would triple the ink's reach.
INK_CONST float kTurbulenceLimit = 6.0f;
// How far the turbulence moves the column the lean is read at: frame heights per unit of the sum
// of the rising and falling Line 1 channels, at the reference cap height (scaled with the ink).
INK_CONST float kWobble = 0.006f;

// --- lattice period -----------------------------------------------------------------------------
// Every lattice index that time moves is reduced into [-kNoiseLatticeHalf, kNoiseLatticeHalf)
// before it is hashed, so those noises repeat every 2 * kNoiseLatticeHalf cells and the CPU can
// keep each time offset small, reduced by whole periods, without a jump in the pattern. Indices
// already in range (every one a picture needs before time is added) hash as they always did. A
// float still resolves a thousandth of a cell at the edge of the range.
INK_CONST float kNoiseLatticeHalf = 8192.0f;

// Returns the lattice index i reduced into [-kNoiseLatticeHalf, kNoiseLatticeHalf); i is a whole
// number. Every step is exact (a power-of-two scale, whole numbers), so an index in range comes
// back bit for bit.
INK_FN float latticeWrap(float i) {
  return i - 2.0f * kNoiseLatticeHalf * floor(i * (0.5f / kNoiseLatticeHalf) + 0.5f);
}

// Arithmetic hash of one value, [0, 1); no trigonometry, so results agree across drivers.
INK_FN float hash11(float p) {
  p = fract(p * 0.1031f);
  p *= p + 33.33f;
  p *= p + p;
  return fract(p);
}

// --- ink height and the tongues -----------------------------------------------------------------
// Below this full ink height the composite draws no ink at all.
INK_CONST float kLeastInkHeight = 0.0005f;

// The full ink height: "Splash Height" (frame heights, scaled with the drawn letters), the reveal
// and the beat pulse.
INK_FN float inkHeight(float splash, float reveal, float pulse) {
  return splash * reveal * (1.0f + 0.4f * pulse);
}

// The gaps between the tongues cut into the letters at most (kTurbulenceLimit - uGapT) / 4 cap
// heights deep (uErode is 4 uL per cap height). Under ink shorter than kGapFullInk cap heights
// they cut in proportion to it, so letters growing ink from a Reveal of 0 lose no more than the
// ink that appears; a full Reveal cuts the whole depth whatever the ink (a low "Splash Height"
// keeps its gaps).
INK_CONST float kGapFullInk = 1.25f;
// The share of their depth (0..1) the gaps cut, for the full ink height inkH, the reveal and the
// cap height capH of the point's line (frame heights).
INK_FN float gapShare(float inkH, float reveal, float capH) {
  return min(1.0f, max(reveal, inkH / (kGapFullInk * capH)));
}

// The field of a tongue, frame heights, > 0 inside: turbulence turb, plus the body term that
// falls with the reach over the local ink height (reachRel), less the threshold, scaled by l.
INK_FN float tongueField(float turb, float body, float reachRel, float thresh, float l) {
  return (turb + body * (1.0f - reachRel) - thresh) * l;
}

// --- column profile -----------------------------------------------------------------------------
// The slow profile across the frame that makes some tongue groups reach far higher than others:
// two value noises along x, drifting with time at these rates (cells per second).
INK_CONST float kProfileRate1 = 0.21f;
INK_CONST float kProfileRate2 = 0.33f;

// Where the profile's first and second noise are read for column x (frame heights), streams the
// noise frequency, seedOffset the channel's seed, time the clock and shift what the clock's
// reduction took out.
INK_FN float profileArg1(float x, float streams, float seedOffset, float time, float shift) {
  return x * streams + seedOffset + time * kProfileRate1 + shift;
}
INK_FN float profileArg2(float x, float streams, float seedOffset, float time, float shift) {
  return x * streams * 2.3f + seedOffset * 1.7f - time * kProfileRate2 + shift;
}

// The profile 0..1 from the two noises (each 0..1); rises with either.
INK_FN float profileOf(float noise1, float noise2) {
  float profile = 0.6f * noise1 + 0.4f * noise2;
  return clamp(profile * 1.7f - 0.42f, 0.0f, 1.0f);
}

// The channels of the ink: 0, 1 rising Line 1, Line 2; 2, 3 falling Line 1, Line 2. Each reads
// the profile at its own column and seed, and scales the full ink height by it in its own way.
INK_FN float profileColumn(int channel, float x) {
  return channel == 0   ? x
         : channel == 1 ? x + 3.7f
         : channel == 2 ? x * 1.21f + 5.3f
                        : x * 1.21f + 1.9f;
}
INK_FN float profileSeed(int channel, float seed) {
  return channel == 0   ? seed * 1.37f
         : channel == 1 ? seed * 0.71f + 9.0f
         : channel == 2 ? seed * 2.11f + 3.0f
                        : seed * 1.13f + 7.0f;
}
// The local ink height of a channel where the profile is `profile`; rises with it.
INK_FN float localInkHeight(int channel, float inkH, float profile) {
  return channel == 0   ? inkH * (0.18f + 0.82f * profile)
         : channel == 1 ? inkH * 0.85f * (0.18f + 0.82f * profile)
                        : inkH * 0.8f * (0.35f + 0.65f * profile);
}

// --- lean and seed cost -------------------------------------------------------------------------
// Cost of one mask px sideways against one mask px up: how far the tongues lean out. Rising ink
// pays it over any distance. Falling ink pays a convex cost: kLeanCost per px over the first
// kFallBend frame heights sideways (at the reference cap, scaled with the ink), then steeper in
// kFallBlocks - 1 further blocks, each twice as wide and kFallSteepen times as steep as the one
// before, the last without end. Under a constant cost the sides of the tongues beside a letter
// corner are straight lines, and the drips under a notch nested straight chevrons; the growing
// cost rounds them off and lets the drips hang. No sideways cost is ever below kLeanCost per px,
// which the CPU's bounds rely on.
INK_CONST float kLeanCost = 3.0f;
INK_CONST float kFallBend = 0.008f;
INK_CONST float kFallSteepen = 1.4f;
INK_CONST int kFallBlocks = 5;
// The slope of block `block` (0 the first) of the falling ink's sideways cost, per mask px.
INK_FN float fallSlope(int block) {
  float slope = kLeanCost;
  for (int i = 0; i < block; ++i) slope *= kFallSteepen;
  return slope;
}
// The width of block `block` (below kFallBlocks - 1), mask px, for a mask maskH px high and the
// ink's scale inkScale: kFallBend doubling per block, to whole px (a block of 0 px is none).
INK_FN int fallBlockPx(int block, float maskH, float inkScale) {
  float width = kFallBend * maskH * inkScale;
  for (int i = 0; i < block; ++i) width *= 2.0f;
  return int(floor(width + 0.5f));
}
// The falling ink's sideways cost of `side` mask px (>= 0), as the blocks add it up.
INK_FN float fallSideCost(float side, float maskH, float inkScale) {
  float cost = 0.0f;
  float left = side;
  for (int block = 0; block < kFallBlocks - 1; ++block) {
    float run = min(left, float(fallBlockPx(block, maskH, inkScale)));
    cost += fallSlope(block) * run;
    left -= run;
  }
  return cost + fallSlope(kFallBlocks - 1) * left;
}
// The seed cost of a point `beyond` mask px past a column's skyline (under the top of its first
// letter), mask px, for a mask maskH px high: linear, plus a square term in frame heights, so ink
// beside a letter curls only a little way past its top corner.
INK_CONST float kSeedCostLinear = 3.0f;
INK_CONST float kSeedCostSquare = 540.0f;
INK_FN float seedCost(float beyond, float maskH) {
  return kSeedCostLinear * beyond + kSeedCostSquare * beyond * beyond / maskH;
}

// --- droplets -----------------------------------------------------------------------------------
INK_CONST float kDropCell = 1.0f / 70.0f;  // droplet cell, frame heights at the reference cap
INK_CONST float kDropScroll = 26.0f;       // cells per second the droplets scroll with the ink
INK_CONST float kDropLeastChance = 0.01f;  // a cell below this chance has no droplet

// A droplet's radius in cells from two of its cell's hashes (each 0..1).
INK_FN float dropRadius(float hashY, float hashZ) {
  return 0.06f + 0.16f * hashY * hashZ;
}
// Where droplets may fall, 0..1, by the reach over the local ink height: none close to the
// letters, fading out by 3.5 local ink heights.
INK_CONST float kDropFadeStart = 1.5f;
INK_CONST float kDropFadeEnd = 3.5f;
INK_FN float dropZone(float reachRel) {
  return smoothstep(0.3f, 0.9f, reachRel) *
         (1.0f - smoothstep(kDropFadeStart, kDropFadeEnd, reachRel));
}
// The chance of a droplet in a cell for the density "Droplets", the zone and the sum of the four
// turbulence channels.
INK_FN float dropChance(float drops, float zone, float turbSum) {
  return 0.3f * drops * zone * clamp(0.5f + turbSum * 0.25f, 0.0f, 1.5f);
}

// --- anti-aliasing and strokes ------------------------------------------------------------------
// The screen width of one pixel of a field is held between these (px), so a field switching source
// between neighbouring pixels never smears into a grey line.
INK_CONST float kAaLeastPx = 0.3f;
INK_CONST float kAaMostPx = 2.0f;
// A stroke's edge is soft over twice this, in pixels of its field.
INK_CONST float kStrokeSoftPx = 0.6f;
// Ink outlines are this share of the width of letter outlines.
INK_CONST float kInkStrokeShare = 0.85f;

// How far (px of the frame, at the widest pixel width) a filled field below zero still covers
// something, and how far from its zero line a stroke widthPx wide still does.
INK_FN float fillReachPx() {
  return 0.5f * kAaMostPx;
}
INK_FN float strokeReachPx(float widthPx) {
  return (0.5f * widthPx + kStrokeSoftPx) * kAaMostPx;
}

// The rim of background kept between a mark (accent, dot) and any ink, px: about 1.5 px, plus the
// two strokes in outline mode.
INK_FN float accentRimPx(float linePx, int outline) {
  return 1.5f + (outline == 1 ? 0.925f * linePx : 0.0f);
}

// --- copies -------------------------------------------------------------------------------------
// The ghost copy: the title's ink and letters this far above it, grown by kGhostInset.
INK_CONST float kGhostRise = 0.36f;
INK_CONST float kGhostInset = 0.004f;
// The contour copy: mirrored left to right, upside down, 1 / kContourScale times larger, hung from
// the top edge; uv of the field point for screen uv.
INK_CONST float kContourScale = 0.6f;
INK_FN float contourFieldX(float x) {
  return 0.5f - (x - 0.5f) * kContourScale;
}
INK_FN float contourFieldY(float y, float axis) {
  return axis + (1.0f - y) * kContourScale;
}
// The mirror copy: uv of the field point for screen uv (its own inverse).
INK_FN float mirrorFieldX(float x) {
  return 1.0f - x;
}
INK_FN float mirrorFieldY(float y, float axis) {
  return 2.0f * axis - y;
}

// --- neon glow ----------------------------------------------------------------------------------
// The glow is drawn into a target of kGlowRows rows at every frame size, so its texel is a fixed
// share of the frame height (four pixels at 1080 rows) and a look set up at one output size glows
// the same at every other: the lines, the blur and its gain all scale with the frame. (A 4K frame
// draws a sixteenth of the source texels a frame-relative quarter size would; a frame under
// kGlowRows rows draws more than its own pixels, few in all.) The Gaussian's sigma is kGlowSigmaPerLinePx frame px per frame px of line width,
// over at most kGlowTapsPerSigma sigmas and kGlowMostTaps taps a side.
INK_CONST int kGlowRows = 270;
INK_CONST int kGlowLeastTexels = 16;
INK_CONST float kGlowSigmaPerLinePx = 8.0f;
INK_CONST float kGlowTapsPerSigma = 3.0f;
INK_CONST int kGlowMostTaps = 32;
// The blurred glow's gain per texel of sigma (at kGlowRows rows).
INK_CONST float kGlowGain = 1.42f;
// The glow source holds a field's texel width at most this many texels: steep tongue edges keep
// their lines, a field's jump between two texels draws none.
INK_CONST float kGlowAaMostTexels = 8.0f;

// The width of the title's lines, frame px, for "Line Width" lineWidth in a frame frameH px high,
// before the composite's floor of one pixel: the glow follows this, so a line held at 1 px on a
// small frame does not glow wider than the same line on a large one.
INK_FN float lineWidthPx(float lineWidth, float frameH) {
  return (4.0f * lineWidth + 1.0f) * frameH / 1080.0f;
}

// Columns of the glow target (of kGlowRows rows) for a frame frameW x frameH px: square texels, at
// most four a frame pixel however narrow the frame.
INK_FN int glowColumns(int frameW, int frameH) {
  return max(min((frameW * kGlowRows + frameH / 2) / max(frameH, 1), max(frameW, 1) * 4),
             kGlowLeastTexels);
}
