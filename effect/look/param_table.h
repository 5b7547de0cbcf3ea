// The effect's parameter table: every control described once, in host order. Everything else is
// derived from it: the index constants (Plumora::k<Id>), the registration, the per-frame snapshot
// PlumoraParams with its defaults, and the one reader that fills the snapshot from the registry.
//
// Adding a control is one row: X(Id, field, "Host Name", Kind, default, min, max, Group, Labels)
//   Id       index constant Plumora::k<Id> (a colour's is its red channel; green and blue follow)
//   field    member of PlumoraParams it feeds
//   Kind     Float (number in min..max), Option (label position; min/max unused), Text (default
//            text), Color (default Rgb; three host parameters "<name>", "_green", "_blue")
//   Group    the host group: Text, Ink or Look
//   Labels   an Option's labels (see ParamLabels); None for every other kind
// The host contract (names, kinds, order, ranges, labels, defaults) is fixed: a row may be added at
// the end, never moved or changed.
#pragma once

#include <cstdint>
#include <string_view>

#include "effect/look/style_presets.h"

// clang-format off
#define PLUMORA_PARAMETERS(X)                                                                                   \
  X(Line1,           line1,           "Line 1",           Text,   "HIGH RISK",               0, 0,        Text, None)          \
  X(Line2,           line2,           "Line 2",           Text,   "NO REWARD",               0, 0,        Text, None)          \
  X(Font,            font,            "Font",             Option, 7,                         0, 0,        Text, Fonts)         \
  X(Size,            size,            "Size",             Float,  0.13f,                     0.03f, 0.4f, Text, None)          \
  X(Tracking,        tracking,        "Tracking",         Float,  0.0f,                      -0.1f, 0.4f, Text, None)          \
  X(LetterWidth,     letterWidth,     "Letter Width",     Float,  0.8f,                      0.5f, 1.5f,  Text, None)          \
  X(LineGap,         lineGap,         "Line Gap",         Float,  0.03f,                     -0.1f, 0.6f, Text, None)          \
  X(PositionX,       positionX,       "Position X",       Float,  0.5f,                      0.0f, 1.0f,  Text, None)          \
  X(PositionY,       positionY,       "Position Y",       Float,  0.26f,                     0.0f, 1.0f,  Text, None)          \
  X(Style,           style,           "Style",            Option, 0,                         0, 0,        Ink,  Styles)        \
  X(SplashHeight,    splashHeight,    "Splash Height",    Float,  0.5f,                      0.0f, 1.0f,  Ink,  None)          \
  X(Streams,         streams,         "Streams",          Float,  0.7f,                      0.0f, 1.0f,  Ink,  None)          \
  X(Wobble,          wobble,          "Wobble",           Float,  0.9f,                      0.0f, 1.0f,  Ink,  None)          \
  X(Sharpness,       sharpness,       "Sharpness",        Float,  0.8f,                      0.0f, 1.0f,  Ink,  None)          \
  X(Droplets,        droplets,        "Droplets",         Float,  0.35f,                     0.0f, 1.0f,  Ink,  None)          \
  X(FlowSpeed,       flowSpeed,       "Flow Speed",       Float,  0.6f,                      0.0f, 2.0f,  Ink,  None)          \
  X(Direction,       direction,       "Direction",        Option, 0,                         0, 0,        Ink,  Direction)     \
  X(Reveal,          reveal,          "Reveal",           Float,  1.0f,                      0.0f, 1.0f,  Ink,  None)          \
  X(BeatPulse,       beatPulse,       "Beat Pulse",       Float,  0.3f,                      0.0f, 1.0f,  Ink,  None)          \
  X(Seed,            seed,            "Seed",             Float,  0.0f,                      0.0f, 100.0f, Ink, None)          \
  X(MirrorCopy,      mirrorCopy,      "Mirror Copy",      Option, 0,                         0, 0,        Look, StyleSwitch)   \
  X(MirrorPosition,  mirrorPosition,  "Mirror Position",  Float,  0.53f,                     0.0f, 1.0f,  Look, None)          \
  X(OutlineOnly,     outlineOnly,     "Outline Only",     Option, 0,                         0, 0,        Look, StyleSwitch)   \
  X(ContourLines,    contourLines,    "Contour Lines",    Float,  0.6f,                      0.0f, 1.0f,  Look, None)          \
  X(Grain,           grain,           "Grain",            Float,  0.5f,                      0.0f, 1.0f,  Look, None)          \
  X(Gloss,           gloss,           "Gloss",            Float,  0.5f,                      0.0f, 1.0f,  Look, None)          \
  X(GhostText,       ghostText,       "Ghost Text",       Float,  0.5f,                      0.0f, 1.0f,  Look, None)          \
  X(LineWidth,       lineWidth,       "Line Width",       Float,  0.25f,                     0.0f, 1.0f,  Look, None)          \
  X(Background,      background,      "Background",       Option, 0,                         0, 0,        Look, Background)    \
  X(BackgroundColor, backgroundColor, "Background Color", Color,  (Rgb{0.04f, 0.04f, 0.04f}), 0, 0,       Look, None)          \
  X(TextColor,       textColor,       "Text Color",       Color,  (Rgb{0.85f, 0.85f, 0.85f}), 0, 0,       Look, None)          \
  X(TextColor2,      textColor2,      "Text Color 2",     Color,  (Rgb{0.83f, 0.97f, 0.05f}), 0, 0,       Look, None)          \
  X(InkColor,        inkColor,        "Ink Color",        Color,  (Rgb{0.85f, 0.85f, 0.85f}), 0, 0,       Look, None)          \
  X(LineColor,       lineColor,       "Line Color",       Color,  (Rgb{1.0f, 1.0f, 1.0f}),    0, 0,       Look, None)
