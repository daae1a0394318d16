#pragma once
// One installation from start to end: the WebView2 row, the missing prerequisites, the
// application executable from the embedded payload, the shortcuts, the user PATH entry, the
// uninstall entry and the app's update setting. Every outcome travels as events; a failed
// prerequisite is a warning, a failed later step ends the run with "setup://error".

#include "events/emit.hpp"
#include "install/install_options.hpp"
#include "platform/folder_handle.hpp"

#include <asio/awaitable.hpp>

#include <filesystem>

namespace vantorin::install {

// Runs the steps to their end. An internal fault (an exception) is caught here and reported on the
// step that ran, with "setup://error"; nothing escapes.
asio::awaitable<void> run_install_pipeline(shell::AppHandle app, InstallOptions options);

// The registry step's body: copies the running setup program beside the app as uninstall.exe, made
// new in the installation folder the payload step opened (`folder`, named `install_dir`), and writes
// the uninstall entry (version from the payload header, "0.0.0" when it cannot be read).
Result<void> register_uninstall(const platform::OpenFolder& folder, const std::filesystem::path& install_dir,
                                const std::filesystem::path& installed_exe);

}  // namespace vantorin::install
