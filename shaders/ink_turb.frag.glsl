#version 410 core
//#include common
// ink_turb: the turbulence texture that shapes the ink. Animated, vertically stretched,
// domain-warped fractal gradient noise, two values per direction (one per title line), each scaled
// to roughly unit variance:
//   R, G  rising ink of Line 1, Line 2   (written for "Up" and "Up + Down", else 0)
//   B, A  falling ink of Line 1, Line 2  (written for "Down" and "Up + Down", else 0)
// Built once per direction with INK_TURB_DIR defined (0 up, 1 down, 2 both) so a frame computes only
// the ink it shows; without the definition uDir chooses at run time (3: none).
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

// Returns the fractal sum of gnoise over k octaves (at most 4) with gain g, divided by the sum of
// the amplitudes, so the result keeps the range of one octave. Octave i samples the point p scaled
// i times (p * 2.03 + (17.1, 9.2) each time) shifted by (tx[i], ty[i]).
float fbmN(vec2 p, vec4 tx, vec4 ty, int k, float g) {
  float s = 0.0;
  float a = 1.0;
  float n = 0.0;
  for (int i = 0; i < 4; ++i) {
    if (i >= k) {
      break;
    }
    s += a * gnoise(p + vec2(tx[i], ty[i]));
    n += a;
    p = p * 2.03 + vec2(17.1, 9.2);
    a *= g;
  }
  return s / max(n, 1e-6);
}

// Returns the two noise values (Line 1, Line 2) for frame point P (frame heights) and direction d
// (+1 rising: the pattern scrolls up; -1 falling: it scrolls down).
vec2 inkPair(vec2 P, float d) {
  float t = uTime * d;
  // Vertical frequency 0.32 of the horizontal one stretches the features into streams.
  vec2 q = vec2(P.x * uFreq, P.y * uFreq * 0.32 - t * 2.4) + uSeed;
  vec4 wy = d * uWarpT;
  vec4 wx = d * vec4(uWarpTX, 0.0, 0.0);
  vec2 w = vec2(fbmN(q * 0.5 + vec2(1.7, 9.2 - 0.5 * t), vec4(0.0), vec4(wy.xy, 0.0, 0.0), 2, 0.5),
                fbmN(q * 0.5 + vec2(8.3 + 0.3 * t, 2.8), wx, vec4(wy.zw, 0.0, 0.0), 2, 0.5));
  vec2 q2 = q + w * uWarp;
  return vec2(fbmN(q2 + vec2(0.0, -0.8 * t), vec4(0.0), d * uSum1T, 4, uGain),
              fbmN(q2 * 1.13 + vec2(41.3, 17.7 - 0.8 * t), vec4(0.0), d * uSum2T, 4, uGain));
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
  // Brings the output to roughly unit variance for any detail gain.
  fragColor = o / (0.229 - 0.1375 * uGain);
}
