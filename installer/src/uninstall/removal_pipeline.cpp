#include "uninstall/removal_pipeline.hpp"

#include "integration/app_folder.hpp"
#include "integration/app_processes.hpp"
#include "integration/data_cleanup.hpp"
#include "integration/folder_removal.hpp"
#include "integration/shortcuts.hpp"
#include "integration/uninstall_entry.hpp"
#include "integration/user_path.hpp"
#include "integration/folder_paths.hpp"
#include "platform/environment.hpp"
#include "platform/files.hpp"
#include "platform/processes.hpp"
#include "platform/temp_folder.hpp"
#include "runtime/runtime.hpp"
#include "support/text.hpp"
#include "uninstall/exit_setup.hpp"
#include "uninstall/remove_dir.hpp"

#include <fmt/format.h>

#include <chrono>

namespace vantorin::uninstall {

namespace fs = std::filesystem;
using events::StepId;
using events::StepStatus;
using namespace std::chrono_literals;

namespace {

constexpr auto retry_pause = 400ms;
constexpr std::uint32_t install_dir_attempts = 5;
constexpr std::uint32_t data_dir_attempts = 4;
constexpr auto kill_grace = 5s;
constexpr std::string_view update_server_image = "vantorin-update-server.exe";

std::uint64_t elapsed_ms(std::chrono::steady_clock::time_point start) {
  return static_cast<std::uint64_t>(
      std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start).count());
}

void close_app_step(const events::MaybeApp& app, const fs::path& dir) {
  events::emit_step(app, StepId::close_app, StepStatus::running);
  const auto pids = integration::find_app_processes(dir);
  if (pids.empty()) {
    events::emit_step(app, StepId::close_app, StepStatus::skipped, "não estava aberto");
    return;
  }
  integration::kill_processes(pids, dir, kill_grace);
  events::emit_step(app, StepId::close_app, StepStatus::ok, fmt::format("{} processo(s) fechado(s)", pids.size()));
}

void remove_path_step(const events::MaybeApp& app, const fs::path& dir, std::vector<std::string>& warnings) {
  events::emit_step(app, StepId::remove_path, StepStatus::running);
  auto changed = integration::remove_from_user_path(dir);
  if (!changed) {
    // The one failure that is not also written to the log.
    const auto message = changed.error().chain();
    events::emit_step(app, StepId::remove_path, StepStatus::failed, message);
    warnings.push_back(message);
  } else if (*changed) {
    integration::broadcast_environment_change();
    events::emit_step(app, StepId::remove_path, StepStatus::ok);
  } else {
    events::emit_step(app, StepId::remove_path, StepStatus::skipped, "não estava no PATH");
  }
}

// The entry of an installation in another folder (the app moved there) stays: it is the current one.
void remove_registry_step(const events::MaybeApp& app, const fs::path& dir, std::vector<std::string>& warnings) {
  events::emit_step(app, StepId::remove_registry, StepStatus::running);
  auto deleted = integration::delete_uninstall_key_of(dir);
  if (deleted && *deleted) {
    events::emit_step(app, StepId::remove_registry, StepStatus::skipped,
                      fmt::format("a entrada de desinstalação é da instalação em {}", path_to_text(**deleted)));
    return;
  }
  report_step_outcome(app, StepId::remove_registry,
                      deleted ? StepOutcome(std::optional<std::string>{}) : StepOutcome(fail(std::move(deleted).error())),
                      warnings);
}

template <class R>
StepOutcome without_detail(R result) {
  if (!result) return fail(std::move(result).error());
  return std::optional<std::string>{};
}

// When the retries gave up on the data folder: delete what can be deleted, register the clean-up
// at the next sign-in, and tell the user what is left.
void data_fallback(const events::MaybeApp& app, const fs::path& data, const Error& failure,
                   std::vector<std::string>& warnings) {
  events::emit_log_line(app, StepId::remove_data, "stderr", failure.chain());
  const std::uint64_t left = integration::remove_tree_best_effort(data);
  const bool scheduled = integration::schedule_data_cleanup(data).has_value();
  const bool removed = left == 0 && delete_tree(data).has_value();
  auto end = data_fallback_end(data, left, scheduled, removed);
  if (end.warning) warnings.push_back(end.detail);
  events::emit_step(app, StepId::remove_data, end.status, std::move(end.detail));
}

asio::awaitable<void> remove_data_step(const events::MaybeApp& app, bool remove_user_data,
                                       std::vector<std::string>& warnings) {
  if (!remove_user_data) {
    events::emit_step(app, StepId::remove_data, StepStatus::skipped, "preservados");
    co_return;
  }
  events::emit_step(app, StepId::remove_data, StepStatus::running);
  const auto data = user_data_dir();
  std::error_code ec;
  if (!data || !fs::is_directory(*data, ec)) {
    events::emit_step(app, StepId::remove_data, StepStatus::skipped, "sem dados");
    co_return;
  }
  events::emit_log_line(app, StepId::remove_data, "info", "liberando processos do Vantorin…");
  integration::kill_by_image(update_server_image);
  auto removed = co_await remove_dir_with_retries(*data, retry_pause, data_dir_attempts);
  if (removed) {
    events::emit_step(app, StepId::remove_data, StepStatus::ok, path_to_text(*data));
  } else {
    data_fallback(app, *data, removed.error(), warnings);
  }
}

// How this process deletes the installation folder: a removal in place keeps its own running
// program for the end; a staged copy moves a program held by a running uninstaller into its folder.
InstallFolderRemoval folder_removal_for(const fs::path& dir) {
  InstallFolderRemoval how;
  const auto self = platform::current_executable();
  if (!self) return how;
  if (integration::same_folder(integration::folded_case(self->parent_path()), integration::folded_case(dir))) {
    how.kept = *self;
  } else if (const auto temp = platform::temp_folder()) {
    how.held_files_to = staged_copy_folder(*self, *temp);
  }
  return how;
}

// A folder that only the app's uninstall entry names (its programs are gone): nothing in it is known
// to be the app's, so it goes only when it is empty, and the row says what stayed.
void remove_registered_folder(const events::MaybeApp& app, const fs::path& dir, std::vector<std::string>& warnings) {
  const auto entries = platform::list_folder(dir);
  if (!platform::anything_at(dir) || (entries && entries->empty())) {
    auto removed = platform::remove_empty_folder(dir);
    report_step_outcome(app, StepId::remove_app,
                        removed || removed.error().is_not_found() ? StepOutcome(path_to_text(dir))
                                                                  : StepOutcome(fail(std::move(removed).error())),
                        warnings);
    return;
  }
  if (!entries) {
    report_step_outcome(app, StepId::remove_app,
                        fail(context(fmt::format("lendo {}", path_to_text(dir)), entries.error())), warnings);
    return;
  }
  events::emit_step(app, StepId::remove_app, StepStatus::ok,
                    fmt::format("{} mantida: não tem mais o Vantorin e guarda {} item(ns) de outros", path_to_text(dir),
                                entries->size()));
}

asio::awaitable<void> remove_app_step(const events::MaybeApp& app, const fs::path& dir,
                                      std::vector<std::string>& warnings) {
  if (!integration::holds_app_files(dir)) {
    remove_registered_folder(app, dir, warnings);
    co_return;
  }
  const auto how = folder_removal_for(dir);
  auto removed = co_await remove_dir_with_retries(dir, retry_pause, install_dir_attempts, how);
  if (removed && how.kept) {
    // The running uninstaller cannot delete itself: it and the folder go once the process has ended.
    remove_at_exit(dir);
    report_step_outcome(app, StepId::remove_app,
                        fmt::format("{} ({} é apagado ao fechar o desinstalador)", path_to_text(dir),
                                    path_to_text(how.kept->filename())),
                        warnings);
    co_return;
  }
  report_step_outcome(app, StepId::remove_app,
                      removed ? StepOutcome(path_to_text(dir)) : StepOutcome(fail(std::move(removed).error())),
                      warnings);
}

}  // namespace

