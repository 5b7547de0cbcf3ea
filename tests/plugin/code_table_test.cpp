// The function-code table through the built module: answers without an instance, null instance
// ids, unsupported codes, unknown indices, upper-half garbage and null input addresses.
#include <bit>
#include <cstring>
#include <limits>

#include "plugin_fixture.h"

namespace {

using plumora::test::GlModuleTest;
using plumora::test::ModuleTest;
using Module = fx::host::PluginModule;

// FF_FAIL widened to 64 bits, because call returns a 64-bit answer and the tables below compare
// with it directly.
constexpr std::uint64_t kFail = FF_FAIL;
// Also used as an element-set index further down, where it must be refused like any other
// out-of-range parameter.
constexpr std::uint32_t kUnknown = 44;  // first index past the 44 parameters

// These rows must answer whatever the lifecycle state: the fixture is not asked to initialise or
// instantiate before they are read.
TEST_F(ModuleTest, InformationAnswersBeforeAnyInstanceOrInitialise) {
  const PluginInfoStruct* info = module.info();
  ASSERT_NE(info, nullptr);
  EXPECT_EQ(info->apiMajorVersion, 2u);
  EXPECT_EQ(info->apiMinorVersion, 1u);
  // The unique id is four bytes with no terminator, hence a memcmp over exactly four rather than a
  // string compare.
  EXPECT_EQ(std::memcmp(info->pluginUniqueId, "QW7T", 4), 0);
  EXPECT_STREQ(info->pluginName, "Zul FX Plumora");
  EXPECT_EQ(info->pluginType, FF_SOURCE);
  const PluginExtendedInfoStruct* extended = module.extendedInfo();
  ASSERT_NE(extended, nullptr);
  EXPECT_EQ(extended->pluginMajorVersion, 1u);
  EXPECT_EQ(extended->pluginMinorVersion, 0u);
  EXPECT_STREQ(extended->about, "ZulVJ - Zul FX");
  EXPECT_EQ(extended->extendedDataSize, 0u);
  EXPECT_EQ(extended->extendedDataBlock, nullptr);
}

// Query rows must build what they read on demand: they answer before any initialise and again
// after deinitialise, and doubled deinitialise and initialise calls both succeed.
TEST_F(ModuleTest, QueriesMakeTheQueryInstanceOnTheSpotAndAgainAfterDeinitialise) {
  EXPECT_EQ(module.parameterCount(), 44u);  // no code 34 first
  EXPECT_STREQ(module.parameterName(0), "Line 1");
  EXPECT_TRUE(module.deinitialise());
  EXPECT_TRUE(module.deinitialise());  // nothing left to delete: still 0
  EXPECT_STREQ(module.parameterName(3), "Size");
  // Index 2 is the option parameter "Font", still answered after deinitialise.
  EXPECT_EQ(module.parameterType(2), FF_TYPE_OPTION);
  EXPECT_TRUE(module.initialise());
  EXPECT_TRUE(module.initialise());
  EXPECT_EQ(module.parameterCount(), 44u);
}

// Codes whose rows need an instance answer the failure code for id 0 even with a valid input.
TEST_F(ModuleTest, InstanceRowsWithoutAnInstanceFail) {
  // Index 3 with the bit pattern of 0.2f is a well-formed request, so its failure can only come
  // from the instance id of 0.
  SetParameterStruct set{3, 0, std::bit_cast<std::uint32_t>(0.2f)};
  ProcessOpenGLStruct frame{0, 0, nullptr, 0};
  double seconds = 1.0;
  FFGLViewportStruct viewport{0, 0, 64, 48};
  SetParameterElementValueStruct element{2, 0, 1.0f};
  SetBeatinfoStruct beat{120.0f, 0.5f};
  SetHostinfoStruct hostInfo{"host", "1"};
  GetParamEventsStruct events{0, 0, nullptr};
  char buffer[8];
  GetParameterGroupStruct displayName{0, 0, buffer, sizeof buffer};
  // Each input has the form the row accepts from a host, either a small number or the address of a
  // filled struct, so the only thing wrong is the missing instance.
  const struct {
    std::uint32_t code;
    std::uint64_t input;
  } cases[] = {
      {FF_GET_PARAMETER_DISPLAY, 3},
      {FF_SET_PARAMETER, Module::addressOf(&set)},
      {FF_GET_PARAMETER, 3},
      {FF_GET_INPUT_STATUS, 0},
      {FF_PROCESS_OPENGL, Module::addressOf(&frame)},
      {FF_DEINSTANTIATE_GL, 0},
      {FF_SET_TIME, Module::addressOf(&seconds)},
      {FF_CONNECT, 0},
      {FF_DISCONNECT, 0},
      {FF_RESIZE, Module::addressOf(&viewport)},
      {FF_SET_PARAM_ELEMENT_VALUE, Module::addressOf(&element)},
      {FF_SET_BEATINFO, Module::addressOf(&beat)},
      {FF_SET_HOSTINFO, Module::addressOf(&hostInfo)},
      {FF_SET_SAMPLERATE, 48000},
      {FF_GET_PARAMETER_EVENTS, Module::addressOf(&events)},
      {FF_ENABLE_PLUGIN_CAP, 16},
      {FF_GET_PARAMETER_DISPLAY_NAME, Module::addressOf(&displayName)},
  };
  // The third argument of call is the instance id, and 0 names none.
  for (const auto& c : cases)
    EXPECT_EQ(module.call(c.code, c.input, 0), kFail) << "code " << c.code;
}

// Codes outside the table, including gaps between supported codes and 0xFFFFFFFF, must each answer
// FF_FAIL, here with zero input and no instance.
TEST_F(ModuleTest, UnsupportedCodesFail) {
  for (std::uint32_t code :
       {1u, 3u, 11u, 12u, 14u, 24u, 25u, 26u, 27u, 28u, 29u, 30u, 52u, 53u, 200u, 0xFFFFFFFFu}) {
    EXPECT_EQ(module.call(code, 0, 0), kFail) << "code " << code;
  }
}

// Each query row must refuse index 44: name rows answer a null pointer, numeric rows FF_FAIL.
TEST_F(ModuleTest, QueryRowsForUnknownIndices) {
  EXPECT_EQ(module.parameterName(kUnknown), nullptr);
  EXPECT_EQ(module.parameterDefaultRaw(kUnknown), kFail);
  EXPECT_EQ(module.parameterType(kUnknown), kFail);
  EXPECT_EQ(module.parameterUsage(kUnknown), kFail);
  EXPECT_EQ(module.parameterVisibility(kUnknown), kFail);
  EXPECT_EQ(module.elementCount(kUnknown), kFail);
  EXPECT_EQ(module.elementName(kUnknown, 0), nullptr);
  EXPECT_EQ(module.elementValueRaw(kUnknown, 0), kFail);
  EXPECT_EQ(module.elementName(2, 8), nullptr);  // "Font" has 8 labels
  EXPECT_EQ(module.elementValueRaw(2, 8), kFail);
  // Both bounds start at -5 so the test can see them overwritten: the range row succeeds for an
  // unknown index and fills the default 0..1 instead of failing.
  float min = -5.0f, max = -5.0f;
  EXPECT_TRUE(module.parameterRange(kUnknown, min, max));
  EXPECT_EQ(min, 0.0f);
  EXPECT_EQ(max, 1.0f);
  std::string group;
  // The group row, unlike the range row, fails for an unknown index.
  EXPECT_FALSE(module.parameterGroup(kUnknown, group));
}

// Rows that need no instance, called without an id: capability SET_TIME is the only one answered
// 1, an unknown capability such as 77 answers 0 rather than FF_FAIL, and the last parameter, 43,
// is visible.
TEST_F(ModuleTest, CapabilitiesAndFixedAnswers) {
  const struct {
    std::uint32_t code;
    std::uint64_t input;
    std::uint64_t answer;
  } cases[] = {
      {FF_GET_PLUGIN_CAPS, FF_CAP_SET_TIME, 1},
      {FF_GET_PLUGIN_CAPS, FF_CAP_MINIMUM_INPUT_FRAMES, 0},
      {FF_GET_PLUGIN_CAPS, FF_CAP_MAXIMUM_INPUT_FRAMES, 0},
      {FF_GET_PLUGIN_CAPS, FF_CAP_TOP_LEFT_TEXTURE_ORIENTATION, 0},
      {FF_GET_PLUGIN_CAPS, 77, 0},
      {FF_GET_PLUGIN_SHORT_NAME, 0, 0},
      {FF_GET_NUM_FILE_PARAMETER_EXTENSIONS, 0, 0},
      {FF_GET_NUM_ELEMENT_SEPARATORS, 0, 0},
      {FF_GET_PARAMETER_USAGE, 5, 0},
      {FF_GET_PARAMETER_VISIBILITY, 43, 1},
      {FF_INSTANTIATE_GL, 0, kFail},  // null viewport: nothing is made
  };
  for (const auto& c : cases) {
    EXPECT_EQ(module.call(c.code, c.input), c.answer) << "code " << c.code << " input " << c.input;
  }
  // Index 0 in both rows: the file-extension row answers 0 (no string), and the separator row
  // fails because the separator count above is 0.
  GetIndexedNumberStruct indexed{0, 0};
  EXPECT_EQ(module.call(FF_GET_FILE_PARAMETER_EXTENSION, Module::addressOf(&indexed)), 0u);
  EXPECT_EQ(module.call(FF_GET_SEPARATOR_ELEMENT_INDEX, Module::addressOf(&indexed)), kFail);
}

// The thumbnail row writes 0×0 into the request before refusing it, so a host that reads the size
// afterwards sees no picture; a null request also fails without a crash.
TEST_F(ModuleTest, ThumbnailZeroesTheSizeAndIsRefused) {
  GetThumbnailStruct thumbnail{320, 200, nullptr};
  EXPECT_EQ(module.call(FF_GET_THUMBNAIL, Module::addressOf(&thumbnail)), kFail);
  EXPECT_EQ(thumbnail.width, 0u);
  EXPECT_EQ(thumbnail.height, 0u);
  EXPECT_EQ(module.call(FF_GET_THUMBNAIL, 0), kFail);
}

TEST_F(ModuleTest, GroupCopiesAtMostTheBufferWithoutATerminatingZero) {
  char buffer[8];
  std::memset(buffer, '#', sizeof buffer);
  // With memorySize 2 only two bytes are copied and no terminator follows, so the third '#'
  // survives.
  GetParameterGroupStruct request{9, 0, buffer, 2};  // "Style" is in "Ink"
  EXPECT_EQ(module.call(FF_GET_PARAMETER_GROUP, Module::addressOf(&request)), FF_SUCCESS);
  EXPECT_EQ(std::string(buffer, 3), "In#");
  // A zero-size buffer, a null buffer and a null request each fail.
  request.memorySize = 0;
  EXPECT_EQ(module.call(FF_GET_PARAMETER_GROUP, Module::addressOf(&request)), kFail);
  request.memorySize = 8;
  request.memory = nullptr;
  EXPECT_EQ(module.call(FF_GET_PARAMETER_GROUP, Module::addressOf(&request)), kFail);
  EXPECT_EQ(module.call(FF_GET_PARAMETER_GROUP, 0), kFail);
}

// Hosts leave garbage in the upper half of numeric inputs; only the low 32 bits count.
TEST_F(ModuleTest, NumericInputsUseOnlyTheLow32Bits) {
  // Every input below sets bits 32..63 to a nonzero pattern; each row must mask it away and answer
  // as for the low word alone.
  const std::uint64_t garbage = 0xDEADBEEF00000000ull;
  EXPECT_STREQ(reinterpret_cast<const char*>(module.call(FF_GET_PARAMETER_NAME, garbage | 3)),
               "Size");
  EXPECT_EQ(module.call(FF_GET_PARAMETER_TYPE, garbage | 29), FF_TYPE_RED);
  EXPECT_EQ(module.call(FF_GET_PLUGIN_CAPS, garbage | FF_CAP_SET_TIME), 1u);
  // Defaults travel as the raw bits of an f32 in the low word: 0.13f for "Size".
  EXPECT_EQ(module.call(FF_GET_PARAMETER_DEFAULT, garbage | 3),
            std::bit_cast<std::uint32_t>(0.13f));
  // Parameter 16 has four elements, which is why element index 4 is refused later in this file.
  EXPECT_EQ(module.call(FF_GET_NUM_PARAMETER_ELEMENTS, garbage | 16), 4u);
}

// With 0 as the struct address, the element-name and file-extension rows refuse with 0 (a null
// string) and the others with FF_FAIL.
TEST_F(ModuleTest, NullAddressesOnQueryRowsAreRefused) {
  const struct {
    std::uint32_t code;
    std::uint64_t answer;
  } cases[] = {
      {FF_GET_RANGE, kFail},
      {FF_GET_PARAM_ELEMENT_NAME, 0},
      {FF_GET_PARAM_ELEMENT_VALUE, kFail},
      {FF_GET_FILE_PARAMETER_EXTENSION, 0},
      {FF_GET_SEPARATOR_ELEMENT_INDEX, kFail},
      {FF_GET_PARAMETER_GROUP, kFail},
  };
  for (const auto& c : cases) EXPECT_EQ(module.call(c.code, 0), c.answer) << "code " << c.code;
}

// With a live instance: null input addresses never crash and change nothing.
TEST_F(GlModuleTest, NullAddressesOnInstanceRowsAreRefused) {
  const std::uint64_t id = instantiate();
  ASSERT_NE(id, 0u);
  const struct {
    std::uint32_t code;
    std::uint64_t answer;
  } cases[] = {
      {FF_SET_PARAMETER, kFail},
      {FF_PROCESS_OPENGL, kFail},
      {FF_SET_TIME, kFail},
      {FF_RESIZE, kFail},
      {FF_SET_PARAM_ELEMENT_VALUE, kFail},
      {FF_SET_BEATINFO, kFail},
      {FF_SET_HOSTINFO, kFail},
      {FF_GET_PARAMETER_EVENTS, kFail},
      {FF_GET_PARAMETER_DISPLAY_NAME, kFail},
      {FF_GET_PARAM_ELEMENT_NAME, 0},
      {FF_GET_PARAM_ELEMENT_VALUE, kFail},
  };
  for (const auto& c : cases) EXPECT_EQ(module.call(c.code, 0, id), c.answer) << "code " << c.code;
  // "Size" still holds its default 0.13, so the null set request changed nothing.
  EXPECT_FLOAT_EQ(module.getParameter(id, 3), 0.13f);
  EXPECT_EQ(hostStateAfterCall(), "");
  EXPECT_TRUE(module.deinstantiate(id));
}

TEST_F(GlModuleTest, InstanceRowsAnswerAsTheTableSays) {
  const std::uint64_t id = instantiate();
  ASSERT_NE(id, 0u);
  EXPECT_EQ(module.call(FF_GET_INPUT_STATUS, 0, id), kFail);  // a source has no input
  // Refused, matching the 0 that the capability query answers for this orientation.
  EXPECT_EQ(module.call(FF_ENABLE_PLUGIN_CAP, FF_CAP_TOP_LEFT_TEXTURE_ORIENTATION, id), kFail);
  EXPECT_TRUE(module.connect(id));
  EXPECT_TRUE(module.disconnect(id));
  EXPECT_TRUE(module.setHostInfo(id, "Test Host", "1.0"));
  // Null name and version strings are accepted, unlike a null SetHostinfoStruct address, which
  // fails.
  EXPECT_TRUE(module.setHostInfo(id, nullptr, nullptr));
  EXPECT_TRUE(module.setSampleRate(id, 48000));
  EXPECT_TRUE(module.setTime(id, 3.5));
  EXPECT_TRUE(module.resize(id, FFGLViewportStruct{0, 0, 32, 24}));

  // Parameter events: none are ever raised.
  GetParamEventsStruct events{7, 0, nullptr};
  // numEvents starts at 7 to show that the row writes 0 back, even with no slot array.
  EXPECT_EQ(module.call(FF_GET_PARAMETER_EVENTS, Module::addressOf(&events), id), FF_SUCCESS);
  EXPECT_EQ(events.numEvents, 0u);
  ParamEventStruct slots[4] = {};
  events = GetParamEventsStruct{4, 0, slots};
  // Four slots are offered, yet the count stays 0, so the slots stay zeroed.
  EXPECT_EQ(module.call(FF_GET_PARAMETER_EVENTS, Module::addressOf(&events), id), FF_SUCCESS);
  EXPECT_EQ(events.numEvents, 0u);

  // The display name is empty for every parameter: nothing is copied.
  char buffer[4] = {'#', '#', '#', '#'};
  // Success is answered although nothing is written: even a terminating zero would have replaced
  // the first '#'.
  GetParameterGroupStruct request{0, 0, buffer, sizeof buffer};
  EXPECT_EQ(module.call(FF_GET_PARAMETER_DISPLAY_NAME, Module::addressOf(&request), id),
            FF_SUCCESS);
  EXPECT_EQ(buffer[0], '#');

  // Elements of the named instance: set, read back, and out of range.
  EXPECT_TRUE(module.setElementValue(id, 16, 1, 5.0f));
  // Element values set with an id live in that instance: reading with the id gives 5, while the
  // query without an id still gives the default 1.
  EXPECT_EQ(module.elementValueRaw(16, 1, id), std::bit_cast<std::uint32_t>(5.0f));
  EXPECT_EQ(module.elementValueRaw(16, 1), std::bit_cast<std::uint32_t>(1.0f));  // query untouched
  // Element index 4 is one past the four elements of parameter 16.
  EXPECT_FALSE(module.setElementValue(id, 16, 4, 1.0f));
  EXPECT_FALSE(module.setElementValue(id, kUnknown, 0, 1.0f));
  EXPECT_EQ(hostStateAfterCall(), "");
  EXPECT_TRUE(module.deinstantiate(id));
}

TEST_F(GlModuleTest, SetAndGetParametersByHostType) {
  const std::uint64_t id = instantiate();
  ASSERT_NE(id, 0u);
  // Defaults were applied at instantiation.
  EXPECT_STREQ(module.getParameterText(id, 0), "HIGH RISK");
  // An option parameter reads back as its index in f32; "Font" defaults to 7, the last of its 8
  // labels.
  EXPECT_FLOAT_EQ(module.getParameter(id, 2), 7.0f);
  // Text rows take the address in the value field; number rows the low 4 bytes as an f32.
  EXPECT_TRUE(module.setParameterText(id, 1, "NEW LINE"));
  EXPECT_STREQ(module.getParameterText(id, 1), "NEW LINE");
  EXPECT_STREQ(module.parameterDisplay(id, 1), "NEW LINE");
  // The upper half of the value field is all ones, to prove that only the low four bytes are read
  // as the f32.
  SetParameterStruct set{3, 0, 0xFFFFFFFF00000000ull | std::bit_cast<std::uint32_t>(0.3f)};
  EXPECT_EQ(module.call(FF_SET_PARAMETER, Module::addressOf(&set), id), FF_SUCCESS);
  EXPECT_FLOAT_EQ(module.getParameter(id, 3), 0.3f);
  // Number displays show two decimals.
  EXPECT_STREQ(module.parameterDisplay(id, 3), "0.30");
  EXPECT_TRUE(module.setParameter(id, 3, 9.0f));  // clamped to the maximum
  EXPECT_FLOAT_EQ(module.getParameter(id, 3), 0.4f);
  // A fractional option value selects the same label as 2, the label shown for Style 2.
  EXPECT_TRUE(module.setParameter(id, 9, 2.4f));
  EXPECT_STREQ(module.parameterDisplay(id, 9), "Acid Duo");
  // Unknown index: set fails, get answers 0, display null.
  EXPECT_FALSE(module.setParameter(id, kUnknown, 0.5f));
  EXPECT_EQ(module.call(FF_GET_PARAMETER, kUnknown, id), 0u);
  EXPECT_EQ(module.parameterDisplay(id, kUnknown), nullptr);
  // A NaN is refused and leaves the clamped 0.4 in place.
  EXPECT_FALSE(module.setParameter(id, 3, std::numeric_limits<float>::quiet_NaN()));
  EXPECT_FLOAT_EQ(module.getParameter(id, 3), 0.4f);
  EXPECT_TRUE(module.deinstantiate(id));
}

}  // namespace
