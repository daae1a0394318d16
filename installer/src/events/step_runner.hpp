#pragma once
// The one loop that runs a pipeline's steps in order: a step is skipped when its reason to be says
// so, otherwise reported running and its body run; the body's end becomes the row, a failure either
// ends the run (with "setup://error") or becomes a warning, and an internal fault (an exception) is
// reported on the step that ran. A run that gets through every step ends with "setup://done".

#include "events/emit.hpp"
#include "events/step.hpp"
#include "support/error.hpp"

#include <asio/awaitable.hpp>

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vantorin::events {

// How a step's body ended: ok or skipped with an optional detail, or failed with a text.
struct StepEnd {
  StepStatus status = StepStatus::ok;
  std::optional<std::string> detail;
  // A failure's text also goes to the log as a "stderr" line.
  bool logged = true;
};

StepEnd step_ok(std::optional<std::string> detail = std::nullopt);
StepEnd step_skipped(std::string detail);
// Failed with the error's whole chain, which is logged too.
StepEnd step_failed(const Error& error);
// Failed with `text` on the row and in the warning only: the body said in the log what it had to.
StepEnd step_failed_unlogged(std::string text);

// What a failed step does to the run: it goes on (the text becomes a warning) or it stops there
// (the text logged, the row failed and "setup://error"; no "setup://done").
enum class OnFailure { warn, stop };

// How a warning reads: the failure's text alone, or "<CamelCaseStep>: <text>".
enum class WarningForm { text, named_by_step };

struct Step {
  StepId id{};
  OnFailure on_failure = OnFailure::warn;
  // Asked when the step's turn comes, when there is one: a detail means the row is skipped with it,
  // never reported running, and the body does not run.
  std::function<std::optional<std::string>()> skip_reason = nullptr;
  std::function<asio::awaitable<StepEnd>()> body = nullptr;
};

// Runs `steps` in order as described above; "setup://done" names `folder` and carries the
// milliseconds since the run started and the warnings in the order they came. The steps, and what
// their functions refer to, must outlive the run.
asio::awaitable<void> run_steps(const MaybeApp& app, const std::vector<Step>& steps, WarningForm warnings,
                                std::string_view folder);

}  // namespace vantorin::events
