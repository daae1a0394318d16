#pragma once
// The two commands that start the long operations. Each checks its preconditions, takes the busy
// flag by exchange, starts the work as a detached task and answers at once.

#include "commands/dispatcher.hpp"
#include "commands/options.hpp"
#include "payload/header.hpp"
#include "support/error.hpp"

#include <cstddef>
#include <string_view>

namespace vantorin::commands {

// The longest path a shortcut's target can hold (MAX_PATH without its NUL), in UTF-16 code units.
inline constexpr std::size_t shortcut_target_limit = 259;

// Refuses a folder whose vantorin.exe path would not fit a shortcut's target.
Result<void> check_shortcut_target_length(std::string_view install_dir);

// Nothing, or the refusal the page shows. `header` is the embedded payload's header as read for
// this call.
Result<void> start_install(const shell::AppHandle& app, const SharedState& state, InstallOptions options,
                           const Result<payload::PayloadHeader>& header);
Result<void> start_uninstall(const shell::AppHandle& app, const SharedState& state, UninstallOptions options);

// The refusal of either command while a self-update is being applied.
inline constexpr std::string_view update_running_text = "atualização do instalador em andamento";

asio::awaitable<void> start_install_command(shell::AppHandle app, SharedState state, shell::Invoke call);
asio::awaitable<void> start_uninstall_command(shell::AppHandle app, SharedState state, shell::Invoke call);

}  // namespace vantorin::commands
