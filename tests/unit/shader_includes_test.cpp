// Include-marker expansion and the shape of the embedded library and program texts.
#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "embedded/shader_sources.h"
#include "gl/shader_program.h"

namespace fx {
namespace {

// The common library opens with the ink's geometry: its marker is the one a library may hold.
constexpr std::string_view kGeometryMarker = "//#include geometry";

// The common library with the geometry in place of its marker.
std::string commonWithGeometry() {
  std::string text = shaders::kCommon;
  const std::size_t at = text.find(kGeometryMarker);
  if (at != std::string::npos) text.replace(at, kGeometryMarker.size(), shaders::kGeometry);
  return text;
}

TEST(ShaderIncludes, MarkersAreReplacedOnceInPlace) {
  const std::string common = commonWithGeometry();
  const std::string geometry = shaders::kGeometry;
  const std::string snoise = shaders::kSnoise;
  const std::string msdf = shaders::kMsdf;
  struct Case {
    const char* what;
    std::string source;
    std::string wantExpanded;  // expandIncludes
    std::string wantMsdf;      // expandMsdfInclude
  };
  const Case cases[] = {
      {"no marker", "#version 410 core\nvoid main() {}\n", "#version 410 core\nvoid main() {}\n",
       "#version 410 core\nvoid main() {}\n"},
      {"common twice", "A\n//#include common\nB\n//#include common\nC",
       "A\n" + common + "\nB\n//#include common\nC",
       "A\n//#include common\nB\n//#include common\nC"},
      {"snoise before common", "A//#include snoise\nB//#include common\nC",
       "A" + snoise + "\nB" + common + "\nC", "A//#include snoise\nB//#include common\nC"},
      {"only the marker's characters", "//#include commonX", common + "X", "//#include commonX"},
      {"msdf after common", "A\n//#include common\n//#include msdf\nB",
       "A\n" + common + "\n//#include msdf\nB", "A\n//#include common\n" + msdf + "\nB"},
      {"near miss", "// #include common\n//#include Common",
       "// #include common\n//#include Common", "// #include common\n//#include Common"},
      {"geometry alone", "A\n//#include geometry\nB", "A\n" + geometry + "\nB",
       "A\n//#include geometry\nB"},
      {"common brings the geometry once", "A\n//#include common\n//#include geometry\nB",
       "A\n" + common + "\n//#include geometry\nB", "A\n//#include common\n//#include geometry\nB"},
  };
  EXPECT_NE(std::string(shaders::kCommon).find(kGeometryMarker), std::string::npos);
  for (const Case& c : cases) {
    EXPECT_EQ(expandIncludes(c.source), c.wantExpanded) << c.what;
    EXPECT_EQ(expandMsdfInclude(c.source), c.wantMsdf) << c.what;
  }
}

// Libraries are pasted mid-source: they must start on a fresh line and carry no marker that a
// later expansion could pick up, but for the geometry's in the common library.
TEST(ShaderIncludes, LibrariesStartWithANewlineAndHoldNoMarker) {
  const struct {
    const char* name;
    const char* text;
  } libraries[] = {{"common", shaders::kCommon},
                   {"geometry", shaders::kGeometry},
                   {"snoise", shaders::kSnoise},
                   {"msdf", shaders::kMsdf}};
  for (const auto& library : libraries) {
    std::string text = library.text;
    if (const std::size_t at = text.find(kGeometryMarker); library.text == shaders::kCommon) {
      ASSERT_NE(at, std::string::npos);
      text.erase(at, kGeometryMarker.size());
    }
    ASSERT_FALSE(text.empty()) << library.name;
    EXPECT_EQ(text.front(), '\n') << library.name;
    EXPECT_EQ(text.find("#include"), std::string::npos) << library.name;
    EXPECT_EQ(text.find("#version"), std::string::npos) << library.name;
  }
  EXPECT_EQ(std::string(shaders::kFullscreenVert).rfind("#version 410 core\n", 0), 0u);
}

}  // namespace
}  // namespace fx
