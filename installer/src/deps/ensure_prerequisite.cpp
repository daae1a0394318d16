#include "deps/prerequisite_table.hpp"
#include "deps/prerequisites.hpp"
#include "deps/tool_lookup.hpp"
#include "deps/winget.hpp"

namespace vantorin::deps {

using events::StepId;

namespace {

// Whether the tool is there to run after winget ended, `installed` when with 0.
bool there_after_winget(const Prerequisite& row, bool installed) {
  if (row.after_winget == AfterWinget::trust_exit) return installed;
  // A tool that winget has just installed is on the Path in the registry, not yet on ours.
  return find_in_path(row.tool) || (installed && find_in_registry_path(row.tool));
}

}  // namespace

asio::awaitable<Result<void>> ensure_prerequisite(events::MaybeApp app, const Prerequisite& row) {
  if (row.winget_id.empty()) co_return co_await row.fallback(std::move(app));
  auto installed = co_await winget_install(app, row.step, std::string(row.winget_id));
  if (!installed) co_return fail(std::move(installed).error());
  if (there_after_winget(row, *installed)) co_return Result<void>{};
  if (!row.note.empty()) events::emit_log_line(app, row.step, "info", row.note);
  co_return co_await row.fallback(std::move(app));
}

asio::awaitable<Result<void>> ensure_git(events::MaybeApp app) {
  return ensure_prerequisite(std::move(app), *prerequisite(StepId::git));
}

asio::awaitable<Result<void>> ensure_claude(events::MaybeApp app) {
  return ensure_prerequisite(std::move(app), *prerequisite(StepId::claude));
}

asio::awaitable<Result<void>> ensure_node(events::MaybeApp app) {
  return ensure_prerequisite(std::move(app), *prerequisite(StepId::node));
}

asio::awaitable<Result<void>> ensure_gh(events::MaybeApp app) {
  return ensure_prerequisite(std::move(app), *prerequisite(StepId::gh));
}

}  // namespace vantorin::deps
