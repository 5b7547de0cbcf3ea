// GlyphMesh: vertex order and contents of a quad, the attribute layout of the
// vertex array, and the buffer's growth and re-allocation on every upload.
#include "text/glyph_mesh.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "tests/gl/text_gl_fixture.h"

namespace {

using namespace text_test;

TEST(GlyphMeshQuad, SixVerticesOfTwoCounterClockwiseTriangles) {
  fx::GlyphMesh mesh;
  // The corners run from (10, 20) to (30, 60), with texture coordinates from 0.1 to 0.3 across and
  // 0.2 to 0.4 up. The two 4-float attributes are copied to all six vertices.
  mesh.addQuad(10, 20, 30, 60, 0.1f, 0.2f, 0.3f, 0.4f, {5, 0, 0, 0}, {0.75f, 0, 0, 0});
  ASSERT_EQ(mesh.vertices.size(), 6u);
  // P0 P1 P2 P0 P2 P3 with P0 = bottom-left, P1 = bottom-right, P2 = top-right,
  // P3 = top-left.
  const float expected[6][4] = {{10, 20, 0.1f, 0.2f}, {30, 20, 0.3f, 0.2f}, {30, 60, 0.3f, 0.4f},
                                {10, 20, 0.1f, 0.2f}, {30, 60, 0.3f, 0.4f}, {10, 60, 0.1f, 0.4f}};
  for (int v = 0; v < 6; ++v) {
    for (int k = 0; k < 4; ++k) EXPECT_EQ(mesh.vertices[v].posUV[k], expected[v][k]) << v << k;
    EXPECT_EQ(mesh.vertices[v].a[0], 5.0f);
    EXPECT_EQ(mesh.vertices[v].b[0], 0.75f);
  }
  // Counter-clockwise: positive signed area of both triangles.
  for (int t = 0; t < 2; ++t) {
    // The sign comes from the 2D cross product (q − p) × (r − p). In the first triangle p =
    // (10,20), q = (30,20), r = (30,60), giving 20·40 − 0·20 = 800 > 0; the second gives 20·40 −
    // 40·0 = 800.
    const float* p = mesh.vertices[3 * t].posUV;
    const float* q = mesh.vertices[3 * t + 1].posUV;
    const float* r = mesh.vertices[3 * t + 2].posUV;
    EXPECT_GT((q[0] - p[0]) * (r[1] - p[1]) - (q[1] - p[1]) * (r[0] - p[0]), 0.0f);
  }
  mesh.clear();
  EXPECT_TRUE(mesh.vertices.empty());
}

class GlyphMeshTest : public GlTest {
 protected:
  // Binds the mesh's buffer only long enough to read the size GL allocated for it, then unbinds
  // it.
  GLint bufferSize(const fx::GlyphMesh& mesh) {
    GLint size = -1;
    fx::glBindBuffer(GL_ARRAY_BUFFER, mesh.buffer);
    glGetBufferParameteriv(GL_ARRAY_BUFFER, kBufferSize, &size);
    fx::glBindBuffer(GL_ARRAY_BUFFER, 0);
    return size;
  }
  void addQuads(fx::GlyphMesh& mesh, int count) {
    // Adds unit quads with zeroed attributes; only the vertex count matters to the capacity
    // checks.
    for (int i = 0; i < count; ++i) mesh.addQuad(0, 0, 1, 1, 0, 0, 1, 1, {}, {});
  }
};

// Three locations each read 4 floats from the mesh's buffer, with a 48-byte stride and offsets of
// 0, 16 and 32 bytes. create must also leave no vertex array and no array buffer bound.
TEST_F(GlyphMeshTest, CreateBindsThreeFloatAttributesToTheBuffer) {
  fx::GlyphMesh mesh;
  ASSERT_TRUE(mesh.create());
  const GLuint vao = mesh.vertexArray;
  ASSERT_TRUE(mesh.create()) << "a second create keeps what exists";
  EXPECT_EQ(mesh.vertexArray, vao);

  GLint bound = -1;
  glGetIntegerv(GL_VERTEX_ARRAY_BINDING, &bound);
  EXPECT_EQ(bound, 0);
  glGetIntegerv(GL_ARRAY_BUFFER_BINDING, &bound);
  EXPECT_EQ(bound, 0);

  fx::glBindVertexArray(mesh.vertexArray);
  for (GLuint location = 0; location < 4; ++location) {
    GLint enabled = 0, size = 0, stride = 0, type = 0, normalized = 1, buffer = 0;
    void* offset = nullptr;
    glGetVertexAttribiv(location, kAttribEnabled, &enabled);
    // Location 3 only has to be disabled, so the loop stops there.
    if (location == 3) {
      EXPECT_EQ(enabled, 0) << "only locations 0..2 are used";
      break;
    }
    glGetVertexAttribiv(location, kAttribSize, &size);
    glGetVertexAttribiv(location, kAttribStride, &stride);
    glGetVertexAttribiv(location, kAttribType, &type);
    glGetVertexAttribiv(location, kAttribNormalized, &normalized);
    glGetVertexAttribiv(location, kAttribBufferBinding, &buffer);
    glGetVertexAttribPointerv(location, kAttribPointer, &offset);
    EXPECT_EQ(enabled, 1) << location;
    EXPECT_EQ(size, 4) << location;
    EXPECT_EQ(stride, 48) << location;
    EXPECT_EQ(type, GL_FLOAT) << location;
    EXPECT_EQ(normalized, 0) << location;
    EXPECT_EQ(static_cast<GLuint>(buffer), mesh.buffer) << location;
    EXPECT_EQ(reinterpret_cast<std::uintptr_t>(offset), 16u * location) << location;
  }
  fx::glBindVertexArray(0);
  mesh.release();
}

// Two quads need 12 × 48 = 576 bytes, yet the first upload allocates 65536. A larger upload
// reallocates to exactly the bytes needed; smaller uploads keep the buffer as it is.
TEST_F(GlyphMeshTest, BufferStartsAt64KiBGrowsOnlyAndReallocatesOnEmptyUpload) {
  fx::GlyphMesh mesh;
  ASSERT_TRUE(mesh.create());
  EXPECT_EQ(mesh.capacity, 0u);

  addQuads(mesh, 2);
  mesh.upload();
  EXPECT_EQ(mesh.capacity, 65536u);
  EXPECT_EQ(bufferSize(mesh), 65536);

  mesh.clear();
  addQuads(mesh,
           300);  // 1800 vertices, 86400 bytes: more than the first allocation
  mesh.upload();
  EXPECT_EQ(mesh.capacity, 86400u);
  EXPECT_EQ(bufferSize(mesh), 86400);

  mesh.clear();
  addQuads(mesh, 1);
  mesh.upload();
  EXPECT_EQ(mesh.capacity, 86400u) << "the buffer never shrinks";

  mesh.clear();
  mesh.upload();  // empty after non-empty: same capacity, nothing copied
  EXPECT_EQ(mesh.capacity, 86400u);
  EXPECT_EQ(bufferSize(mesh), 86400);
  mesh.draw();  // draws nothing
  GLint bound = -1;
  glGetIntegerv(GL_ARRAY_BUFFER_BINDING, &bound);
  EXPECT_EQ(bound, 0) << "upload leaves no array buffer bound";
  EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));

  mesh.release();
  EXPECT_EQ(mesh.vertexArray, 0u);
  EXPECT_EQ(mesh.buffer, 0u);
  EXPECT_EQ(mesh.capacity, 0u);
  mesh.release();  // safe twice
}

// Without create there is no buffer or vertex array, so upload and draw return early. Capacity
// stays 0, the 18 vertices stay on the CPU, and GL records no error.
TEST_F(GlyphMeshTest, WithoutGlObjectsUploadAndDrawDoNothing) {
  fx::GlyphMesh mesh;
  addQuads(mesh, 3);
  mesh.upload();
  mesh.draw();
  EXPECT_EQ(mesh.capacity, 0u);
  EXPECT_EQ(mesh.vertices.size(), 18u);
  EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

}  // namespace
