#pragma once
// What this run will do, as the page asks for it at start: mode, the version carried, the folder
// to propose, the installation found, the prerequisites, the WebView2 runtime and whether the app
// is running, and the run this process has started, if any. It only reads.

#include "commands/dispatcher.hpp"
#include "deps/dep_status.hpp"
#include "events/run_record.hpp"
#include "integration/uninstall_entry.hpp"
#include "payload/header.hpp"

#include <nlohmann/json.hpp>

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace vantorin::commands {

struct SetupPlan {
  RunMode mode = RunMode::install;
  std::string app_version;
  std::uint64_t app_fix = 0;
  bool payload_empty = false;
  std::string default_dir;
  std::optional<integration::ExistingInstall> existing;
  std::vector<deps::DepStatus> deps;
  std::optional<std::string> webview2;
  std::optional<std::string> origin;
  bool app_running = false;
  // The run started in this process, as the page has been told of it, or none: a page loaded
  // during (or after) a run shows that run instead of the first screen.
  std::shared_ptr<const events::RunRecord> run;
};

nlohmann::ordered_json to_json(const integration::ExistingInstall& existing);
nlohmann::ordered_json to_json(const SetupPlan& plan);

// The blocking part: the prerequisites, then whether vantorin.exe runs from `scan_folder`.
struct RunningScan {
  std::vector<deps::DepStatus> deps;
  bool app_running = false;
};
RunningScan find_running_app(std::filesystem::path scan_folder);

// The plan, or the error the page shows. `header` is the embedded payload's header as read for this
// call.
asio::awaitable<Result<SetupPlan>> setup_plan(SharedState state, Result<payload::PayloadHeader> header);

asio::awaitable<void> setup_plan_command(shell::AppHandle app, SharedState state, shell::Invoke call);

}  // namespace vantorin::commands
