// Program variants of "ink_main": the same source with some of its layer switches compiled out,
// one per combination of the layers a frame draws, cached by that combination. The general
// program (every switch on) is always ready and draws whatever a variant would, bit for bit; a
// variant replaces it only once the driver has finished building it, so no frame waits for a
// compile. With KHR_parallel_shader_compile variants are built in the background as frames ask for
// them; without it only at instantiation (buildNow, from the warm-up), since a build on a frame
// would stall it. The built variants belong to the GL context and are shared by its instances.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>

#include "gl/shader_program.h"

namespace plumora {

struct MainUniforms;

// Layer switches of ink_main, one bit each, named after the PLUMORA_* defines of the shader.
namespace layer {
inline constexpr std::uint32_t kRise = 1u << 0;       // PLUMORA_RISE
inline constexpr std::uint32_t kFall = 1u << 1;       // PLUMORA_FALL
inline constexpr std::uint32_t kDrops = 1u << 2;      // PLUMORA_DROPS
inline constexpr std::uint32_t kPaper = 1u << 3;      // PLUMORA_PAPER
inline constexpr std::uint32_t kContour = 1u << 4;    // PLUMORA_CONTOUR
inline constexpr std::uint32_t kGhost = 1u << 5;      // PLUMORA_GHOST
inline constexpr std::uint32_t kMirror = 1u << 6;     // PLUMORA_MIRROR
inline constexpr std::uint32_t kOutline = 1u << 7;    // PLUMORA_OUTLINE
inline constexpr std::uint32_t kFill = 1u << 8;       // PLUMORA_FILL
inline constexpr std::uint32_t kGloss = 1u << 9;      // PLUMORA_GLOSS
inline constexpr std::uint32_t kNeon = 1u << 10;      // PLUMORA_NEON
inline constexpr std::uint32_t kGlowPass = 1u << 11;  // PLUMORA_GLOW_PASS
inline constexpr std::uint32_t kTitle = 1u << 12;     // PLUMORA_TITLE
inline constexpr int kCount = 13;
inline constexpr std::uint32_t kAll = (1u << kCount) - 1u;
}  // namespace layer

// Returns the layers the composite draws with uniforms u: every switch whose code the general
// program would run for them (the glow-source pass excluded).
std::uint32_t compositeLayers(const MainUniforms& u);
// Returns the layers of the neon glow-source pass (uGlowPass 1): the glow source and the ink.
std::uint32_t glowSourceLayers(const MainUniforms& u);
// Returns the layers of the background-only pass: the background with paper and grain, and
// nothing that reads the fields.
std::uint32_t backgroundLayers(const MainUniforms& u);
// Returns the layers the composite draws with uniforms u in a piece of the frame where only the
// region layers `regionLayers` (bits of region_layer in effect/bounds) can show: the others add
// nothing there, so they are compiled out. No region layer: the background-only pass; all of
// them: compositeLayers(u).
std::uint32_t pieceLayers(const MainUniforms& u, unsigned regionLayers);
// Writes the keys the pieces of the composite of uniforms u are drawn with into out, each once:
// the background-only pass first, then every piece of one or two region layers, compositeLayers(u)
// last. Returns how many (at most capacity; kMaxLookKeys holds them all).
inline constexpr int kMaxLookKeys = 1 << 5;
int lookKeys(const MainUniforms& u, std::uint32_t* out, int capacity);

// Writes "#define PLUMORA_<NAME> 0\n" for every switch not in layers into out (zero-terminated,
// at most capacity bytes with the terminator); returns the length written. Allocates nothing.
int writeLayerDefines(std::uint32_t layers, char* out, int capacity);

// The built variants of one GL context: every instance made in that context draws from the same
// store (ink_resources' sharing), each with its own InkMainVariants in front of it for what is its
// own (which looks it asked for lately, its one build start per frame). A variant program is
// shared state: each frame sets every uniform it draws with.
class InkMainVariantStore {
 public:
  // Cached variants of the context; the least recently used finished one makes room for a new
  // key. Room for the looks of several styles at once (a look draws its pieces with two to
  // eight: the background, the title alone, each copy alone, where they overlap, the glow).
  static constexpr int kSlots = 48;

  InkMainVariantStore() = default;
  InkMainVariantStore(const InkMainVariantStore&) = delete;
  InkMainVariantStore& operator=(const InkMainVariantStore&) = delete;

