#version 410 core
//#include common
// ink_main: the finished picture of a frame, premultiplied RGBA, drawn with blending off straight
// into the host framebuffer. Back to front: background with paper and grain, contour lines of an
// off-screen ink copy, ghost copy, mirror copy, the title (filled with gloss, or outlined), neon
// glow. With uGlowPass 1 it draws instead only the title's lines in the glow colours, the source
// that ink_glow blurs into the neon glow (unit 5).
// Inputs: the letter distance field (unit 0), lean texture (unit 1: column reach leaned sideways by
// ink_lean), depth texture (unit 2), turbulence texture (unit 3) and open-side flags (unit 4), all
// linearly filtered; the baked paper (unit 6, read per pixel); the look and ink uniforms below.
// Needs the common library before it (hash11, hash12, hash32, latticeWrap, fbm, gnoise).
// Units: uv 0..1 across the frame (y up); P = (uv.x * uAspect, uv.y) and every field are in frame
// heights, fields positive inside their shape; reach and depth texels are mask pixels.
// Layer switches: a program variant has defines after the version line that set some of the
// PLUMORA_* switches below to 0, compiling out layers its look does not draw; a switch left at 1
// still tests its uniforms, so the general program (every switch 1) draws every look and a variant
// computes exactly what the general program computes for the looks of its key.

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

uniform int uStyle;        // style number; 5 adds the neon glow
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

// Returns the slow column profile across the frame (0..1): some tongue groups reach far higher
// than others.
float colH(float x, float s) {
  float n = 0.6 * vnoise1(x * uStreams + s + uTime * 0.21 + uStreamT.x) +
            0.4 * vnoise1(x * uStreams * 2.3 + s * 1.7 - uTime * 0.33 + uStreamT.y);
  return clamp(n * 1.7 - 0.42, 0.0, 1.0);
}

// Returns the open-side reach, mask px per channel (rising Line 1, Line 2, falling Line 1, Line 2):
// the leaned reach read at the wobbled column xw, pushed far out where the point's own column is
// closed (a letter of the line above it for rising ink, below it for falling ink), so counters and
// the space under arches never get ink whatever column the wobble reads. The flags are filtered,
// which softens the gate over one mask texel.
vec4 reachAt(vec2 uv, float xw) {
  vec4 open = texture(uOpen, uv);
  return texture(uReach, vec2(xw, uv.y)) + (1.0 - open) * (8.0 * uMaskH);
}

// Returns where the fields hold frame point uc (0..1): uc - uFieldShift, kept on the fields.
vec2 fieldAt(vec2 uc) {
  return clamp(uc - uFieldShift, 0.0, 1.0);
}

