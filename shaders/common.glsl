
// Common library: arithmetic hashes, value and gradient noise, fractal sums, a curl field, colour
// conversions, premultiplied-alpha operations and a subject matte, after the ink's geometry (which
// holds hash11, latticeWrap of a float and the lattice period). Reads no uniforms and needs
// nothing before it but the version line. All values are 32-bit float; hashes return [0, 1);
// colours are 0..1 per channel, premultiplied where a function says so; noise points are in
// lattice units (one cell per unit).

//#include geometry

const float PI = 3.14159265359;

// --- hashes (no trigonometry, so results agree across drivers; hash11 is the geometry's) --------
float hash12(vec2 p) {
  vec3 p3 = fract(p.xyx * 0.1031);
  p3 += dot(p3, p3.yzx + 33.33);
  return fract((p3.x + p3.y) * p3.z);
}

vec2 hash22(vec2 p) {
  vec3 p3 = fract(p.xyx * vec3(0.1031, 0.1030, 0.0973));
  p3 += dot(p3, p3.yzx + 33.33);
  return fract((p3.xx + p3.yz) * p3.zy);
}

vec3 hash32(vec2 p) {
  vec3 p3 = fract(p.xyx * vec3(0.1031, 0.1030, 0.0973));
  p3 += dot(p3, p3.yxz + 33.33);
  return fract((p3.xxy + p3.yzz) * p3.zyx);
}

float hash13(vec3 p3) {
  p3 = fract(p3 * 0.1031);
  p3 += dot(p3, p3.zyx + 31.32);
  return fract((p3.x + p3.y) * p3.z);
}

// --- lattice period ------------------------------------------------------------------------------
// latticeWrap of a lattice index vector, as the geometry's latticeWrap of each component.
vec2 latticeWrap(vec2 i) {
  return i - 2.0 * kNoiseLatticeHalf * floor(i * (0.5 / kNoiseLatticeHalf) + 0.5);
}

// --- value noise, 0..1 ---------------------------------------------------------------------------
float vnoise(vec2 p) {
  vec2 i = floor(p);
  vec2 f = fract(p);
  vec2 u = f * f * (3.0 - 2.0 * f);
  float a = hash12(i);
  float b = hash12(i + vec2(1.0, 0.0));
  float c = hash12(i + vec2(0.0, 1.0));
  float d = hash12(i + vec2(1.0, 1.0));
  return mix(mix(a, b, u.x), mix(c, d, u.x), u.y);
}

float vnoise3(vec3 p) {
  vec3 i = floor(p);
  vec3 f = fract(p);
  vec3 u = f * f * (3.0 - 2.0 * f);
  float a = mix(mix(hash13(i), hash13(i + vec3(1.0, 0.0, 0.0)), u.x),
                mix(hash13(i + vec3(0.0, 1.0, 0.0)), hash13(i + vec3(1.0, 1.0, 0.0)), u.x), u.y);
  float b = mix(mix(hash13(i + vec3(0.0, 0.0, 1.0)), hash13(i + vec3(1.0, 0.0, 1.0)), u.x),
                mix(hash13(i + vec3(0.0, 1.0, 1.0)), hash13(i + vec3(1.0, 1.0, 1.0)), u.x), u.y);
  return mix(a, b, u.z);
}

// --- gradient noise, about -1..1, exactly 0 on every lattice point -------------------------------
// Periodic: gnoise(p + 2 * kNoiseLatticeHalf * k) = gnoise(p) for whole k (up to the float
// rounding of p).
float gnoise(vec2 p) {
  vec2 f = fract(p);
  vec2 i0 = latticeWrap(floor(p));
  vec2 i1 = i0 + 1.0;
  // Only the top index leaves the range.
  i1 -= step(kNoiseLatticeHalf, i1) * (2.0 * kNoiseLatticeHalf);
  vec2 u = f * f * f * (f * (6.0 * f - 15.0) + 10.0);
  float v00 = dot(hash22(i0) * 2.0 - 1.0, f);
  float v10 = dot(hash22(vec2(i1.x, i0.y)) * 2.0 - 1.0, f - vec2(1.0, 0.0));
  float v01 = dot(hash22(vec2(i0.x, i1.y)) * 2.0 - 1.0, f - vec2(0.0, 1.0));
  float v11 = dot(hash22(i1) * 2.0 - 1.0, f - vec2(1.0, 1.0));
  return 1.4 * mix(mix(v00, v10, u.x), mix(v01, v11, u.x), u.y);
}

