// controlReach: which controls change nothing under a look, and the table of docs/controls.md
// written from it (PLUMORA_UPDATE_DOCS=1 rewrites the table after a change of the rules).
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <tuple>
#include <type_traits>
#include <vector>

#include "effect/look/control_reach.h"

namespace plumora {
namespace {

struct ControlInfo {
  const char* name;
  bool number;  // a Float or an Option: one value a switch or a range can take
  float lo, hi, value;
  ParamLabels labels;
};

constexpr float asFloat(float v) {
  return v;
}
template <typename T>
constexpr float asFloat(const T&) {
  return 0.0f;
}

#define PLUMORA_TEST_INFO(Id, field, name, Kind, value, lo, hi, group, labels)           \
  ControlInfo{name,                                                                      \
              std::string_view(#Kind) == "Float" || std::string_view(#Kind) == "Option", \
              lo,                                                                        \
              hi,                                                                        \
              asFloat(value),                                                            \
              ParamLabels::labels},
const ControlInfo kInfo[] = {PLUMORA_PARAMETERS(PLUMORA_TEST_INFO)};
#undef PLUMORA_TEST_INFO

template <typename T>
void assignNumber(T& member, float value) {
  if constexpr (std::is_same_v<T, float>) member = value;
}

void setNumber(PlumoraParams& params, Control control, float value) {
#define PLUMORA_TEST_SET(Id, field, name, Kind, v, lo, hi, group, labels) \
  if (control == Control::Id) assignNumber(params.field, value);
  PLUMORA_PARAMETERS(PLUMORA_TEST_SET)
#undef PLUMORA_TEST_SET
}

const ControlInfo& info(Control control) {
  return kInfo[static_cast<int>(control)];
}

int labelCount(ParamLabels labels) {
  switch (labels) {
    case ParamLabels::Fonts:
    case ParamLabels::Styles:
      return kStylePresetCount;
    case ParamLabels::Direction:
      return 4;
    case ParamLabels::StyleSwitch:
    case ParamLabels::Background:
      return 3;
    default:
      return 0;
  }
}

// The values a control is tried at when looking for what decides another's reach: every label of
// an option, the ends and the default of a number.
std::vector<float> triedValues(const ControlInfo& c) {
  if (!c.number) return {};
  if (c.labels != ParamLabels::None) {
    std::vector<float> v;
    for (int i = 0; i < labelCount(c.labels); ++i) v.push_back(static_cast<float>(i));
    return v;
  }
  return {c.lo, c.value, c.hi};
}

PlumoraParams styled(int style) {
  PlumoraParams params;
  params.style = static_cast<float>(style);
  return params;
}

std::string why(Control control, const PlumoraParams& params) {
  const ControlReach reach = controlReach(control, params);
  return reach.acts ? std::string() : std::string(reach.why);
}

TEST(ControlReach, SaysWhyAControlChangesNothing) {
  struct Case {
    const char* what;
    int style;
    std::vector<std::pair<Control, float>> set;
    Control control;
    const char* why;  // empty: it acts
  };
  const Case cases[] = {
      {"colours in a preset", 0, {}, Control::TextColor, "acts in Custom only"},
      {"colours in Custom", 7, {}, Control::TextColor, ""},
      {"ink colour in Custom", 7, {}, Control::InkColor, ""},
      {"ink colour without ink",
       7,
       {{Control::Direction, 3}},
       Control::InkColor,
       "no ink is drawn (Direction: No Ink)"},
      {"splash without ink",
       2,
       {{Control::Direction, 3}},
       Control::SplashHeight,
       "no ink is drawn (Direction: No Ink)"},
      // The film grain runs on the clock "Flow Speed" sets, with or without ink.
      {"flow speed without ink", 0, {{Control::Direction, 3}}, Control::FlowSpeed, ""},
      {"background of a preset",
       3,
       {},
       Control::BackgroundColor,
       "acts in Custom, or with Background: Custom Color"},
      {"background as a custom colour",
       3,
       {{Control::Background, 2}},
       Control::BackgroundColor,
       ""},
      {"a transparent background",
       7,
       {{Control::Background, 1}},
       Control::BackgroundColor,
       "the background is transparent"},
      {"contours where drawn", 2, {}, Control::ContourLines, ""},
      {"contours in a style without",
       0,
       {},
       Control::ContourLines,
       "this style draws no contour lines"},
      {"line width of contour lines", 6, {}, Control::LineWidth, ""},
      {"line width with contour lines at 0",
       6,
       {{Control::ContourLines, 0}},
       Control::LineWidth,
       "no outlines, contour lines or glow are drawn"},
      {"line width of outlines", 0, {{Control::OutlineOnly, 1}}, Control::LineWidth, ""},
      {"gloss of filled letters", 4, {}, Control::Gloss, ""},
      {"gloss of outlined letters",
       4,
       {{Control::OutlineOnly, 1}},
       Control::Gloss,
       "outlined letters have no sheen"},
      {"gloss of a preset without sheen", 0, {}, Control::Gloss, "this style has no sheen"},
      {"mirror position, mirror off",
       1,
       {{Control::MirrorCopy, 2}},
       Control::MirrorPosition,
       "the mirror copy is off"},
      {"mirror position, mirror on", 0, {{Control::MirrorCopy, 1}}, Control::MirrorPosition, ""},
      {"line colour in Custom",
       7,
       {},
       Control::LineColor,
       "Custom draws no contour lines or glow to colour"},
      {"seed", 5, {}, Control::Seed, ""},
      // Without ink the seed still places the paper's blotches; without paper too, nothing.
      {"seed without ink", 2, {{Control::Direction, 3}}, Control::Seed, ""},
      {"seed without ink or paper",
       2,
       {{Control::Direction, 3}, {Control::Background, 1}},
       Control::Seed,
       "no ink or paper is drawn"},
  };
  for (const Case& c : cases) {
    PlumoraParams params = styled(c.style);
    for (const auto& [control, value] : c.set) setNumber(params, control, value);
    EXPECT_EQ(why(c.control, params), c.why) << c.what;
  }
}

// ---- the table of docs/controls.md --------------------------------------------------------------

std::string quoted(const std::string& name) {
  return "\"" + name + "\"";
}

std::string joined(const std::vector<std::string>& items, const char* separator) {
  std::string out;
  for (const std::string& item : items) out += (out.empty() ? "" : separator) + item;
  return out;
}

// One row per set of controls whose reach is decided alike: the styles it acts in with every other
// control at its default, the other controls that also decide it, and every reason it gives.
std::string reachTable() {
  using Key = std::tuple<std::string, std::string, std::string>;
  std::map<Key, std::vector<std::string>> rows;
  std::vector<Key> order;
  for (int c = 0; c < kControlCount; ++c) {
    const auto control = static_cast<Control>(c);
    if (control == Control::Style) continue;
    std::vector<std::string> actsIn;
    std::set<std::string> deciders;
    std::vector<std::string> reasons;
    const auto noteReason = [&reasons](const std::string& reason) {
      if (!reason.empty() && std::find(reasons.begin(), reasons.end(), reason) == reasons.end()) {
        reasons.push_back(reason);
      }
    };
    for (int style = 0; style < kStylePresetCount; ++style) {
      const std::string base = why(control, styled(style));
      if (base.empty()) actsIn.push_back(quoted(kStylePresets[style].name));
      noteReason(base);
    }
    // A control d decides it when setting d changes whether it acts, with at most one more
    // control e set beside d (some reasons need two switches: no ink and no paper).
    for (int d = 0; d < kControlCount; ++d) {
      const auto decider = static_cast<Control>(d);
      if (decider == control || decider == Control::Style) continue;
      for (int e = -1; e < kControlCount; ++e) {
        const auto beside = static_cast<Control>(e < 0 ? d : e);
        if (beside == control || beside == Control::Style || e == d) continue;
        const std::vector<float> besideValues =
            e < 0 ? std::vector<float>{0.0f} : triedValues(info(beside));
        for (const float besideValue : besideValues) {
          for (const float value : triedValues(info(decider))) {
            for (int style = 0; style < kStylePresetCount; ++style) {
              PlumoraParams base = styled(style);
              if (e >= 0) setNumber(base, beside, besideValue);
              PlumoraParams params = base;
              setNumber(params, decider, value);
              const std::string reason = why(control, params);
              noteReason(reason);
              if (reason.empty() != why(control, base).empty()) {
                deciders.insert(quoted(info(decider).name));
              }
            }
          }
        }
      }
    }
    if (reasons.empty()) continue;  // acts in every style whatever the other controls say
    const std::string styles = actsIn.size() == static_cast<std::size_t>(kStylePresetCount)
                                   ? "every style"
                               : actsIn.empty() ? "none"
                                                : joined(actsIn, ", ");
    std::vector<std::string> saying;
    for (const std::string& reason : reasons) saying.push_back("\"" + reason + "\"");
    const Key key{styles,
                  deciders.empty()
                      ? "—"
                      : joined(std::vector<std::string>(deciders.begin(), deciders.end()), ", "),
                  joined(saying, "; ")};
    if (!rows.count(key)) order.push_back(key);
    rows[key].push_back(quoted(info(control).name));
  }
  std::ostringstream out;
  out << "| Control | Acts in (the other controls at their defaults) | Also decided by | "
         "What the studio says where it does not act |\n";
  out << "|---|---|---|---|\n";
  for (const Key& key : order) {
    out << "| " << joined(rows[key], ", ") << " | " << std::get<0>(key) << " | " << std::get<1>(key)
        << " | " << std::get<2>(key) << " |\n";
  }
  out << "| every other control | every style | — | — |\n";
  return out.str();
}

constexpr const char* kBegin =
    "<!-- Written by tests/unit/control_reach_test.cpp from effect/look/control_reach.cpp "
    "(PLUMORA_UPDATE_DOCS=1 rewrites it); do not edit by hand. -->\n";
constexpr const char* kEnd = "<!-- End of the written table. -->\n";

TEST(ControlReach, DocsTableIsTheOneTheRulesWrite) {
  const std::string path = std::string(PLUMORA_SOURCE_DIR) + "/docs/controls.md";
  std::ifstream in(path, std::ios::binary);
  ASSERT_TRUE(in) << path;
  std::stringstream buffer;
  buffer << in.rdbuf();
  std::string doc = buffer.str();
  const std::size_t begin = doc.find(kBegin);
  const std::size_t end = doc.find(kEnd);
  ASSERT_NE(begin, std::string::npos) << "docs/controls.md lacks the table's opening line";
  ASSERT_NE(end, std::string::npos) << "docs/controls.md lacks the table's closing line";
  ASSERT_LT(begin, end);
  const std::size_t from = begin + std::string(kBegin).size();
  const std::string expected = reachTable();
  if (std::getenv("PLUMORA_UPDATE_DOCS") != nullptr) {
    doc.replace(from, end - from, expected);
    std::ofstream(path, std::ios::binary) << doc;
    GTEST_SKIP() << "rewrote the table in " << path;
  }
  EXPECT_EQ(doc.substr(from, end - from), expected)
      << "the table in docs/controls.md no longer matches controlReach: run "
         "PLUMORA_UPDATE_DOCS=1 build/tests/plumora_unit_tests --gtest_filter=ControlReach.*";
}

}  // namespace
}  // namespace plumora
