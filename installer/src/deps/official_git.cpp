#include "deps/exit_status.hpp"
#include "deps/official_installers.hpp"
#include "deps/powershell.hpp"
#include "deps/prerequisites.hpp"
#include "deps/run_streamed.hpp"
#include "deps/trust_check.hpp"
#include "platform/files.hpp"
#include "support/text.hpp"

#include <fmt/format.h>

namespace vantorin::deps {

using events::StepId;

asio::awaitable<Result<void>> install_official_git(events::MaybeApp app) {
  std::error_code ec;
  const std::filesystem::path temp = std::filesystem::temp_directory_path(ec);
  if (ec) co_return fail(context("pasta temporária", make_error(ec.message())));
  const std::filesystem::path installer = temp / "vantorin-git-setup.exe";
  const std::string installer_text = path_to_text(installer);

  const std::string url = co_await git_installer_url();
  auto downloaded = co_await run_streamed(app, StepId::git, std::string(powershell_program),
                                          powershell_args(download_script(url, installer)));
  if (!downloaded) co_return fail(std::move(downloaded).error());
  // An exit code of 0 without a file (a script that wrote nowhere) is no download either.
  if (*downloaded != 0 || !platform::is_file(installer)) co_return fail("download do Git falhou");

  // A downloaded program runs only when its signature verifies; one that does not is removed.
  std::string refusal = "assinatura do instalador do Git não verificada; instalador apagado sem executar";
  auto trusted = co_await check_trust(installer, std::move(refusal));
  if (!trusted) {
    (void)platform::delete_file(installer);
    co_return fail(std::move(trusted).error());
  }

  const std::filesystem::path log = temp / "vantorin-git-setup.log";
  std::vector<std::string> installer_args = {"/VERYSILENT", "/NORESTART", "/CURRENTUSER", "/NOICONS"};
  installer_args.push_back("/LOG=" + path_to_text(log));
  auto ran = co_await run_streamed(app, StepId::git, installer_text, std::move(installer_args));
  if (!ran) co_return fail(std::move(ran).error());
  (void)platform::delete_file(installer);  // a file left behind is no failure
  if (*ran != 0) co_return fail(fmt::format("instalador do Git saiu com {}", exit_status_text(*ran)));
  co_return Result<void>{};
}

}  // namespace vantorin::deps
