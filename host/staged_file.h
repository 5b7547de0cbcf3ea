// StagedFile: an output written under a temporary name in its final folder and renamed into place
// only when complete, so a failed or interrupted render never leaves a file that looks finished.
#pragma once

#include <string>

namespace fx::host {

class StagedFile {
 public:
  StagedFile() = default;
  StagedFile(const StagedFile&) = delete;
  StagedFile& operator=(const StagedFile&) = delete;
  // Removes the temporary file unless it was committed.
  ~StagedFile() { discard(); }

  // Checks that the folder of `finalPath` exists and picks the temporary name in it
  // ("folder/.name.<pid>.part"). False with an error that says how to fix the path.
  bool begin(const std::string& finalPath, std::string& error);

  // Renames the temporary file to the final path (replacing an older file of that name).
  bool commit(std::string& error);

  // Removes the temporary file if it exists. Safe twice.
  void discard();

  const std::string& temporaryPath() const { return temporary; }
  const std::string& finalPath() const { return target; }

 private:
  std::string target;
  std::string temporary;  // "" when nothing is pending
};

// Checks that the folder that would hold `path` exists and is a folder; false with an error that
// says how to fix it.
bool checkOutputFolder(const std::string& path, std::string& error);

}  // namespace fx::host
