#include "text/glyph_mesh.h"

#include <cassert>

namespace fx {

namespace {

constexpr GLsizei kStride = sizeof(GlyphVertex);

// Returns a byte offset into the bound array buffer in the pointer form GL expects.
const void* bufferOffset(std::size_t bytes) {
  return reinterpret_cast<const void*>(bytes);
}

}  // namespace

GlyphMesh::GlyphMesh() {
  vertices.reserve(kReservedVertices);
}

GlyphMesh::~GlyphMesh() {
  assert(vertexArray == 0 && buffer == 0 &&
         "GlyphMesh destroyed with GL objects: call release() with the context current");
}

bool GlyphMesh::create() {
  if (vertexArray == 0) {
    glGenVertexArrays(1, &vertexArray);
    glGenBuffers(1, &buffer);
    glBindVertexArray(vertexArray);
    glBindBuffer(GL_ARRAY_BUFFER, buffer);
    // aPosUV, aA, aB: four floats each, at byte offsets 0, 16 and 32 of every 48-byte vertex.
    for (GLuint location = 0; location < 3; ++location) {
      glEnableVertexAttribArray(location);
      glVertexAttribPointer(location, 4, GL_FLOAT, GL_FALSE, kStride, bufferOffset(16 * location));
    }
    glBindVertexArray(0);
    glBindBuffer(GL_ARRAY_BUFFER, 0);
  }
  return vertexArray != 0 && buffer != 0;
}

void GlyphMesh::release() {
  if (buffer != 0) glDeleteBuffers(1, &buffer);
  if (vertexArray != 0) glDeleteVertexArrays(1, &vertexArray);
  buffer = 0;
  vertexArray = 0;
  capacity = 0;
  vertices.clear();
}

void GlyphMesh::addQuad(float x0, float y0, float x1, float y1, float s0, float t0, float s1,
                        float t1, const Vec4& a, const Vec4& b) {
  const float corners[4][4] = {
      {x0, y0, s0, t0}, {x1, y0, s1, t0}, {x1, y1, s1, t1}, {x0, y1, s0, t1}};
  for (int corner : {0, 1, 2, 0, 2, 3}) {
    GlyphVertex& v = vertices.emplace_back();
    for (std::size_t k = 0; k < 4; ++k) {
      v.posUV[k] = corners[corner][k];
      v.a[k] = a[k];
      v.b[k] = b[k];
    }
  }
}

void GlyphMesh::upload() {
  if (buffer == 0) return;
  glBindBuffer(GL_ARRAY_BUFFER, buffer);
  const std::uint64_t size = sizeof(GlyphVertex) * vertices.size();
  if (capacity < size) {
    capacity = size > kFirstCapacity ? size : kFirstCapacity;
  }
  // Fresh storage of the same capacity on every upload, so a draw still reading the old contents
  // is never overwritten (the driver orphans the old block instead of waiting).
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(capacity), nullptr, GL_DYNAMIC_DRAW);
  if (size > 0) {
    glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(size), vertices.data());
  }
  glBindBuffer(GL_ARRAY_BUFFER, 0);
}

void GlyphMesh::draw() const {
  if (vertexArray == 0 || vertices.empty()) return;
  glBindVertexArray(vertexArray);
  glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(vertices.size()));
}

}  // namespace fx
