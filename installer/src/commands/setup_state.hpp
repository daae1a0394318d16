#pragma once
// The one state the commands share, built by start-up and held for the life of the process.

#include "commands/run_mode.hpp"

#include <atomic>
#include <filesystem>
#include <mutex>
#include <optional>

namespace vantorin::commands {

struct SetupState {
  // Fixed after start-up, read without a lock.
  std::optional<std::filesystem::path> origin;  // the installation to remove (uninstall mode)
  RunMode mode = RunMode::install;

  // The folder of the last accepted installation of this run; only under `install_dir_lock`.
  std::mutex install_dir_lock;
  std::optional<std::filesystem::path> install_dir;

  // An installation or removal task is running; taken and given back only through a FlagGuard.
  std::atomic<bool> busy{false};

  // A self-update apply is running, or has succeeded and the process is ending: a second one
  // would download over the same file. Taken through a FlagGuard, given back when the apply failed.
  // A run and an apply exclude each other (the apply ends this process): each side takes its own
  // flag first and then reads the other's, so of two that overlap at least one sees the other.
  std::atomic<bool> updating{false};

  // `finish` has run: the process is ending. Taken by exchange, never given back.
  std::atomic<bool> finishing{false};
};

}  // namespace vantorin::commands
