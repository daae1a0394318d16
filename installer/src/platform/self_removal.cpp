/*
 * Builds the cmd line that waits through three local pings, then force-deletes the executable and
 * its folder tree.
 */
#include "platform/self_removal.hpp"

#include <fmt/format.h>

namespace vantorin::platform {

std::string self_removal_script(std::string_view executable, std::string_view folder) {
  return fmt::format("ping -n 3 127.0.0.1 >nul & del /f /q \"{}\" & rmdir /s /q \"{}\"", executable,
                     folder);
}

}  // namespace vantorin::platform
