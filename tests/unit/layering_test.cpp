// The layers' allowed dependencies, checked on the sources: each folder names the folders it may
// include from, and an include from any other folder fails, with no exception. Lists of what is
// allowed rather than of what is forbidden, so a new folder is forbidden until a layer admits it.
// The framework (shell/framework) in particular never names the effect: the effect plugs in
// through the factory the framework declares; and the effect's rooms never include the effect
// itself (effect/plumora.h), which is the one place that puts them together.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <vector>

namespace {

namespace fs = std::filesystem;

struct Layer {
  const char* folder;                // from the project's root; its subfolders with it, unless
                                     // they are layers of their own
  std::vector<const char*> allowed;  // folders its includes may name (each with its subfolders)
};

// Single files that may also read one folder their layer may not (the path from the project's
// root, the folder). The renderer's main reads the font tables to name the title's characters a
// face draws as "?"; the host library it links still knows the plug-in only through plugMain.
struct FileAllowance {
  const char* file;
  const char* folder;
};
constexpr FileAllowance kFileAllowances[] = {{"host/render_main.cpp", "text"}};

// Lowest first. generated/embedded and assets/fonts hold files the build writes from shaders/ and
// the font baker: data, not layers.
const std::vector<Layer>& layers() {
  static const std::vector<Layer> list = {
      {"platform", {"platform"}},
      // The ink's geometry, compiled both as GLSL and as C++ (shaders/geometry.h): plain numbers
      // only.
      {"shaders", {"shaders"}},
      {"gl", {"platform", "gl", "embedded"}},
      {"text", {"platform", "gl", "text", "assets/fonts"}},
      {"shell/framework", {"platform", "gl", "shell/framework"}},
      // The effect's rooms may use one another, never the effect class above them.
      {"effect/look",
       {"platform", "gl", "text", "shell/framework", "embedded", "shaders", "effect/look",
        "effect/fields", "effect/frame", "effect/programs", "effect/bounds"}},
      {"effect/fields",
       {"platform", "gl", "text", "shell/framework", "embedded", "shaders", "effect/look",
        "effect/fields", "effect/frame", "effect/programs", "effect/bounds"}},
      {"effect/frame",
       {"platform", "gl", "text", "shell/framework", "embedded", "shaders", "effect/look",
        "effect/fields", "effect/frame", "effect/programs", "effect/bounds"}},
      {"effect/programs",
       {"platform", "gl", "text", "shell/framework", "embedded", "shaders", "effect/look",
        "effect/fields", "effect/frame", "effect/programs", "effect/bounds"}},
      {"effect/bounds",
       {"platform", "gl", "text", "shell/framework", "embedded", "shaders", "effect/look",
        "effect/fields", "effect/frame", "effect/programs", "effect/bounds"}},
      {"effect", {"platform", "gl", "text", "shell/framework", "embedded", "effect"}},
      // The FFGL boundary reaches the effect only through the framework's factory.
      {"shell/ffgl", {"platform", "gl", "shell/framework", "shell/ffgl"}},
      // The headless host knows the plug-in only through plugMain; its users know only the host.
      {"host", {"platform", "host"}},
      {"bench", {"platform", "host", "bench"}},
      {"tools", {"platform", "host", "tools"}},
      // The soak also draws the core in-process, to compare the fast composite with the general
      // program on the frames it plays; it still drives its played instance through plugMain.
      {"tools/soak",
       {"platform", "gl", "text", "shell/framework", "embedded", "shaders", "effect", "host",
        "tools/soak"}},
      // The studio drives the core directly, never the FFGL boundary.
      {"web", {"platform", "gl", "text", "shell/framework", "embedded", "effect", "web"}},
  };
  return list;
}

// Tells whether path is folder or lies under it ("effect/look" is under "effect").
bool within(std::string_view path, std::string_view folder) {
  return path == folder ||
         (path.size() > folder.size() && path.starts_with(folder) && path[folder.size()] == '/');
}

bool isSource(const fs::path& path) {
  const std::string extension = path.extension().string();
  return extension == ".h" || extension == ".cpp";
}

// Returns the layer's own sources: its folder and subfolders, less subfolders that are layers.
std::vector<fs::path> sourcesOf(const Layer& layer) {
  const fs::path root = fs::path(PLUMORA_SOURCE_DIR);
  std::vector<fs::path> files;
  for (auto it = fs::recursive_directory_iterator(root / layer.folder);
       it != fs::recursive_directory_iterator(); ++it) {
    const std::string relative = fs::relative(it->path(), root).generic_string();
    if (it->is_directory() && relative != layer.folder &&
        std::any_of(layers().begin(), layers().end(),
                    [&](const Layer& other) { return relative == other.folder; })) {
      it.disable_recursion_pending();
      continue;
    }
    if (it->is_regular_file() && isSource(it->path())) files.push_back(it->path());
  }
  return files;
}

// Returns "file:line: text" for every include line of the layer's sources that names a folder
// the layer may not include from. An include without a folder is the file's own neighbour.
std::vector<std::string> forbiddenIncludes(const Layer& layer) {
  std::vector<std::string> found;
  for (const fs::path& path : sourcesOf(layer)) {
    std::ifstream file(path);
    std::string line;
    for (int number = 1; std::getline(file, line); ++number) {
      constexpr std::string_view kOpen = "#include \"";
      if (!line.starts_with(kOpen)) continue;
      const std::string_view target =
          std::string_view(line).substr(kOpen.size(), line.find('"', kOpen.size()) - kOpen.size());
      const std::size_t slash = target.rfind('/');
      if (slash == std::string_view::npos) continue;
      const std::string_view folder = target.substr(0, slash);
      const std::string source = fs::relative(path, PLUMORA_SOURCE_DIR).generic_string();
      const bool allowed = std::any_of(layer.allowed.begin(), layer.allowed.end(),
                                       [&](const char* a) { return within(folder, a); }) ||
                           std::any_of(std::begin(kFileAllowances), std::end(kFileAllowances),
                                       [&](const FileAllowance& a) {
                                         return source == a.file && within(folder, a.folder);
                                       });
      if (!allowed) found.push_back(path.string() + ":" + std::to_string(number) + ": " + line);
    }
  }
  return found;
}

TEST(Layering, NoFolderIncludesFromAFolderItMayNotUse) {
  for (const Layer& layer : layers()) {
    SCOPED_TRACE(layer.folder);
    const std::vector<std::string> found = forbiddenIncludes(layer);
    EXPECT_TRUE(found.empty()) << found.size() << " forbidden include(s), first: " << found[0];
  }
}

TEST(Layering, EveryFolderWithSourcesBelongsToALayer) {
  // Tests may include anything; every other folder of sources is checked.
  const fs::path root = fs::path(PLUMORA_SOURCE_DIR);
  for (const auto& entry : fs::directory_iterator(root)) {
    const std::string name = entry.path().filename().string();
    if (!entry.is_directory() || name == "tests" || name.starts_with("build") ||
        name.starts_with(".")) {
      continue;
    }
    bool sources = false;
    for (const auto& file : fs::recursive_directory_iterator(entry.path())) {
      sources = sources || (file.is_regular_file() && isSource(file.path()));
    }
    const bool layered = std::any_of(layers().begin(), layers().end(),
                                     [&](const Layer& l) { return within(l.folder, name); });
    EXPECT_TRUE(!sources || layered) << name << "/ holds sources but belongs to no layer";
  }
}

TEST(Layering, TheCheckSeesIncludes) {
  // The effect includes the framework, and its rooms one another: a check that finds nothing
  // here reads no files at all, and one that finds the rooms in the effect's own files does not
  // leave them to their own layers.
  EXPECT_FALSE(forbiddenIncludes({"effect", {"effect"}}).empty());
  EXPECT_EQ(sourcesOf({"effect", {}}).size(), 3u) << "the effect class, its hooks, its parameters";
  EXPECT_FALSE(forbiddenIncludes({"effect/frame", {"effect/frame"}}).empty());
}

}  // namespace
