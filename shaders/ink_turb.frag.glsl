#version 410 core
//#include common
// ink_turb: the turbulence texture that shapes the ink. Animated, vertically stretched,
// domain-warped fractal gradient noise, two values per direction (one per title line), each scaled
// to roughly unit variance:
//   R, G  rising ink of Line 1, Line 2   (written for "Up" and "Up + Down", else 0)
//   B, A  falling ink of Line 1, Line 2  (written for "Down" and "Up + Down", else 0)
// Every value lies within -kTurbulenceLimit..kTurbulenceLimit (the geometry's).
// Built once per direction with INK_TURB_DIR defined (0 up, 1 down, 2 both) so a frame computes
// only the ink it shows; without the definition uDir chooses at run time (3: none).
// Needs the common library before it (gnoise). Drawn with the full-screen triangle into the
// turbulence texture; one fragment per texel, and only the texels the composite samples need be
// drawn (the texel is found from gl_FragCoord alone).
// Units: texture row v (0 at the bottom) stands for frame height uSpanY.x + v * uSpanY.y (y up);
// x is scaled by the aspect so both axes are measured in frame heights.
// Time: uTime is the effect clock reduced modulo 64 s; what the reduction took out reaches each
// octave of each noise sum as a lattice shift (for the rising pattern; the falling one uses the
// negatives), formed on the CPU in double and reduced by whole lattice periods. So a float stays
// exact however long the effect runs, and the periodic lattice hides both reductions.

uniform vec2 uSize;     // texture width and height, texels
uniform float uAspect;  // frame width / frame height
uniform float uTime;    // effect clock, seconds scaled by "Flow Speed", modulo 64
uniform vec4 uWarpT;    // warp sums: y shifts of the first (octaves 0, 1) and second (0, 1)
uniform vec2 uWarpTX;   // x shifts of the second warp sum, octaves 0, 1
uniform vec4 uSum1T;    // y shifts of Line 1's output sum, octaves 0..3
uniform vec4 uSum2T;    // y shifts of Line 2's output sum, octaves 0..3
uniform float uSeed;    // seed offset added to the noise domain
uniform float uFreq;    // horizontal noise frequency per frame height
uniform float uWarp;    // domain-warp strength, noise units
uniform float uGain;    // amplitude ratio between octaves of the output sums
uniform int uDir;       // 0 up, 1 down, 2 both, 3 none; read only without INK_TURB_DIR
uniform vec2 uSpanY;    // frame heights covered by the rows: start, extent

out vec4 fragColor;

// Returns the fractal sum of gnoise over the given number of octaves (at most 4), each octave's
// amplitude gain times the last, divided by the sum of the amplitudes, so the result keeps the
// range of one octave. Octave i samples the point p scaled i times (p * 2.03 + (17.1, 9.2) each
// time) shifted by (shiftX[i], shiftY[i]).
float fbmN(vec2 p, vec4 shiftX, vec4 shiftY, int octaves, float gain) {
  float sum = 0.0;
  float amp = 1.0;
  float ampSum = 0.0;
  for (int i = 0; i < 4; ++i) {
    if (i >= octaves) {
      break;
    }
    sum += amp * gnoise(p + vec2(shiftX[i], shiftY[i]));
    ampSum += amp;
    p = p * 2.03 + vec2(17.1, 9.2);
    amp *= gain;
  }
  return sum / max(ampSum, 1e-6);
}

// Returns the two noise values (Line 1, Line 2) for frame point P (frame heights) and direction dir
// (+1 rising: the pattern scrolls up; -1 falling: it scrolls down). streamP is the noise-domain
// point, warpedP the same after the domain warp.
vec2 inkPair(vec2 P, float dir) {
  float dirTime = uTime * dir;
  // Vertical frequency 0.32 of the horizontal one stretches the features into streams.
  vec2 streamP = vec2(P.x * uFreq, P.y * uFreq * 0.32 - dirTime * 2.4) + uSeed;
  vec4 warpShiftY = dir * uWarpT;
  vec4 warpShiftX = dir * vec4(uWarpTX, 0.0, 0.0);
  vec2 warp = vec2(fbmN(streamP * 0.5 + vec2(1.7, 9.2 - 0.5 * dirTime), vec4(0.0),
                       vec4(warpShiftY.xy, 0.0, 0.0), 2, 0.5),
                  fbmN(streamP * 0.5 + vec2(8.3 + 0.3 * dirTime, 2.8), warpShiftX,
                       vec4(warpShiftY.zw, 0.0, 0.0), 2, 0.5));
  vec2 warpedP = streamP + warp * uWarp;
  return vec2(fbmN(warpedP + vec2(0.0, -0.8 * dirTime), vec4(0.0), dir * uSum1T, 4, uGain),
              fbmN(warpedP * 1.13 + vec2(41.3, 17.7 - 0.8 * dirTime), vec4(0.0), dir * uSum2T, 4,
                   uGain));
}

void main() {
  vec2 uv = gl_FragCoord.xy / uSize;
  uv.y = uSpanY.x + uv.y * uSpanY.y;
  vec2 P = vec2(uv.x * uAspect, uv.y);
  vec4 o = vec4(0.0);
#ifdef INK_TURB_DIR
  const bool rising = INK_TURB_DIR != 1;
  const bool falling = INK_TURB_DIR != 0;
#else
  bool rising = uDir == 0 || uDir == 2;
  bool falling = uDir == 1 || uDir == 2;
#endif
  if (rising) {
    o.rg = inkPair(P, 1.0);
  }
  if (falling) {
    // The offset keeps the falling pattern independent of the rising one.
    o.ba = inkPair(P + vec2(13.1, 0.0), -1.0);
  }
  // Brings the output to roughly unit variance for any detail gain, clamped to a bound the sums
  // stay below in practice (the largest of 200 million samples is 5.6): the composite's bounds
  // rely on it, where the sums' own bound would triple the reach they allow the ink.
  fragColor = clamp(o / (0.229 - 0.1375 * uGain), -kTurbulenceLimit, kTurbulenceLimit);
}
