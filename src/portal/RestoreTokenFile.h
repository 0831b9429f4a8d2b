#pragma once

#include <filesystem>
#include <string>

namespace vexo::portal {

// Where the portal's restore token is kept between runs, so that a portal
// that can persist its consent does not ask at every start. The file is the
// user's alone (0600, in a 0700 folder) and replaced whole, never half written.
class RestoreTokenFile {
 public:
  // $XDG_STATE_HOME/vexo/portal-restore-token, else ~/.local/state/vexo/...;
  // empty when neither variable is set.
  static std::filesystem::path DefaultPath();

  explicit RestoreTokenFile(std::filesystem::path path) : path_(std::move(path)) {}

  // The kept token; empty when there is none or it is not one.
  std::string Load() const;
  // Keeps `token`; false when it could not be written (the next start asks again).
  bool Save(const std::string& token) const;

  const std::filesystem::path& Path() const { return path_; }

 private:
  std::filesystem::path path_;
};

}  // namespace vexo::portal
