#version 410 core
//#include common
// ink_turb: the turbulence texture that shapes the ink. Animated, vertically stretched,
// domain-warped fractal gradient noise, two values per direction (one per title line), each scaled
// to roughly unit variance:
//   R, G  rising ink of Line 1, Line 2   (written when uDir is 0 or 2, else 0)
//   B, A  falling ink of Line 1, Line 2  (written when uDir is 1 or 2, else 0)
// Needs the common library before it (gnoise). Drawn with the full-screen triangle into the
// turbulence texture; one fragment per texel.
// Units: texture row v (0 at the bottom) stands for frame height uSpanY.x + v * uSpanY.y (y up);
// x is scaled by the aspect so both axes are measured in frame heights.

uniform vec2 uSize;     // texture width and height, texels
uniform float uAspect;  // frame width / frame height
uniform float uTime;    // effect clock, seconds scaled by "Flow Speed"
uniform float uSeed;    // seed offset added to the noise domain
uniform float uFreq;    // horizontal noise frequency per frame height
uniform float uWarp;    // domain-warp strength, noise units
uniform float uGain;    // amplitude ratio between octaves of the output sums
uniform int uDir;       // 0 up, 1 down, 2 both, 3 none
uniform vec2 uSpanY;    // frame heights covered by the rows: start, extent

out vec4 fragColor;

// Returns the fractal sum of gnoise over k octaves (at most 6) with gain g, divided by the sum of
// the amplitudes, so the result keeps the range of one octave.
float fbmN(vec2 p, int k, float g) {
  float s = 0.0;
  float a = 1.0;
  float n = 0.0;
  for (int i = 0; i < 6; ++i) {
    if (i >= k) {
      break;
    }
    s += a * gnoise(p);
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
  vec2 w = vec2(fbmN(q * 0.5 + vec2(1.7, 9.2 - 0.5 * t), 2, 0.5),
                fbmN(q * 0.5 + vec2(8.3 + 0.3 * t, 2.8), 2, 0.5));
  vec2 q2 = q + w * uWarp;
  return vec2(fbmN(q2 + vec2(0.0, -0.8 * t), 4, uGain),
              fbmN(q2 * 1.13 + vec2(41.3, 17.7 - 0.8 * t), 4, uGain));
}

void main() {
  vec2 uv = gl_FragCoord.xy / uSize;
  uv.y = uSpanY.x + uv.y * uSpanY.y;
  vec2 P = vec2(uv.x * uAspect, uv.y);
  vec4 o = vec4(0.0);
  if (uDir == 0 || uDir == 2) {
    o.rg = inkPair(P, 1.0);
  }
  if (uDir == 1 || uDir == 2) {
    // The offset keeps the falling pattern independent of the rising one.
    o.ba = inkPair(P + vec2(13.1, 0.0), -1.0);
  }
  // Brings the output to roughly unit variance for any detail gain.
  fragColor = o / (0.229 - 0.1375 * uGain);
}
