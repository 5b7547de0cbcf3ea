
// Simplex-noise library: 3D simplex noise with its analytic gradient, in the mod-289
// permutation-polynomial form (permutation constant 10), and a divergence-free 2D flow sliced
// from it. Reads no uniforms and needs nothing before it but the version line. Points are in
// noise units (about one feature per unit); values are about -1..1.

vec3 sn_mod289(vec3 x) { return x - floor(x * (1.0 / 289.0)) * 289.0; }
vec4 sn_mod289(vec4 x) { return x - floor(x * (1.0 / 289.0)) * 289.0; }

// Permutation polynomial over 0..288.
vec4 sn_permute(vec4 x) { return sn_mod289(((x * 34.0) + 10.0) * x); }

// First-order approximation of 1/sqrt(r) near r = 0.7, used to normalise the gradients.
vec4 sn_tis(vec4 r) { return 1.79284291400159 - 0.85373472095314 * r; }

// Noise at v, about -1..1; g receives its gradient.
float snoiseg(vec3 v, out vec3 g) {
  const vec2 C = vec2(1.0 / 6.0, 1.0 / 3.0);
  const vec4 D = vec4(0.0, 0.5, 1.0, 2.0);

  // Skew to the simplex lattice and find the corner offsets of the containing tetrahedron.
  vec3 i = floor(v + dot(v, C.yyy));
  vec3 x0 = v - i + dot(i, C.xxx);
  vec3 s = step(x0.yzx, x0.xyz);
  vec3 l = 1.0 - s;
  vec3 i1 = min(s.xyz, l.zxy);
  vec3 i2 = max(s.xyz, l.zxy);
  vec3 x1 = x0 - i1 + C.xxx;
  vec3 x2 = x0 - i2 + C.yyy;
  vec3 x3 = x0 - D.yyy;

  // Hash the four corners.
  i = sn_mod289(i);
  vec4 p = sn_permute(sn_permute(sn_permute(i.z + vec4(0.0, i1.z, i2.z, 1.0)) + i.y +
                                 vec4(0.0, i1.y, i2.y, 1.0)) +
                      i.x + vec4(0.0, i1.x, i2.x, 1.0));

  // Gradients from a 7 x 7 grid mapped onto an octahedron.
  float n_ = 0.142857142857;
  vec3 ns = n_ * D.wyz - D.xzx;
  vec4 j = p - 49.0 * floor(p * ns.z * ns.z);
  vec4 gx_ = floor(j * ns.z);
  vec4 gy_ = floor(j - 7.0 * gx_);
  vec4 gx = gx_ * ns.x + ns.yyyy;
  vec4 gy = gy_ * ns.x + ns.yyyy;
  vec4 h = 1.0 - abs(gx) - abs(gy);
  vec4 b0 = vec4(gx.xy, gy.xy);
  vec4 b1 = vec4(gx.zw, gy.zw);
  vec4 s0 = floor(b0) * 2.0 + 1.0;
  vec4 s1 = floor(b1) * 2.0 + 1.0;
  vec4 sh = -step(h, vec4(0.0));
  vec4 a0 = b0.xzyw + s0.xzyw * sh.xxyy;
  vec4 a1 = b1.xzyw + s1.xzyw * sh.zzww;
  vec3 g0 = vec3(a0.xy, h.x);
  vec3 g1 = vec3(a0.zw, h.y);
  vec3 g2 = vec3(a1.xy, h.z);
  vec3 g3 = vec3(a1.zw, h.w);
  vec4 norm = sn_tis(vec4(dot(g0, g0), dot(g1, g1), dot(g2, g2), dot(g3, g3)));
  g0 *= norm.x;
  g1 *= norm.y;
  g2 *= norm.z;
  g3 *= norm.w;

  // Radial falloff (0.5 - r^2)^4 of each corner's contribution, and its derivative.
  vec4 m = max(0.5 - vec4(dot(x0, x0), dot(x1, x1), dot(x2, x2), dot(x3, x3)), 0.0);
  vec4 m2 = m * m;
  vec4 m4 = m2 * m2;
  vec4 pdotx = vec4(dot(g0, x0), dot(g1, x1), dot(g2, x2), dot(g3, x3));
  vec4 t = m2 * m * pdotx;
  g = -8.0 * (t.x * x0 + t.y * x1 + t.z * x2 + t.w * x3);
  g += m4.x * g0 + m4.y * g1 + m4.z * g2 + m4.w * g3;
  g *= 105.0;
  return 105.0 * dot(m4, pdotx);
}

// Noise value at v, about -1..1.
float snoise3(vec3 v) {
  vec3 g;
  return snoiseg(v, g);
}

// Divergence-free 2D flow at p: the gradient at (p, z) rotated by -90 degrees; z acts as time.
vec2 curlS(vec2 p, float z) {
  vec3 g;
  snoiseg(vec3(p, z), g);
  return vec2(g.y, -g.x);
}
