/*
 * Installs the Claude Code tool by having PowerShell fetch the official install script and pipe it
 * into Invoke-Expression, with its output streamed under the claude step. It fails when the child
 * cannot be run, exits non-zero, or leaves no `claude` that find_claude can locate.
 */
#include "deps/addresses.hpp"
#include "deps/exit_status.hpp"
#include "deps/powershell.hpp"
#include "deps/official_installers.hpp"
#include "deps/run_streamed.hpp"
#include "deps/tool_lookup.hpp"

#include <fmt/format.h>

namespace vantorin::deps {

asio::awaitable<Result<void>> run_claude_install_script(events::MaybeApp app) {
  const std::string script = "irm " + std::string(claude_install_script_url) + " | iex";
  auto ran = co_await run_streamed(std::move(app), events::StepId::claude,
                                   std::string(powershell_program), powershell_args(script));
  if (!ran) co_return fail(std::move(ran).error());
  if (*ran != 0) {
    co_return fail(fmt::format("instalador do Claude Code saiu com {}", exit_status_text(*ran)));
  }
  // A zero exit alone is not taken as success: the tool must also be findable afterwards.
  if (!find_claude()) co_return fail("instalador terminou mas o `claude` não foi encontrado");
  co_return Result<void>{};
}

}  // namespace vantorin::deps
