// Include-marker expansion and the shape of the embedded library and program texts.
#include <gtest/gtest.h>

#include <string>

#include "embedded/shader_sources.h"
#include "gl/shader_program.h"

namespace fx {
namespace {

TEST(ShaderIncludes, MarkersAreReplacedOnceInPlace) {
  const std::string common = shaders::kCommon;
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
  };
  for (const Case& c : cases) {
    EXPECT_EQ(expandIncludes(c.source), c.wantExpanded) << c.what;
    EXPECT_EQ(expandMsdfInclude(c.source), c.wantMsdf) << c.what;
  }
}

// Libraries are pasted mid-source: they must start on a fresh line and carry no marker that a
// later expansion could pick up.
TEST(ShaderIncludes, LibrariesStartWithANewlineAndHoldNoMarker) {
  const struct {
    const char* name;
    const char* text;
  } libraries[] = {
      {"common", shaders::kCommon}, {"snoise", shaders::kSnoise}, {"msdf", shaders::kMsdf}};
  for (const auto& library : libraries) {
    const std::string text = library.text;
    ASSERT_FALSE(text.empty()) << library.name;
    EXPECT_EQ(text.front(), '\n') << library.name;
    EXPECT_EQ(text.find("#include"), std::string::npos) << library.name;
    EXPECT_EQ(text.find("#version"), std::string::npos) << library.name;
  }
  EXPECT_EQ(std::string(shaders::kFullscreenVert).rfind("#version 410 core\n", 0), 0u);
}

}  // namespace
}  // namespace fx
