#version 410 core
//#include common
// ink_columns: the column profiles of the frame's columns, how high the ink of each column rises
// (rising Line 1, Line 2 in R, G; falling Line 1, Line 2 in B, A), so the composite reads its own
// column's with one fetch instead of computing four noise sums per pixel.
// Needs the common library before it (risingProfiles, fallingProfiles). Drawn with the
// full-screen triangle and the frame's viewport into an RGBA32F target one row high: every
// column's vUV.x is then the composite's, and the values are those ink_main would compute.
// Units: uv 0..1 across the frame; x = uv.x * uAspect, frame heights.

uniform float uAspect;   // frame width / frame height
uniform float uTime;     // effect clock, reduced modulo 64 s, as ink_main's
uniform vec2 uStreamT;   // lattice shifts of the two profile noises, as ink_main's
uniform float uStreams;  // frequency of the tongue groups across the frame
uniform float uSeed;     // seed offset

in vec2 vUV;
out vec4 fragColor;

void main() {
  float x = vUV.x * uAspect;
  fragColor = vec4(risingProfiles(x, uSeed, uStreams, uTime, uStreamT),
                   fallingProfiles(x, uSeed, uStreams, uTime, uStreamT));
}
