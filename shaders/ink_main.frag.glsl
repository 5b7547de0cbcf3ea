#version 410 core
//#include common
// ink_main: the finished picture of a frame, premultiplied RGBA, drawn with blending off straight
// into the host framebuffer. Back to front: background with paper and grain, contour lines of an
// off-screen ink copy, ghost copy, mirror copy, the title (filled with gloss, or outlined), neon
// glow. With uGlowPass 1 it draws instead only the title's lines in the glow colours, the source
// that ink_glow blurs into the neon glow (unit 5).
// Inputs: the letter distance field (unit 0), lean texture (unit 1: column reach leaned sideways by
// ink_lean), depth texture (unit 2), turbulence texture (unit 3) and open-side flags (unit 4), all
// linearly filtered; the blurred glow (unit 5, neon style); the paper baked by ink_paper (unit 6,
// read one texel per pixel); how far the title moved since the fields were built (uFieldShift);
// the effect clock (uTime) with the lattice shifts its reduction took out (uStreamT, uDropT); the
// look and ink uniforms below.
// Needs the common library before it (hash12, hash32, latticeWrap) and the ink's geometry that
// opens it: every constant and formula the CPU's bounds predict the picture from is there.
// Units: uv 0..1 across the frame (y up); P = (uv.x * uAspect, uv.y) and every field are in frame
// heights, fields positive inside their shape; reach and depth texels are mask pixels.
// Layer switches: a program variant has defines after the version line that set some of the
// PLUMORA_* switches below to 0, compiling out layers its look does not draw; a switch left at 1
// still tests its uniforms, so the general program (every switch 1) draws every look and a variant
// computes exactly what the general program computes for the looks of its key, and, in a piece of
// the frame where the layers it leaves out add nothing (the CPU's composite region), for the look
// drawn there.

#ifndef PLUMORA_RISE
#define PLUMORA_RISE 1  // rising ink (uDir 0, 2)
#endif
#ifndef PLUMORA_FALL
#define PLUMORA_FALL 1  // falling ink (uDir 1, 2)
#endif
#ifndef PLUMORA_DROPS
#define PLUMORA_DROPS 1  // droplets
#endif
#ifndef PLUMORA_PAPER
#define PLUMORA_PAPER 1  // paper blotches and fibres (baked texture, unit 6)
#endif
#ifndef PLUMORA_CONTOUR
#define PLUMORA_CONTOUR 1  // contour lines of the off-screen copy
#endif
#ifndef PLUMORA_GHOST
#define PLUMORA_GHOST 1  // ghost copy
#endif
#ifndef PLUMORA_MIRROR
#define PLUMORA_MIRROR 1  // mirror copy
#endif
#ifndef PLUMORA_TITLE
#define PLUMORA_TITLE 1  // the title itself (off: only copies can show where it is drawn)
#endif
#ifndef PLUMORA_OUTLINE
#define PLUMORA_OUTLINE 1  // the title outlined (uOutline 1)
#endif
#ifndef PLUMORA_FILL
#define PLUMORA_FILL 1  // the title filled (uOutline 0)
#endif
#ifndef PLUMORA_GLOSS
#define PLUMORA_GLOSS 1  // liquid sheen on the filled title
#endif
#ifndef PLUMORA_NEON
#define PLUMORA_NEON 1  // neon glow added from unit 5
#endif
#ifndef PLUMORA_GLOW_PASS
#define PLUMORA_GLOW_PASS 1  // the glow-source pass (uGlowPass 1)
#endif

uniform sampler2D uSdf;    // R signed distance, frame heights, negative inside; G line id
uniform sampler2D uReach;  // leaned reach, mask px: rising Line 1, 2 (R, G), falling (B, A)
uniform sampler2D uDepth;  // mask px from a letter pixel up (R) / down (G) to the outside
uniform sampler2D uTurb;   // turbulence: rising R, G; falling B, A
uniform sampler2D uOpen;   // 1 where the point's own column is open for that channel's ink
uniform sampler2D uGlow;   // blurred glow source, premultiplied (neon style only)
uniform sampler2D uPaper;  // R: paper blotches and fibres before uGrain, one texel per pixel
uniform int uGlowPass;     // 1: draw the glow source instead of the picture

