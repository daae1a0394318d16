#pragma once
// One of SetupState's run flags (`busy`, `updating`), held while the work it guards runs: taken by
// exchange, given back when the guard ends, however that comes (a refusal's return, an exception,
// a task's frame destroyed unfinished), unless it was told to keep the flag set.

#include "commands/setup_state.hpp"

#include <atomic>
#include <memory>
#include <optional>

namespace vantorin::commands {

struct FlagGuard {
  // Shares the ownership of the state, so the guard may outlive its caller (inside a task).
  // Empty once given back or kept.
  std::shared_ptr<std::atomic<bool>> flag;

  explicit FlagGuard(std::shared_ptr<std::atomic<bool>> taken) : flag(std::move(taken)) {}
  FlagGuard(FlagGuard&&) = default;
  FlagGuard& operator=(FlagGuard&&) = delete;
  ~FlagGuard() { give_back(); }

  // Clears the flag now, before the caller goes on (the page may try again at once).
  void give_back();
  // Leaves the flag set for good (the process is ending).
  void keep() { flag.reset(); }
};

// The flag `member` of `state` taken, or nothing when it was already set.
std::optional<FlagGuard> take_flag(const std::shared_ptr<SetupState>& state,
                                   std::atomic<bool> SetupState::*member);

}  // namespace vantorin::commands
