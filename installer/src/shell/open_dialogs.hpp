#pragma once
// The folder dialogs a headless host has opened and not yet answered, oldest first: its peer (the
// driver's caller, a test) answers them in turn.

#include <deque>
#include <filesystem>
#include <functional>
#include <mutex>
#include <optional>

namespace vantorin::shell {

using FolderPicked = std::function<void(std::optional<std::filesystem::path>)>;

// Any thread, under `lock`.
struct OpenDialogs {
  std::mutex lock;
  std::deque<FolderPicked> waiting;
};

void open_dialog(OpenDialogs& dialogs, FolderPicked done);
int count_open(OpenDialogs& dialogs);
// Answers the oldest open dialog outside the lock; false when none is open.
bool answer_oldest(OpenDialogs& dialogs, std::optional<std::filesystem::path> folder);

}  // namespace vantorin::shell
