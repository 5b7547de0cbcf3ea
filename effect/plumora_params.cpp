// Plumora's parameters: registration of the table in host order, and the reader that turns the
// registry's values into the per-frame snapshot.
#include <cassert>
#include <string>
#include <vector>

#include "effect/plumora.h"
#include "text/font_table.h"

namespace plumora {

namespace {

constexpr fx::PluginDescriptor kDescriptor{"Zul FX Plumora", "zul-fx-plumora", "1.0.0", FF_SOURCE,
                                           "the paper texture"};

// The labels of an option, in label order.
std::vector<std::string> labelsOf(ParamLabels labels) {
  std::vector<std::string> out;
  const auto copy = [&out](const auto& list) { out.assign(std::begin(list), std::end(list)); };
  switch (labels) {
    case ParamLabels::Fonts:
      // The display names of the built-in faces, in font-table order.
      for (int i = 0; i < fx::fontCount(); ++i) out.emplace_back(fx::fontName(i));
      break;
    case ParamLabels::Styles:
      for (const StylePreset& preset : kStylePresets) out.emplace_back(preset.name);
      break;
    case ParamLabels::Direction:
      copy(kDirectionLabels);
      break;
    case ParamLabels::StyleSwitch:
      copy(kStyleSwitchLabels);
      break;
    case ParamLabels::Background:
      copy(kBackgroundLabels);
      break;
    case ParamLabels::None:
      break;
  }
  return out;
}

// Reads one control of each kind; an index beyond the values reads as 0.
float numberAt(std::span<const float> values, int index) {
  return static_cast<std::size_t>(index) < values.size() ? values[static_cast<std::size_t>(index)]
                                                         : 0.0f;
}
float readFloat(std::span<const float> values, int index) {
  return numberAt(values, index);
}
float readOption(std::span<const float> values, int index) {
  return numberAt(values, index);
}
Rgb readColor(std::span<const float> values, int index) {
  return Rgb{numberAt(values, index), numberAt(values, index + 1), numberAt(values, index + 2)};
}
TextValue readText(std::span<const float>, int) {
  return TextValue{};
}

}  // namespace

Plumora::Plumora() : fx::FxPlugin(kDescriptor) {
  // Each add returns the new index; the asserts tie the registration to the derived constants.
  [[maybe_unused]] int index = 0;
#define PLUMORA_ADD_Float(name, value, lo, hi, group, labels) addFloat(name, value, lo, hi, group)
#define PLUMORA_ADD_Option(name, value, lo, hi, group, labels) \
  addOption(name, labelsOf(ParamLabels::labels), value, group)
#define PLUMORA_ADD_Text(name, value, lo, hi, group, labels) addText(name, value, group)
#define PLUMORA_ADD_Color(name, value, lo, hi, group, labels) \
  addColor(name, (value).r, (value).g, (value).b, group)
#define PLUMORA_REGISTER(Id, field, name, Kind, value, lo, hi, group, labels) \
  index = PLUMORA_ADD_##Kind(name, value, lo, hi, #group, labels);            \
  assert(index == k##Id && "parameter table out of order");
  PLUMORA_PARAMETERS(PLUMORA_REGISTER)
#undef PLUMORA_REGISTER
#undef PLUMORA_ADD_Float
#undef PLUMORA_ADD_Option
#undef PLUMORA_ADD_Text
#undef PLUMORA_ADD_Color
  finishParameters();
  assert(paramCount() == kHostParamCount && "parameter table out of order");
}

PlumoraParams paramsOf(std::span<const float> values) {
  PlumoraParams params;
#define PLUMORA_READ(Id, field, name, Kind, value, lo, hi, group, labels) \
  params.field = read##Kind(values, Plumora::k##Id);
  PLUMORA_PARAMETERS(PLUMORA_READ)
#undef PLUMORA_READ
  return params;
}

PlumoraParams paramsOf(const Plumora& effect) {
  PlumoraParams params = paramsOf(effect.paramValueSpan());
  // Texts are views of the registry's stores; they stay valid until the text changes.
#define PLUMORA_READ_TEXT_Text(field, index) \
  params.field = TextValue{effect.paramText(index), effect.paramTextRevision(index)};
#define PLUMORA_READ_TEXT_Float(field, index)
#define PLUMORA_READ_TEXT_Option(field, index)
#define PLUMORA_READ_TEXT_Color(field, index)
#define PLUMORA_READ_TEXT(Id, field, name, Kind, value, lo, hi, group, labels) \
  PLUMORA_READ_TEXT_##Kind(field, Plumora::k##Id)
  PLUMORA_PARAMETERS(PLUMORA_READ_TEXT)
#undef PLUMORA_READ_TEXT
#undef PLUMORA_READ_TEXT_Text
#undef PLUMORA_READ_TEXT_Float
#undef PLUMORA_READ_TEXT_Option
#undef PLUMORA_READ_TEXT_Color
  return params;
}

}  // namespace plumora
