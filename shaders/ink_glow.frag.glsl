#version 410 core
//#include geometry
// ink_glow: one direction of a separable Gaussian blur of the neon glow source (the title's lines
// drawn by ink_main into a target of kGlowRows rows), premultiplied RGBA.
// Uniforms: uSrc (the texture to blur), uTexel (one texel along the blur direction, in texture
// coordinates), uSigma (the Gaussian's standard deviation in texels), uGain (scales the result).
// Drawn as a full-screen triangle into a target of the source's size; linear filtering, clamped
// edges. Taps over kGlowTapsPerSigma sigmas, at most kGlowMostTaps to either side (the geometry's).

uniform sampler2D uSrc;
uniform vec2 uTexel;
uniform float uSigma;
uniform float uGain;

in vec2 vUV;
out vec4 fragColor;

void main() {
  float sigma = max(uSigma, 0.5);
  int radius = min(int(ceil(kGlowTapsPerSigma * sigma)), kGlowMostTaps);
  float expScale = -0.5 / (sigma * sigma);
  vec4 sum = texture(uSrc, vUV);
  float weightSum = 1.0;
  for (int i = 1; i <= radius; ++i) {
    float tapWeight = exp(expScale * float(i * i));
    sum += tapWeight *
           (texture(uSrc, vUV + uTexel * float(i)) + texture(uSrc, vUV - uTexel * float(i)));
    weightSum += 2.0 * tapWeight;
  }
  fragColor = sum * (uGain / weightSum);
}
