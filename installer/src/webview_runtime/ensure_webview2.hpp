#pragma once
// Making sure the WebView2 runtime is present before any window opens: when none is registered,
// Microsoft's bootstrapper is downloaded with PowerShell, its signature checked, and run.

#include "support/error.hpp"

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace vantorin::webview_runtime {

// Microsoft's fixed link to the evergreen bootstrapper, and its WebView2 page for a manual install.
inline constexpr std::string_view bootstrapper_url = "https://go.microsoft.com/fwlink/p/?LinkId=2124703";
inline constexpr std::string_view download_page_url =
    "https://developer.microsoft.com/microsoft-edge/webview2/";
inline constexpr std::string_view bootstrapper_file_name = "MicrosoftEdgeWebview2Setup.exe";

inline constexpr std::string_view notice_text =
    "O Vantorin usa o Microsoft WebView2, que ainda não está neste computador.\n\nClique em OK para "
    "baixá-lo e instalá-lo automaticamente (±2 MB; requer internet).";
// The failure box: "Não consegui instalar o Microsoft WebView2 automaticamente. …" with the page.
std::string failure_text();

// Downloads the bootstrapper into `temp_folder`, runs it when its signature verifies, deletes it,
// and answers whether both programs ended with 0 and a runtime is registered now.
bool install_runtime(const std::filesystem::path& temp_folder);

// The error of a registry that cannot be read where the runtime is registered (a place that is
// missing is no error), or none: a runtime that cannot be looked up is not a missing one.
std::optional<Error> registry_fault();

// Returns when a runtime is registered, at once or after the bootstrapper. When none is found
// because the registry cannot be read, that error comes back and nothing is downloaded. Otherwise
// shows the failure box (also when silent) and ends the process with code 1. `silent` leaves out
// the notice.
Result<void> ensure_webview2(bool silent);

}  // namespace vantorin::webview_runtime
