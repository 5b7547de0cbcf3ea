// Plumora's parameter table: registration of the 34 controls in host order.
#include <cassert>

#include "effect/plumora.h"
#include "text/font_table.h"

namespace plumora {

namespace {

constexpr fx::PluginDescriptor kDescriptor{"Zul FX Plumora", "zul-fx-plumora", "1.0.0", 1};

constexpr const char* kText = "Text";
constexpr const char* kInk = "Ink";
constexpr const char* kLook = "Look";

// Labels of "Font": the display names of the eight built-in faces, in font-table order.
std::vector<std::string> fontLabels() {
  std::vector<std::string> labels;
  labels.reserve(static_cast<std::size_t>(fx::fontCount()));
  for (int i = 0; i < fx::fontCount(); ++i) labels.emplace_back(fx::fontName(i));
  return labels;
}

std::vector<std::string> styleLabels() {
  std::vector<std::string> labels;
  labels.reserve(kStylePresetCount);
  for (const StylePreset& preset : kStylePresets) labels.emplace_back(preset.name);
  return labels;
}

}  // namespace

Plumora::Plumora() : fx::FxPlugin(kDescriptor) {
  // Each add returns the next index; the asserts tie the table to the public constants.
  [[maybe_unused]] int index = 0;
  index = addText("Line 1", "HIGH RISK", kText);
  assert(index == kLine1 && "parameter table out of order");
  index = addText("Line 2", "NO REWARD", kText);
  assert(index == kLine2 && "parameter table out of order");
  index = addOption("Font", fontLabels(), 7, kText);
  assert(index == kFont && "parameter table out of order");
  index = addFloat("Size", 0.13f, 0.03f, 0.4f, kText);
  assert(index == kSize && "parameter table out of order");
  addFloat("Tracking", 0.0f, -0.1f, 0.4f, kText);
  addFloat("Letter Width", 0.8f, 0.5f, 1.5f, kText);
  addFloat("Line Gap", 0.03f, -0.1f, 0.6f, kText);
  addFloat("Position X", 0.5f, 0.0f, 1.0f, kText);
  index = addFloat("Position Y", 0.26f, 0.0f, 1.0f, kText);
  assert(index == kPositionY && "parameter table out of order");

  index = addOption("Style", styleLabels(), 0, kInk);
  assert(index == kStyle && "parameter table out of order");
  addFloat("Splash Height", 0.5f, 0.0f, 1.0f, kInk);
  addFloat("Streams", 0.7f, 0.0f, 1.0f, kInk);
  addFloat("Wobble", 0.9f, 0.0f, 1.0f, kInk);
  addFloat("Sharpness", 0.8f, 0.0f, 1.0f, kInk);
  addFloat("Droplets", 0.35f, 0.0f, 1.0f, kInk);
  addFloat("Flow Speed", 0.6f, 0.0f, 2.0f, kInk);
  index = addOption("Direction", {"Up", "Down", "Up + Down", "No Ink"}, 0, kInk);
  assert(index == kDirection && "parameter table out of order");
  addFloat("Reveal", 1.0f, 0.0f, 1.0f, kInk);
  addFloat("Beat Pulse", 0.3f, 0.0f, 1.0f, kInk);
  index = addFloat("Seed", 0.0f, 0.0f, 100.0f, kInk);
  assert(index == kSeed && "parameter table out of order");

  index = addOption("Mirror Copy", {"Style Default", "On", "Off"}, 0, kLook);
  assert(index == kMirrorCopy && "parameter table out of order");
  addFloat("Mirror Position", 0.53f, 0.0f, 1.0f, kLook);
  addOption("Outline Only", {"Style Default", "On", "Off"}, 0, kLook);
  addFloat("Contour Lines", 0.6f, 0.0f, 1.0f, kLook);
  addFloat("Grain", 0.5f, 0.0f, 1.0f, kLook);
  addFloat("Gloss", 0.5f, 0.0f, 1.0f, kLook);
  addFloat("Ghost Text", 0.5f, 0.0f, 1.0f, kLook);
  addFloat("Line Width", 0.25f, 0.0f, 1.0f, kLook);
  index = addOption("Background", {"Style Color", "Transparent", "Custom Color"}, 0, kLook);
  assert(index == kBackground && "parameter table out of order");
  index = addColor("Background Color", 0.04f, 0.04f, 0.04f, kLook);
  assert(index == kBackgroundColor && "parameter table out of order");
  addColor("Text Color", 0.85f, 0.85f, 0.85f, kLook);
  addColor("Text Color 2", 0.83f, 0.97f, 0.05f, kLook);
  addColor("Ink Color", 0.85f, 0.85f, 0.85f, kLook);
  index = addColor("Line Color", 1.0f, 1.0f, 1.0f, kLook);
  assert(index == kLineColor && "parameter table out of order");
  finishParameters();
  assert(paramCount() == kHostParamCount && "parameter table out of order");
}

Plumora::~Plumora() = default;

}  // namespace plumora
