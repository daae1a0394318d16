/*
 * Makes sure a WebView2 runtime is registered before the installer goes on. ensure_webview2 looks
 * the version up first, then uses registry_fault to tell an unreadable registry apart from a
 * missing runtime. Only for a missing one does it download the bootstrapper with a hidden
 * PowerShell, check its trust, run it silently and delete it. Success is decided by looking the
 * version up again.
 */
#include "webview_runtime/ensure_webview2.hpp"

#include "deps/powershell.hpp"
#include "integration/message_box.hpp"
#include "platform/child_process.hpp"
#include "platform/exit_process.hpp"
#include "platform/files.hpp"
#include "platform/process_start.hpp"
#include "platform/registry.hpp"
#include "platform/temp_folder.hpp"
#include "platform/trust.hpp"
#include "shell/webview2_registration.hpp"
#include "support/text.hpp"

#include <fmt/format.h>

namespace vantorin::webview_runtime {

namespace fs = std::filesystem;

std::string failure_text() {
  return fmt::format(
      "Não consegui instalar o Microsoft WebView2 automaticamente.\n\nInstale manualmente em:\n{}"
      "\n\nDepois rode este instalador de novo.",
      download_page_url);
}

namespace {

// Both children run hidden and are waited for; their output is not shown.
bool download_and_run(const fs::path& bootstrapper) {
  // With no PowerShell found there is no download, so the install fails before anything is
  // written.
  const auto powershell = platform::resolve_program(deps::powershell_program);
  if (!powershell) return false;
  const auto downloaded = platform::run_hidden(
      *powershell, deps::powershell_args(deps::download_script(bootstrapper_url, bootstrapper)));
  // A nonzero exit or a failed start of the download script ends here, before any trust check.
  if (!downloaded || *downloaded != 0) return false;
  // A bootstrapper that does not verify is never started.
  if (!platform::verify_trust(bootstrapper)) return false;
  const auto installed = platform::run_hidden(bootstrapper, {"/silent", "/install"});
  return installed && *installed == 0;
}

}  // namespace

bool install_runtime(const fs::path& temp_folder) {
  const fs::path bootstrapper = temp_folder / text_to_path(bootstrapper_file_name);
  const bool ran = download_and_run(bootstrapper);
  (void)platform::delete_file(bootstrapper);  // a file left behind is no failure
  // The file is deleted whether or not the run succeeded. Exit codes of 0 count only when a
  // version is now registered.
  return ran && shell::webview2_version().has_value();
}

std::optional<Error> registry_fault() {
  for (const auto& place : shell::runtime_version_places) {
    auto key = platform::open_key(place.root, place.key, platform::RegistryAccess::read);
    // A missing key is the normal sign of no runtime; any other open failure is returned as the
    // first fault found.
    if (!key && !key.error().is_not_found()) return std::move(key).error();
  }
  return std::nullopt;
}

Result<void> ensure_webview2(bool silent) {
  if (shell::webview2_version()) return {};
  if (auto fault = registry_fault()) return fail(std::move(*fault));
  if (!silent) integration::message_box(notice_text, platform::MessageIcon::information);
  const auto temp = platform::temp_folder();
  if (temp && install_runtime(*temp)) return {};
  integration::message_box(failure_text(), platform::MessageIcon::error);
  // Reached when there is no temp folder or the install failed; the error box above shows even
  // when silent.
  platform::exit_process(1);
  return {};  // a test hook of exit_process returns
}

}  // namespace vantorin::webview_runtime