uniform float uAspect;   // frame width / frame height
uniform float uTime;     // effect clock, reduced modulo 64 s
// What the reduction of uTime took out, as shifts of the noise lattices (their period is 16384
// cells), formed on the CPU in double: streams (cells of the two column-profile noises), droplets.
uniform vec2 uStreamT;
uniform float uDropT;
uniform float uMaskH;    // coverage-mask height, texels: mask px -> frame heights
uniform vec2 uSpanY;     // frame heights covered by the turbulence rows: start, extent
uniform float uSplash;   // ink height scale, frame heights
uniform float uInkScale; // the ink's size terms over the reference title's: drawn cap / 0.13
uniform float uReveal;   // ink height factor
uniform float uPulse;    // beat pulse, 0..1
uniform float uStreams;  // frequency of the tongue groups across the frame
uniform float uDrops;    // droplet density
uniform float uSeed;     // seed offset
uniform int uDir;        // 0 rising, 1 falling, 2 both, 3 no ink
uniform float uBody;     // how strongly distance from the letters lowers the ink field
uniform float uThresh;   // ink threshold, turbulence units
uniform float uL;        // turbulence units -> frame heights
uniform float uGapT;     // how easily the gaps between tongues cut into the letters
uniform float uErode;    // weight of the letter depth in the gap field
uniform vec4 uLineY;     // Line 1 baseline, cap top, Line 2 baseline, cap top; frame heights

uniform int uNeonGlow;     // 1: the style's neon glow is added
uniform int uMirror;       // 1: mirrored copy
uniform int uOutline;      // 1: strokes instead of fills
uniform int uContourOn;    // 1: contour lines of the off-screen copy
uniform int uTransparent;  // 1: no background at all
uniform float uContours;     // contour line strength
uniform float uContourAxis;  // frame height at which the contour copy hangs
uniform float uMirrorAxis;   // horizontal mirror axis, frame heights
uniform float uGrain;        // paper and grain strength
uniform float uGloss;        // liquid sheen strength
uniform float uGhost;        // ghost copy strength
uniform vec3 uBg;
uniform vec3 uText1;
uniform vec3 uText2;
uniform vec3 uInk1;
uniform vec3 uInk2;
uniform vec3 uLine1;
uniform vec3 uLine2;
uniform vec3 uMirText;
uniform float uLinePx;  // stroke width, frame pixels
uniform float uPxH;     // one frame pixel, frame heights
// How far the title moved since the fields were built, frame uv: the fields hold the title at
// uv - uFieldShift. Zero right after a rebuild.
uniform vec2 uFieldShift;

in vec2 vUV;
out vec4 fragColor;

// ---- ink field ---------------------------------------------------------------------------------

// Signed fields at one frame point, frame heights, > 0 inside.
struct Ink {
  float letters;  // letters after the gaps between tongues have cut into them
  float lid;      // line id of the nearest letter boundary; < 0.5 is Line 1
  float ink1;     // ink of Line 1; -1 where there is none
  float ink2;     // ink of Line 2
};

// Returns the union of letters and ink.
float inkAll(Ink k) {
  return max(k.letters, max(k.ink1, k.ink2));
}

// Returns one-dimensional value noise in 0..1.
float vnoise1(float x) {
  float i = floor(x);
  float f = fract(x);
  float u = f * f * (3.0 - 2.0 * f);
  return mix(hash11(latticeWrap(i)), hash11(latticeWrap(i + 1.0)), u);
}

// Returns the slow column profile across the frame (0..1) of ink channel `channel` at column x,
// frame heights: some tongue groups reach far higher than others.
float columnProfile(int channel, float x) {
  float column = profileColumn(channel, x);
  float seedOffset = profileSeed(channel, uSeed);
  return profileOf(vnoise1(profileArg1(column, uStreams, seedOffset, uTime, uStreamT.x)),
                   vnoise1(profileArg2(column, uStreams, seedOffset, uTime, uStreamT.y)));
}

// Returns the local ink height of channel `channel` at column x (frame heights) for the full ink
// height inkH.
float localHeight(int channel, float inkH, float x) {
  return localInkHeight(channel, inkH, columnProfile(channel, x));
}

// Returns the open-side reach, mask px per channel (rising Line 1, Line 2, falling Line 1, Line 2):
// the leaned reach read at the wobbled column wobbledX (fields' uv), pushed far out where the
// point's own column is closed (a letter of the line above it for rising ink, below it for falling
// ink), so counters and the space under arches never get ink whatever column the wobble reads. The
// flags are filtered, which softens the gate over one mask texel.
vec4 reachAt(vec2 fieldUv, float wobbledX) {
  vec4 open = texture(uOpen, fieldUv);
  return texture(uReach, vec2(wobbledX, fieldUv.y)) + (1.0 - open) * (8.0 * uMaskH);
}

