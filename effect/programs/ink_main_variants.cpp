/*
 * Chooses and builds reduced variants of the ink_main shader, each compiled with the layers a look
 * does not draw defined to 0. The free functions turn a frame's MainUniforms into layer bitmasks
 * for the whole composite, the glow source, the background or one region's piece.
 * InkMainVariantStore keeps fixed slots of programs and evicts the least recently used.
 * InkMainVariants fronts a store it owns or shares, returns a ready variant or the general
 * program, and starts at most one background build per frame.
 */
#include "effect/programs/ink_main_variants.h"

#include <bit>
#include <cstring>
#include <utility>

#include "effect/bounds/composite_bounds.h"
#include "effect/frame/frame_uniforms.h"
#include "embedded/shader_sources.h"
#include "shaders/geometry.h"

namespace plumora {

namespace {

// Define names in bit order.
constexpr const char* kSwitchNames[layer::kCount] = {
    "PLUMORA_RISE",  "PLUMORA_FALL",      "PLUMORA_DROPS",   "PLUMORA_PAPER", "PLUMORA_CONTOUR",
    "PLUMORA_GHOST", "PLUMORA_MIRROR",    "PLUMORA_OUTLINE", "PLUMORA_FILL",  "PLUMORA_GLOSS",
    "PLUMORA_NEON",  "PLUMORA_GLOW_PASS", "PLUMORA_TITLE"};

// Tells whether any pixel can pass the droplet gate of ink_main: the chance at the fullest zone
// and with the turbulence at its limit (kept 10 % clear of the gate for the GPU's rounding) must
// exceed the least chance that draws a droplet.
bool dropletsCanShow(float drops) {
  return ink::dropChance(drops, 1.0f, 4.0f * ink::kTurbulenceLimit) > 0.9f * ink::kDropLeastChance;
}

// The ink layers of u: which directions grow and whether droplets can show.
std::uint32_t inkLayers(const MainUniforms& u) {
  std::uint32_t bits = 0;
  // Direction 0 grows up, 1 grows down and 2 grows both ways. Any other value, such as 3 ("No
  // Ink"), sets neither, and then droplets stay off whatever u.drops is.
  if (u.dir == 0 || u.dir == 2) bits |= layer::kRise;
  if (u.dir == 1 || u.dir == 2) bits |= layer::kFall;
  if (bits != 0 && dropletsCanShow(u.drops)) bits |= layer::kDrops;
  return bits;
}

std::uint32_t paperLayer(const MainUniforms& u) {
  return u.transparent != 1 && u.grain > 0.0f ? layer::kPaper : 0u;
}

}  // namespace

std::uint32_t compositeLayers(const MainUniforms& u) {
  // The title bit is in every key. Outline and fill exclude each other below, and gloss only comes
  // with the fill.
  std::uint32_t bits = inkLayers(u) | paperLayer(u) | layer::kTitle;
  if (u.contourOn == 1 && u.contours > 0.0f) bits |= layer::kContour;
  if (u.ghost > 0.0f) bits |= layer::kGhost;
  if (u.mirror == 1) bits |= layer::kMirror;
  if (u.outline == 1) {
    bits |= layer::kOutline;
  } else {
    bits |= layer::kFill;
    if (u.gloss > 0.0f) bits |= layer::kGloss;
  }
  if (u.neonGlow == 1) bits |= layer::kNeon;
  return bits;
}

std::uint32_t glowSourceLayers(const MainUniforms& u) {
  return inkLayers(u) | layer::kGlowPass;
}

std::uint32_t backgroundLayers(const MainUniforms& u) {
  return paperLayer(u);
}

// regionLayers holds region_layer bit positions for what one piece covers; it is cut to what the
// look draws, then each absent layer clears its bits. For example, with neon on and only kGlow,
// the key keeps neon and paper and drops the title, gloss, fill, mirror, ghost, contour and ink.
std::uint32_t pieceLayers(const MainUniforms& u, unsigned regionLayers) {
  using namespace region_layer;
  std::uint32_t bits = compositeLayers(u);
  // Only the layers the look draws at all.
  unsigned drawn = 1u << kTitle;
  if ((bits & layer::kMirror) != 0) drawn |= 1u << kMirror;
  if ((bits & layer::kGhost) != 0) drawn |= 1u << kGhost;
  if ((bits & layer::kContour) != 0) drawn |= 1u << kContour;
  if ((bits & layer::kNeon) != 0) drawn |= 1u << kGlow;
  regionLayers &= drawn;
  if (regionLayers == 0) return backgroundLayers(u);
  const auto has = [regionLayers](int l) { return (regionLayers & (1u << l)) != 0; };
  if (!has(kTitle)) bits &= ~(layer::kTitle | layer::kGloss);
  if (!has(kMirror)) bits &= ~layer::kMirror;
  // Fill and outline serve both the title and its mirror, so they go only when both are absent.
  if (!has(kTitle) && !has(kMirror)) bits &= ~(layer::kOutline | layer::kFill);
  if (!has(kGhost)) bits &= ~layer::kGhost;
  if (!has(kContour)) bits &= ~layer::kContour;
  if (!has(kGlow)) bits &= ~layer::kNeon;
  // The glow alone reads no field.
  if (!has(kTitle) && !has(kMirror) && !has(kGhost) && !has(kContour)) {
    bits &= ~(layer::kRise | layer::kFall | layer::kDrops);
  }
  return bits;
}

int lookKeys(const MainUniforms& u, std::uint32_t* out, int capacity) {
  int count = 0;
  for (unsigned layers = 0; layers <= region_layer::kAll && count < capacity; ++layers) {
    // A piece rarely holds more than two layers: the title and a copy, or the glow.
    if (std::popcount(layers) > 2 && layers != region_layer::kAll) continue;
    // Different masks often give the same key, so a linear scan of the keys already written drops
    // duplicates.
    const std::uint32_t key = pieceLayers(u, layers);
    bool seen = false;
    for (int i = 0; i < count && !seen; ++i) seen = out[i] == key;
    if (!seen) out[count++] = key;
  }
  // The full key last: the one a look that fills its region draws most with.
  const std::uint32_t full = compositeLayers(u);
  // The keys are distinct, so at most one swap happens. If the full key is not in out, nothing
  // moves.
  for (int i = 0; i < count; ++i) {
    if (out[i] == full) std::swap(out[i], out[count - 1]);
  }
  return count;
}

// Writes "#define NAME 0\n" for every bit not set in layers. Each line takes 8 + name length + 3
// chars, for example 24 for PLUMORA_GHOST. A line that would leave no room for the terminating
// null stops the writing, and the returned length excludes the null.
int writeLayerDefines(std::uint32_t layers, char* out, int capacity) {
  int length = 0;
  if (capacity <= 0) return 0;
  out[0] = '\0';
  for (int bit = 0; bit < layer::kCount; ++bit) {
    if ((layers & (1u << bit)) != 0) continue;
    const char* name = kSwitchNames[bit];
    const int needed = 8 + static_cast<int>(std::strlen(name)) + 3;  // "#define " name " 0\n"
    if (length + needed >= capacity) break;
    std::memcpy(out + length, "#define ", 8);
    std::memcpy(out + length + 8, name, std::strlen(name));
    std::memcpy(out + length + needed - 3, " 0\n", 3);
    length += needed;
  }
  out[length] = '\0';
  return length;
}

bool driverCompilesInParallel() {
  if (fx::glMaxShaderCompilerThreadsKHR == nullptr) return false;
  GLint count = 0;
  glGetIntegerv(GL_NUM_EXTENSIONS, &count);
  for (GLint i = 0; i < count; ++i) {
    const GLubyte* name = fx::glGetStringi(GL_EXTENSIONS, static_cast<GLuint>(i));
    if (name != nullptr &&
        std::strcmp(reinterpret_cast<const char*>(name), "GL_KHR_parallel_shader_compile") == 0) {
      return true;
    }
  }
  return false;
}

// Defines go right after the source's first line, or at its end if it has no newline. A null
// source becomes empty, and then startBuild and buildNow refuse every key.
void InkMainVariantStore::create(const char* inkMainSource, bool parallel) {
  release();
  source = fx::expandIncludes(inkMainSource != nullptr ? inkMainSource : "");
  const std::size_t newline = source.find('\n');
  bodyOffset = newline == std::string::npos ? source.size() : newline + 1;
  // The thread count is left at the driver's default (its maximum): it is context state the host
  // shares, and the default already builds in the background.
  parallelBuilds = parallel;
}

InkMainVariantStore::Slot* InkMainVariantStore::find(std::uint32_t layers) {
  for (Slot& slot : slots) {
    if (slot.state != State::kEmpty && slot.layers == layers) return &slot;
  }
  return nullptr;
}

// Prefers an empty slot. Otherwise it evicts the least recently used slot that is neither building
// nor used this frame; a failed slot counts, so its key can be built again. It returns null when
// no slot qualifies.
InkMainVariantStore::Slot* InkMainVariantStore::freeSlot() {
  Slot* oldest = nullptr;
  for (Slot& slot : slots) {
    if (slot.state == State::kEmpty) return &slot;
    if (slot.state == State::kPending) continue;    // its build is under way; let it finish
    if (slot.usedInFrame == frameNumber) continue;  // this frame may still draw with it
    if (oldest == nullptr || slot.lastUse < oldest->lastUse) oldest = &slot;
  }
  if (oldest != nullptr) {
    oldest->program.release();
    oldest->state = State::kEmpty;
  }
  return oldest;
}

// Hands the driver three pieces with explicit lengths, so no joined string is made. Marking the
// slot pending keeps freeSlot from evicting it mid-build.
void InkMainVariantStore::start(Slot& slot, std::uint32_t layers) {
  char defines[InkMainVariants::kDefinesCapacity];
  const int definesLength = writeLayerDefines(layers, defines, InkMainVariants::kDefinesCapacity);
  const char* pieces[3] = {source.data(), defines, source.data() + bodyOffset};
  const GLint lengths[3] = {static_cast<GLint>(bodyOffset), static_cast<GLint>(definesLength),
                            static_cast<GLint>(source.size() - bodyOffset)};
  slot.layers = layers;
  slot.state = State::kPending;
  slot.lastUse = ++useCount;
  slot.program.beginBuild(fx::shaders::kFullscreenVert, pieces, lengths, 3);
}

bool InkMainVariantStore::startBuild(std::uint32_t layers) {
  if (source.empty()) return false;
  Slot* slot = freeSlot();
  if (slot == nullptr) return false;
  start(*slot, layers);
  return true;
}

bool InkMainVariantStore::buildNow(std::uint32_t layers) {
  if (source.empty()) return false;
  Slot* slot = find(layers);
  if (slot == nullptr) {
    slot = freeSlot();
    if (slot == nullptr) return false;
    start(*slot, layers);
  }
  // A single blocking poll settles the slot, and any status other than ready is recorded as
  // failed.
  if (slot->state == State::kPending) {
    // Without the parallel query the link status waits for the driver.
    slot->state =
        slot->program.pollBuild(false, "ink_main variant") == fx::ShaderProgram::BuildStatus::kReady
            ? State::kReady
            : State::kFailed;
  }
  return slot->state == State::kReady;
}

// known is true for any slot with this key, including pending or failed ones, so a failed key is
// never restarted. Returning a ready program marks it used this frame, which shields it from
// eviction.
fx::ShaderProgram* InkMainVariantStore::ready(std::uint32_t layers, bool& known) {
  Slot* slot = find(layers);
  known = slot != nullptr;
  if (slot == nullptr) return nullptr;
  if (slot->state == State::kPending) {
    switch (slot->program.pollBuild(parallelBuilds, "ink_main variant")) {
      case fx::ShaderProgram::BuildStatus::kReady:
        slot->state = State::kReady;
        break;
      case fx::ShaderProgram::BuildStatus::kFailed:
        slot->state = State::kFailed;  // kept, so the key is not built again
        break;
      default:
        break;
    }
  }
  if (slot->state != State::kReady) return nullptr;
  slot->lastUse = ++useCount;
  slot->usedInFrame = frameNumber;
  return &slot->program;
}

void InkMainVariantStore::release() {
  for (Slot& slot : slots) slot.program.release();
  forget();
}

void InkMainVariantStore::forget() {
  for (Slot& slot : slots) {
    slot.program.forget();
    slot.state = State::kEmpty;
    slot.layers = 0;
    slot.lastUse = 0;
  }
  useCount = 0;
}

int InkMainVariantStore::readyCount() const {
  int n = 0;
  for (const Slot& slot : slots) n += slot.state == State::kReady ? 1 : 0;
  return n;
}

int InkMainVariantStore::pendingCount() const {
  int n = 0;
  for (const Slot& slot : slots) n += slot.state == State::kPending ? 1 : 0;
  return n;
}

bool InkMainVariantStore::isReady(std::uint32_t layers) const {
  for (const Slot& slot : slots) {
    if (slot.state == State::kReady && slot.layers == layers) return true;
  }
  return false;
}

// release below frees only a store this object made, so a shared store is just dropped.
void InkMainVariants::attach(InkMainVariantStore* shared) {
  release();
  store = shared;
  startAllowed = true;
}

void InkMainVariants::create(const char* inkMainSource, bool parallel) {
  release();
  ownStore = std::make_unique<InkMainVariantStore>();
  ownStore->create(inkMainSource, parallel);
  store = ownStore.get();
  startAllowed = true;
}

void InkMainVariants::release() {
  if (ownStore != nullptr) ownStore->release();
  ownStore.reset();
  store = nullptr;
}

void InkMainVariants::beginFrame() {
  startAllowed = true;
  ++frameNumber;
  if (store != nullptr) store->beginFrame();
}

// Counts the consecutive frames this key was asked for, using the candidate with the oldest
// lastFrame for a new key. Several calls in one frame count once, and a gap restarts the count at
// 1. For example, frames 10, 11 and 12 give 3, and frame 14 then gives 1.
bool InkMainVariants::settled(std::uint32_t layers) {
  Candidate* entry = nullptr;
  for (Candidate& c : candidates) {
    if (c.frames > 0 && c.layers == layers) entry = &c;
  }
  if (entry == nullptr) {
    entry = &candidates[0];
    for (Candidate& c : candidates) {
      if (c.lastFrame < entry->lastFrame) entry = &c;
    }
    *entry = Candidate{layers, 0, 0};
  }
  if (entry->lastFrame != frameNumber) {
    entry->frames = entry->lastFrame + 1 == frameNumber ? entry->frames + 1 : 1;
    entry->lastFrame = frameNumber;
  }
  return entry->frames >= kSettleFrames;
}

bool InkMainVariants::buildNow(std::uint32_t layers) {
  return store != nullptr && store->buildNow(layers);
}

// A known key that is still building or has failed gets the general program with no new build.
// settled is checked before startAllowed, so a key's streak keeps counting on frames where another
// key took the start. If startBuild finds no slot, startAllowed stays true.
fx::ShaderProgram& InkMainVariants::programFor(std::uint32_t layers, fx::ShaderProgram& general) {
  if (layers == layer::kAll || store == nullptr || !store->hasSource() || !enabled) return general;
  bool known = false;
  fx::ShaderProgram* variant = store->ready(layers, known);
  if (variant != nullptr) return *variant;
  if (!known && store->parallel() && settled(layers) && startAllowed && store->startBuild(layers)) {
    startAllowed = false;
  }
  return general;
}

}  // namespace plumora
