// The parameter registry of fx::FxPlugin: what each kind stores, what the host sees through the
// kit's records, texts and revisions, events, display texts and out-of-range indices.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "shell/framework/fx_plugin.h"

namespace {

// One parameter of every kind, registered the way an effect does it.
class RegistryEffect : public fx::FxPlugin {
 public:
  RegistryEffect() : fx::FxPlugin(fx::PluginDescriptor{"Test", "test", "0.0.1", 1}) {
    size = addFloat("Size", 0.13f, 0.03f, 0.4f, "Text");
    // A null group is reported as an empty group text in the kit's record.
    tracking = addFloat("Tracking", 0.0f, -0.1f, 0.4f, nullptr);
    direction = addOption("Direction", {"Up", "Down", "Up + Down", "No Ink"}, 2, "Ink");
    toggle = addToggle("Invert", true, "Ink");
    event = addEvent("Burst", "Ink");
    line = addText("Line 1", "HIGH RISK", "Text");
    // A null default gives an empty text; setting null again later counts as no change.
    empty = addText("Line 2", nullptr, "Text");
    ink = addColor("Ink Color", 0.2f, 0.4f, 0.6f, "Look");
    finishParameters();
  }
  // The GPU and render hooks only report success, because these tests never draw.
  bool createGpuResources() override { return true; }
  void releaseGpuResources() override {}
  bool renderFrame(const fx::FrameContext&) override { return true; }