// Returns where the fields hold frame point frameUv (0..1): frameUv - uFieldShift, kept on the
// fields.
vec2 fieldAt(vec2 frameUv) {
  return clamp(frameUv - uFieldShift, 0.0, 1.0);
}

// Returns the ink field at frame point uv, which may lie outside 0..1.
Ink field(vec2 uv) {
  vec2 P = vec2(uv.x * uAspect, uv.y);
  vec2 frameUv = clamp(uv, 0.0, 1.0);
  float pastFrameY = uv.y - frameUv.y;  // > 0 above the frame, < 0 below

  // Beyond the edge of the fields (a title moved since they were built) the letters keep falling
  // with the distance to that edge, as outside the frame.
  vec2 fieldUv = fieldAt(frameUv);
  vec2 pastFields = frameUv - uFieldShift - fieldUv;  // uv beyond the fields' edge; 0 inside them
  vec2 sdfTexel = texture(uSdf, fieldUv).rg;
  Ink k;
  // Outside the frame the letters keep falling with the distance to it.
  float outside =
      sdfTexel.x + length(uv - frameUv) + length(vec2(pastFields.x * uAspect, pastFields.y));
  k.letters = -outside;
  k.lid = sdfTexel.y;
  k.ink1 = -1.0;
  k.ink2 = -1.0;

  float inkH = inkHeight(uSplash, uReveal, uPulse);
  if (inkH < kLeastInkHeight || uDir == 3) {
    return k;
  }

  vec4 turb = texture(uTurb, vec2(frameUv.x, (uv.y - uSpanY.x) / uSpanY.y));

  // The sideways lean of the tongues is baked into the lean texture; the turbulence wobbles them.
  float wobbledX = frameUv.x + (turb.r + turb.b) * kWobble * uInkScale / uAspect;
  // The lean read where the fields hold the wobbled column; beyond their side edge it grows by the
  // lean's cost per mask px, beyond the top or bottom as beyond the frame.
  float fieldX = clamp(wobbledX, 0.0, 1.0) - uFieldShift.x;
  // Reach per channel, first mask px, then frame heights.
  vec4 reach = reachAt(fieldUv, clamp(fieldX, 0.0, 1.0)) +
               kLeanCost * abs(fieldX - clamp(fieldX, 0.0, 1.0)) * uAspect * uMaskH;
  float above = max(pastFrameY + pastFields.y, 0.0);
  float below = max(-pastFrameY - pastFields.y, 0.0);
  reach = reach / uMaskH + vec4(above, above, below, below);

  // Depth below the letter's top (R), above its bottom (G), frame heights.
  vec2 depth = texture(uDepth, fieldUv).rg / uMaskH;
  bool lidLine2 = k.lid >= 0.5;

  // The band of the point's line, by position when Line 2 lies wholly below Line 1: the line id
  // flips along a letter's medial axis.
  bool bandLine2 = lidLine2;
  if (uLineY.w < uLineY.x) {
    bandLine2 = frameUv.y < 0.5 * (uLineY.x + uLineY.w);
  }
  float baseY = bandLine2 ? uLineY.z : uLineY.x;
  float capY = bandLine2 ? uLineY.w : uLineY.y;
  float capH = max(capY - baseY, 1e-4);
  // Accents above the cap top and dots below the baseline are too thin to be cut by the gaps;
  // soft edges, since a hard switch leaves a seam along the cap height.
  float keep = max(smoothstep(capY + 0.025 * capH, capY + 0.06 * capH, frameUv.y),
                   1.0 - smoothstep(baseY - 0.10 * capH, baseY - 0.05 * capH, frameUv.y));
  keep *= smoothstep(-0.006, -0.002, k.letters);
  // 1 where the nearest letter part is a mark: every letter point within `outside` of the point
  // lies above the cap top (or below the baseline) by the same margins.
  float marks =
      max(smoothstep(capY + 0.025 * capH, capY + 0.06 * capH, frameUv.y - outside),
          1.0 - smoothstep(baseY - 0.10 * capH, baseY - 0.05 * capH, frameUv.y + outside));

  // Reach in local ink heights (inkH1, inkH2: how high this column's ink of each line rises).
  float reachRelMin = 1e9;
  // The gaps' weight, uL where they cut their whole depth.
  float gapL = uL * gapShare(inkH, uReveal, capH);
#if PLUMORA_RISE
  if (uDir == 0 || uDir == 2) {
    float reachRel1 = reach.r / localHeight(0, inkH, P.x);
    float reachRel2 = reach.g / localHeight(1, inkH, P.x);
    k.ink1 = max(k.ink1, tongueField(turb.r, uBody, reachRel1, uThresh, uL));
    k.ink2 = max(k.ink2, tongueField(turb.g, uBody, reachRel2, uThresh, uL));
    float gap = ((lidLine2 ? turb.g : turb.r) + uGapT) * gapL + depth.r * uErode;
    k.letters = mix(min(k.letters, gap), k.letters, keep);
    reachRelMin = min(reachRel1, reachRel2);
  }
#endif
#if PLUMORA_FALL
  if (uDir == 1 || uDir == 2) {
    float reachRel1 = reach.b / localHeight(2, inkH, P.x);
    float reachRel2 = reach.a / localHeight(3, inkH, P.x);
    k.ink1 = max(k.ink1, tongueField(turb.b, uBody, reachRel1, uThresh, uL));
    k.ink2 = max(k.ink2, tongueField(turb.a, uBody, reachRel2, uThresh, uL));
    float gap = ((lidLine2 ? turb.a : turb.b) + uGapT) * gapL + depth.g * uErode;
    k.letters = mix(min(k.letters, gap), k.letters, keep);
    reachRelMin = min(reachRelMin, min(reachRel1, reachRel2));
  }
#endif

#if PLUMORA_DROPS
  // Droplets: sparse round drops around and beyond the reach of the tongues.
  float chance = dropChance(uDrops, dropZone(reachRelMin), turb.r + turb.g + turb.b + turb.a);
  if (chance > kDropLeastChance) {
    float scrollSign = uDir == 1 ? -1.0 : 1.0;
    // Position in droplet cells, which follow the letters' size, scrolling with the ink.
    float cellSize = kDropCell * uInkScale;
    vec2 dropPos = P / cellSize - vec2(0.0, scrollSign * uTime * kDropScroll) -
                   vec2(0.0, scrollSign * uDropT);
    vec2 dropCell = floor(dropPos);
    vec2 inCell = fract(dropPos);  // position within the cell, 0..1
    vec3 dropHash = hash32(latticeWrap(dropCell) + uSeed * 0.37);
    if (dropHash.x < chance) {
      vec2 dropCentre = 0.25 + 0.5 * dropHash.yz;
      // Cells, > 0 inside.
      float dropDepth = dropRadius(dropHash.y, dropHash.z) - length(inCell - dropCentre);
      // Falls off eight times faster outside, so glows around a droplet stay round.
      float dropField = dropDepth > 0.0 ? dropDepth * cellSize : dropDepth * 8.0 * cellSize;
      // The nearer line's ink owns the droplet.
      float nearReach1 = 1e9;
      float nearReach2 = 1e9;
      if (uDir == 0 || uDir == 2) {
        nearReach1 = min(nearReach1, reach.r);
        nearReach2 = min(nearReach2, reach.g);
      }
      if (uDir == 1 || uDir == 2) {
        nearReach1 = min(nearReach1, reach.b);
        nearReach2 = min(nearReach2, reach.a);
      }
      if (nearReach1 < nearReach2) {
        k.ink1 = max(k.ink1, dropField);
      } else {
        k.ink2 = max(k.ink2, dropField);
      }
    }
  }
#endif

  // A rim of background between a mark (accent, dot) and any ink, so the mark keeps its silhouette
  // where ink and letters share a colour.
  float rim = accentRimPx(uLinePx, uOutline) * uPxH;
  float clear = mix(1.0, outside - rim, marks);  // 1: far above any ink field value
  k.ink1 = min(k.ink1, clear);
  k.ink2 = min(k.ink2, clear);
  return k;
}

