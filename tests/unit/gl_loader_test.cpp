// The entry-point loader with fake platform answers: sentinel values, the library fallback, a
// missing entry point nobody calls, and the guard that loads until the table is complete.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "gl/gl_api.h"
#include "gl/gl_loader.h"

namespace fx {
namespace {

// The 68 required names in load order, then the optional ones, from the same lists the table is
// generated from.
const std::vector<std::string>& entryPointNames() {
  static const std::vector<std::string> names = [] {
    std::vector<std::string> list;
#define PLUMORA_TEST_NAME(ret, name, params) list.push_back(#name);
    PLUMORA_GL_ENTRY_POINTS(PLUMORA_TEST_NAME)
    PLUMORA_GL_OPTIONAL_ENTRY_POINTS(PLUMORA_TEST_NAME)
#undef PLUMORA_TEST_NAME
    return list;
  }();
  return names;
}

// What the fakes answer and what they were asked. Plain globals: the source takes plain function
// pointers.
struct Fake {
  std::uintptr_t driverAnswer = 0;  // 0 means "a distinct real-looking address per name"
  bool libraryAnswers = true;
  std::string missingName;  // neither source knows this name
  std::vector<std::string> driverAsked;
  std::vector<std::string> libraryAsked;
};
Fake fake;

void* addressFor(const char* name, std::uintptr_t base) {
  const auto& names = entryPointNames();
  for (std::size_t i = 0; i < names.size(); ++i) {
    if (names[i] == name) return reinterpret_cast<void*>(base + 16 * i);
  }
  return reinterpret_cast<void*>(base + 0x8000);
}

void* fakeDriver(const char* name) {
  fake.driverAsked.push_back(name);
  if (fake.missingName == name) return nullptr;
  if (fake.driverAnswer != 0) return reinterpret_cast<void*>(fake.driverAnswer);
  return addressFor(name, 0x100000);
}

void* fakeLibrary(const char* name) {
  fake.libraryAsked.push_back(name);
  if (fake.missingName == name || !fake.libraryAnswers) return nullptr;
  return addressFor(name, 0x200000);
}

class GlLoaderTest : public ::testing::Test {
 protected:
  void SetUp() override { useFake(); }
  void TearDown() override { resetGlLoaderForTesting(); }

