// GlyphMesh: the title's glyph quads as triangles in one GL array buffer, and GlyphVertex, their
// 48-byte vertex format (attribute locations 0, 1, 2 of the glyph vertex shader).
//
// Positions are coverage-mask pixels (origin bottom-left, y up), texture coordinates are atlas
// coordinates of the same corners. The GL buffer only grows (first allocation 64 KiB) and is handed
// fresh storage on every upload. GL names are deleted in `release`; the destructor does no GL work.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "gl/gl_api.h"

namespace fx {

using Vec4 = std::array<float, 4>;

struct GlyphVertex {
  float posUV[4];  // aPosUV: x, y in mask px; s, t atlas texture coordinates
  float a[4];      // aA: (position of the glyph's code point in its line, 0, 0, 0)
  float b[4];      // aB: (line id: 0.25 Line 1, 0.75 Line 2, 0, 0)
};
static_assert(sizeof(GlyphVertex) == 48, "the attribute offsets and stride assume 48 bytes");

class GlyphMesh {
 public:
  // Vertices of the largest title (2 lines x 64 glyphs x 6), reserved up front so filling the mesh
  // never allocates.
  static constexpr std::size_t kReservedVertices = 2 * 64 * 6;
  // First size of the GL buffer, bytes.
  static constexpr std::uint64_t kFirstCapacity = 65536;

  GlyphMesh();
  GlyphMesh(const GlyphMesh&) = delete;
  GlyphMesh& operator=(const GlyphMesh&) = delete;
  ~GlyphMesh();

  std::vector<GlyphVertex> vertices;  // CPU copy, six per quad
  GLuint vertexArray = 0;             // 0 when not created
  GLuint buffer = 0;                  // 0 when not created
  std::uint64_t capacity = 0;         // bytes allocated in the GL buffer

  // Makes the vertex array (attributes 0..2 bound to the buffer) and the buffer unless the vertex
  // array exists; true when both names are non-zero.
  bool create();
  // Deletes buffer and vertex array, zeroes the names and the capacity, empties the vertices.
  void release();
  // Empties the vertex list; the GL buffer and its capacity stay.
  void clear() { vertices.clear(); }
  // Appends one axis-aligned quad as two counter-clockwise triangles (P0 P1 P2, P0 P2 P3).
  void addQuad(float x0, float y0, float x1, float y1, float s0, float t0, float s1, float t1,
               const Vec4& a, const Vec4& b);
  // Copies the vertex list into the GL buffer; nothing without a buffer. Leaves no buffer bound.
  void upload();
  // Draws the uploaded vertices as triangles; nothing without a vertex array or vertices. The
  // vertex array stays bound.
  void draw() const;
};

}  // namespace fx
