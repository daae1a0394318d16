/*
 * Checks and starts installations and removals. Each start function runs its refusals in a fixed
 * order, takes the busy flag through take_flag, begins the run's record and spawns a detached task
 * that holds the flag until its pipeline ends. A refusal returns while the guard is still local,
 * so the flag is given back. The command wrappers parse the page's options and reject a parse
 * failure; otherwise they resolve with null or reject with the refusal.
 */
#include "commands/start_commands.hpp"

#include "commands/args.hpp"
#include "commands/flag_guard.hpp"
#include "events/run_record.hpp"
#include "install/install_pipeline.hpp"
#include "integration/app_folder.hpp"
#include "integration/app_processes.hpp"
#include "runtime/runtime.hpp"
#include "support/text.hpp"
#include "uninstall/removal_pipeline.hpp"

#include <fmt/format.h>

namespace vantorin::commands {

namespace {

// Each task holds the busy flag that its start command took, until the task ends however it ends.
asio::awaitable<void> run_install_task(shell::AppHandle app, FlagGuard busy, InstallOptions options) {
  // Moving the guard into a local keeps the flag held for the whole coroutine body; it is released
  // when the body ends, whether the pipeline returns or throws.
  const FlagGuard held = std::move(busy);
  co_await install::run_install_pipeline(std::move(app), std::move(options));
}

asio::awaitable<void> run_uninstall_task(shell::AppHandle app, FlagGuard busy, std::filesystem::path dir,
                                         bool remove_user_data) {
  const FlagGuard held = std::move(busy);
  (void)co_await uninstall::run_uninstall_pipeline(std::move(app), std::move(dir), remove_user_data);
}

}  // namespace

// The target is the folder joined with app_executable_name, measured in UTF-16 code units: a
// target of exactly 259 passes, 260 is refused.
Result<void> check_shortcut_target_length(std::string_view install_dir) {
  const auto target = path_to_text(text_to_path(install_dir) / integration::app_executable_name);
  if (utf8_to_utf16(target).size() <= shortcut_target_limit) return {};
  return fail(fmt::format("o caminho {} passa de {} caracteres, o limite do destino de um atalho; escolha uma "
                          "pasta de caminho mais curto",
                          target, shortcut_target_limit));
}

Result<void> start_install(const shell::AppHandle& app, const SharedState& state, InstallOptions options,
                           const Result<payload::PayloadHeader>& header) {
  // The header is checked before the flag, so an unreadable or empty payload is refused even while
  // a run is going.
  if (!header) return fail(header.error().message());
  if (header->empty)
    return fail("este setup foi compilado sem o app embutido — gere-o com scripts/build-installer.ps1");
  // A refusal below gives the flag back as it returns.
  auto busy = take_flag(state, &SetupState::busy);
  if (!busy) return fail("instalação já em andamento");
  // The flag is taken before updating is read, following the order in SetupState, so an
  // overlapping self-update apply is seen by at least one side.
  if (state->updating.load()) return fail(std::string(update_running_text));
  // trim makes a folder of only blanks count as no folder.
  if (trim(options.install_dir).empty()) return fail("escolha uma pasta de instalação");
  // The folder typed or picked must be one that only the app will use: a removal deletes it whole.
  if (auto suitable = integration::check_install_folder(options.install_dir); !suitable)
    return fail(suitable.error().message());
  if (auto fits = check_shortcut_target_length(options.install_dir); !fits) return fail(fits.error().message());
  {
    // install_dir is written only after every check has passed, and under its lock; a refused call
    // leaves the previous value as it was.
    std::lock_guard guard(state->install_dir_lock);
    state->install_dir = text_to_path(options.install_dir);
  }
  // The record is begun before the task starts, so a page loaded from now on finds this run with
  // the options as the page sent them.
  events::begin_run(events::RunKind::install, to_json(options));
  // Moving the guard into the task hands the flag to it; the local guard no longer releases it on
  // return.
  runtime::spawn(run_install_task(app, std::move(*busy), std::move(options)));
  return {};
}

Result<void> start_uninstall(const shell::AppHandle& app, const SharedState& state, UninstallOptions options) {
  // The origin and its folder are checked before the flag is taken, so these refusals never touch
  // busy.
  if (!state->origin) return fail("nenhuma instalação do Vantorin encontrada para remover");
  // Refused before anything runs when the folder is not an installation of the app.
  if (auto folder = integration::removable_install_folder(*state->origin); !folder)
    return fail(folder.error().message());
  auto dir = *state->origin;
  auto busy = take_flag(state, &SetupState::busy);
  if (!busy) return fail("remoção já em andamento");
  if (state->updating.load()) return fail(std::string(update_running_text));
  events::begin_run(events::RunKind::removal, to_json(options));
  // Of the options, only remove_user_data reaches the removal pipeline.
  runtime::spawn(run_uninstall_task(app, std::move(*busy), std::move(dir), options.remove_user_data));
  return {};
}

namespace {
// An accepted start answers null, and the page follows the run through its events.
void answer_start(const shell::Responder& responder, const Result<void>& answer) {
  if (answer) shell::resolve(responder, nullptr);
  else shell::reject(responder, answer.error());
}
}  // namespace

asio::awaitable<void> start_install_command(shell::AppHandle app, SharedState state, shell::Invoke call) {
  auto options = read_install_options("start_install", "opts", call);
  if (!options) {
    shell::reject(call.responder, std::move(options).error());
    co_return;
  }
  answer_start(call.responder, start_install(app, state, std::move(*options), payload::payload_header()));
}

asio::awaitable<void> start_uninstall_command(shell::AppHandle app, SharedState state, shell::Invoke call) {
  auto options = read_uninstall_options("start_uninstall", "opts", call);
  if (!options) {
    shell::reject(call.responder, std::move(options).error());
    co_return;
  }
  answer_start(call.responder, start_uninstall(app, state, *options));
}

}  // namespace vantorin::commands
