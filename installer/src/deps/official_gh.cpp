/*
 * Installs the GitHub CLI without winget. It runs the generated PowerShell script to unpack the
 * release below %LOCALAPPDATA%\Programs\gh and checks that bin\gh.exe appeared. It then verifies
 * the program's signature and only then adds the bin folder to the user PATH. Every step up to the
 * signature check fails the step; a PATH update error is only logged.
 */
#include "deps/gh_script.hpp"
#include "deps/official_installers.hpp"
#include "deps/powershell.hpp"
#include "deps/run_streamed.hpp"
#include "deps/trust_check.hpp"
#include "integration/user_path.hpp"
#include "platform/environment.hpp"
#include "support/text.hpp"

#include <fmt/format.h>

namespace vantorin::deps {

using events::StepId;

asio::awaitable<Result<void>> install_official_gh(events::MaybeApp app) {
  const auto local = platform::get_env("LOCALAPPDATA");
  if (!local) co_return fail("LOCALAPPDATA indefinido");
  const std::filesystem::path destination = text_to_path(*local) / "Programs" / "gh";

  auto ran = co_await run_streamed(app, StepId::gh, std::string(powershell_program),
                                   powershell_args(gh_install_script(path_to_text(destination))));
  if (!ran) co_return fail(std::move(ran).error());
  // The script's own errors surface only through this non-zero exit; its output has already been
  // streamed to the log.
  if (*ran != 0) co_return fail("download/extração do gh falhou");

  const std::filesystem::path bin = destination / "bin";
  const std::filesystem::path gh = bin / "gh.exe";
  std::error_code ec;
  // symlink_status does not follow links, so a link named gh.exe is not accepted; if the status
  // cannot be read, `ec` is set and the check fails the same way.
  if (!std::filesystem::is_regular_file(std::filesystem::symlink_status(gh, ec))) {
    co_return fail(fmt::format("gh.exe não apareceu em {}", path_to_text(gh)));
  }
  // The unpacked program is run from PATH later: it goes there only when its signature verifies.
  std::string refusal = fmt::format("assinatura de {} não verificada; PATH não alterado", path_to_text(gh));
  auto trusted = co_await check_trust(gh, std::move(refusal));
  if (!trusted) co_return fail(std::move(trusted).error());

  // The PATH change comes after the signature check, so an unverified gh.exe never becomes
  // runnable by its name.
  auto added = integration::add_to_user_path(bin);
  // A PATH failure does not fail the step, since gh.exe is already installed; the user only sees
  // the reason in the log.
  if (!added) {
    events::emit_log_line(app, StepId::gh, "stderr",
                          fmt::format("PATH não atualizado: {}", added.error().message()));
  } else if (*added) {
    // The change is announced so that programs already running can pick up the new PATH.
    integration::broadcast_environment_change();
    events::emit_log_line(app, StepId::gh, "info",
                          fmt::format("{} adicionado ao PATH", path_to_text(bin)));
  }
  co_return Result<void>{};
}

}  // namespace vantorin::deps