  // Each field holds the index its add call returned; ink holds the red channel, with green and
  // blue at ink + 1 and ink + 2.
  int size, tracking, direction, toggle, event, line, empty, ink;
};

// The host-facing calls take unsigned indices; this converts the registry's int indices for them.
constexpr std::uint32_t u(int index) {
  return static_cast<std::uint32_t>(index);
}

// Eight add calls produce ten parameters, because the colour registers three channels.
TEST(ParamRegistry, IndicesFollowRegistrationOrderAndColorTakesThree) {
  RegistryEffect fx;
  EXPECT_EQ(fx.size, 0);
  EXPECT_EQ(fx.line, 5);
  EXPECT_EQ(fx.ink, 7);
  EXPECT_EQ(fx.paramCount(), 10);
  EXPECT_EQ(fx.numParams(), 10u);
}

TEST(ParamRegistry, SetFloatStoresPerKind) {
  struct Case {
    const char* what;
    // A member pointer lets one table reach any of the effect's index fields, so each row can
    // probe a different kind.
    int RegistryEffect::*param;
    float value;
    float stored;
  };
  const Case cases[] = {
      {"float below min", &RegistryEffect::tracking, -5.0f, -0.1f},
      {"float above max", &RegistryEffect::tracking, 7.0f, 0.4f},
      {"float inside", &RegistryEffect::tracking, 0.25f, 0.25f},
      {"option not rounded", &RegistryEffect::direction, 2.6f, 2.6f},
      {"option above last label", &RegistryEffect::direction, 9.0f, 3.0f},
      {"option negative", &RegistryEffect::direction, -1.0f, 0.0f},
      {"toggle at one half", &RegistryEffect::toggle, 0.5f, 0.0f},
      {"toggle just above one half", &RegistryEffect::toggle, 0.51f, 1.0f},
      {"event high", &RegistryEffect::event, 0.9f, 1.0f},
      {"text kind clamps like a channel", &RegistryEffect::line, 3.0f, 1.0f},
      {"colour channel above one", &RegistryEffect::ink, 1.5f, 1.0f},
      {"colour channel negative", &RegistryEffect::ink, -0.5f, 0.0f},
  };
  // Each case gets a fresh effect, so a value stored by one row cannot leak into the next.
  for (const Case& c : cases) {
    RegistryEffect fx;
    const int index = fx.*(c.param);
    // Every row is expected to succeed: out-of-range numbers are clamped rather than refused, e.g.
    // an option of 9 is stored as 3, the last of four labels, and 2.6 is kept unrounded.
    EXPECT_EQ(fx.setFloatParameter(u(index), c.value), FF_SUCCESS) << c.what;
    EXPECT_FLOAT_EQ(fx.paramValue(index), c.stored) << c.what;
    EXPECT_FLOAT_EQ(fx.getFloatParameter(u(index)), c.stored) << c.what;
  }
}

// NaN and both infinities must fail and leave the size at its default of 0.13.
TEST(ParamRegistry, NonFiniteNumbersAreRejectedAndChangeNothing) {
  RegistryEffect fx;
  for (float bad : {std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity(),
                    -std::numeric_limits<float>::infinity()}) {
    EXPECT_EQ(fx.setFloatParameter(u(fx.size), bad), FF_FAIL);
    EXPECT_FLOAT_EQ(fx.paramValue(fx.size), 0.13f);
  }
}

// An event counts rising edges (a move from at most one half to above it), while consumeEvent
// returns true once however many edges piled up, then false until the next edge.
TEST(ParamRegistry, EventCountsRisingEdgesAndConsumeReportsThemOnce) {
  RegistryEffect fx;
  EXPECT_FALSE(fx.consumeEvent(fx.event));
  fx.setFloatParameter(u(fx.event), 1.0f);  // 0 -> 1: edge
  fx.setFloatParameter(u(fx.event), 1.0f);  // 1 -> 1: nothing
  EXPECT_EQ(fx.eventCount(fx.event), 1);
  fx.setFloatParameter(u(fx.event), 0.2f);
  fx.setFloatParameter(u(fx.event), 0.9f);  // second edge
  EXPECT_EQ(fx.eventCount(fx.event), 2);
  EXPECT_TRUE(fx.consumeEvent(fx.event));  // two edges, one true
  EXPECT_FALSE(fx.consumeEvent(fx.event));
  // Indices below zero, at the count, or naming a non-event parameter never report an event.
  EXPECT_FALSE(fx.consumeEvent(-1));
  EXPECT_FALSE(fx.consumeEvent(fx.paramCount()));
  EXPECT_FALSE(fx.consumeEvent(fx.size));  // not an event: never counts
}

// The revision rises only when the stored text really changes; setting null stores the empty text,
// and on a line that is already empty that is not a change.
TEST(ParamRegistry, TextRevisionCountsOnlyRealChanges) {
  RegistryEffect fx;
  EXPECT_EQ(fx.paramText(fx.line), "HIGH RISK");
  EXPECT_EQ(fx.paramTextRevision(fx.line), 0u);
  EXPECT_EQ(fx.setTextParameter(u(fx.line), "LOW RISK"), FF_SUCCESS);
  EXPECT_EQ(fx.paramTextRevision(fx.line), 1u);
  EXPECT_EQ(fx.setTextParameter(u(fx.line), "LOW RISK"), FF_SUCCESS);
  EXPECT_EQ(fx.paramTextRevision(fx.line), 1u);
  EXPECT_EQ(fx.setTextParameter(u(fx.line), nullptr), FF_SUCCESS);
  EXPECT_EQ(fx.paramText(fx.line), "");
  EXPECT_EQ(fx.paramTextRevision(fx.line), 2u);
  // The empty text set to null again is the same text.
  EXPECT_EQ(fx.setTextParameter(u(fx.empty), nullptr), FF_SUCCESS);
  EXPECT_EQ(fx.paramTextRevision(fx.empty), 0u);
  EXPECT_STREQ(fx.getTextParameter(u(fx.line)), "");
}

// 5000 bytes are cut to 4096, and the 'Z' at byte 4095 is the last byte kept.
TEST(ParamRegistry, LongTextIsCutTo4096Bytes) {
  RegistryEffect fx;
  std::string longText(5000, 'A');
  longText[4095] = 'Z';
  EXPECT_EQ(fx.setTextParameter(u(fx.line), longText.c_str()), FF_SUCCESS);
  ASSERT_EQ(fx.paramText(fx.line).size(), 4096u);
  EXPECT_EQ(fx.paramText(fx.line).back(), 'Z');
  // Setting the same long text again compares equal after the cut: no new revision.
  const std::uint64_t revision = fx.paramTextRevision(fx.line);
  // Byte 4500 lies beyond the cut, so the stored text stays the same and the revision must not
  // move.
  longText[4500] = 'Q';  // beyond the cut
  fx.setTextParameter(u(fx.line), longText.c_str());
  EXPECT_EQ(fx.paramTextRevision(fx.line), revision);
}

// A cut at 4096 bytes that falls inside a multi-byte character keeps none of its bytes, so code 9
// hands back valid UTF-8; a character that ends exactly at the cut is kept whole.
TEST(ParamRegistry, ACutInsideAUtf8CharacterDropsTheWholeCharacter) {
  // Two-, three- and four-byte UTF-8 characters, each placed so that 1 up to all of its bytes fall
  // before byte 4096.
  const std::string characters[] = {"\xC3\xA9", "\xE2\x82\xAC", "\xF0\x9F\x98\x80"};
  for (const std::string& character : characters) {
    for (std::size_t before = 1; before <= character.size(); ++before) {
      SCOPED_TRACE(testing::Message() << character.size() << "-byte character, " << before
                                      << " of its bytes before the cut");
      // The character starts at 4096 - before; for the three-byte one with before = 2 its bytes
      // sit at 4094 and 4095, so only the 4094 'A's are kept, and with before = 3 it ends at 4096
      // and is kept whole.
      std::string text(4096 - before, 'A');
      text += character + "BBBB";
      RegistryEffect fx;
      fx.setTextParameter(u(fx.line), text.c_str());
      const std::size_t kept = before == character.size() ? 4096 : 4096 - before;
      EXPECT_EQ(fx.paramText(fx.line), text.substr(0, kept));
    }
  }
}

// Text sent to a float or colour parameter is refused and leaves its value untouched.
TEST(ParamRegistry, TextOnANonTextParameterIsRejected) {
  RegistryEffect fx;
  EXPECT_EQ(fx.setTextParameter(u(fx.size), "1"), FF_FAIL);
  EXPECT_EQ(fx.setTextParameter(u(fx.ink), "1"), FF_FAIL);
  EXPECT_FLOAT_EQ(fx.paramValue(fx.size), 0.13f);
}

// Floats and colour channels are shown with two decimals, options by the label nearest the value,
// toggles and events as On only above one half, and text parameters as their text.
TEST(ParamRegistry, DisplayTexts) {
  struct Case {
    int RegistryEffect::*param;
    float value;
    const char* display;
  };
  const Case cases[] = {
      {&RegistryEffect::tracking, 0.3f, "0.30"},
      {&RegistryEffect::ink, 1.0f, "1.00"},
      {&RegistryEffect::direction, 2.4f, "Up + Down"},
      {&RegistryEffect::direction, 2.6f, "No Ink"},
      {&RegistryEffect::direction, 0.0f, "Up"},
      {&RegistryEffect::toggle, 0.5f, "Off"},
      {&RegistryEffect::toggle, 0.51f, "On"},
      {&RegistryEffect::event, 1.0f, "On"},
      // Just below a half: in float arithmetic value + 0.5 would round up to the next label.
      {&RegistryEffect::direction, 0.49999997f, "Up"},
      {&RegistryEffect::direction, 0.5f, "Down"},
      {&RegistryEffect::direction, 1.4999999f, "Down"},
  };
  for (const Case& c : cases) {
    RegistryEffect fx;
    const int index = fx.*(c.param);
    fx.setFloatParameter(u(index), c.value);
    const char* shown = fx.getParameterDisplay(u(index));
    ASSERT_NE(shown, nullptr);
    EXPECT_STREQ(shown, c.display) << "value " << c.value;
  }
  RegistryEffect fx;
  EXPECT_STREQ(fx.getParameterDisplay(u(fx.line)), "HIGH RISK");
}

// Index 10 equals the parameter count, so it and anything above fail to set, read 0.0, and give
// null texts and displays.
TEST(ParamRegistry, IndicesAtOrBeyondTheCountAreRejected) {
  RegistryEffect fx;
  for (std::uint32_t index : {10u, 11u, 0xFFFFFFFFu}) {
    EXPECT_EQ(fx.setFloatParameter(index, 0.5f), FF_FAIL);
    EXPECT_EQ(fx.setTextParameter(index, "x"), FF_FAIL);
    EXPECT_EQ(fx.getFloatParameter(index), 0.0f);
    EXPECT_EQ(fx.getTextParameter(index), nullptr);
    EXPECT_EQ(fx.getParameterDisplay(index), nullptr);
  }
}

// What a host reads per kind through the kit's records.
TEST(ParamRegistry, KitRecordsPerKind) {
  // One row of a kit record's expected contents for one parameter kind.
  struct Case {
    int RegistryEffect::*param;
    std::uint32_t hostType;
    float defaultValue;
    float min, max;
    std::size_t elements;
    const char* group;
  };
  const Case cases[] = {
      // The default is reported as given, not rescaled to 0..1.
      {&RegistryEffect::size, FF_TYPE_STANDARD, 0.13f, 0.03f, 0.4f, 1, "Text"},
      {&RegistryEffect::tracking, FF_TYPE_STANDARD, 0.0f, -0.1f, 0.4f, 1, ""},
      {&RegistryEffect::direction, FF_TYPE_OPTION, 2.0f, 0.0f, 1.0f, 4, "Ink"},
      {&RegistryEffect::toggle, FF_TYPE_BOOLEAN, 1.0f, 0.0f, 1.0f, 0, "Ink"},
      {&RegistryEffect::event, FF_TYPE_EVENT, 0.0f, 0.0f, 1.0f, 0, "Ink"},
      {&RegistryEffect::line, FF_TYPE_TEXT, 0.0f, 0.0f, 1.0f, 1, "Text"},
      {&RegistryEffect::ink, FF_TYPE_RED, 0.2f, 0.0f, 1.0f, 1, "Look"},
  };
  RegistryEffect fx;
  for (const Case& c : cases) {
    // Indices come from the effect's fields, so the records are read for what the constructor
    // actually registered.
    const FFGLParamRecord* record = fx.paramRecord(u(fx.*(c.param)));
    ASSERT_NE(record, nullptr);
    SCOPED_TRACE(record->name);
    EXPECT_EQ(record->hostType, c.hostType);
    EXPECT_FLOAT_EQ(record->defaultValue, c.defaultValue);
    EXPECT_FLOAT_EQ(record->min, c.min);
    EXPECT_FLOAT_EQ(record->max, c.max);
    EXPECT_EQ(record->elements.size(), c.elements);
    EXPECT_EQ(record->group, c.group);
    EXPECT_EQ(record->usage, 0u);
    EXPECT_TRUE(record->visible);
    EXPECT_EQ(record->displayName, "");
  }
  // An option's elements carry each label with its index as the value, so "No Ink" is element 3
  // with value 3.
  const FFGLParamRecord* option = fx.paramRecord(u(fx.direction));
  EXPECT_EQ(option->elements[3].name, "No Ink");
  EXPECT_FLOAT_EQ(option->elements[3].value, 3.0f);
  EXPECT_EQ(fx.paramRecord(u(fx.line))->defaultText, "HIGH RISK");
  // A record past the last parameter is null.
  EXPECT_EQ(fx.paramRecord(10), nullptr);
}

// The colour's first channel keeps the given name and the next two get "_green" and "_blue"
// appended, typed red, green and blue with defaults 0.2, 0.4 and 0.6.
TEST(ParamRegistry, ColorRegistersThreeNamedChannels) {
  RegistryEffect fx;
  const char* names[] = {"Ink Color", "Ink Color_green", "Ink Color_blue"};
  const std::uint32_t types[] = {FF_TYPE_RED, FF_TYPE_GREEN, FF_TYPE_BLUE};
  const float defaults[] = {0.2f, 0.4f, 0.6f};
  for (int c = 0; c < 3; ++c) {
    const FFGLParamRecord* record = fx.paramRecord(u(fx.ink + c));
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(record->name, names[c]);
    EXPECT_EQ(record->hostType, types[c]);
    EXPECT_FLOAT_EQ(fx.paramValue(fx.ink + c), defaults[c]);
  }
}

// The effect asks for host time and takes no input frames, so asking for input 0's status fails.
TEST(ParamRegistry, SourceDeclaresNoInputsAndHostTime) {
  RegistryEffect fx;
  EXPECT_EQ(fx.capability(FF_CAP_SET_TIME), 1u);
  EXPECT_EQ(fx.capability(FF_CAP_MINIMUM_INPUT_FRAMES), 0u);
  EXPECT_EQ(fx.capability(FF_CAP_MAXIMUM_INPUT_FRAMES), 0u);
  EXPECT_EQ(fx.capability(FF_CAP_TOP_LEFT_TEXTURE_ORIENTATION), 0u);
  EXPECT_EQ(fx.getInputStatus(0), FF_FAIL);
}

}  // namespace
