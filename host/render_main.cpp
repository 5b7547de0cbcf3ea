// plumora-render: the headless renderer. Loads a plug-in module by path, drives it through
// plugMain exactly as a VJ host does on an EGL context (Mesa llvmpipe) and writes PNG frames.
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

#include "host/frame_driver.h"
#include "host/headless_gl.h"
#include "host/plugin_module.h"
#include "host/png_image.h"

namespace {

constexpr const char* kUsage =
    "usage: plumora-render [options]\n"
    "  --plugin PATH     plug-in module (default: Plumora.so beside this program)\n"
    "  --size WxH        frame size in pixels (default 1280x720)\n"
    "  --frames N        frames to draw (default 1)\n"
    "  --fps F           host frame rate; fixes the plug-in's time step to 1/F s (default 60)\n"
    "  --set NAME=VALUE  set a parameter before the first frame (repeatable); VALUE is a number,\n"
    "                    true/false, an option's name, or text\n"
    "  -o PATH           output PNG; %04d in PATH writes every frame, otherwise the last one\n"
    "                    (default plumora.png)\n"
    "  --info            print the plug-in information and exit\n"
    "  --list-params     print the parameters with type, default and range, and exit\n";

struct Options {
  std::string plugin;
  int width = 1280;
  int height = 720;
  int frames = 1;
  double fps = 60.0;
  std::vector<std::pair<std::string, std::string>> settings;
  std::string output = "plumora.png";
  bool info = false;
  bool listParams = false;
};

// Directory of the running executable, with a trailing slash ("" when unknown).
std::string executableDir() {
  char path[4096];
  const ssize_t length = readlink("/proc/self/exe", path, sizeof path - 1);
  if (length <= 0) return "";
  std::string text(path, static_cast<std::size_t>(length));
  const std::size_t slash = text.rfind('/');
  return slash == std::string::npos ? "" : text.substr(0, slash + 1);
}

bool parseArguments(int argc, char** argv, Options& options, std::string& error) {
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    auto next = [&](std::string& out) {
      if (i + 1 >= argc) {
        error = arg + " needs a value";
        return false;
      }
      out = argv[++i];
      return true;
    };
    std::string value;
    if (arg == "--plugin") {
      if (!next(options.plugin)) return false;
    } else if (arg == "--size") {
      if (!next(value)) return false;
      if (std::sscanf(value.c_str(), "%dx%d", &options.width, &options.height) != 2 ||
          options.width <= 0 || options.height <= 0 || options.width > 16384 ||
          options.height > 16384) {
        error = "--size wants WxH with positive sizes up to 16384, got \"" + value + "\"";
        return false;
      }
    } else if (arg == "--frames") {
      if (!next(value)) return false;
      options.frames = std::atoi(value.c_str());
      if (options.frames <= 0) {
        error = "--frames wants a positive count, got \"" + value + "\"";
        return false;
      }
    } else if (arg == "--fps") {
      if (!next(value)) return false;
      options.fps = std::atof(value.c_str());
      if (!(options.fps >= 10.0 && options.fps <= 1000.0)) {
        error = "--fps wants a rate from 10 to 1000, got \"" + value + "\"";
        return false;
      }
    } else if (arg == "--set") {
      if (!next(value)) return false;
      const std::size_t equals = value.find('=');
      if (equals == std::string::npos || equals == 0) {
        error = "--set wants NAME=VALUE, got \"" + value + "\"";
        return false;
      }
      options.settings.emplace_back(value.substr(0, equals), value.substr(equals + 1));
    } else if (arg == "-o") {
      if (!next(options.output)) return false;
    } else if (arg == "--info") {
      options.info = true;
    } else if (arg == "--list-params") {
      options.listParams = true;
    } else if (arg == "-h" || arg == "--help") {
      std::fputs(kUsage, stdout);
      std::exit(0);
    } else {
      error = "unknown option \"" + arg + "\"";
      return false;
    }
  }
  if (options.plugin.empty()) options.plugin = executableDir() + "Plumora.so";
  return true;
}

const char* typeName(std::uint32_t type) {
  switch (type) {
    case FF_TYPE_BOOLEAN:
      return "toggle";
    case FF_TYPE_EVENT:
      return "event";
    case FF_TYPE_RED:
      return "red";
    case FF_TYPE_GREEN:
      return "green";
    case FF_TYPE_BLUE:
      return "blue";
    case FF_TYPE_STANDARD:
      return "number";
    case FF_TYPE_OPTION:
      return "option";
    case FF_TYPE_FILE:
      return "file";
    case FF_TYPE_TEXT:
      return "text";
    default:
      return "other";
  }
}