// ---- layers ------------------------------------------------------------------------------------

// Returns premultiplied top over premultiplied bottom.
vec4 overC(vec4 top, vec4 bottom) {
  return top + bottom * (1.0 - top.a);
}

// Returns the screen width of one pixel of field F, frame heights, kept between 0.3 and 2 pixels
// so that a field switching source between neighbouring pixels never smears into a grey line.
float aaWidth(float F) {
  return clamp(fwidth(F), kAaLeastPx * uPxH, kAaMostPx * uPxH);
}

// Returns the anti-aliased coverage (0..1) of the inside of field F.
float cov(float F) {
  return clamp(F / aaWidth(F) + 0.5, 0.0, 1.0);
}

// Returns the coverage (0..1) of a line px pixels wide along the zero line of F, soft over
// 2 kStrokeSoftPx.
float stroke(float F, float px) {
  float halfWidth = 0.5 * px;
  float across = abs(F) / aaWidth(F);  // pixels of F from its zero line
  return 1.0 - smoothstep(halfWidth - kStrokeSoftPx, halfWidth + kStrokeSoftPx, across);
}

// Returns the letter colour of the line with id lid.
vec3 textCol(float lid) {
  return lid < 0.5 ? uText1 : uText2;
}

// Returns o with the filled letters and ink of k put over it, each scaled by alpha; Line 2's
// letters and ink cover Line 1's ink where they meet.
vec4 fillInk(Ink k, vec4 o, float alpha) {
  float isLine2 = k.lid >= 0.5 ? 1.0 : 0.0;
  float letterCov = cov(k.letters);
  float ink1Cov = cov(k.ink1);
  float ink2Cov = cov(k.ink2);
  o = overC(vec4(uText1, 1.0) * (letterCov * (1.0 - isLine2) * alpha), o);
  o = overC(vec4(uInk1, 1.0) * (ink1Cov * alpha), o);
  o = overC(vec4(uText2, 1.0) * (letterCov * isLine2 * alpha), o);
  o = overC(vec4(uInk2, 1.0) * (ink2Cov * alpha), o);
  return o;
}

