#pragma once
// Shell links (.lnk files). Windows: IShellLinkW and IPersistFile. Linux stand-in: a small text
// file at the link's path, one "name=value" a line (target, working_folder, icon, icon_index,
// description).

#include "support/error.hpp"

#include <filesystem>
#include <string>

namespace vantorin::platform {

struct ShellLink {
  std::filesystem::path target;
  std::filesystem::path working_folder;
  std::filesystem::path icon;
  int icon_index = 0;
  std::string description;
  friend bool operator==(const ShellLink&, const ShellLink&) = default;
};

// Writes the link file, replacing one that exists. An error's outermost message names the failing
// call ("CoCreateInstance(ShellLink)", "IShellLink::SetPath", …, "IPersistFile::Save"); its cause
// is the COM error (the OS error on the stand-in).
Result<> save_shell_link(const std::filesystem::path& file, const ShellLink& link);
// Reads a link file back.
Result<ShellLink> load_shell_link(const std::filesystem::path& file);

}  // namespace vantorin::platform
