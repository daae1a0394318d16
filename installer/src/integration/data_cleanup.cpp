/*
 * Builds a cmd rmdir command for a folder and stores it in, or removes it from, the current user's
 * RunOnce key, so that the folder is deleted at a later sign-in.
 */
#include "integration/data_cleanup.hpp"

#include "platform/registry.hpp"
#include "platform/registry_text.hpp"
#include "support/text.hpp"

#include <fmt/format.h>

namespace vantorin::integration {

Result<std::string> data_cleanup_command(const std::filesystem::path& folder) {
  const std::string text = path_to_text(folder);
  // cmd expands %NAME% even inside double quotes, and a quote would end the quoted path: either
  // could make the command delete some other folder.
  if (text.find_first_of("%\"") != std::string::npos) {
    return fail(fmt::format("a pasta {} contém % ou aspas e não pode ser apagada com segurança pelo cmd", text));
  }
  // For example, C:\Users\a\vantorin gives: cmd /c rmdir /s /q "C:\Users\a\vantorin"; /s removes
  // the whole tree and /q skips the confirmation prompt.
  return fmt::format("cmd /c rmdir /s /q \"{}\"", text);
}

Result<> schedule_data_cleanup(const std::filesystem::path& folder) {
  auto command = data_cleanup_command(folder);
  // A refused folder returns here, before the key is touched.
  if (!command) return std::unexpected(command.error());
  // Uses create_key, unlike cancel_data_cleanup, which only opens an existing key and treats a
  // missing one as success.
  auto key = platform::create_key(platform::RegistryRoot::current_user, run_once_key_path);
  if (!key) return fail(context("abrindo RunOnce", key.error()));
  if (auto written = platform::write_value(*key, data_cleanup_value, platform::encode_sz(*command)); !written) {
    return fail(context("gravando RunOnce", written.error()));
  }
  return {};
}

Result<> cancel_data_cleanup() {
  auto key = platform::open_key(platform::RegistryRoot::current_user, run_once_key_path,
                                platform::RegistryAccess::read_write);
  if (!key) {
    if (key.error().is_not_found()) return {};
    return fail(context("abrindo RunOnce", key.error()));
  }
  // A missing value is also success, so a second cancel in a row succeeds as well.
  if (auto deleted = platform::delete_value(*key, data_cleanup_value); !deleted && !deleted.error().is_not_found()) {
    return fail(context("removendo RunOnce VantorinDataCleanup", deleted.error()));
  }
  return {};
}

}  // namespace vantorin::integration
