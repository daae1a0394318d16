/*
 * Decides which folder is deleted once the setup process ends, and schedules that deletion just
 * before exiting. remove_at_exit records a folder under a mutex. schedule_removal_at_exit prefers
 * that folder, and otherwise falls back to the staging folder found from the running executable
 * and the temporary folder. exit_setup calls it, then ends the process.
 */
#include "uninstall/exit_setup.hpp"

#include "integration/folder_paths.hpp"
#include "integration/self_removal.hpp"
#include "platform/exit_process.hpp"
#include "platform/processes.hpp"
#include "platform/temp_folder.hpp"
#include "support/text.hpp"
#include "uninstall/staging.hpp"

#include <algorithm>
#include <mutex>

namespace vantorin::uninstall {

namespace fs = std::filesystem;

namespace {
// The prefix must be followed by one or more ASCII digits, compared case-sensitively;
// "vantorin-uninstall-12" passes, while "-12x" or the bare prefix fail.
bool is_staging_folder_name(const fs::path& name) {
  const std::string text = path_to_text(name);
  if (!text.starts_with(staging_folder_prefix)) return false;
  const std::string_view digits = std::string_view(text).substr(staging_folder_prefix.size());
  return !digits.empty() && std::ranges::all_of(digits, [](char c) { return c >= '0' && c <= '9'; });
}
}  // namespace

std::optional<fs::path> staged_copy_folder(const fs::path& executable, const fs::path& temp_folder) {
  // Only the executable's own folder can qualify, and its parent must open the same folder as
  // temp_folder, so deeper or unrelated folders give none.
  const fs::path folder = integration::normal_folder(executable).parent_path();
  if (!is_staging_folder_name(folder.filename())) return std::nullopt;
  if (integration::path_parts(temp_folder).empty() || !integration::opens_same_folder(folder.parent_path(), temp_folder))
    return std::nullopt;
  return folder;
}

namespace {
std::mutex at_exit_lock;
std::optional<fs::path> at_exit_folder;

std::optional<fs::path> folder_removed_at_exit() {
  const std::lock_guard guard(at_exit_lock);
  return at_exit_folder;
}
}  // namespace

void remove_at_exit(fs::path folder) {
  const std::lock_guard guard(at_exit_lock);
  at_exit_folder = std::move(folder);
}

void schedule_removal_at_exit() {
  // A folder set by remove_at_exit wins, and the staged copy's folder is then not scheduled.
  if (const auto folder = folder_removed_at_exit()) {
    (void)integration::schedule_self_removal(*folder);
    return;
  }
  if (const auto executable = platform::current_executable()) {
    if (const auto temp = platform::temp_folder()) {
      // schedule_self_removal refuses anything but a plain folder, a link of that name included.
      const auto staged = staged_copy_folder(*executable, *temp);
      // A failed scheduling is ignored, as is a missing executable or temporary folder.
      if (staged) (void)integration::schedule_self_removal(*staged);
    }
  }
}

void exit_setup(int exit_code) {
  schedule_removal_at_exit();
  platform::exit_process(exit_code);
}

}  // namespace vantorin::uninstall