DataFallbackEnd data_fallback_end(const fs::path& data, std::uint64_t left, bool scheduled, bool removed) {
  if (left == 0 && removed) return {StepStatus::ok, path_to_text(data), false};
  if (scheduled)
    return {StepStatus::ok, fmt::format("{} item(ns) em uso — remoção concluída no próximo login", left), false};
  return {StepStatus::failed,
          fmt::format("{} item(ns) em uso em {} — apague manualmente após reiniciar", left, path_to_text(data)), true};
}

void report_step_outcome(const events::MaybeApp& app, StepId step, StepOutcome outcome,
                         std::vector<std::string>& warnings) {
  if (outcome) {
    events::emit_step(app, step, StepStatus::ok, std::move(*outcome));
    return;
  }
  const auto message = outcome.error().chain();
  events::emit_log_line(app, step, "stderr", message);
  events::emit_step(app, step, StepStatus::failed, message);
  warnings.push_back(message);
}

std::optional<fs::path> user_data_dir() {
  const auto appdata = platform::get_env("APPDATA");
  if (!appdata || appdata->empty()) return std::nullopt;
  const fs::path base = text_to_path(*appdata);
  if (!base.is_absolute()) return std::nullopt;
  return base / "vantorin";
}

namespace {

// The steps in order; `current` follows the step that runs, so that a fault can be reported on it.
asio::awaitable<void> removal_steps(events::MaybeApp app, fs::path dir, bool remove_user_data, StepId& current) {
  const auto start = std::chrono::steady_clock::now();
  std::vector<std::string> warnings;

  current = StepId::close_app;
  close_app_step(app, dir);

  current = StepId::remove_shortcuts;
  events::emit_step(app, StepId::remove_shortcuts, StepStatus::running);
  report_step_outcome(app, StepId::remove_shortcuts, without_detail(integration::delete_shortcuts_to(dir)), warnings);

  current = StepId::remove_path;
  remove_path_step(app, dir, warnings);

  current = StepId::remove_registry;
  remove_registry_step(app, dir, warnings);

  current = StepId::remove_app;
  events::emit_step(app, StepId::remove_app, StepStatus::running);
  co_await remove_app_step(app, dir, warnings);

  current = StepId::remove_data;
  co_await remove_data_step(app, remove_user_data, warnings);

  events::emit_done(app, path_to_text(dir), elapsed_ms(start), warnings);
}

// The folder is checked before any step: a folder that is not an installation of the app is refused
// on the first row, and nothing is ended, deleted or deregistered.
Result<fs::path> checked_folder(const events::MaybeApp& app, const fs::path& dir) {
  auto folder = integration::removable_install_folder(dir);
  if (!folder) events::fail_step(app, StepId::close_app, folder.error());
  return folder;
}

}  // namespace

asio::awaitable<Result<void>> run_uninstall_pipeline(events::MaybeApp app, fs::path dir, bool remove_user_data) {
  auto folder = checked_folder(app, dir);
  if (!folder) co_return fail(std::move(folder).error());
  StepId current = StepId::close_app;
  std::exception_ptr fault;
  try {
    co_await removal_steps(app, std::move(*folder), remove_user_data, current);
  } catch (...) {
    fault = std::current_exception();
  }
  // An internal fault would otherwise leave the page waiting: report it on the step that ran.
  if (fault) events::fail_step(app, current, make_error(runtime::describe_exception(fault)));
  co_return Result<void>{};
}

}  // namespace vantorin::uninstall
