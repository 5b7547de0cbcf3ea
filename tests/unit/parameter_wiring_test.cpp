// Parameter wiring: each of the 44 host parameters, moved alone away from its default, changes
// exactly the uniforms and field inputs it drives and nothing else; and every uniform and field
// input is driven by some parameter or by the frame itself.
//
// A frame is computed the way the per-frame stage and the field rebuild compute it (parameters ->
// clock and look -> the "ink_turb" and "ink_main" records; parameters -> field cache key and title
// input), then flattened into named words, one per scalar ("main.uBg[1]", "key.font"), so one
// table row per parameter says what it may move.
//
// Index: member tables | one frame, flattened | the wiring table | tests
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "effect/fields/field_cache.h"
#include "effect/fields/ink_sizes.h"
#include "effect/frame/frame_uniforms.h"
#include "effect/frame/ink_frame.h"
#include "effect/look/resolved_look.h"
#include "effect/plumora.h"
#include "unit/support/uniform_members.h"

namespace plumora {
namespace {

// ---- member tables ------------------------------------------------------------------------------
// The uniform records' tables are shared with the GL tier; the field key's is this file's own.
// When a record gains a member, add it to its table; the tiling test below fails until it is named.

using test::mainMembers;
using test::Member;
using test::member;
using test::turbMembers;

const std::vector<Member>& keyMembers() {
  static const std::vector<Member> members = {
      member("line1Revision", &FieldKey::line1Revision),
      member("line2Revision", &FieldKey::line2Revision),
      member("font", &FieldKey::font),
      member("size", &FieldKey::size),
      member("tracking", &FieldKey::tracking),
      member("lineGap", &FieldKey::lineGap),
      member("positionX", &FieldKey::positionX),
      member("positionY", &FieldKey::positionY),
      member("letterWidth", &FieldKey::letterWidth),
      member("maskW", &FieldKey::maskW),
      member("maskH", &FieldKey::maskH),
  };
  return members;
}

// ---- one frame, flattened -----------------------------------------------------------------------

// Word name -> value: bit patterns for numbers, the text itself for texts.
using Snapshot = std::map<std::string, std::string>;

// Adds every member of record, an array split into its elements, named "prefix.name[i]"
// ("prefix.name" for a single value), so a colour channel that moves alone is told apart from its
// neighbours.
template <class Record>
void addWords(Snapshot& out, const char* prefix, const Record& record,
              const std::vector<Member>& members) {
  const auto* base = reinterpret_cast<const char*>(&record);
  for (const Member& m : members) {
    const std::size_t elements = m.bytes / m.elementBytes;
    for (std::size_t i = 0; i < elements; ++i) {
      std::string name = std::string(prefix) + "." + m.name;
      if (elements > 1) name += "[" + std::to_string(i) + "]";
      out[name] = std::string(base + m.offset + i * m.elementBytes, m.elementBytes);
    }
  }
}

template <class T>
std::string bytesOf(const T& value) {
  return std::string(reinterpret_cast<const char*>(&value), sizeof(T));
}

// Frame size of every snapshot; its mask and turbulence sizes follow from it.
constexpr int kFrameWidth = 1920;
constexpr int kFrameHeight = 1080;

// Computes one frame's uniforms and field inputs from the effect's current parameters: a beat
// frame of 1/60 s on a fresh clock (so "Flow Speed" and "Beat Pulse" both show), with a title
// placement that stays fixed (it depends on the font atlas, which needs GL).
Snapshot frameSnapshot(const Plumora& effect) {
  const InkSizes sizes = inkSizes(kFrameWidth, kFrameHeight);
  const PlumoraParams params = paramsOf(effect);
  InkClock clock;
  advanceInkClock(clock, params.flowSpeed, 1.0f / 60.0f, true);
  const ResolvedLook look = resolveLook(params);

  InkFrameGeometry geometry = frameGeometryOf(sizes);
  // A title that fits the frame: its cap height in frame heights is "Size" itself, so the ink
  // height and erosion, which follow the drawn cap height, see what a real placement gives them.
  const float lineY[4] = {0.21f, 0.21f + params.size, 0.09f, 0.09f + params.size};
  std::copy(std::begin(lineY), std::end(lineY), std::begin(geometry.lineY));
  geometry.blockTop = 0.3f;

  Snapshot s;
  addWords(s, "turb", turbUniforms(params, look, geometry, clock), turbMembers());
  addWords(s, "main", mainUniforms(params, look, geometry, clock), mainMembers());

  const FieldKey key = fieldKeyOf(params, sizes.maskW, sizes.maskH);
  addWords(s, "key", key, keyMembers());

  const fx::TitleInput title = titleInputOf(params, sizes.maskW, sizes.maskH);
  s["title.line1"] = std::string(title.line1);
  s["title.line2"] = std::string(title.line2);
  s["title.font"] = bytesOf(title.font);
  s["title.size"] = bytesOf(title.size);
  s["title.tracking"] = bytesOf(title.tracking);
  s["title.letterWidth"] = bytesOf(title.letterWidth);
  s["title.lineGap"] = bytesOf(title.lineGap);
  s["title.positionX"] = bytesOf(title.positionX);
  s["title.positionY"] = bytesOf(title.positionY);
  s["title.maskW"] = bytesOf(title.maskW);
  s["title.maskH"] = bytesOf(title.maskH);
  return s;
}

// Tells whether an expectation ("main.uBg" for every channel, "main.uBg[1]" for one) names word.
bool names(std::string_view expected, std::string_view word) {
  return word == expected || (word.size() > expected.size() && word.starts_with(expected) &&
                              word[expected.size()] == '[');
}

// ---- the wiring table ---------------------------------------------------------------------------

// Words no parameter moves: frame size, placement and constants.
const std::vector<std::string>& frameDrivenWords() {
  static const std::vector<std::string> words = {
      "turb.uSize",          "turb.uAspect",        "turb.uSpanY",    "main.uBody",
      "main.uGapT",          "main.uSpanY",         "main.uAspect",   "main.uMaskH",
      "main.uPxH",           "main.uContourAxis",   "main.uLineY[0]", "main.uLineY[2]",
      "key.maskW",           "key.maskH",           "title.maskW",    "title.maskH",
      "main.uFieldShift[0]", "main.uFieldShift[1]",
  };
  return words;
}

// Lattice shifts of the clock's whole periods of 64 effect seconds: "Flow Speed" moves them only
// once the clock has run that long (frame_uniforms_test follows them over 30 days).
const std::vector<std::string>& clockPeriodWords() {
  static const std::vector<std::string> words = {"turb.uWarpT", "turb.uWarpTX",  "turb.uSum1T",
                                                 "turb.uSum2T", "main.uStreamT", "main.uDropT"};
  return words;
}

// Words a parameter drives by its formula but moves in no style today.
const std::vector<std::string>& inertWords() {
  static const std::vector<std::string> words = {
      "main.uGhost",  // "Ghost Text" scales the preset's ghost factor, 0 in every preset
  };
  return words;
}

// One probe: the parameter (by its host name), the value it is moved to (text for a Text
// parameter), the settings both frames share (e.g. a style in which the parameter acts), and the
// words that must move, all of them and no other.
struct WiringCase {
  std::string parameter;
  float value = 0.0f;
  const char* text = nullptr;
  std::vector<std::pair<std::string, float>> context;
  std::vector<std::string> moves;
};

constexpr float kCustom = 7.0f;  // "Style" "Custom": every colour parameter acts

std::vector<WiringCase> wiringCases() {
  std::vector<std::string> allColors;
  for (const char* name : kMainColorUniforms) allColors.push_back(std::string("main.") + name);
  auto without = [](std::vector<std::string> a, const std::string& name) {
    a.erase(std::remove(a.begin(), a.end(), name), a.end());
    return a;
  };
  auto plus = [](std::vector<std::string> a, std::initializer_list<std::string> b) {
    a.insert(a.end(), b);
    return a;
  };
  std::vector<WiringCase> cases = {
      {"Line 1", 0, "WIRING", {}, {"key.line1Revision", "title.line1"}},
      {"Line 2", 0, "TEST", {}, {"key.line2Revision", "title.line2"}},
      {"Font", 3, nullptr, {}, {"key.font", "title.font"}},
      {"Size",
       0.2f,
       nullptr,
       {},
       {"key.size", "title.size", "main.uErode", "main.uSplash", "main.uInkScale", "main.uLineY[1]",
        "main.uLineY[3]"}},
      {"Tracking", 0.15f, nullptr, {}, {"key.tracking", "title.tracking"}},
      {"Letter Width", 1.2f, nullptr, {}, {"key.letterWidth", "title.letterWidth"}},
      {"Line Gap", 0.2f, nullptr, {}, {"key.lineGap", "title.lineGap"}},
      {"Position X", 0.35f, nullptr, {}, {"key.positionX", "title.positionX"}},
      {"Position Y", 0.7f, nullptr, {}, {"key.positionY", "title.positionY"}},
      // From "Mono Splash": the preset row swaps every colour and the look switches it carries.
      {"Style",
       1,
       nullptr,
       {},
       // Its line1 has the blue of "Mono Splash"'s.
       plus(without(allColors, "main.uLine1"),
            {"main.uLine1[0]", "main.uLine1[1]", "main.uMirror", "main.uOutline", "main.uThresh",
             "turb.uGain", "main.uGrain"})},
      {"Style", 2, nullptr, {}, plus(allColors, {"main.uContourOn", "main.uGloss", "main.uGrain"})},
      // "Neon Outline", the one preset with the glow.
      {"Style",
       5,
       nullptr,
       {},
       plus(allColors, {"main.uNeonGlow", "main.uMirror", "main.uOutline", "main.uThresh",
                        "turb.uGain", "main.uGrain"})},
      {"Style", kCustom, nullptr, {}, plus(allColors, {"main.uGloss", "main.uGrain"})},
      {"Splash Height", 0.8f, nullptr, {}, {"main.uSplash"}},
      {"Streams", 0.3f, nullptr, {}, {"turb.uFreq", "main.uL", "main.uErode", "main.uStreams"}},
      {"Wobble", 0.4f, nullptr, {}, {"turb.uWarp"}},
      {"Sharpness", 0.35f, nullptr, {}, {"turb.uGain"}},
      {"Droplets", 0.65f, nullptr, {}, {"main.uThresh", "main.uDrops"}},
      {"Flow Speed", 1.3f, nullptr, {}, {"turb.uTime", "main.uTime"}},
      {"Direction", 1, nullptr, {}, {"turb.uDir", "main.uDir"}},
      {"Reveal", 0.45f, nullptr, {}, {"main.uReveal"}},
      {"Beat Pulse", 0.75f, nullptr, {}, {"main.uPulse"}},
      {"Seed", 37.0f, nullptr, {}, {"turb.uSeed", "main.uSeed"}},
      {"Mirror Copy", 1, nullptr, {}, {"main.uMirror"}},
      {"Mirror Position", 0.3f, nullptr, {}, {"main.uMirrorAxis"}},
      {"Outline Only", 1, nullptr, {}, {"main.uOutline", "main.uThresh", "turb.uGain"}},
      {"Contour Lines", 0.85f, nullptr, {}, {"main.uContours"}},
      {"Grain", 0.9f, nullptr, {}, {"main.uGrain"}},
      // "Mono Splash" has no sheen; "Custom" has.
      {"Gloss", 0.15f, nullptr, {{"Style", kCustom}}, {"main.uGloss"}},
      // Every preset's ghost factor is 0: the parameter moves nothing, in any style.
      {"Ghost Text", 0.9f, nullptr, {}, {}},
      {"Ghost Text", 0.9f, nullptr, {{"Style", kCustom}}, {}},
      {"Line Width", 0.7f, nullptr, {}, {"main.uLinePx"}},
      {"Background", 1, nullptr, {}, {"main.uTransparent"}},
      {"Background", 2, nullptr, {}, {"main.uBg"}},
  };

  // Colours act in "Custom"; each channel moves its own channel of the uniforms it feeds.
  struct ColorRow {
    const char* name;
    std::vector<std::string> uniforms;
  };
  const ColorRow colorRows[] = {
      {"Background Color", {"uBg"}},        {"Text Color", {"uText1", "uMirText"}},
      {"Text Color 2", {"uText2"}},         {"Ink Color", {"uInk1", "uInk2"}},
      {"Line Color", {"uLine1", "uLine2"}},
  };
  const char* const channelSuffix[3] = {"", "_green", "_blue"};
  for (const ColorRow& row : colorRows) {
    for (int c = 0; c < 3; ++c) {
      WiringCase w{std::string(row.name) + channelSuffix[c],
                   0.3f + 0.2f * c,
                   nullptr,
                   {{"Style", kCustom}},
                   {}};
      for (const std::string& u : row.uniforms) {
        w.moves.push_back("main." + u + "[" + std::to_string(c) + "]");
      }
      cases.push_back(std::move(w));
    }
  }
  // "Custom Color" takes the background from its parameter in a preset style too.
  cases.push_back({"Background Color_blue", 0.6f, nullptr, {{"Background", 2}}, {"main.uBg[2]"}});
  return cases;
}

// ---- tests --------------------------------------------------------------------------------------

// Returns the index of the host parameter called name, or -1.
int indexOf(const Plumora& effect, std::string_view name) {
  for (int i = 0; i < effect.paramCount(); ++i) {
    if (effect.paramDef(i).name == name) return i;
  }
  return -1;
}

// Sets one parameter as the host would; false when the index is unknown or the value was refused
// or clamped (a probe outside the range would test the clamp, not the wiring).
bool setParam(Plumora& effect, std::string_view name, float value, const char* text) {
  const int index = indexOf(effect, name);
  if (index < 0) return false;
  if (text != nullptr) return effect.setTextParameter(index, text) == 0;
  return effect.setFloatParameter(index, value) == 0 && effect.param(index) == value;
}

// Checks that a record's member table covers every byte of it, in order and without gaps (the
// records have no inner padding); only the tail padding to the record's alignment is left over.
void expectTiles(const std::vector<Member>& members, std::size_t recordBytes, std::size_t alignment,
                 const char* record) {
  std::vector<Member> sorted = members;
  std::sort(sorted.begin(), sorted.end(),
            [](const Member& a, const Member& b) { return a.offset < b.offset; });
  std::size_t end = 0;
  for (const Member& m : sorted) {
    EXPECT_EQ(m.offset, end) << record << " has bytes " << end << " to " << m.offset
                             << " that no entry names, before " << m.name
                             << ": add the new member to its table";
    end = std::max(end, m.offset + m.bytes);
  }
  EXPECT_LT(recordBytes - end, alignment)
      << record << " has bytes from " << end << " that no entry names: add the new member to "
      << "its table";
}

TEST(ParameterWiring, MemberTablesNameEveryMemberOfTheRecords) {
  expectTiles(turbMembers(), sizeof(TurbUniforms), alignof(TurbUniforms), "TurbUniforms");
  expectTiles(mainMembers(), sizeof(MainUniforms), alignof(MainUniforms), "MainUniforms");
  expectTiles(keyMembers(), sizeof(FieldKey), alignof(FieldKey), "FieldKey");
}

TEST(ParameterWiring, EveryParameterMovesItsOwnUniformsAndFieldInputsAndNoOther) {
  for (const WiringCase& c : wiringCases()) {
    SCOPED_TRACE(testing::Message() << "\"" << c.parameter << "\" = "
                                    << (c.text != nullptr ? c.text : std::to_string(c.value)));
    Plumora effect;
    for (const auto& [name, value] : c.context) {
      ASSERT_TRUE(setParam(effect, name, value, nullptr)) << "context " << name;
    }
    const Snapshot before = frameSnapshot(effect);
    const int index = indexOf(effect, c.parameter);
    ASSERT_GE(index, 0) << "no such parameter";
    const float oldValue = effect.param(index);
    ASSERT_TRUE(setParam(effect, c.parameter, c.value, c.text)) << "probe value refused or clamped";
    ASSERT_TRUE(c.text != nullptr || effect.param(index) != oldValue) << "probe equals the default";
    const Snapshot after = frameSnapshot(effect);

    for (const auto& entry : after) {
      const std::string& word = entry.first;  // named: lambdas cannot capture a binding in C++20
      const bool moved = before.at(word) != entry.second;
      const bool expected = std::any_of(c.moves.begin(), c.moves.end(),
                                        [&](const std::string& e) { return names(e, word); });
      if (moved && !expected) ADD_FAILURE() << "moves " << word << ", which is not its own";
      if (!moved && expected) ADD_FAILURE() << "leaves " << word << " unchanged";
    }
    for (const std::string& e : c.moves) {
      EXPECT_TRUE(std::any_of(after.begin(), after.end(),
                              [&](const auto& word) { return names(e, word.first); }))
          << "the table names " << e << ", which no record has";
    }
  }
}

TEST(ParameterWiring, EveryParameterHasAProbeAndEveryWordAnOwner) {
  const std::vector<WiringCase> cases = wiringCases();
  const Plumora effect;
  for (int i = 0; i < effect.paramCount(); ++i) {
    const std::string& name = effect.paramDef(i).name;
    EXPECT_TRUE(std::any_of(cases.begin(), cases.end(),
                            [&](const WiringCase& c) { return c.parameter == name; }))
        << "no probe for \"" << name << "\"";
  }
  EXPECT_EQ(effect.paramCount(), Plumora::kHostParamCount);

  // Each word is moved by some parameter, or listed as the frame's own or as inert; never both.
  for (const auto& entry : frameSnapshot(effect)) {
    const std::string& word = entry.first;
    const bool probed = std::any_of(cases.begin(), cases.end(), [&](const WiringCase& c) {
      return std::any_of(c.moves.begin(), c.moves.end(),
                         [&](const std::string& e) { return names(e, word); });
    });
    const auto listed = [&word](const std::vector<std::string>& list) {
      return std::any_of(list.begin(), list.end(),
                         [&](const std::string& e) { return names(e, word); });
    };
    const bool frameDriven =
        listed(frameDrivenWords()) || listed(inertWords()) || listed(clockPeriodWords());
    EXPECT_TRUE(probed || frameDriven)
        << word << " is moved by no parameter and listed neither as the frame's nor as inert";
    EXPECT_FALSE(probed && frameDriven)
        << word << " is listed as the frame's or as inert, yet a parameter moves it";
  }
}

}  // namespace
}  // namespace plumora
