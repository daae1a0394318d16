#include "deps/official_installers.hpp"
#include "deps/prerequisites.hpp"
#include "deps/tool_lookup.hpp"
#include "deps/winget.hpp"

#include <string>
#include <string_view>

namespace vantorin::deps {

using events::StepId;

namespace {

using Fallback = asio::awaitable<Result<void>> (*)(events::MaybeApp);

// winget first; when `tool` is still not there to run, `note` goes to the log and `fallback`
// installs it. `tool` and `note` outlive the call.
asio::awaitable<Result<void>> winget_first(events::MaybeApp app, StepId step, std::string package_id,
                                           std::string_view tool, std::string_view note, Fallback fallback) {
  auto installed = co_await winget_install(app, step, std::move(package_id));
  if (!installed) co_return fail(std::move(installed).error());
  // A tool that winget has just installed is on the Path in the registry, not yet on ours.
  if (find_in_path(tool) || (*installed && find_in_registry_path(tool))) co_return Result<void>{};
  events::emit_log_line(app, step, "info", note);
  co_return co_await fallback(std::move(app));
}

}  // namespace

asio::awaitable<Result<void>> ensure_git(events::MaybeApp app) {
  return winget_first(std::move(app), StepId::git, "Git.Git", "git",
                      "winget indisponível — baixando o instalador oficial do Git…", &install_official_git);
}

asio::awaitable<Result<void>> ensure_gh(events::MaybeApp app) {
  return winget_first(std::move(app), StepId::gh, "GitHub.cli", "gh",
                      "winget indisponível/falhou — baixando o gh oficial (zip, sem admin)…", &install_official_gh);
}

}  // namespace vantorin::deps
