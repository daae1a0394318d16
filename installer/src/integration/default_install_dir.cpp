/*
 * Proposes an installation folder under the user's LOCALAPPDATA, or under the Default profile's
 * local folder when that variable is unset.
 */
#include "integration/default_install_dir.hpp"

#include "platform/environment.hpp"
#include "support/text.hpp"

namespace vantorin::integration {

std::filesystem::path default_install_dir() {
  const auto base = platform::get_env("LOCALAPPDATA");
  return text_to_path(base ? *base : R"(C:\Users\Default\AppData\Local)") / "Programs" / "Vantorin";
}

}  // namespace vantorin::integration
