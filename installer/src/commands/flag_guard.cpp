#include "commands/flag_guard.hpp"

namespace vantorin::commands {

void FlagGuard::give_back() {
  if (flag) flag->store(false);
  flag.reset();
}

std::optional<FlagGuard> take_flag(const std::shared_ptr<SetupState>& state,
                                   std::atomic<bool> SetupState::*member) {
  std::atomic<bool>& taken = (*state).*member;
  if (taken.exchange(true)) return std::nullopt;
  // Points at the flag and owns the state (the aliasing constructor).
  return FlagGuard(std::shared_ptr<std::atomic<bool>>(state, &taken));
}

}  // namespace vantorin::commands
