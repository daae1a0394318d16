#pragma once
// What this run of the setup program does, fixed at start-up, and its name as the page reads it.

#include <string_view>

namespace vantorin::commands {

enum class RunMode { install, uninstall };

inline constexpr std::string_view install_mode_name = "install";
inline constexpr std::string_view uninstall_mode_name = "uninstall";

constexpr std::string_view mode_name(RunMode mode) {
  return mode == RunMode::uninstall ? uninstall_mode_name : install_mode_name;
}

}  // namespace vantorin::commands
