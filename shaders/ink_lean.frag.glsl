#version 410 core
//#include geometry
// ink_lean: the sideways-leaned reach and the open-side flags that the composite reads, baked
// from the column distances so that a frame needs one fetch of each. Three modes, in the
// rebuild's order:
//   uMode 0 (seed): per channel the vertical distance to the line's skyline in the column: above
//     the skyline (rising R, G) or below the floor (falling B, A) the column distance itself;
//     beyond it, under a letter's top, a steeply growing cost, so ink beside a letter may curl a
//     few pixels past its top corner but never runs far down its side.
//   uMode 1 (lean): one horizontal min-plus step of uStep texels, uRiseCost per texel both ways
//     for the rising channels, uFallCost for the falling ones: tongues lean out sideways and fade
//     with the sideways distance, with no hard limit. The rebuild runs one cascade of steps per
//     block of the falling ink's convex cost (fallSlope, fallBlockPx), the rising channels only
//     in the last (a cost of kFar leaves them as they are).
//   uMode 2 (open flags): 1 where the point's own column is open for the channel's ink, 0 where a
//     letter of that line lies above it (rising) or below it (falling): counters and the space
//     under arches stay closed whatever column the composite's wobble reads the lean at.
// Uniforms: uSrc (unit 0: mode 0 and 2 the column distances, mode 1 the previous lean step),
// uStep, uRiseCost and uFallCost (mode 1), uMode.
// Texel fetches only; targets of the mask's size. Distances in mask px; 30000 means no letter.
// Needs the ink's geometry before it (seedCost).
// Rising channels: R Line 1, G Line 2; falling: B Line 1, A Line 2 (as in the column distances).

uniform sampler2D uSrc;
uniform int uStep;
uniform float uRiseCost;
uniform float uFallCost;
uniform int uMode;

out vec4 fragColor;

const float kFar = 30000.0;
const float kBeyond = 60000.0;  // a neighbour outside the texture
const float kBig = 5000.0;
// Tells per channel whether texel q is open: no letter of the channel's line above it (rising R, G)
// or below it (falling B, A) in its column. The test looks one texel further on, so a letter's own
// edge row counts as open and the ink covers its anti-aliased rim.
bvec4 openAt(ivec2 q, ivec2 size) {
  vec4 up = q.y + 1 < size.y ? texelFetch(uSrc, ivec2(q.x, q.y + 1), 0) : vec4(kFar);
  vec4 down = q.y > 0 ? texelFetch(uSrc, ivec2(q.x, q.y - 1), 0) : vec4(kFar);
  return bvec4(up.b > kBig, up.a > kBig, down.r > kBig, down.g > kBig);
}

void main() {
  ivec2 p = ivec2(gl_FragCoord.xy);
  ivec2 size = textureSize(uSrc, 0);
  vec4 own = texelFetch(uSrc, p, 0);  // this texel's column distances (modes 0, 2) or lean (1)
  if (uMode == 0) {
    float maskH = float(size.y);
    // Skyline distances of the column: from the top row down to the first letter (rising), from
    // the bottom row up to the last one (falling).
    vec4 top = texelFetch(uSrc, ivec2(p.x, size.y - 1), 0);
    vec4 bottom = texelFetch(uSrc, ivec2(p.x, 0), 0);
    float y = float(p.y);
    vec4 o;
    for (int c = 0; c < 2; ++c) {
      float sky = top[c] < kBig ? float(size.y - 1) - top[c] : -kFar;  // topmost letter row
      o[c] = sky < -kBig ? kFar : (y >= sky ? own[c] : seedCost(sky - y, maskH));
      float floorRow = bottom[c + 2] < kBig ? bottom[c + 2] : kFar;  // bottom-most letter row
      o[c + 2] =
          floorRow > kBig ? kFar : (y <= floorRow ? own[c + 2] : seedCost(y - floorRow, maskH));
    }
    fragColor = min(o, vec4(kFar));
  } else if (uMode == 1) {
    float stepTexels = float(uStep);
    vec4 left = vec4(kBeyond);
    if (p.x - uStep >= 0) left = texelFetch(uSrc, ivec2(p.x - uStep, p.y), 0);
    vec4 right = vec4(kBeyond);
    if (p.x + uStep < size.x) right = texelFetch(uSrc, ivec2(p.x + uStep, p.y), 0);
    vec4 cost = vec4(uRiseCost, uRiseCost, uFallCost, uFallCost);
    fragColor = min(own, min(min(left, right) + cost * stepTexels, vec4(kFar)));
  } else {
    bvec4 open = openAt(p, size);
    // A letter texel beside an open non-letter texel (diagonals included, for the steps of a
    // slanted or curved edge) opens too, so the ink runs one texel into the letter's side and
    // covers its anti-aliased edge: ending exactly on the letter's edge, the two soft edges let the
    // background show through as a grey line.
    bvec4 letter = equal(own, vec4(0.0));
    bvec4 rim = bvec4(false);
    const ivec2 kSides[8] = ivec2[8](ivec2(1, 0), ivec2(-1, 0), ivec2(0, 1), ivec2(0, -1),
                                     ivec2(1, 1), ivec2(-1, 1), ivec2(1, -1), ivec2(-1, -1));
    for (int i = 0; i < 8; ++i) {
      ivec2 q = p + kSides[i];
      if (q.x < 0 || q.y < 0 || q.x >= size.x || q.y >= size.y) continue;
      bvec4 qLetter = equal(texelFetch(uSrc, q, 0), vec4(0.0));
      rim = bvec4(vec4(rim) + vec4(openAt(q, size)) * (1.0 - vec4(qLetter)));
    }
    fragColor = max(vec4(open), vec4(letter) * vec4(rim));
  }
}
