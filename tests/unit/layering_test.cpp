// The layers' allowed dependencies, checked on the sources: a folder includes nothing from the
// layers above it. The framework (shell/) in particular never names the effect: the effect plugs in
// through the factory the framework declares.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

struct Layer {
  const char* folder;
  std::vector<const char*> forbidden;  // folders it must not include from
  // One file of the folder that may include from one forbidden folder all the same.
  const char* exemptFile = nullptr;
  const char* exemptFolder = nullptr;
};

// Returns "file:line: text" for every include line of the folder's sources that names a forbidden
// folder.
std::vector<std::string> forbiddenIncludes(const Layer& layer) {
  const std::filesystem::path root = std::filesystem::path(PLUMORA_SOURCE_DIR) / layer.folder;
  std::vector<std::string> found;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(root)) {
    const std::string extension = entry.path().extension().string();
    if (!entry.is_regular_file() || (extension != ".h" && extension != ".cpp")) continue;
    std::ifstream file(entry.path());
    std::string line;
    for (int number = 1; std::getline(file, line); ++number) {
      if (line.rfind("#include \"", 0) != 0) continue;
      for (const char* folder : layer.forbidden) {
        if (layer.exemptFile != nullptr && entry.path().filename() == layer.exemptFile &&
            std::string(folder) == layer.exemptFolder) {
          continue;
        }
        if (line.rfind(std::string("#include \"") + folder + "/", 0) == 0) {
          found.push_back(entry.path().string() + ":" + std::to_string(number) + ": " + line);
        }
      }
    }
  }
  return found;
}

TEST(Layering, NoFolderIncludesFromTheLayersAboveIt) {
  const Layer layers[] = {
      {"platform", {"gl", "shell", "text", "effect", "host"}},
      {"gl", {"text", "shell", "effect", "host"}},
      {"text", {"shell", "effect", "host"}},
      {"shell/framework", {"shell/ffgl", "text", "effect", "host"}},
      {"shell/ffgl", {"text", "effect", "host"}},
      // The headless host knows the plug-in only through plugMain. The renderer's main alone reads
      // the font tables, to name the title's characters a face draws as "?".
      {"host", {"gl", "shell", "text", "effect"}, "render_main.cpp", "text"},
  };
  for (const Layer& layer : layers) {
    SCOPED_TRACE(layer.folder);
    const std::vector<std::string> found = forbiddenIncludes(layer);
    EXPECT_TRUE(found.empty()) << found.size() << " forbidden include(s), first: " << found[0];
  }
}

TEST(Layering, TheCheckSeesIncludes) {
  // The effect includes the framework: a check that finds nothing here reads no files at all.
  EXPECT_FALSE(forbiddenIncludes({"effect", {"shell"}}).empty());
}

}  // namespace
