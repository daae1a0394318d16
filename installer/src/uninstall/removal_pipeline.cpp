#include "uninstall/removal_pipeline.hpp"

#include "events/step_runner.hpp"
#include "integration/app_folder.hpp"
#include "integration/app_processes.hpp"
#include "integration/data_cleanup.hpp"
#include "integration/folder_paths.hpp"
#include "integration/folder_removal.hpp"
#include "integration/shortcuts.hpp"
#include "integration/uninstall_entry.hpp"
#include "integration/user_path.hpp"
#include "platform/environment.hpp"
#include "platform/files.hpp"
#include "platform/processes.hpp"
#include "platform/temp_folder.hpp"
#include "support/text.hpp"
#include "uninstall/exit_setup.hpp"
#include "uninstall/remove_dir.hpp"
#include "uninstall/removal_outcome.hpp"

#include <fmt/format.h>

#include <chrono>
#include <string>
#include <vector>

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

asio::awaitable<events::StepEnd> close_app_step(const fs::path& dir) {
  const auto pids = integration::find_app_processes(dir);
  if (pids.empty()) co_return events::step_skipped("não estava aberto");
  integration::kill_processes(pids, dir, kill_grace);
  co_return events::step_ok(fmt::format("{} processo(s) fechado(s)", pids.size()));
}

asio::awaitable<events::StepEnd> remove_shortcuts_step(const fs::path& dir) {
  auto deleted = integration::delete_shortcuts_to(dir);
  co_return deleted ? events::step_ok() : events::step_failed(deleted.error());
}

// A failure leaves the folder in the Path as far as can be told: not when there is no Path (or no
// key "Environment") at all.
asio::awaitable<events::StepEnd> remove_path_step(const fs::path& dir, std::vector<std::string>& app_left) {
  auto changed = integration::remove_from_user_path(dir);
  // The one failure that is not also written to the log.
  if (!changed) {
    const std::string text = changed.error().chain();
    if (integration::user_path_names(dir).value_or(true)) {
      app_left.push_back("ficou a pasta no PATH do usuário: " + text);
    }
    co_return events::step_failed_unlogged(text);
  }
  if (!*changed) co_return events::step_skipped("não estava no PATH");
  integration::broadcast_environment_change();
  co_return events::step_ok();
}

// The entry of an installation in another folder (the app moved there) stays: it is the current one.
// The entry deleted is remembered, to be written again while the app's programs stay.
asio::awaitable<events::StepEnd> remove_registry_step(RemovalRecord& record) {
  auto saved = integration::save_uninstall_entry();
  auto deleted = integration::delete_uninstall_key_of(record.dir);
  if (!deleted) co_return events::step_failed(deleted.error());
  if (*deleted) {
    co_return events::step_skipped(
        fmt::format("a entrada de desinstalação é da instalação em {}", path_to_text(**deleted)));
  }
  record.deleted_entry = std::move(saved);
  co_return events::step_ok();
}

// When the retries gave up on the data folder: delete what can be deleted, register the clean-up
// at the next sign-in, and tell the user what is left; a warning carries that text alone.
events::StepEnd data_fallback(const events::MaybeApp& app, const fs::path& data, const Error& failure) {
  events::emit_log_line(app, StepId::remove_data, "stderr", failure.chain());
  // A link in the data folder's place that could not be deleted as itself: what it leads to is not
  // the app's, so it is not emptied, and no clean-up at the next sign-in is left registered for it.
  if (const auto kind = platform::file_kind(data); kind == platform::FileKind::link || kind == platform::FileKind::other) {
    (void)integration::cancel_data_cleanup();
    return events::step_failed_unlogged(
        fmt::format("{} é um link; fica como está e o destino não é tocado — apague o link manualmente",
                    path_to_text(data)));
  }
  const std::uint64_t left = integration::remove_tree_best_effort(data);
  const bool scheduled = integration::schedule_data_cleanup(data).has_value();
  const bool removed = left == 0 && delete_tree(data).has_value();
  auto end = data_fallback_end(data, left, scheduled, removed);
  if (end.warning) return events::step_failed_unlogged(std::move(end.detail));
  return {.status = end.status, .detail = std::move(end.detail)};
}

// Ends the app's update server, which may hold files of the data folder: only a server whose
// image lies in the installation or in that data folder. One of the same name elsewhere is not the
// app's and runs on; the log says so.
void end_update_server(const events::MaybeApp& app, const fs::path& dir, const fs::path& data) {
  const fs::path folders[] = {dir, data};
  for (const auto& other : integration::kill_by_image(update_server_image, folders)) {
    const std::string where = other.image.empty() ? "de caminho ilegível" : "em " + path_to_text(other.image);
    events::emit_log_line(app, StepId::remove_data, "info",
                          fmt::format("{} (processo {}) {} não é deste Vantorin: continua em execução",
                                      update_server_image, other.pid, where));
  }
}