// Returns the coverage of a line px frame pixels wide along the zero line of F in the glow target,
// whose texel is a fixed share of the frame height (the derivative of vUV.y across a texel), so the
// source is the same picture at every frame size. The line is box-filtered over a texel: a line
// thinner than a texel lands in the texels it crosses with its own area, never a whole texel's,
// so a smaller target does not make it glow brighter. As in aaWidth, the width of a texel of F is
// held between kAaLeastPx and kGlowAaMostTexels texels: where a field jumps between neighbouring
// texels (a droplet's cell edge, the end of the letters' flood), the jump would otherwise read as
// a line there and glow as a blob with no line near it.
float glowStroke(float F, float px) {
  float texelH = abs(dFdy(vUV.y));  // frame heights per glow texel
  float texelW = clamp(fwidth(F), kAaLeastPx * texelH, kGlowAaMostTexels * texelH);
  float width = px * uPxH / texelH;  // target texels
  return clamp(0.5 + 0.5 * width - abs(F) / texelW, 0.0, min(width, 1.0));
}

// Returns the glow source: the title's letter and ink outlines, premultiplied, in the glow colour of
// their line (uLine1, uLine2).
vec4 glowSource(Ink title) {
  float lineW = uLinePx;
  vec4 o = vec4(0.0);
  o = overC(vec4(uLine1, 1.0) * glowStroke(title.ink1, kInkStrokeShare * lineW), o);
  o = overC(vec4(uLine2, 1.0) * glowStroke(title.ink2, kInkStrokeShare * lineW), o);
  o = overC(vec4(title.lid < 0.5 ? uLine1 : uLine2, 1.0) * glowStroke(title.letters, lineW), o);
  return o;
}

