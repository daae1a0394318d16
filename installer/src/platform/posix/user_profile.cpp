/*
 * Gives USERPROFILE when it is set and not empty, else HOME under the same test, else fails; the
 * first match wins.
 */
#include "platform/posix/user_profile.hpp"

#include "platform/environment.hpp"
#include "support/text.hpp"

namespace vantorin::platform {

Result<std::filesystem::path> user_profile_folder() {
  for (const char* name : {"USERPROFILE", "HOME"}) {
    if (auto value = get_env(name); value && !value->empty()) return text_to_path(*value);
  }
  return fail("pasta do perfil do usuário desconhecida (USERPROFILE e HOME vazias)");
}

}  // namespace vantorin::platform
