// StagedFile: temporary name, rename into place, clean-up.
#include "host/staged_file.h"

#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <system_error>

namespace fx::host {
namespace {

// Returns the text before the last slash, "." for a bare name and "/" for a name directly under
// the root: "out/a.png" gives "out", "a.png" gives ".", "/a.png" gives "/".
std::string folderOf(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

}  // namespace

// The folder is checked before the trailing slash, so "missing/" reports the missing folder; an
// empty path finds "." and then fails as naming a folder. The error_code form keeps a failed
// status from throwing, and it reads as not existing.
bool checkOutputFolder(const std::string& path, std::string& error) {
  const std::string folder = folderOf(path);
  std::error_code ec;
  const auto status = std::filesystem::status(folder, ec);
  if (!std::filesystem::exists(status)) {
    error = "the output folder \"" + folder + "\" does not exist; create it first (mkdir -p \"" +
            folder + "\")";
    return false;
  }
  if (!std::filesystem::is_directory(status)) {
    error = "\"" + folder + "\" is not a folder, so \"" + path + "\" cannot be written there";
    return false;
  }
  if (path.empty() || path.back() == '/') {
    error = "the output \"" + path + "\" names a folder; add a file name";
    return false;
  }
  return true;
}

// Any earlier pending file is removed first. Only the name is chosen here; nothing is created. For
// "out/a.png" with process id 42 the temporary is "out/.a.png.42.part", in the same folder as the
// target.
bool StagedFile::begin(const std::string& finalPath, std::string& error) {
  discard();
  if (!checkOutputFolder(finalPath, error)) return false;
  const std::size_t slash = finalPath.rfind('/');
  const std::string folder = slash == std::string::npos ? "" : finalPath.substr(0, slash + 1);
  const std::string name = slash == std::string::npos ? finalPath : finalPath.substr(slash + 1);
  target = finalPath;
  temporary = folder + "." + name + "." + std::to_string(::getpid()) + ".part";
  return true;
}

// Clearing the temporary after a successful rename keeps discard and the destructor from deleting
// the finished file.
bool StagedFile::commit(std::string& error) {
  if (temporary.empty()) {
    error = "nothing to save for \"" + target + "\"";
    return false;
  }
  std::error_code ec;
  std::filesystem::rename(temporary, target, ec);
  if (ec) {
    error = "cannot move the finished file into place as \"" + target + "\": " + ec.message();
    discard();
    return false;
  }
  temporary.clear();
  return true;
}

// Removal errors are ignored; clearing the name makes later calls return at once.
void StagedFile::discard() {
  if (temporary.empty()) return;
  std::error_code ec;
  std::filesystem::remove(temporary, ec);
  temporary.clear();
}

}  // namespace fx::host
