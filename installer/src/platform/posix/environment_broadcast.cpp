#include "platform/environment_broadcast.hpp"

namespace vantorin::platform {
// Nothing on Linux caches the user environment from the registry file.
void broadcast_setting_change(std::string_view) {}
}  // namespace vantorin::platform
