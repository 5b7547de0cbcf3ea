#include "platform/host_log.h"

#include <atomic>
#include <cstddef>
#include <cstdio>
#include <functional>
#include <mutex>
#include <string_view>

namespace fx {

namespace {

constexpr std::size_t kRememberedTexts = 64;

// Atomic: a host may swap the sink on one thread while instances log on others.
std::atomic<FFGLLogCallback> sinkFunction{nullptr};

// Texts already reported, by hash: a fixed table so that reporting never allocates.
struct SentTexts {
  std::mutex mutex;
  std::size_t hashes[kRememberedTexts] = {};
  std::size_t count = 0;
  bool overflowReported = false;
};

SentTexts& sentTexts() {
  static SentTexts sent;
  return sent;
}

enum class Novelty { kNew, kSeen, kFirstOverflow, kOverflow };

constexpr const char* kOverflowText =
    FX_LOG_PREFIX "further failures are written to standard error only";

// Records `text` as sent; tells whether it is new, was sent before, or no longer fits.
Novelty remember(const char* text) {
  const std::size_t hash = std::hash<std::string_view>{}(std::string_view(text));
  SentTexts& sent = sentTexts();
  std::lock_guard<std::mutex> lock(sent.mutex);
  for (std::size_t i = 0; i < sent.count; ++i) {
    if (sent.hashes[i] == hash) return Novelty::kSeen;
  }
  if (sent.count == kRememberedTexts) {
    if (sent.overflowReported) return Novelty::kOverflow;
    sent.overflowReported = true;
    return Novelty::kFirstOverflow;
  }
  sent.hashes[sent.count++] = hash;
  return Novelty::kNew;
}

}  // namespace

void setHostLogSink(FFGLLogCallback sink) {
  sinkFunction.store(sink, std::memory_order_release);
}

FFGLLogCallback hostLogSink() {
  return sinkFunction.load(std::memory_order_acquire);
}

void logToHost(const char* text) {
  const FFGLLogCallback sink = hostLogSink();
  if (text != nullptr && sink != nullptr) sink(text);
}

void logToHostOnce(const char* text) {
  if (text == nullptr) return;
  switch (remember(text)) {
    case Novelty::kNew:
      logToHost(text);
      break;
    case Novelty::kFirstOverflow:
      logToHost(kOverflowText);
      break;
    case Novelty::kSeen:
    case Novelty::kOverflow:
      break;
  }
}

void reportFailure(const char* text) {
  if (text == nullptr) return;
  const Novelty novelty = remember(text);
  if (novelty == Novelty::kSeen) return;
  std::fprintf(stderr, "%s\n", text);
  if (novelty == Novelty::kNew) logToHost(text);
  if (novelty == Novelty::kFirstOverflow) logToHost(kOverflowText);
}

void resetHostLogForTesting() {
  setHostLogSink(nullptr);
  SentTexts& sent = sentTexts();
  std::lock_guard<std::mutex> lock(sent.mutex);
  sent.count = 0;
  sent.overflowReported = false;
}

}  // namespace fx
