#pragma once
// The way into the native side from the page: one handler for every command the page invokes.

#include "commands/setup_state.hpp"
#include "shell/shell.hpp"

#include <asio/awaitable.hpp>

#include <memory>
#include <span>
#include <string_view>

namespace vantorin::commands {

using SharedState = std::shared_ptr<SetupState>;

// A synchronous command runs on the thread that delivered the call (the main thread) and answers
// before it returns; an asynchronous one runs as a task on the runtime's worker pool.
using SyncCommand = void (*)(const shell::AppHandle& app, SetupState& state, shell::Invoke& call);
using AsyncCommand = asio::awaitable<void> (*)(shell::AppHandle app, SharedState state,
                                               shell::Invoke call);

struct CommandEntry {
  std::string_view name;
  SyncCommand sync = nullptr;
  AsyncCommand async = nullptr;
};

// The commands the page may call, with their bodies.
std::span<const CommandEntry> command_table();

// Takes one call: answers true when the name is a command of the table (whatever the outcome of
// its arguments or its body), false otherwise.
bool invoke_dispatcher(const shell::AppHandle& app, const SharedState& state, shell::Invoke& call);

// The dispatcher as the shell's invoke handler.
shell::InvokeHandler make_invoke_handler(SharedState state);

}  // namespace vantorin::commands