void main() {
  vec2 uv = vUV;
  vec2 P = vec2(uv.x * uAspect, uv.y);
#if PLUMORA_GLOW_PASS
  if (uGlowPass == 1) {
    fragColor = glowSource(field(uv));
    return;
  }
#endif

  // Film grain, changing with the effect clock.
  float grain = (hash12(gl_FragCoord.xy + fract(uTime * 7.31) * 113.0) - 0.5) * uGrain * 0.22;

  // Background; paper blotches and fibres only where there is a background to print on.
  vec4 o = vec4(0.0);
  if (uTransparent != 1) {
    float paper = 0.0;
#if PLUMORA_PAPER
    if (uGrain > 0.0) {
      paper = texelFetch(uPaper, ivec2(gl_FragCoord.xy), 0).r * uGrain;
    }
#endif
    o = vec4(clamp(uBg * (1.0 + paper) + grain, 0.0, 1.0), 1.0);
  }

  // Contour lines of an off-screen copy: mirrored left to right, upside down, 1/kContourScale times
  // larger, hung from the top edge. Only the outlines of its ink show.
#if PLUMORA_CONTOUR
  if (uContourOn == 1 && uContours > 0.0) {
    Ink contourInk = field(vec2(contourFieldX(uv.x), contourFieldY(uv.y, uContourAxis)));
    float contourAlpha = min(1.0, uContours * 1.4);
    o = overC(vec4(uLine2, 1.0) * (stroke(contourInk.ink2, uLinePx) * contourAlpha), o);
    o = overC(vec4(uLine1, 1.0) * (stroke(contourInk.ink1, uLinePx) * contourAlpha), o);
  }
#endif

  // Ghost copy, kGhostRise frame heights above the title.
#if PLUMORA_GHOST
  if (uGhost > 0.0) {
    Ink ghostInk = field(uv - vec2(0.0, kGhostRise));
    float ghostAlpha = cov(inkAll(ghostInk) - kGhostInset) * uGhost * 0.09;
    o = overC(vec4(uText1 * ghostAlpha, ghostAlpha), o);
  }
#endif

#if PLUMORA_OUTLINE || PLUMORA_FILL
#if PLUMORA_TITLE
  Ink title = field(uv);
#else
  // A piece of the frame where the title adds nothing (the composite region's title rows leave
  // it out), drawn for a copy alone: far outside every field, so it covers no pixel.
  Ink title = Ink(-1.0e4, 0.0, -1.0e4, -1.0e4);
#endif
  Ink mirrored = title;
#if PLUMORA_MIRROR
  if (uMirror == 1) {
    mirrored = field(vec2(mirrorFieldX(uv.x), mirrorFieldY(uv.y, uMirrorAxis)));
  }
#endif

  if (uOutline == 1) {
#if PLUMORA_OUTLINE
    // Ink outlines are kInkStrokeShare times as wide as letter outlines; no gloss, no grain.
    float lineW = uLinePx;
#if PLUMORA_MIRROR
    if (uMirror == 1) {
      o = overC(vec4(uInk1, 1.0) * stroke(mirrored.ink1, kInkStrokeShare * lineW), o);
      o = overC(vec4(uInk2, 1.0) * stroke(mirrored.ink2, kInkStrokeShare * lineW), o);
      o = overC(vec4(uMirText, 1.0) * stroke(mirrored.letters, lineW), o);
    }
#endif
    o = overC(vec4(uInk1, 1.0) * stroke(title.ink1, kInkStrokeShare * lineW), o);
    o = overC(vec4(uInk2, 1.0) * stroke(title.ink2, kInkStrokeShare * lineW), o);
    o = overC(vec4(textCol(title.lid), 1.0) * stroke(title.letters, lineW), o);
#endif
  } else {
#if PLUMORA_FILL
#if PLUMORA_MIRROR
    if (uMirror == 1) {
      o = fillInk(mirrored, o, 0.85);
    }
#endif
    vec4 top = fillInk(title, vec4(0.0), 1.0);
#if PLUMORA_GLOSS
    if (uGloss > 0.0) {
      // Liquid sheen from the bevel of the ink field. The derivatives are taken for every pixel
      // (they are undefined inside a per-pixel branch) and used only where the title covers it.
      float bevel = smoothstep(0.0, 0.012, inkAll(title));
      vec2 slope = vec2(dFdx(bevel), dFdy(bevel)) * 6.0;
      if (top.a > 0.0) {
        vec3 normal = normalize(vec3(-slope.x, -slope.y, 1.0));
        vec3 toLight = normalize(vec3(-0.4, 0.6, 0.7));
        float sheen = pow(max(dot(reflect(-toLight, normal), vec3(0.0, 0.0, 1.0)), 0.0), 24.0);
        top.rgb = top.rgb * (1.0 - (1.0 - bevel) * 0.25 * uGloss) + sheen * uGloss * 0.6 * top.a;
      }
    }
#endif
    top.rgb = clamp(top.rgb + grain * 0.5 * top.a, 0.0, top.a);
    o = overC(top, o);
#endif
  }
#endif

  // Neon glow: the blurred lines of the title, strongest on them and gone where no line is near;
  // the two lines' colours blend where their glows meet. Raises alpha on a transparent background.
#if PLUMORA_NEON
  if (uNeonGlow == 1) {
    vec4 glow = min(texture(uGlow, uv), vec4(1.0));
    o.rgb += glow.rgb * 0.6;
    o.a = max(o.a, glow.a * 0.6);
    o.rgb = min(o.rgb, vec3(o.a));
  }
#endif
  fragColor = o;
}
