/*
 * Finds the download address of the newest 64-bit Git for Windows installer by querying the
 * release API in PowerShell. It falls back to the fixed address whenever the query cannot give a
 * usable answer, so it never fails.
 */
#include "deps/addresses.hpp"
#include "deps/powershell.hpp"
#include "deps/prerequisites.hpp"
#include "platform/child_process.hpp"
#include "runtime/runtime.hpp"
#include "support/text.hpp"

namespace vantorin::deps {

asio::awaitable<std::string> git_installer_url() {
  const std::string query =
      std::string("(Invoke-RestMethod '") + powershell_quoted(git_release_api_url) +
      "').assets | Where-Object { $_.name -match '^Git-.*-64-bit\\.exe$' } | Select-Object -First "
      "1 -ExpandProperty browser_download_url";
  // The blocking child run goes to a worker thread, so the awaiting coroutine's executor is not
  // held up; its output size and run time are capped by the two limits.
  auto run = co_await runtime::spawn_blocking([&query]() -> Result<platform::CapturedOutput> {
    auto program = platform::resolve_program(powershell_program);
    if (!program) return fail(std::move(program).error());
    return platform::run_captured(*program, powershell_args(query),
                                  {git_release_answer_limit, git_release_answer_limit, git_release_query_time_limit});
  });
  // A child that could not be started, or whose output went over the cap, gives the fixed address.
  if (!run || run->too_large) co_return std::string(git_fixed_download_url);
  const std::string out = sanitize_utf8(run->out);
  const std::string_view address = trim(out);
  if (run->exit_code == 0 && address.starts_with("https://")) co_return std::string(address);
  co_return std::string(git_fixed_download_url);
}

}  // namespace vantorin::deps
