/*
 * Keeps one process-wide record of the current run behind a mutex. begin_run replaces it with an
 * empty record, and the record_* functions fold each emitted payload into it. last_run hands out a
 * snapshot copy, and to_json turns a snapshot into the plan's object. Every access takes the same
 * lock, so updates from the pipeline's threads and reads never interleave.
 */
#include "events/run_record.hpp"

#include <mutex>
#include <string_view>

namespace vantorin::events {

namespace {

// One run at a time per process (the busy flag sees to that): one record, shared by the pipeline's
// threads, which update it, and the plan, which reads it.
struct SharedRecord {
  std::mutex lock;
  std::optional<RunRecord> run;
};

SharedRecord& shared_record() {
  // A function-local static is initialized once, on first use, even when threads reach it
  // together.
  static SharedRecord record;
  return record;
}

// Replaces the entry whose `key` holds the payload's, or appends the payload.
void replace_by(std::vector<nlohmann::json>& entries, std::string_view key, const nlohmann::json& payload) {
  // at throws when the payload or a stored entry lacks the key, so every payload of one kind must
  // carry it.
  const auto& id = payload.at(key);
  for (auto& entry : entries) {
    // Replacing in place keeps the entry's first-report position: git's ok overwrites its running
    // without moving.
    if (entry.at(key) == id) {
      entry = payload;
      return;
    }
  }
  entries.push_back(payload);
}

template <typename Change>
void update(Change change) {
  auto& record = shared_record();
  std::lock_guard guard(record.lock);
  // With no run begun the change is dropped, so events emitted before begin_run leave no trace.
  if (record.run) change(*record.run);
}

nlohmann::ordered_json optional_payload(const std::optional<nlohmann::json>& payload) {
  return payload ? nlohmann::ordered_json(*payload) : nlohmann::ordered_json(nullptr);
}

}  // namespace

void begin_run(RunKind kind, nlohmann::ordered_json options) {
  auto& record = shared_record();
  std::lock_guard guard(record.lock);
  record.run = RunRecord{kind, std::move(options), {}, {}, std::nullopt, std::nullopt};
}

std::shared_ptr<const RunRecord> last_run() {
  auto& record = shared_record();
  std::lock_guard guard(record.lock);
  // The copy is taken under the lock, so the caller reads it afterwards without blocking later
  // updates.
  return record.run ? std::make_shared<const RunRecord>(*record.run) : nullptr;
}

void record_step(const nlohmann::json& payload) {
  update([&](RunRecord& run) { replace_by(run.steps, "id", payload); });
}

void record_progress(const nlohmann::json& payload) {
  update([&](RunRecord& run) { replace_by(run.progress, "step", payload); });
}

void record_done(const nlohmann::json& payload) {
  update([&](RunRecord& run) { run.done = payload; });
}

void record_error(const nlohmann::json& payload) {
  update([&](RunRecord& run) { run.error = payload; });
}

nlohmann::ordered_json to_json(const RunRecord& run) {
  nlohmann::ordered_json steps = nlohmann::ordered_json::array();
  for (const auto& step : run.steps) steps.push_back(nlohmann::ordered_json(step));
  nlohmann::ordered_json progress = nlohmann::ordered_json::array();
  for (const auto& entry : run.progress) progress.push_back(nlohmann::ordered_json(entry));
  // ordered_json keeps these keys in the order written here. The converted entries keep the
  // alphabetical order nlohmann::json stores them in.
  return {{"kind", run.kind == RunKind::install ? "install" : "removal"},
          {"options", run.options},
          {"steps", std::move(steps)},
          {"progress", std::move(progress)},
          {"done", optional_payload(run.done)},
          {"error", optional_payload(run.error)}};
}

}  // namespace vantorin::events
