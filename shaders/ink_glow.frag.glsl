#version 410 core
//#include geometry
// ink_glow: one direction of a separable Gaussian blur of the neon glow source (the title's lines
// drawn by ink_main into a target of kGlowRows rows), premultiplied RGBA.
// Uniforms: uSrc (the texture to blur), uTexel (one texel along the blur direction, in texture
// coordinates: only its direction is used), uSigma (the Gaussian's standard deviation in texels),
// uGain (scales the result).
// Drawn as a full-screen triangle into a target of the source's size; each tap reads one texel
// (the taps fall on texel centres, where filtering would only cost), clamped to the edges. Taps
// over kGlowTapsPerSigma sigmas, at most kGlowMostTaps to either side (the geometry's).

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
  ivec2 last = textureSize(uSrc, 0) - 1;
  ivec2 at = ivec2(gl_FragCoord.xy);
  ivec2 along = ivec2(uTexel.x > 0.0 ? 1 : 0, uTexel.y > 0.0 ? 1 : 0);
  vec4 sum = texelFetch(uSrc, at, 0);
  float weightSum = 1.0;
  for (int i = 1; i <= radius; ++i) {
    float tapWeight = exp(expScale * float(i * i));
    sum += tapWeight * (texelFetch(uSrc, clamp(at + along * i, ivec2(0), last), 0) +
                        texelFetch(uSrc, clamp(at - along * i, ivec2(0), last), 0));
    weightSum += 2.0 * tapWeight;
  }
  fragColor = sum * (uGain / weightSum);
}