// Returns the ink field at frame point uv, which may lie outside 0..1.
Ink field(vec2 uv) {
  vec2 P = vec2(uv.x * uAspect, uv.y);
  vec2 uc = clamp(uv, 0.0, 1.0);
  float ex = uv.y - uc.y;  // > 0 above the frame, < 0 below

  // Beyond the edge of the fields (a title moved since they were built) the letters keep falling
  // with the distance to that edge, as outside the frame.
  vec2 fc = fieldAt(uc);
  vec2 fx = uc - uFieldShift - fc;  // uv beyond the fields' edge; 0 inside them
  vec2 sd = texture(uSdf, fc).rg;
  Ink k;
  // Outside the frame the letters keep falling with the distance to it.
  float outside = sd.x + length(uv - uc) + length(vec2(fx.x * uAspect, fx.y));
  k.letters = -outside;
  k.lid = sd.y;
  k.ink1 = -1.0;
  k.ink2 = -1.0;

  float H = uSplash * uReveal * (1.0 + 0.4 * uPulse);
  if (H < 0.0005 || uDir == 3) {
    return k;
  }

  vec4 tb = texture(uTurb, vec2(uc.x, (uv.y - uSpanY.x) / uSpanY.y));

  // The sideways lean of the tongues is baked into the lean texture; the turbulence wobbles them.
  float xw = uc.x + (tb.r + tb.b) * 0.006 / uAspect;
  // The lean read where the fields hold the wobbled column; beyond their side edge it grows by the
  // lean's cost, 3 mask px per mask px, beyond the top or bottom as beyond the frame.
  float xf = clamp(xw, 0.0, 1.0) - uFieldShift.x;
  vec4 R = reachAt(fc, clamp(xf, 0.0, 1.0)) + 3.0 * abs(xf - clamp(xf, 0.0, 1.0)) * uAspect * uMaskH;
  float above = max(ex + fx.y, 0.0);
  float below = max(-ex - fx.y, 0.0);
  R = R / uMaskH + vec4(above, above, below, below);

  vec2 D = texture(uDepth, fc).rg / uMaskH;  // depth below the letter's top, above its bottom
  bool l2 = k.lid >= 0.5;

  // The band of the point's line, by position when Line 2 lies wholly below Line 1: the line id
  // flips along a letter's medial axis.
  bool line2 = l2;
  if (uLineY.w < uLineY.x) {
    line2 = uc.y < 0.5 * (uLineY.x + uLineY.w);
  }
  float lb = line2 ? uLineY.z : uLineY.x;
  float lt = line2 ? uLineY.w : uLineY.y;
  float lh = max(lt - lb, 1e-4);
  // Accents above the cap top and dots below the baseline are too thin to be cut by the gaps;
  // soft edges, since a hard switch leaves a seam along the cap height.
  float keep = max(smoothstep(lt + 0.025 * lh, lt + 0.06 * lh, uc.y),
                   1.0 - smoothstep(lb - 0.10 * lh, lb - 0.05 * lh, uc.y));
  keep *= smoothstep(-0.006, -0.002, k.letters);
  // 1 where the nearest letter part is a mark: every letter point within `outside` of the point
  // lies above the cap top (or below the baseline) by the same margins.
  float marks = max(smoothstep(lt + 0.025 * lh, lt + 0.06 * lh, uc.y - outside),
                    1.0 - smoothstep(lb - 0.10 * lh, lb - 0.05 * lh, uc.y + outside));

  float sMin = 1e9;
#if PLUMORA_RISE
  if (uDir == 0 || uDir == 2) {
    float h1 = H * (0.18 + 0.82 * colH(P.x, uSeed * 1.37));
    float h2 = H * 0.85 * (0.18 + 0.82 * colH(P.x + 3.7, uSeed * 0.71 + 9.0));
    float s1 = R.r / h1;
    float s2 = R.g / h2;
    k.ink1 = max(k.ink1, (tb.r + uBody * (1.0 - s1) - uThresh) * uL);
    k.ink2 = max(k.ink2, (tb.g + uBody * (1.0 - s2) - uThresh) * uL);
    float gap = ((l2 ? tb.g : tb.r) + uGapT) * uL + D.r * uErode;
    k.letters = mix(min(k.letters, gap), k.letters, keep);
    sMin = min(s1, s2);
  }
#endif
#if PLUMORA_FALL
  if (uDir == 1 || uDir == 2) {
    float h1 = H * 0.8 * (0.35 + 0.65 * colH(P.x * 1.21 + 5.3, uSeed * 2.11 + 3.0));
    float h2 = H * 0.8 * (0.35 + 0.65 * colH(P.x * 1.21 + 1.9, uSeed * 1.13 + 7.0));
    float s1 = R.b / h1;
    float s2 = R.a / h2;
    k.ink1 = max(k.ink1, (tb.b + uBody * (1.0 - s1) - uThresh) * uL);
    k.ink2 = max(k.ink2, (tb.a + uBody * (1.0 - s2) - uThresh) * uL);
    float gap = ((l2 ? tb.a : tb.b) + uGapT) * uL + D.g * uErode;
    k.letters = mix(min(k.letters, gap), k.letters, keep);
    sMin = min(sMin, min(s1, s2));
  }
#endif

#if PLUMORA_DROPS
  // Droplets: sparse round drops around and beyond the reach of the tongues, none close to the
  // letters, fading out by 3.5 local ink heights.
  float zone = smoothstep(0.3, 0.9, sMin) * (1.0 - smoothstep(1.5, 3.5, sMin));
  float pr = 0.3 * uDrops * zone * clamp(0.5 + (tb.r + tb.g + tb.b + tb.a) * 0.25, 0.0, 1.5);
  if (pr > 0.01) {
    const float CS = 1.0 / 70.0;  // droplet cell, frame heights
    float rise = uDir == 1 ? -1.0 : 1.0;
    vec2 g = P / CS - vec2(0.0, rise * uTime * 26.0) - vec2(0.0, rise * uDropT);
    vec2 ic = floor(g);
    vec2 fc = fract(g);
    vec3 h = hash32(latticeWrap(ic) + uSeed * 0.37);
    if (h.x < pr) {
      vec2 c = 0.25 + 0.5 * h.yz;
      float rad = 0.06 + 0.16 * h.y * h.z;
      float dd = rad - length(fc - c);
      // Falls off eight times faster outside, so glows around a droplet stay round.
      float Fd = dd > 0.0 ? dd * CS : dd * 8.0 * CS;
      float d1 = 1e9;
      float d2 = 1e9;
      if (uDir == 0 || uDir == 2) {
        d1 = min(d1, R.r);
        d2 = min(d2, R.g);
      }
      if (uDir == 1 || uDir == 2) {
        d1 = min(d1, R.b);
        d2 = min(d2, R.a);
      }
      if (d1 < d2) {
        k.ink1 = max(k.ink1, Fd);
      } else {
        k.ink2 = max(k.ink2, Fd);
      }
    }
  }
#endif

  // A rim of background between a mark (accent, dot) and any ink, so the mark keeps its silhouette
  // where ink and letters share a colour: about 1.5 px, plus the two strokes in outline mode.
  float rim = (1.5 + (uOutline == 1 ? 0.925 * uLinePx : 0.0)) * uPxH;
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
  return clamp(fwidth(F), 0.3 * uPxH, 2.0 * uPxH);
}

