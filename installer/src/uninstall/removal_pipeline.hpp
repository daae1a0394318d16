#pragma once
// Removing an installation: end its running copies, delete the shortcuts, the PATH entry, the
// uninstall entry, the folder and, when asked, the user data. Every step reports itself; no
// failure stops the run, and it always ends with "setup://done".

#include "commands/setup_state.hpp"
#include "events/emit.hpp"

#include <asio/awaitable.hpp>

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace vantorin::uninstall {

// A step's result: success with an optional detail, or the error.
using StepOutcome = Result<std::optional<std::string>>;

// ok with the detail, or: the chain on "stderr", failed with it, and the chain as a warning.
void report_step_outcome(const events::MaybeApp& app, events::StepId step, StepOutcome outcome,
                         std::vector<std::string>& warnings);

// The application's user data folder: APPDATA joined with "vantorin"; none when APPDATA is unset,
// empty or not absolute, so a relative folder is never deleted.
std::optional<std::filesystem::path> user_data_dir();

asio::awaitable<void> run_uninstall_pipeline(events::MaybeApp app, std::filesystem::path dir,
                                             bool remove_user_data);

// The page's removal: the pipeline with the application as target, then busy is cleared.
asio::awaitable<void> run_uninstall_task(shell::AppHandle app, std::shared_ptr<commands::SetupState> state,
                                         std::filesystem::path dir, bool remove_user_data);

}  // namespace vantorin::uninstall