asio::awaitable<events::StepEnd> remove_data_step(const events::MaybeApp& app, const fs::path& dir) {
  const auto data = user_data_dir();
  std::error_code ec;
  if (!data || !fs::is_directory(*data, ec)) co_return events::step_skipped("sem dados");
  events::emit_log_line(app, StepId::remove_data, "info", "liberando processos do Vantorin…");
  end_update_server(app, dir, *data);
  auto removed = co_await remove_dir_with_retries(*data, retry_pause, data_dir_attempts);
  if (!removed) co_return data_fallback(app, *data, removed.error());
  co_return events::step_ok(path_to_text(*data));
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
events::StepEnd remove_registered_folder(const fs::path& dir) {
  const auto entries = platform::list_folder(dir);
  if (!platform::anything_at(dir) || (entries && entries->empty())) {
    auto removed = platform::remove_empty_folder(dir);
    if (removed || removed.error().is_not_found()) return events::step_ok(path_to_text(dir));
    return events::step_failed(removed.error());
  }
  if (!entries) return events::step_failed(context(fmt::format("lendo {}", path_to_text(dir)), entries.error()));
  return events::step_ok(fmt::format("{} mantida: não tem mais o Vantorin e guarda {} item(ns) de outros",
                                     path_to_text(dir), entries->size()));
}

asio::awaitable<events::StepEnd> delete_install_folder(RemovalRecord& record) {
  const fs::path& dir = record.dir;
  if (!integration::holds_app_files_or_uninstaller(dir)) co_return remove_registered_folder(dir);
  const auto how = folder_removal_for(dir);
  auto removed = co_await remove_dir_with_retries(dir, retry_pause, install_dir_attempts, how);
  if (!removed) co_return events::step_failed(removed.error());
  if (!how.kept) co_return events::step_ok(path_to_text(dir));
  // The running uninstaller cannot delete itself: it and the folder go once the process has ended.
  remove_at_exit(dir);
  record.going_at_exit = how.kept;
  co_return events::step_ok(fmt::format("{} ({} é apagado ao fechar o desinstalador)", path_to_text(dir),
                                        path_to_text(how.kept->filename())));
}

// The folder, then the entry written again when the app's programs could not be deleted.
asio::awaitable<events::StepEnd> remove_app_step(const events::MaybeApp& app, RemovalRecord& record) {
  auto end = co_await delete_install_folder(record);
  if (const auto kept = keep_entry_while_programs_stay(record)) {
    events::emit_log_line(app, StepId::remove_app, kept->failed ? "stderr" : "info", kept->line);
  }
  co_return end;
}

// A step's failure noted in what the removal left: `app_left` with `what` stayed in front of it.
asio::awaitable<events::StepEnd> noting(asio::awaitable<events::StepEnd> step, std::vector<std::string>& left,
                                        std::string what = {}) {
  auto end = co_await std::move(step);
  if (end.status == StepStatus::failed) {
    const std::string text = end.detail.value_or("");
    left.push_back(what.empty() ? text : fmt::format("ficou {}: {}", what, text));
  }
  co_return end;
}

}  // namespace

DataFallbackEnd data_fallback_end(const fs::path& data, std::uint64_t left, bool scheduled, bool removed) {
  if (left == 0 && removed) return {StepStatus::ok, path_to_text(data), false};
  if (scheduled)
    return {StepStatus::ok, fmt::format("{} item(ns) em uso — remoção concluída no próximo login", left), false};
  return {StepStatus::failed,
          fmt::format("{} item(ns) em uso em {} — apague manualmente após reiniciar", left, path_to_text(data)), true};
}

std::optional<fs::path> user_data_dir() {
  const auto appdata = platform::get_env("APPDATA");
  if (!appdata || appdata->empty()) return std::nullopt;
  const fs::path base = text_to_path(*appdata);
  if (!base.is_absolute()) return std::nullopt;
  return base / "vantorin";
}

namespace {

// The folder is checked before any step: a folder that is not an installation of the app is refused
// on the first row, and nothing is ended, deleted or deregistered.
Result<fs::path> checked_folder(const events::MaybeApp& app, const fs::path& dir) {
  auto folder = integration::removable_install_folder(dir);
  if (!folder) events::fail_step(app, StepId::close_app, folder.error());
  return folder;
}

}  // namespace

asio::awaitable<Result<RemovalOutcome>> run_uninstall_pipeline(events::MaybeApp app, fs::path dir,
                                                               bool remove_user_data) {
  auto folder = checked_folder(app, dir);
  if (!folder) co_return fail(std::move(folder).error());
  RemovalRecord record;
  record.dir = *folder;
  const fs::path& checked = record.dir;
  auto& app_left = record.outcome.app_left;
  auto& also_left = record.outcome.also_left;
  const std::vector<events::Step> steps = {
      {.id = StepId::close_app, .body = [&] { return close_app_step(checked); }},
      {.id = StepId::remove_shortcuts,
       .body = [&] { return noting(remove_shortcuts_step(checked), app_left, "um atalho do Vantorin"); }},
      {.id = StepId::remove_path, .body = [&] { return remove_path_step(checked, app_left); }},
      {.id = StepId::remove_registry,
       .body = [&] { return noting(remove_registry_step(record), app_left, "a entrada de desinstalação"); }},
      {.id = StepId::remove_app, .body = [&] { return noting(remove_app_step(app, record), also_left); }},
      {.id = StepId::remove_data,
       .skip_reason = [&] { return remove_user_data ? std::nullopt : std::optional<std::string>("preservados"); },
       .body = [&] { return noting(remove_data_step(app, checked), also_left); }},
  };
  const std::string folder_text = path_to_text(checked);
  co_await events::run_steps(app, steps, events::WarningForm::text, folder_text);
  co_return finished_outcome(record);
}

}  // namespace vantorin::uninstall