void printInfo(const fx::host::PluginModule& module) {
  const PluginInfoStruct* info = module.info();
  const PluginExtendedInfoStruct* extended = module.extendedInfo();
  if (!info) return;
  std::printf("name:        %.16s\n", info->pluginName);
  std::printf("id:          %.4s\n", info->pluginUniqueId);
  std::printf("API:         %u.%u\n", info->apiMajorVersion, info->apiMinorVersion);
  std::printf("type:        %s\n", info->pluginType == FF_SOURCE ? "source" : "effect");
  if (extended) {
    std::printf("version:     %u.%u\n", extended->pluginMajorVersion, extended->pluginMinorVersion);
    if (extended->description) std::printf("description: %s\n", extended->description);
    if (extended->about) std::printf("about:       %s\n", extended->about);
  }
}

void printParameters(const fx::host::FrameDriver& driver) {
  for (const auto& p : driver.parameters()) {
    std::printf("%2u  %-24s %-7s", p.index, p.name.c_str(), typeName(p.type));
    if (ffIsTextType(p.type)) {
      std::printf("  default \"%s\"\n", p.defaultText.c_str());
      continue;
    }
    std::printf("  default %g  range %g..%g", p.defaultValue, p.min, p.max);
    if (!p.options.empty()) {
      std::printf("  options:");
      for (const auto& option : p.options) std::printf(" \"%s\"", option.c_str());
    }
    std::printf("\n");
  }
}

// Output path of frame n: %04d-style patterns are expanded, other paths are used as they are.
std::string framePath(const std::string& pattern, int n) {
  if (pattern.find('%') == std::string::npos) return pattern;
  std::vector<char> path(pattern.size() + 32);
  std::snprintf(path.data(), path.size(), pattern.c_str(), n);
  return path.data();
}

}  // namespace

int main(int argc, char** argv) {
  Options options;
  std::string error;
  if (!parseArguments(argc, argv, options, error)) {
    std::fprintf(stderr, "plumora-render: %s\n%s", error.c_str(), kUsage);
    return 2;
  }
  // The plug-in reads its fixed time step once, when its clock first runs.
  const std::string step = std::to_string(1.0 / options.fps);
  setenv("ZARUV_FIXED_DT", step.c_str(), 1);

  fx::host::HeadlessGl gl;
  if (!gl.create(options.width, options.height)) {
    std::fprintf(stderr, "plumora-render: %s\n", gl.error().c_str());
    return 1;
  }
  fx::host::PluginModule module;
  if (!module.load(options.plugin)) {
    std::fprintf(stderr, "plumora-render: %s\n", module.error().c_str());
    return 1;
  }
  if (options.info) {
    printInfo(module);
    return 0;
  }

  int status = 0;
  {
    fx::host::FrameDriver driver(module, gl);
    driver.fps = options.fps;
    if (!driver.start()) {
      std::fprintf(stderr, "plumora-render: %s\n", driver.error().c_str());
      return 1;
    }
    if (options.listParams) {
      printParameters(driver);
      return 0;
    }
    for (const auto& [name, value] : options.settings) {
      if (!driver.set(name, value)) {
        std::fprintf(stderr, "plumora-render: %s\n", driver.error().c_str());
        return 2;
      }
    }
    const bool everyFrame = options.output.find('%') != std::string::npos;
    std::vector<std::uint8_t> pixels;
    for (int n = 0; n < options.frames && status == 0; ++n) {
      if (!driver.frame()) {
        std::fprintf(stderr, "plumora-render: frame %d: %s\n", n, driver.error().c_str());
        status = 1;
        break;
      }
      if (!everyFrame && n + 1 < options.frames) continue;
      const std::string path = framePath(options.output, n);
      if (!gl.readPixels(pixels) ||
          !fx::host::writePng(path, gl.width(), gl.height(), pixels.data())) {
        std::fprintf(stderr, "plumora-render: cannot write \"%s\"\n", path.c_str());
        status = 1;
      }
    }
    driver.stop();
    for (const std::string& line : driver.stateProblems()) {
      std::fprintf(stderr, "plumora-render: host state %s\n", line.c_str());
    }
  }
  module.unload();
  return status;
}
