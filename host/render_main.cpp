// plumora-render: the headless renderer. Loads a plug-in module by path, drives it through
// plugMain exactly as a VJ host does on an EGL context (Mesa llvmpipe) and writes PNG frames, clips
// through ffmpeg or a contact sheet of the styles.
#include <unistd.h>

#include <cstdio>
#include <string>
#include <vector>

#include "host/render_job.h"
#include "host/render_options.h"
#include "text/font_atlas.h"
#include "text/font_table.h"
#include "text/missing_glyphs.h"

namespace {

// Directory of the running executable, with a trailing slash ("" when unknown).
std::string executableDir() {
  char path[4096];
  const ssize_t length = readlink("/proc/self/exe", path, sizeof path - 1);
  if (length <= 0) return "";
  std::string text(path, static_cast<std::size_t>(length));
  const std::size_t slash = text.rfind('/');
  return slash == std::string::npos ? "" : text.substr(0, slash + 1);
}

// The title's characters built-in face `fontIndex` lacks, from the same tables the plug-in draws
// with (an index outside the table is entry 0, as in the plug-in).
std::string missingInFace(int fontIndex, std::string_view line1, std::string_view line2) {
  return fx::missingGlyphText(fx::fontFaceOf(fx::fontDescriptor(fontIndex)), line1, line2);
}

}  // namespace

int main(int argc, char** argv) {
  fx::host::RenderOptions options;
  std::string error;
  const std::vector<std::string> arguments(argv + 1, argv + argc);
  if (!fx::host::parseRenderArguments(options, arguments, error)) {
    std::fprintf(stderr, "plumora-render: %s\n", error.c_str());
    std::fprintf(stderr, "run plumora-render --help for the options\n");
    return fx::host::kRenderUsage;
  }
  if (options.help) {
    std::fputs(fx::host::kRenderHelp, stdout);
    return fx::host::kRenderOk;
  }
  if (options.plugin.empty()) options.plugin = executableDir() + "Plumora.so";
  return fx::host::runRender(options, stdout, stderr, missingInFace);
}
