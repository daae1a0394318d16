/*
 * Drives a pipeline's steps one after another in a coroutine. report_step_outcome turns each
 * body's StepEnd into events, and the warnings it gathers go into the final done event. A stop
 * failure ends the coroutine early with no done event. An exception escaping a skip check or a
 * body is reported as the error of the step in progress.
 */
#include "events/step_runner.hpp"

#include "runtime/runtime.hpp"

#include <fmt/format.h>

#include <chrono>
#include <exception>

namespace vantorin::events {

StepEnd step_ok(std::optional<std::string> detail) { return {StepStatus::ok, std::move(detail), true}; }

StepEnd step_skipped(std::string detail) { return {StepStatus::skipped, std::move(detail), true}; }

// The failure's text is the error's whole chain, such as "criando atalho: negado" in the tests.
StepEnd step_failed(const Error& error) { return {StepStatus::failed, error.chain(), true}; }

StepEnd step_failed_unlogged(std::string text) { return {StepStatus::failed, std::move(text), false}; }

namespace {

std::string warning_text(WarningForm form, StepId id, const std::string& text) {
  // With named_by_step, git failing with "sem rede" becomes "Git: sem rede".
  if (form == WarningForm::named_by_step) return fmt::format("{}: {}", step_text_name(id), text);
  return text;
}

std::uint64_t elapsed_ms(std::chrono::steady_clock::time_point start) {
  return static_cast<std::uint64_t>(
      std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start).count());
}

// Turns a step's end into its row and, for a failure, into a warning or the run's error; answers
// false when the run stops there.
bool report_step_outcome(const MaybeApp& app, const Step& step, StepEnd end, WarningForm form,
                         std::vector<std::string>& warnings) {
  if (end.status != StepStatus::failed) {
    emit_step(app, step.id, end.status, std::move(end.detail));
    return true;
  }
  // A failure without a detail reports an empty text.
  std::string text = end.detail.value_or(std::string());
  // For a stop, fail_step sends the stderr log line, the failed row and the error, as the tests
  // show. No warning is added.
  if (step.on_failure == OnFailure::stop) {
    fail_step(app, step.id, make_error(std::move(text)));
    return false;
  }
  if (end.logged) emit_log_line(app, step.id, "stderr", text);
  emit_step(app, step.id, StepStatus::failed, text);
  warnings.push_back(warning_text(form, step.id, text));
  return true;
}

}  // namespace

asio::awaitable<void> run_steps(const MaybeApp& app, const std::vector<Step>& steps, WarningForm warnings,
                                std::string_view folder) {
  const auto start = std::chrono::steady_clock::now();
  std::vector<std::string> warned;
  // Tracks the step in progress so a fault is reported on it. For an empty list it stays the first
  // enumerator.
  StepId current = steps.empty() ? StepId{} : steps.front().id;
  std::exception_ptr fault;
  try {
    for (const Step& step : steps) {
      current = step.id;
      if (step.skip_reason) {
        if (auto reason = step.skip_reason()) {
          emit_step(app, step.id, StepStatus::skipped, std::move(*reason));
          continue;
        }
      }
      emit_step(app, step.id, StepStatus::running);
      // Returning here skips emit_done, so a stopped run ends with the error only.
      if (!report_step_outcome(app, step, co_await step.body(), warnings, warned)) co_return;
    }
    emit_done(app, folder, elapsed_ms(start), warned);
  } catch (...) {
    // An empty body function throws std::bad_function_call when called, and that lands here too.
    fault = std::current_exception();
  }
  // An internal fault would otherwise leave the page waiting: report it on the step that ran.
  if (fault) fail_step(app, current, make_error(runtime::describe_exception(fault)));
}

}  // namespace vantorin::events
