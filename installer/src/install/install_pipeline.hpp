#pragma once
// One installation from start to end: the WebView2 row, the missing prerequisites, the
// application executable from the embedded payload, the shortcuts, the user PATH entry, the
// uninstall entry and the app's update setting. Every outcome travels as events; a failed
// prerequisite is a warning, a failed later step ends the run with "setup://error".

#include "commands/options.hpp"
#include "commands/setup_state.hpp"
#include "events/emit.hpp"

#include <asio/awaitable.hpp>

#include <filesystem>
#include <memory>

namespace vantorin::install {

asio::awaitable<void> run_install_pipeline(shell::AppHandle app, commands::InstallOptions options);

// The registry step's body: copies the running setup program beside the app as uninstall.exe and
// writes the uninstall entry (version from the payload header, "0.0.0" when it cannot be read).
Result<void> register_uninstall(const std::filesystem::path& install_dir,
                                const std::filesystem::path& installed_exe);

// The installation task: the pipeline, then busy is cleared.
asio::awaitable<void> run_install_task(shell::AppHandle app, std::shared_ptr<commands::SetupState> state,
                                       commands::InstallOptions options);

}  // namespace vantorin::install