// --- fractal sums: at most 8 octaves, amplitudes 0.5, 0.25, ... (not normalised) -----------------
float fbm(vec2 p, int oct) {
  float s = 0.0;
  float a = 0.5;
  for (int i = 0; i < 8; ++i) {
    if (i >= oct) break;
    s += a * gnoise(p);
    p = p * 2.03 + vec2(17.1, 9.2);
    a *= 0.5;
  }
  return s;
}

float fbm3(vec3 p, int oct) {
  float s = 0.0;
  float a = 0.5;
  for (int i = 0; i < 8; ++i) {
    if (i >= oct) break;
    s += a * (vnoise3(p) * 2.0 - 1.0);
    p = p * 2.02 + vec3(11.3, 5.7, 3.1);
    a *= 0.5;
  }
  return s;
}

// --- curl field: rotated central-difference gradient of a 3-octave fbm; t shifts both axes ------
vec2 curl2(vec2 p, float t) {
  const float e = 0.05;
  float n = fbm(p + vec2(0.0, e) + t, 3);
  float s = fbm(p - vec2(0.0, e) + t, 3);
  float east = fbm(p + vec2(e, 0.0) + t, 3);
  float west = fbm(p - vec2(e, 0.0) + t, 3);
  return vec2(n - s, -(east - west)) / (2.0 * e);
}

// --- colour --------------------------------------------------------------------------------------
// BT.709 luma of a linear 0..1 colour.
float luma(vec3 c) { return dot(c, vec3(0.2126, 0.7152, 0.0722)); }

// Hue, saturation and value, each 0..1; the 1e-10 terms keep grey and black finite.
vec3 rgb2hsv(vec3 c) {
  vec4 K = vec4(0.0, -1.0 / 3.0, 2.0 / 3.0, -1.0);
  vec4 p = mix(vec4(c.bg, K.wz), vec4(c.gb, K.xy), step(c.b, c.g));
  vec4 q = mix(vec4(p.xyw, c.r), vec4(c.r, p.yzx), step(p.x, c.r));
  float d = q.x - min(q.w, q.y);
  return vec3(abs(q.z + (q.w - q.y) / (6.0 * d + 1e-10)), d / (q.x + 1e-10), q.x);
}

vec3 hsv2rgb(vec3 c) {
  vec3 p = abs(fract(c.xxx + vec3(1.0, 2.0 / 3.0, 1.0 / 3.0)) * 6.0 - 3.0);
  return c.z * mix(vec3(1.0), clamp(p - 1.0, 0.0, 1.0), c.y);
}

// Straight colour of a premultiplied one; transparent black when alpha is 1e-5 or less.
vec4 unpremul(vec4 c) { return c.a > 1e-5 ? vec4(c.rgb / c.a, c.a) : vec4(0.0); }

// Premultiplied colour of a straight one, colour and alpha clamped to 0..1 first.
vec4 premul(vec4 c) {
  float a = clamp(c.a, 0.0, 1.0);
  return vec4(clamp(c.rgb, 0.0, 1.0) * a, a);
}

// Premultiplied a over premultiplied b.
vec4 over(vec4 a, vec4 b) { return a + b * (1.0 - a.a); }

// Median of the three channels (multi-channel distance-field decoding).
float median3(vec3 v) { return max(min(v.r, v.g), min(max(v.r, v.g), v.b)); }

vec3 screenBlend(vec3 a, vec3 b) { return 1.0 - (1.0 - a) * (1.0 - b); }

// --- subject matte -------------------------------------------------------------------------------
// Matte 0..1 of a premultiplied colour. mode: 0 input alpha, 1 bright subject, 2 dark subject,
// 3 green screen, 4 blue screen, 5 whole picture (always 1); other values act as 0.
float matteOf(vec4 pm, int mode, float thr, float soft) {
  vec4 c = unpremul(pm);
  float m = 1.0;
  if (mode == 1) {
    m = smoothstep(thr - soft, thr + soft + 1e-4, luma(c.rgb));
  } else if (mode == 2) {
    m = 1.0 - smoothstep(thr - soft, thr + soft + 1e-4, luma(c.rgb));
  } else if (mode == 3) {
    m = 1.0 - smoothstep(thr, thr + soft + 1e-4, c.g - max(c.r, c.b));
  } else if (mode == 4) {
    m = 1.0 - smoothstep(thr, thr + soft + 1e-4, c.b - max(c.r, c.g));
  } else if (mode == 5) {
    return 1.0;
  }
  return m * c.a;
}

// Limits the screen colour's spill: green (mode 3) or blue (mode 4) to the larger other channel.
vec3 despill(vec3 c, int mode) {
  if (mode == 3) c.g = min(c.g, max(c.r, c.b));
  if (mode == 4) c.b = min(c.b, max(c.r, c.g));
  return c;
}
