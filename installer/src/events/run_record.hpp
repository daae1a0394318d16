#pragma once
// What the page has been told of the last run started in this process: its kind, the options it
// was started with, the last step event and percentage of each step, and how it ended. A page that
// loads while a run goes on (a reload, a render process that came back) learns the run from this
// record through the setup plan and follows its events from then on. A start command begins the
// record; the emitters update it before each event leaves, so a plan read after a page subscribed
// holds everything the page will not be sent.

#include <nlohmann/json.hpp>

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

namespace vantorin::events {

enum class RunKind : std::uint8_t { install, removal };

struct RunRecord {
  RunKind kind = RunKind::install;
  nlohmann::ordered_json options;       // as the start command accepted them
  std::vector<nlohmann::json> steps;    // the last "setup://step" payload of each step, in order of first report
  std::vector<nlohmann::json> progress; // the last "setup://progress" payload of each step, likewise
  std::optional<nlohmann::json> done;   // the "setup://done" payload, once sent
  std::optional<nlohmann::json> error;  // the last "setup://error" payload
};

// Starts the record of a new run; the previous run's record is dropped.
void begin_run(RunKind kind, nlohmann::ordered_json options);
// A copy of the record of the last run started, or none before the first.
std::shared_ptr<const RunRecord> last_run();

// Called by the emitters with the payload they are about to send; nothing happens before a run began.
void record_step(const nlohmann::json& payload);
void record_progress(const nlohmann::json& payload);
void record_done(const nlohmann::json& payload);
void record_error(const nlohmann::json& payload);

// {"kind": "install" or "removal", "options", "steps", "progress", "done" (or null), "error" (or null)}.
nlohmann::ordered_json to_json(const RunRecord& run);

}  // namespace vantorin::events
