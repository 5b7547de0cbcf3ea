#version 410 core
// Default full-screen vertex shader. Takes no attributes: vertices 0, 1, 2 of an attribute-less
// draw become the points (0,0), (2,0), (0,2) of one triangle that covers the whole viewport.
// Outputs vUV, 0..1 across the visible area (y up). No uniforms.
out vec2 vUV;

void main() {
  vec2 corner = vec2(float((gl_VertexID << 1) & 2), float(gl_VertexID & 2));
  vUV = corner;
  gl_Position = vec4(corner * 2.0 - 1.0, 0.0, 1.0);
}