  void useFake(Fake settings = {}) {
    resetGlLoaderForTesting();
    fake = std::move(settings);
    setGlProcSourceForTesting({&fakeDriver, &fakeLibrary});
  }
  std::size_t lookups() const { return fake.driverAsked.size() + fake.libraryAsked.size(); }
};

// Drivers answer these for "not found"; each must fall through to the library's export.
TEST_F(GlLoaderTest, SentinelAnswersFallBackToTheLibrary) {
  const std::uintptr_t sentinels[] = {1, 2, 3, ~std::uintptr_t{0}};
  for (std::uintptr_t sentinel : sentinels) {
    Fake settings;
    settings.driverAnswer = sentinel;
    useFake(settings);
    EXPECT_EQ(resolveGlProc("glUseProgram"), addressFor("glUseProgram", 0x200000))
        << "sentinel " << sentinel;
    EXPECT_EQ(fake.libraryAsked, std::vector<std::string>{"glUseProgram"});
  }
  // 4 is an address like any other.
  Fake settings;
  settings.driverAnswer = 4;
  useFake(settings);
  EXPECT_EQ(resolveGlProc("glUseProgram"), reinterpret_cast<void*>(4));
  EXPECT_TRUE(fake.libraryAsked.empty());
}

TEST_F(GlLoaderTest, CompleteLoadFillsEverySlotInOrderAndNeverLooksUpAgain) {
  EXPECT_TRUE(ensureGlLoaded());
  EXPECT_EQ(fake.driverAsked, entryPointNames());
  EXPECT_TRUE(fake.libraryAsked.empty());
  EXPECT_EQ(reinterpret_cast<void*>(fx::glActiveTexture), addressFor("glActiveTexture", 0x100000));
  EXPECT_EQ(reinterpret_cast<void*>(fx::glGetStringi), addressFor("glGetStringi", 0x100000));

  const std::size_t before = lookups();
  for (int instance = 0; instance < 3; ++instance) EXPECT_TRUE(ensureGlLoaded());
  EXPECT_EQ(loadGlEntryPoints(), 0);
  EXPECT_EQ(lookups(), before);
}

// Entry points the system never calls are still required: one missing fails the instantiation,
// a miss does not stop the pass, and every later instantiation looks again (a driver installed or
// a context made current since may answer), until one pass finds them all.
TEST_F(GlLoaderTest, MissingEntryPointFailsThisInstantiationAndTheNextOneLooksAgain) {
  const char* const missing[] = {"glActiveTexture", "glUniformMatrix4fv", "glFenceSync",
                                 "glGetStringi"};
  for (const char* name : missing) {
    Fake settings;
    settings.missingName = name;
    useFake(settings);
    EXPECT_FALSE(ensureGlLoaded()) << name;
    EXPECT_EQ(fake.driverAsked.size(), entryPointNames().size()) << "a miss does not stop the pass";
    EXPECT_FALSE(ensureGlLoaded()) << name;
    EXPECT_EQ(fake.driverAsked.size(), 2 * entryPointNames().size()) << name << ": not retried";
    fake.missingName.clear();
    EXPECT_TRUE(ensureGlLoaded()) << name;
    const std::size_t before = lookups();
    EXPECT_TRUE(ensureGlLoaded()) << name;
    EXPECT_EQ(lookups(), before) << name << ": a complete table is never looked up again";
  }
}

// A host whose first instantiation comes with no context current (the driver knows nothing, the
// library exports only GL 1.1), and whose later ones come with a context: the later ones load.
TEST_F(GlLoaderTest, AFirstInstantiationWithoutAContextDoesNotFailTheLaterOnes) {
  Fake settings;
  settings.libraryAnswers = false;
  useFake(settings);
  setGlProcSourceForTesting({[](const char*) -> void* { return nullptr; }, &fakeLibrary});
  EXPECT_FALSE(ensureGlLoaded());
  EXPECT_FALSE(ensureGlLoaded());
  setGlProcSourceForTesting({&fakeDriver, &fakeLibrary});
  EXPECT_TRUE(ensureGlLoaded());
  EXPECT_EQ(reinterpret_cast<void*>(fx::glUseProgram), addressFor("glUseProgram", 0x100000));
}

// An extension's entry point the driver lacks leaves its slot empty and fails nothing.
TEST_F(GlLoaderTest, MissingOptionalEntryPointLeavesItsSlotEmptyAndTheLoadComplete) {
  Fake settings;
  settings.missingName = "glMaxShaderCompilerThreadsKHR";
  useFake(settings);
  EXPECT_TRUE(ensureGlLoaded());
  EXPECT_EQ(fx::glMaxShaderCompilerThreadsKHR, nullptr);
  EXPECT_NE(fx::glGetStringi, nullptr);
  EXPECT_EQ(fake.libraryAsked, std::vector<std::string>{"glMaxShaderCompilerThreadsKHR"});
}

TEST_F(GlLoaderTest, LoaderItselfRetriesWhileTheTableIsIncomplete) {
  Fake settings;
  settings.missingName = "glBlendColor";
  useFake(settings);
  EXPECT_EQ(loadGlEntryPoints(), 1);
  EXPECT_EQ(fx::glBlendColor, nullptr);
  fake.missingName.clear();
  EXPECT_EQ(loadGlEntryPoints(), 0);
  EXPECT_NE(fx::glBlendColor, nullptr);
}

// With no context current the driver knows nothing, and none of the 68 is a GL 1.1 export.
TEST_F(GlLoaderTest, NoContextAndNoExportsLeavesTheTableEmpty) {
  Fake settings;
  settings.driverAnswer = 0;
  settings.libraryAnswers = false;
  useFake(settings);
  setGlProcSourceForTesting({[](const char* name) -> void* {
                               fake.driverAsked.push_back(name);
                               return nullptr;
                             },
                             &fakeLibrary});
  EXPECT_FALSE(ensureGlLoaded());
  EXPECT_EQ(fake.libraryAsked, entryPointNames());
  EXPECT_EQ(fx::glActiveTexture, nullptr);
  EXPECT_EQ(fx::glGetStringi, nullptr);
}

// Slow platform answers for the race below: the first lookup says it has begun, then takes its
// time, as a driver's first answer can.
std::atomic<bool> slowLoadStarted{false};

void* slowDriver(const char* name) {
  if (!slowLoadStarted.exchange(true)) {
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
  }
  return addressFor(name, 0x100000);
}

// Two threads making their first instance at once: the one that arrives while the other is still
// filling the table waits for that first outcome instead of answering "failed" early.
TEST_F(GlLoaderTest, ASecondCallerDuringTheFirstLoadGetsItsOutcome) {
  slowLoadStarted = false;
  setGlProcSourceForTesting({&slowDriver, nullptr});
  bool firstLoaded = false;
  std::thread first([&] { firstLoaded = ensureGlLoaded(); });
  while (!slowLoadStarted) std::this_thread::yield();
  const bool secondLoaded = ensureGlLoaded();
  first.join();
  EXPECT_TRUE(firstLoaded);
  EXPECT_TRUE(secondLoaded) << "answered before the first load had filled the table";
  EXPECT_NE(glUseProgram, nullptr);
}

}  // namespace
}  // namespace fx