// Returns the anti-aliased coverage (0..1) of the inside of field F.
float cov(float F) {
  return clamp(F / aaWidth(F) + 0.5, 0.0, 1.0);
}

// Returns the coverage (0..1) of a line px pixels wide along the zero line of F, soft over 1.2 px.
float stroke(float F, float px) {
  return 1.0 - smoothstep(0.5 * px - 0.6, 0.5 * px + 0.6, abs(F) / aaWidth(F));
}

// Returns the letter colour of the line with id lid.
vec3 textCol(float lid) {
  return lid < 0.5 ? uText1 : uText2;
}

// Returns o with the filled letters and ink of k put over it, each scaled by alpha; Line 2's
// letters and ink cover Line 1's ink where they meet.
vec4 fillInk(Ink k, vec4 o, float alpha) {
  float l2 = k.lid >= 0.5 ? 1.0 : 0.0;
  float cl = cov(k.letters);
  float ci1 = cov(k.ink1);
  float ci2 = cov(k.ink2);
  o = overC(vec4(uText1, 1.0) * (cl * (1.0 - l2) * alpha), o);
  o = overC(vec4(uInk1, 1.0) * (ci1 * alpha), o);
  o = overC(vec4(uText2, 1.0) * (cl * l2 * alpha), o);
  o = overC(vec4(uInk2, 1.0) * (ci2 * alpha), o);
  return o;
}

// Returns the coverage of a line px frame pixels wide along the zero line of F in the quarter-size
// glow target. The width of a target texel is not clamped as in aaWidth: a line thinner than a
// texel still lands in the texel it crosses, with its soft edge 1.2 texels wide.
float glowStroke(float F, float px) {
  float w = max(fwidth(F), 1e-7);
  return 1.0 - smoothstep(0.125 * px - 0.6, 0.125 * px + 0.6, abs(F) / w);
}

