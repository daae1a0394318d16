#pragma once
// The emitters of the progress events. Each builds one payload (keys in byte order) and sends it to
// every listener through the application; without an application (the silent removal) the event
// is dropped. No emitter reports a failure: an event that cannot be delivered is lost quietly.
// The step, progress, done and error events sent to a page also update the run's record
// (events/run_record.hpp), from which a page loaded during the run learns where it stands.

#include "events/step.hpp"
#include "shell/shell.hpp"
#include "support/error.hpp"

#include <chrono>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace vantorin::events {

using MaybeApp = std::optional<shell::AppHandle>;

// The page shows the newest 500 log lines (LOG_LIMIT in ui/src/logic.ts): a window host drops older
// lines that have not reached it yet (shell::emit_lines).
inline constexpr std::size_t page_log_lines = 500;

void emit_event(const MaybeApp& app, std::string_view name, nlohmann::json payload);

void emit_step(const MaybeApp& app, StepId id, StepStatus status,
               std::optional<std::string> detail = std::nullopt);
// Sends nothing for a line that is blank after trimming; otherwise the line unchanged.
void emit_log_line(const MaybeApp& app, StepId id, std::string_view stream, std::string_view line);
// Lines that arrived together: each non-blank one is its own "setup://log" event, exactly as
// emit_log_line sends it, and the whole batch goes to the shell in one call.
void emit_log_lines(const MaybeApp& app, StepId id, std::string_view stream,
                    std::span<const std::string> lines);
void emit_progress(const MaybeApp& app, StepId id, std::optional<double> pct,
                   std::optional<std::string> msg = std::nullopt);
void emit_done(const MaybeApp& app, std::string_view install_dir, std::uint64_t elapsed_ms,
               const std::vector<std::string>& warnings);
void emit_error(const MaybeApp& app, StepId id, std::string_view message,
                const std::vector<std::string>& log_tail);

// Reports a step failure that ends the installation: the whole chain as a "stderr" log line, the
// failed step with it as detail, then the error event.
void fail_step(const MaybeApp& app, StepId id, Error error);

// Milliseconds since 1970 for a log line; 0 for a clock set before 1970.
std::uint64_t log_timestamp_ms(std::chrono::system_clock::time_point now);

// The payloads themselves, for the hosts' tests and the driver.
nlohmann::json step_payload(StepId id, StepStatus status, const std::optional<std::string>& detail);
nlohmann::json log_payload(StepId id, std::string_view stream, std::string_view line,
                           std::uint64_t ts);
// The same payload's text, byte for byte what `shell::payload_text` makes of `log_payload`, written
// directly: a burst of output builds thousands of them.
std::string log_payload_text(StepId id, std::string_view stream, std::string_view line,
                             std::uint64_t ts);
nlohmann::json progress_payload(StepId id, std::optional<double> pct,
                                const std::optional<std::string>& msg);
nlohmann::json done_payload(std::string_view install_dir, std::uint64_t elapsed_ms,
                            const std::vector<std::string>& warnings);
nlohmann::json error_payload(StepId id, std::string_view message,
                             const std::vector<std::string>& log_tail);

}  // namespace vantorin::events
