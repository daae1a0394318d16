#pragma once
// The page's two self-update commands: ask the update server for a newer setup program, and put
// the offered one in place of this one and hand over to it.

#include "commands/dispatcher.hpp"

namespace vantorin::commands {

// No arguments; answers an UpdateInfo or null, never an error.
asio::awaitable<void> self_update_check_command(shell::AppHandle app, SharedState state,
                                                shell::Invoke call);

// `version`, `url`, `sha256`; answers null and ends the process 210 ms later, or an error text.
// Refused with `apply_running_text` while another apply runs, and with `run_going_text` while an
// installation or removal runs (ending this process would cut it off).
asio::awaitable<void> self_update_apply_command(shell::AppHandle app, SharedState state,
                                                shell::Invoke call);

inline constexpr std::string_view apply_running_text = "atualização do instalador já em andamento";
inline constexpr std::string_view run_going_text =
    "instalação ou remoção em andamento — atualize o instalador quando ela terminar";

// After the new setup program started: the delayed exit when the window "main" exists (true: the
// call is then answered with null), else the process ends at once (false: no answer).
bool close_for_self_update(const shell::AppHandle& app);

}  // namespace vantorin::commands