// Returns the glow source: the title's letter and ink outlines, premultiplied, in the glow colour of
// their line (uLine1, uLine2).
vec4 glowSource(Ink m) {
  float lw = uLinePx;
  vec4 o = vec4(0.0);
  o = overC(vec4(uLine1, 1.0) * glowStroke(m.ink1, 0.85 * lw), o);
  o = overC(vec4(uLine2, 1.0) * glowStroke(m.ink2, 0.85 * lw), o);
  o = overC(vec4(m.lid < 0.5 ? uLine1 : uLine2, 1.0) * glowStroke(m.letters, lw), o);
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

  // Contour lines of an off-screen copy: mirrored left to right, upside down, 1/0.6 times larger,
  // hung from the top edge. Only the outlines of its ink show.
#if PLUMORA_CONTOUR
  if (uContourOn == 1 && uContours > 0.0) {
    Ink g = field(vec2(0.5 - (uv.x - 0.5) * 0.6, uContourAxis + (1.0 - uv.y) * 0.6));
    float a = min(1.0, uContours * 1.4);
    o = overC(vec4(uLine2, 1.0) * (stroke(g.ink2, uLinePx) * a), o);
    o = overC(vec4(uLine1, 1.0) * (stroke(g.ink1, uLinePx) * a), o);
  }
#endif

  // Ghost copy, 0.36 frame heights above the title.
#if PLUMORA_GHOST
  if (uGhost > 0.0) {
    Ink g = field(uv - vec2(0.0, 0.36));
    float cg = cov(inkAll(g) - 0.004) * uGhost * 0.09;
    o = overC(vec4(uText1 * cg, cg), o);
  }
#endif

#if PLUMORA_OUTLINE || PLUMORA_FILL
  Ink m = field(uv);
  Ink mm = m;
#if PLUMORA_MIRROR
  if (uMirror == 1) {
    mm = field(vec2(1.0 - uv.x, 2.0 * uMirrorAxis - uv.y));
  }
#endif

  if (uOutline == 1) {
#if PLUMORA_OUTLINE
    // Ink outlines are 0.85 times as wide as letter outlines; no gloss, no grain.
    float lw = uLinePx;
#if PLUMORA_MIRROR
    if (uMirror == 1) {
      o = overC(vec4(uInk1, 1.0) * stroke(mm.ink1, 0.85 * lw), o);
      o = overC(vec4(uInk2, 1.0) * stroke(mm.ink2, 0.85 * lw), o);
      o = overC(vec4(uMirText, 1.0) * stroke(mm.letters, lw), o);
    }
#endif
    o = overC(vec4(uInk1, 1.0) * stroke(m.ink1, 0.85 * lw), o);
    o = overC(vec4(uInk2, 1.0) * stroke(m.ink2, 0.85 * lw), o);
    o = overC(vec4(textCol(m.lid), 1.0) * stroke(m.letters, lw), o);
#endif
  } else {
#if PLUMORA_FILL
#if PLUMORA_MIRROR
    if (uMirror == 1) {
      o = fillInk(mm, o, 0.85);
    }
#endif
    vec4 top = fillInk(m, vec4(0.0), 1.0);
#if PLUMORA_GLOSS
    if (uGloss > 0.0) {
      // Liquid sheen from the bevel of the ink field. The derivatives are taken for every pixel
      // (they are undefined inside a per-pixel branch) and used only where the title covers it.
      float hgt = smoothstep(0.0, 0.012, inkAll(m));
      vec2 g = vec2(dFdx(hgt), dFdy(hgt)) * 6.0;
      if (top.a > 0.0) {
        vec3 N = normalize(vec3(-g.x, -g.y, 1.0));
        vec3 L = normalize(vec3(-0.4, 0.6, 0.7));
        float sp = pow(max(dot(reflect(-L, N), vec3(0.0, 0.0, 1.0)), 0.0), 24.0);
        top.rgb = top.rgb * (1.0 - (1.0 - hgt) * 0.25 * uGloss) + sp * uGloss * 0.6 * top.a;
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
  if (uStyle == 5) {
    vec4 glow = min(texture(uGlow, uv), vec4(1.0));
    o.rgb += glow.rgb * 0.6;
    o.a = max(o.a, glow.a * 0.6);
    o.rgb = min(o.rgb, vec3(o.a));
  }
#endif
  fragColor = o;
}
