/*
 * Gathers what the page needs at start into a SetupPlan and turns it into ordered JSON.
 * setup_plan_command reads the payload header and hands it to setup_plan. setup_plan checks the
 * header and reads the recorded installation. It then runs the blocking scan for prerequisites and
 * the running app on a worker through spawn_blocking, and fills the remaining fields, reading the
 * run record last. to_json writes the keys in a fixed order with nulls for absent values, and the
 * command resolves or rejects the page's call with the result.
 */
#include "commands/setup_plan.hpp"

#include "integration/app_processes.hpp"
#include "integration/default_install_dir.hpp"
#include "runtime/runtime.hpp"
#include "shell/webview2_registration.hpp"
#include "support/text.hpp"
#include "update/build_info.hpp"

namespace vantorin::commands {

using nlohmann::ordered_json;

namespace {
// An absent text becomes JSON null rather than being left out, so the key is always present for
// the page.
ordered_json optional_text(const std::optional<std::string>& text) {
  return text ? ordered_json(*text) : ordered_json(nullptr);
}
}  // namespace

ordered_json to_json(const integration::ExistingInstall& existing) {
  return {{"dir", path_to_text(existing.dir)}, {"version", existing.version}, {"fix", existing.fix}};
}

// ordered_json keeps insertion order, so the keys come out exactly as listed, with "run" last;
// each prerequisite is converted on its own by deps::to_json.
ordered_json to_json(const SetupPlan& plan) {
  ordered_json deps = ordered_json::array();
  for (const auto& dep : plan.deps) deps.push_back(deps::to_json(dep));
  return {{"mode", mode_name(plan.mode)},
          {"app_version", plan.app_version},
          {"app_fix", plan.app_fix},
          {"payload_empty", plan.payload_empty},
          {"default_dir", plan.default_dir},
          {"existing", plan.existing ? to_json(*plan.existing) : ordered_json(nullptr)},
          {"deps", std::move(deps)},
          {"webview2", optional_text(plan.webview2)},
          {"origin", optional_text(plan.origin)},
          {"app_running", plan.app_running},
          {"run", plan.run ? events::to_json(*plan.run) : ordered_json(nullptr)}};
}

// Runs on a blocking thread: prerequisites are detected first, then the app counts as running when
// any app process is found for scan_folder.
RunningScan find_running_app(std::filesystem::path scan_folder) {
  RunningScan scan;
  scan.deps = deps::detect_deps();
  scan.app_running = !integration::find_app_processes(scan_folder).empty();
  return scan;
}

asio::awaitable<Result<SetupPlan>> setup_plan(SharedState state, Result<payload::PayloadHeader> header) {
  // An unreadable header fails the plan before anything is read, with only its top message; an
  // inner context is dropped.
  if (!header) co_return fail(header.error().message());
  SetupPlan plan;
  plan.existing = integration::read_existing_install();
  // The proposed folder is the recorded installation's when there is one, else the default; the
  // scan uses the removal's origin when set, so in uninstall mode an app running only from the
  // proposed folder is not counted.
  const std::filesystem::path plan_folder =
      plan.existing ? plan.existing->dir : integration::default_install_dir();
  const std::filesystem::path scan_folder = state->origin ? *state->origin : plan_folder;
  // The work is built before the co_await: GCC 12 destroys the captures of a lambda written inside
  // the awaited expression twice.
  auto work = [scan_folder] { return find_running_app(scan_folder); };
  auto scan = co_await runtime::spawn_blocking(std::move(work));
  // A failure of the blocking work fails the whole plan.
  if (!scan) co_return fail(std::move(scan).error());
  plan.mode = state->mode;
  plan.app_version = header->version;
  plan.app_fix = update::build_fix_number();
  plan.payload_empty = header->empty;
  plan.default_dir = path_to_text(plan_folder);
  plan.deps = std::move(scan->deps);
  plan.app_running = scan->app_running;
  plan.webview2 = shell::webview2_version();
  if (state->origin) plan.origin = path_to_text(*state->origin);
  // Read last, after the page's subscriptions (requested before the plan) are in place: what the
  // record lacks reaches the page as events.
  plan.run = events::last_run();
  co_return plan;
}

asio::awaitable<void> setup_plan_command(shell::AppHandle, SharedState state, shell::Invoke call) {
  auto plan = co_await setup_plan(std::move(state), payload::payload_header());
  if (plan) shell::resolve(call.responder, to_json(*plan));
  else shell::reject(call.responder, std::move(plan).error());
}

}  // namespace vantorin::commands
