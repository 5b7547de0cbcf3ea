// The module as a loader sees it: exactly two exports, and a clear error for a bad path.
#include <gtest/gtest.h>

#include <cstdio>
#include <set>
#include <sstream>
#include <string>

#include "host/plugin_module.h"

namespace {

// Defined dynamic symbols of the module, read with nm.
std::set<std::string> definedDynamicSymbols(const std::string& path) {
  std::set<std::string> names;
  // --defined-only keeps the module's own exports; stderr is discarded, so a missing file or a
  // missing nm gives an empty set and the comparison fails instead of the test crashing.
  const std::string command = "nm -D --defined-only '" + path + "' 2>/dev/null";
  FILE* pipe = popen(command.c_str(), "r");
  if (pipe == nullptr) return names;
  char line[512];
  while (std::fgets(line, sizeof line, pipe) != nullptr) {
    std::istringstream fields(line);
    std::string address, type, name;
    // nm prints address, type letter and name; lines with fewer fields are skipped.
    if (fields >> address >> type >> name) names.insert(name);
  }
  pclose(pipe);
  return names;
}

TEST(ModuleExports, ExactlyPlugMainAndSetLogCallback) {
  // Any extra exported symbol breaks this equality.
  const std::set<std::string> expected = {"SetLogCallback", "plugMain"};
  EXPECT_EQ(definedDynamicSymbols(PLUMORA_MODULE_PATH), expected);
}

TEST(ModuleExports, MissingModuleGivesAReadableError) {
  fx::host::PluginModule module;
  EXPECT_FALSE(module.load("/nonexistent/Plumora.so"));
  EXPECT_FALSE(module.loaded());
  EXPECT_NE(module.error().find("/nonexistent/Plumora.so"), std::string::npos) << module.error();
  // Calls on an unloaded module fail instead of crashing.
  EXPECT_EQ(module.call(FF_GET_INFO), FF_FAIL);
}

TEST(ModuleExports, LibraryWithoutTheExportsIsRefused) {
  fx::host::PluginModule module;
  // A real shared library without plugMain: load must fail and name the missing export.
  EXPECT_FALSE(module.load("libm.so.6"));
  EXPECT_NE(module.error().find("plugMain"), std::string::npos) << module.error();
}

TEST(ModuleExports, LogCallbackAcceptsAnySinkAndNothingIsLogged) {
  fx::host::PluginModule module;
  ASSERT_TRUE(module.load(PLUMORA_MODULE_PATH)) << module.error();
  // Static so that the capture-less lambdas can reach it and still convert to plain function
  // pointers.
  static int messages = 0;
  module.setLogCallback([](const char*) { ++messages; });
  module.initialise();
  EXPECT_EQ(module.parameterCount(), 44u);
  module.setLogCallback(nullptr);
  module.setLogCallback([](const char*) { ++messages; });
  module.deinitialise();
  module.setLogCallback(nullptr);
  EXPECT_EQ(messages, 0);
}

}  // namespace
