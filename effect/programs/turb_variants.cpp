/*
 * Builds the per-direction turbulence source by inserting an INK_TURB_DIR define after the
 * source's first line.
 */
#include "effect/programs/turb_variants.h"

#include <string_view>

namespace plumora {

std::string turbVariantSource(const char* source, int dir) {
  if (source == nullptr) return {};
  const std::string_view text(source);
  const std::size_t lineEnd = text.find('\n');
  // split falls just past the first newline, or at the end when there is none; e.g. "#version
  // 410\nbody" splits at 13.
  const std::size_t split = lineEnd == std::string_view::npos ? text.size() : lineEnd + 1;
  std::string out(text.substr(0, split));
  if (lineEnd == std::string_view::npos) out += '\n';
  out += "#define INK_TURB_DIR " + std::to_string(dir) + "\n";
  out += text.substr(split);
  return out;
}

}  // namespace plumora
