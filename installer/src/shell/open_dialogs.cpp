/*
 * A queue of pending folder-dialog callbacks shared across threads: opening appends under the
 * lock, and answering pops the oldest and calls it.
 */
#include "shell/open_dialogs.hpp"

namespace vantorin::shell {

void open_dialog(OpenDialogs& dialogs, FolderPicked done) {
  std::lock_guard guard(dialogs.lock);
  dialogs.waiting.push_back(std::move(done));
}

int count_open(OpenDialogs& dialogs) {
  std::lock_guard guard(dialogs.lock);
  return static_cast<int>(dialogs.waiting.size());
}

bool answer_oldest(OpenDialogs& dialogs, std::optional<std::filesystem::path> folder) {
  std::unique_lock guard(dialogs.lock);
  if (dialogs.waiting.empty()) return false;
  auto done = std::move(dialogs.waiting.front());
  dialogs.waiting.pop_front();
  // The callback runs unlocked so it may open another dialog without deadlocking.
  guard.unlock();
  done(std::move(folder));
  return true;
}

}  // namespace vantorin::shell
