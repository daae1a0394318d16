#pragma once
#include "commands/dispatcher.hpp"

namespace vantorin::commands {
// Opens the native folder picker and answers the chosen folder as text, or null when the user
// cancelled; it never answers an error.
asio::awaitable<void> pick_install_dir_command(shell::AppHandle app, SharedState state, shell::Invoke call);
}  // namespace vantorin::commands
