// The embedding interface on the headless context: an embedded instance starts with the defaults
// plugMain's instances get and draws the very picture such an instance draws; parameters by name;
// a copy made from another instance takes all of its values; a GL restart keeps them; release
// leaves nothing running.
#include "shell/framework/embedded_instance.h"

#include <cstdint>
#include <string>
#include <vector>

#include "gl/support/gl_test.h"
#include "shell/ffgl/plugin_instances.h"

namespace fx {
namespace {

using test::GlTest;

double fixedSeconds() {
  return 0.5;
}

class EmbeddedInstanceTest : public GlTest {
 protected:
  std::vector<std::uint8_t> hostPixels() const {
    std::vector<std::uint8_t> rgba;
    EXPECT_TRUE(gl->readPixels(rgba, false));
    return rgba;
  }

  const FFGLViewportStruct viewport{0, 0, test::kHostWidth, test::kHostHeight};
};

TEST_F(EmbeddedInstanceTest, StartsAndDrawsAsPlugMainsInstance) {
  EmbeddedInstance embedded;
  ASSERT_EQ(embedded.create(viewport), StartResult::kStarted);
  const std::uint64_t id = instantiateGl(&viewport);
  ASSERT_NE(id, FF_FAIL);
  auto* hosted = static_cast<FxPlugin*>(liveInstance(id));
  ASSERT_NE(hosted, nullptr);

  for (int i = 0; i < hosted->paramCount(); ++i) {
    EXPECT_EQ(embedded.plugin()->paramValue(i), hosted->paramValue(i)) << i;
    EXPECT_EQ(embedded.plugin()->paramText(i), hosted->paramText(i)) << i;
  }

  embedded.plugin()->setTimeSource(&fixedSeconds);
  hosted->setTimeSource(&fixedSeconds);
  ASSERT_TRUE(embedded.drawFrame(test::kHostWidth, test::kHostHeight, gl->framebuffer()));
  const std::vector<std::uint8_t> drawnEmbedded = hostPixels();
  static constexpr GLfloat kTransparent[4] = {0.0f, 0.0f, 0.0f, 0.0f};
  glClearBufferfv(GL_COLOR, 0, kTransparent);
  ProcessOpenGLStruct frame{0, 0, nullptr, gl->framebuffer()};
  ASSERT_EQ(hosted->processFrame(&frame), FF_SUCCESS);
  EXPECT_EQ(hostPixels(), drawnEmbedded);
  bool anyInk = false;
  for (std::size_t i = 3; i < drawnEmbedded.size(); i += 4) anyInk |= drawnEmbedded[i] != 0;
  EXPECT_TRUE(anyInk) << "the picture is empty";

  deinstantiateGl(hosted);
  embedded.release();
  EXPECT_FALSE(embedded.running());
  EXPECT_EQ(embedded.plugin(), nullptr);
  embedded.release();  // safe twice
}

TEST_F(EmbeddedInstanceTest, SetsParametersByNameAndCopiesAnother) {
  EmbeddedInstance first;
  ASSERT_EQ(first.create(viewport), StartResult::kStarted);
  struct Case {
    const char* name;
    float number;      // used when text is null
    const char* text;  // a text value instead
    bool taken;
  };
  for (const Case& c :
       {Case{"Seed", 17.0f, nullptr, true}, Case{"Line 1", 0.0f, "ÉCLAT", true},
        Case{"Line 1", 1.0f, nullptr, false}, Case{"Seed", 0.0f, "12", false},
        Case{"No Such Control", 1.0f, nullptr, false}, Case{"seed", 3.0f, nullptr, false}}) {
    const bool taken =
        c.text != nullptr ? first.setText(c.name, c.text) : first.setNumber(c.name, c.number);
    EXPECT_EQ(taken, c.taken) << c.name;
  }
  const int seed = first.parameterIndex("Seed");
  ASSERT_GE(seed, 0);
  EXPECT_EQ(first.plugin()->paramValue(seed), 17.0f);
  EXPECT_EQ(first.plugin()->paramText(first.parameterIndex("Line 1")), "ÉCLAT");

  // Made again as after a lost context: the values stay.
  ASSERT_EQ(first.restartGl(), StartResult::kStarted);
  EXPECT_TRUE(first.running());
  EXPECT_EQ(first.plugin()->paramValue(seed), 17.0f);

  EmbeddedInstance copy;
  ASSERT_EQ(copy.create(viewport, first.plugin()), StartResult::kStarted);
  for (int i = 0; i < first.plugin()->paramCount(); ++i) {
    EXPECT_EQ(copy.plugin()->paramValue(i), first.plugin()->paramValue(i)) << i;
    EXPECT_EQ(copy.plugin()->paramText(i), first.plugin()->paramText(i)) << i;
  }
  copy.release();
  first.release();
}

}  // namespace
}  // namespace fx