  // Keeps the include-expanded source of ink_main and whether the driver builds in parallel
  // (KHR_parallel_shader_compile with its entry point). Allocates; call with the context current.
  void create(const char* inkMainSource, bool parallel);
  // Builds the variant of layers now and waits for it. True when it is ready.
  bool buildNow(std::uint32_t layers);
  // Returns the variant of layers when it is ready, polling a pending build once (a failed one
  // stays, so the key is not built again); null otherwise. `known` tells whether the key has a
  // slot at all (ready, pending or failed).
  fx::ShaderProgram* ready(std::uint32_t layers, bool& known);
  // Starts the build of layers in a free slot (the least recently used finished one is evicted,
  // never one drawn in this frame); false when every slot is busy. Allocates nothing.
  bool startBuild(std::uint32_t layers);
  // A frame of some instance of the context begins: slots it uses are kept until the next one.
  void beginFrame() { ++frameNumber; }
  // Deletes every variant; safe twice.
  void release();
  // Forgets every variant without GL calls (the context is gone).
  void forget();

  bool hasSource() const { return !source.empty(); }
  bool parallel() const { return parallelBuilds; }
  int readyCount() const;
  int pendingCount() const;
  bool isReady(std::uint32_t layers) const;

 private:
  enum class State { kEmpty, kPending, kReady, kFailed };
  struct Slot {
    std::uint32_t layers = 0;
    State state = State::kEmpty;
    std::uint64_t lastUse = 0;
    std::uint64_t usedInFrame = 0;  // frame number of the last use: never evicted in it
    fx::ShaderProgram program;
  };

  Slot* find(std::uint32_t layers);
  Slot* freeSlot();
  void start(Slot& slot, std::uint32_t layers);

  std::array<Slot, kSlots> slots;
  std::uint64_t frameNumber = 1;
  std::string source;          // include-expanded ink_main, version line first
  std::size_t bodyOffset = 0;  // first byte after the version line
  bool parallelBuilds = false;
  std::uint64_t useCount = 0;
};

// One instance's view of its context's variant store.
class InkMainVariants {
 public:
  // Frames in a row a look must be asked for before its variant is built: a performer stepping
  // through styles starts no build for the ones passed by, and the frame of a switch itself
  // shares the processor with no compile.
  static constexpr int kSettleFrames = 8;
  // Longest text writeLayerDefines can produce, terminator included.
  static constexpr int kDefinesCapacity = 400;

  InkMainVariants() = default;
  InkMainVariants(const InkMainVariants&) = delete;
  InkMainVariants& operator=(const InkMainVariants&) = delete;

  // Draws from `shared`, the store of the instance's context (null: the general program alone).
  void attach(InkMainVariantStore* shared);
  // Gives the instance a store of its own made from inkMainSource (see
  // InkMainVariantStore::create), in place of the one it was attached to. Tests use it.
  void create(const char* inkMainSource, bool parallel);
  // Builds the variant of layers now and waits for it (instantiation only). True when it is ready.
  bool buildNow(std::uint32_t layers);
  // Returns the program to draw layers with this frame: the variant when it is ready, else
  // `general`. With the parallel extension a missing variant's build is started (at most one
  // start per frame, see beginFrame, once the key was asked for kSettleFrames frames in a row)
  // and a pending one is polled once per call. No allocation
  // apart from the uniform cache of a variant on its first frame.
  fx::ShaderProgram& programFor(std::uint32_t layers, fx::ShaderProgram& general);
  // Allows one new build start for this frame.
  void beginFrame();
  // Lets go of the store; deletes the variants of a store of its own. Safe twice.
  void release();

  // With false, programFor answers the general program alone (tests compare against it).
  void setEnabled(bool on) { enabled = on; }
  bool parallel() const { return store != nullptr && store->parallel(); }
  // Number of variants ready / being built in the store (tests, benchmarks).
  int readyCount() const { return store != nullptr ? store->readyCount() : 0; }
  int pendingCount() const { return store != nullptr ? store->pendingCount() : 0; }
  // Tells whether the variant of layers is ready.
  bool isReady(std::uint32_t layers) const { return store != nullptr && store->isReady(layers); }

 private:
  // A key without a slot, and the frames in a row it was asked for.
  struct Candidate {
    std::uint32_t layers = 0;
    int frames = 0;
    std::uint64_t lastFrame = 0;
  };

  // Counts this frame's request for layers; true once it has settled.
  bool settled(std::uint32_t layers);

  InkMainVariantStore* store = nullptr;
  std::unique_ptr<InkMainVariantStore> ownStore;  // a store of its own (create), else null
  // A frame asks for a key per kind of piece it draws (up to eight in the neon style).
  std::array<Candidate, 12> candidates;
  std::uint64_t frameNumber = 1;
  bool startAllowed = true;
  bool enabled = true;
};

// Tells whether the current context offers KHR_parallel_shader_compile and the loader found its
// entry point. Asks the extension list: instantiation only.
bool driverCompilesInParallel();

}  // namespace plumora
