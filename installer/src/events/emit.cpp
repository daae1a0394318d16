/*
 * Builds each event payload as JSON and sends it through the shell when an application is present.
 * The step, progress, done and error events are first written to the run record. Log lines skip
 * the JSON object and are written directly as text, then handed to shell::emit_lines singly or in
 * batches. fail_step chains the log, step and error emitters.
 */
#include "events/emit.hpp"

#include "events/event_names.hpp"
#include "events/run_record.hpp"
#include "support/text.hpp"

#include <fmt/format.h>

#include <cmath>

namespace vantorin::events {

using nlohmann::json;

namespace {
// A missing text becomes null, so the key is present in every payload.
json optional_text(const std::optional<std::string>& text) {
  return text ? json(*text) : json(nullptr);
}
}  // namespace

// nlohmann::json keeps object keys in byte order, which is the order the payloads are sent in.
json step_payload(StepId id, StepStatus status, const std::optional<std::string>& detail) {
  return {{"detail", optional_text(detail)},
          {"id", step_json_name(id)},
          {"status", status_json_name(status)}};
}

json log_payload(StepId id, std::string_view stream, std::string_view line, std::uint64_t ts) {
  return {{"line", line}, {"step", step_json_name(id)}, {"stream", stream}, {"ts", ts}};
}

json progress_payload(StepId id, std::optional<double> pct, const std::optional<std::string>& msg) {
  // NaN and infinities become null, since JSON has no number for them.
  return {{"msg", optional_text(msg)},
          {"pct", pct && std::isfinite(*pct) ? json(*pct) : json(nullptr)},
          {"step", step_json_name(id)}};
}

json done_payload(std::string_view install_dir, std::uint64_t elapsed_ms,
                  const std::vector<std::string>& warnings) {
  return {{"elapsedMs", elapsed_ms},
          {"installDir", install_dir},
          {"ok", true},
          {"warnings", json(warnings)}};
}

json error_payload(StepId id, std::string_view message, const std::vector<std::string>& log_tail) {
  return {{"logTail", json(log_tail)}, {"message", message}, {"step", step_json_name(id)}};
}

namespace {

// `text` as a JSON string: quotes, backslashes and control characters escaped the way the JSON
// library writes them, malformed UTF-8 replaced.
void append_json_string(std::string& out, std::string_view text) {
  // ASCII text is already valid UTF-8, so the sanitizing copy is skipped.
  const bool ascii = is_ascii(text);
  const std::string cleaned = ascii ? std::string() : sanitize_utf8(text);
  const std::string_view valid = ascii ? text : std::string_view(cleaned);
  out += '"';
  for (const char c : valid) {
    switch (c) {
      case '"': out += "\\\""; break;
      case '\\': out += "\\\\"; break;
      case '\b': out += "\\b"; break;
      case '\f': out += "\\f"; break;
      case '\n': out += "\\n"; break;
      case '\r': out += "\\r"; break;
      case '\t': out += "\\t"; break;
      default:
        if (static_cast<unsigned char>(c) < 0x20) {
          out += fmt::format("\\u{:04x}", static_cast<unsigned char>(c));
        } else {
          out += c;
        }
    }
  }
  out += '"';
}

}  // namespace

std::string log_payload_text(StepId id, std::string_view stream, std::string_view line,
                             std::uint64_t ts) {
  std::string out;
  // The extra 48 bytes cover the fixed keys, the step name and the timestamp; escaping can still
  // grow the string beyond this.
  out.reserve(line.size() + stream.size() + 48);
  // Keys are written in byte order (line, step, stream, ts) so the text matches the library's
  // output of log_payload.
  out += "{\"line\":";
  append_json_string(out, line);
  out += ",\"step\":";
  append_json_string(out, step_json_name(id));
  out += ",\"stream\":";
  append_json_string(out, stream);
  out += ",\"ts\":";
  out += std::to_string(ts);
  out += '}';
  return out;
}

void emit_event(const MaybeApp& app, std::string_view name, json payload) {
  // Without an application the event is dropped, and the shell's result is ignored.
  if (!app) return;
  (void)shell::emit(*app, name, payload);
}

// The run's record is updated before the event leaves (events/run_record.hpp), and only for an
// event that goes to a page.
void emit_step(const MaybeApp& app, StepId id, StepStatus status, std::optional<std::string> detail) {
  auto payload = step_payload(id, status, detail);
  // The record is updated only when an application exists, and before the event is sent.
  if (app) record_step(payload);
  emit_event(app, step_event, std::move(payload));
}

std::uint64_t log_timestamp_ms(std::chrono::system_clock::time_point now) {
  const auto since = now.time_since_epoch();
  // A time before 1970 gives 0.
  if (since < std::chrono::system_clock::duration::zero()) return 0;
  const auto secs = std::chrono::duration_cast<std::chrono::seconds>(since);
  const auto nanos = std::chrono::duration_cast<std::chrono::nanoseconds>(since - secs);
  return static_cast<std::uint64_t>(secs.count()) * 1000 +
         static_cast<std::uint64_t>(nanos.count()) / 1'000'000;
}

void emit_log_line(const MaybeApp& app, StepId id, std::string_view stream, std::string_view line) {
  // The blank test uses the trimmed line, but the line is sent untrimmed.
  if (trim(line).empty() || !app) return;
  const std::string payload =
      log_payload_text(id, stream, line, log_timestamp_ms(std::chrono::system_clock::now()));
  (void)shell::emit_lines(*app, log_event, std::span(&payload, 1), page_log_lines);
}

void emit_log_lines(const MaybeApp& app, StepId id, std::string_view stream,
                    std::span<const std::string> lines) {
  if (!app) return;
  std::vector<std::string> payloads;
  payloads.reserve(lines.size());
  for (const auto& line : lines) {
    if (trim(line).empty()) continue;
    // Each line takes its own clock reading, so timestamps within a batch can differ.
    payloads.push_back(
        log_payload_text(id, stream, line, log_timestamp_ms(std::chrono::system_clock::now())));
  }
  // An all-blank batch makes no shell call.
  if (payloads.empty()) return;
  (void)shell::emit_lines(*app, log_event, payloads, page_log_lines);
}

void emit_progress(const MaybeApp& app, StepId id, std::optional<double> pct,
                   std::optional<std::string> msg) {
  auto payload = progress_payload(id, pct, msg);
  if (app) record_progress(payload);
  emit_event(app, progress_event, std::move(payload));
}

void emit_done(const MaybeApp& app, std::string_view install_dir, std::uint64_t elapsed_ms,
               const std::vector<std::string>& warnings) {
  auto payload = done_payload(install_dir, elapsed_ms, warnings);
  if (app) record_done(payload);
  emit_event(app, done_event, std::move(payload));
}

void emit_error(const MaybeApp& app, StepId id, std::string_view message,
                const std::vector<std::string>& log_tail) {
  auto payload = error_payload(id, message, log_tail);
  if (app) record_error(payload);
  emit_event(app, error_event, std::move(payload));
}

void fail_step(const MaybeApp& app, StepId id, Error error) {
  // The chain is built once and sent three times. emit_log_line drops it when it is blank, leaving
  // only the step and error events.
  const std::string message = error.chain();
  emit_log_line(app, id, "stderr", message);
  emit_step(app, id, StepStatus::failed, message);
  emit_error(app, id, message, {});
}

}  // namespace vantorin::events