// clang-format on

namespace plumora {

// The label lists of the options. Fonts and Styles follow the font table and the style presets.
enum class ParamLabels { None, Fonts, Styles, Direction, StyleSwitch, Background };

inline constexpr const char* kDirectionLabels[] = {"Up", "Down", "Up + Down", "No Ink"};
// "Style Default" follows the preset; "On" and "Off" override it.
inline constexpr const char* kStyleSwitchLabels[] = {"Style Default", "On", "Off"};
inline constexpr const char* kBackgroundLabels[] = {"Style Color", "Transparent", "Custom Color"};

// A Text parameter's current text (a view of the registry's store, valid until that text changes)
// and how many times it really changed.
struct TextValue {
  std::string_view text;
  std::uint64_t revision = 0;
};

// The value types of the kinds: an option is its label position, unrounded, in its own units.
using FloatParam = float;
using OptionParam = float;
using TextParam = TextValue;
using ColorParam = Rgb;

// Every control's current value in its own units, read from the registry once per frame and handed
// to the pipeline; default-constructed it holds the table's defaults (texts at revision 0).
struct PlumoraParams {
#define PLUMORA_PARAM_MEMBER(Id, field, name, Kind, value, lo, hi, group, labels) \
  Kind##Param field{value};
  PLUMORA_PARAMETERS(PLUMORA_PARAM_MEMBER)
#undef PLUMORA_PARAM_MEMBER
};

// The controls in host order.
enum class Control {
#define PLUMORA_PARAM_ENUM(Id, field, name, Kind, value, lo, hi, group, labels) Id,
  PLUMORA_PARAMETERS(PLUMORA_PARAM_ENUM)
#undef PLUMORA_PARAM_ENUM
      Count
};

// Host parameters each control takes: a colour three (its channels), every other kind one.
inline constexpr int kHostParamsOf[] = {
#define PLUMORA_PARAM_WIDTH(Id, field, name, Kind, value, lo, hi, group, labels) \
  std::string_view(#Kind) == "Color" ? 3 : 1,
    PLUMORA_PARAMETERS(PLUMORA_PARAM_WIDTH)
#undef PLUMORA_PARAM_WIDTH
};

// Returns the host index of a control: the sum of the host parameters of the controls before it.
constexpr int hostIndexOf(Control control) {
  int index = 0;
  for (int i = 0; i < static_cast<int>(control); ++i) index += kHostParamsOf[i];
  return index;
}

inline constexpr int kControlCount = static_cast<int>(Control::Count);
inline constexpr int kHostParamCount = hostIndexOf(Control::Count);
static_assert(kControlCount == 34 && kHostParamCount == 44,
              "the host contract has 34 controls and 44 host parameters");

}  // namespace plumora
