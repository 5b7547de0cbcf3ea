#version 410 core
//#include common
// ink_paper: the paper texture of the background, baked once per frame size and seed: blotches
// and fibres as two fractal sums, before the grain strength scales them. ink_main reads it back
// one texel per pixel (texelFetch at gl_FragCoord) and scales it by uGrain.
// Needs the common library before it (fbm). Drawn with the full-screen triangle into an R32F
// target of the frame's size, so vUV is the composite's vUV at every pixel.
// Units: uv 0..1 across the frame (y up); P = (uv.x * uAspect, uv.y), frame heights.

uniform float uAspect;  // frame width / frame height
uniform float uSeed;    // seed offset, as ink_main's uSeed

in vec2 vUV;
out vec4 fragColor;

void main() {
  vec2 uv = vUV;
  vec2 P = vec2(uv.x * uAspect, uv.y);
  fragColor = vec4(fbm(P * 4.0 + uSeed, 3) * 0.16 + fbm(P * 33.0 + 7.0, 2) * 0.07, 0.0, 0.0, 1.0);
}
