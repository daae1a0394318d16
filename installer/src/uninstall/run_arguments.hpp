#pragma once
// The command-line flags of a removal, each compared with whole arguments, exactly and
// case-sensitively, over the whole list (program name included).

#include <span>
#include <string>
#include <string_view>

namespace vantorin::uninstall {

inline constexpr std::string_view silent_flag = "--silent";
inline constexpr std::string_view uninstall_flag = "--uninstall";
inline constexpr std::string_view origin_flag = "--origin";
inline constexpr std::string_view remove_data_flag = "--remove-data";

inline bool has_argument(std::span<const std::string> arguments, std::string_view wanted) {
  for (const auto& argument : arguments) {
    if (argument == wanted) return true;
  }
  return false;
}

}  // namespace vantorin::uninstall
