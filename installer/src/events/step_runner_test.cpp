/*
 * Checks run_steps against an in-memory app. The events it records are flattened into short text
 * lines and compared with each case's expected lines. A second test checks that the done event's
 * elapsed time lies between the body's sleep and the wall time of the whole run.
 */
#include "events/step_runner.hpp"

#include "events/event_names.hpp"
#include "runtime/runtime.hpp"
#include "shell/memory/memory_host.hpp"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <stdexcept>
#include <string>
#include <vector>

namespace vantorin::events {
namespace {

using nlohmann::json;

// Each event as one line without its time stamp: "step <id> <status> <detail>", "log <step>
// <stream> <line>", "done <folder> <warnings>", "error <step> <message>".
std::vector<std::string> recorded(const shell::AppHandle& app) {
  std::vector<std::string> lines;
  for (const auto& e : shell::memory::events(app)) {
    const json p = json::parse(e.payload);
    // Events of any other name, such as progress, produce no line.
    if (e.name == step_event) {
      lines.push_back("step " + p["id"].get<std::string>() + " " + p["status"].get<std::string>() +
                      (p["detail"].is_null() ? "" : " " + p["detail"].get<std::string>()));
    } else if (e.name == log_event) {
      lines.push_back("log " + p["step"].get<std::string>() + " " + p["stream"].get<std::string>() + " " +
                      p["line"].get<std::string>());
    } else if (e.name == done_event) {
      // Warnings are dumped as a JSON array, for example ["Git: sem rede","Node: só na linha"].
      lines.push_back("done " + p["installDir"].get<std::string>() + " " + p["warnings"].dump());
    } else if (e.name == error_event) {
      lines.push_back("error " + p["step"].get<std::string>() + " " + p["message"].get<std::string>());
    }
  }
  return lines;
}

// A coroutine that finishes at once with the given end, standing in for a step body.
asio::awaitable<StepEnd> ended(StepEnd end) { co_return end; }
asio::awaitable<StepEnd> throws() {
  throw std::runtime_error("quebrou");
  // The co_return makes this a coroutine, so the exception leaves through the awaitable inside
  // run_steps' try. The expected lines show describe_exception prefixing its message.
  co_return step_ok();
}

struct Case {
  const char* what;
  std::vector<Step> steps;
  WarningForm warnings;
  std::vector<std::string> expected;
};

TEST(StepRunner, FramesEachStepAndEndsTheRunAsItsStepsSay) {
  // Set by any body that must never run: after a stop, after a fault, or behind a skip reason.
  bool ran_after_stop = false;
  const auto never = [&] {
    ran_after_stop = true;
    return ended(step_ok());
  };
  // In the second case git's logged failure adds a stderr line while node's unlogged one does not.
  // Claude's skip reason keeps its body from running, and the named form prefixes each warning
  // with the CamelCase step name.
  const std::vector<Case> cases = {
      {"a fatal failure stops the run",
       {{.id = StepId::payload, .body = [] { return ended(step_ok("feito")); }},
        {.id = StepId::shortcuts, .on_failure = OnFailure::stop,
         .body = [] { return ended(step_failed(context("criando atalho", make_error("negado")))); }},
        {.id = StepId::path, .body = never}},
       WarningForm::named_by_step,
       {"step payload running", "step payload ok feito", "step shortcuts running",
        "log shortcuts stderr criando atalho: negado", "step shortcuts failed criando atalho: negado",
        "error shortcuts criando atalho: negado"}},
      {"a failure that goes on is a warning, named by its step or not",
       {{.id = StepId::git, .body = [] { return ended(step_failed(make_error("sem rede"))); }},
        {.id = StepId::claude, .skip_reason = [] { return std::optional<std::string>("já presente"); },
         .body = never},
        {.id = StepId::node, .skip_reason = [] { return std::optional<std::string>(); },
         .body = [] { return ended(step_failed_unlogged("só na linha")); }}},
       WarningForm::named_by_step,
       {"step git running", "log git stderr sem rede", "step git failed sem rede", "step claude skipped já presente",
        "step node running", "step node failed só na linha", R"(done C:\d ["Git: sem rede","Node: só na linha"])"}},
      {"warnings as their text alone",
       {{.id = StepId::remove_path, .body = [] { return ended(step_failed_unlogged("PATH ilegível")); }},
        {.id = StepId::remove_app, .body = [] { return ended(step_skipped("nada")); }}},
       WarningForm::text,
       {"step remove_path running", "step remove_path failed PATH ilegível", "step remove_app running",
        "step remove_app skipped nada", R"(done C:\d ["PATH ilegível"])"}},
      {"a throwing body is reported on its step",
       {{.id = StepId::close_app, .body = [] { return ended(step_ok()); }},
        {.id = StepId::remove_shortcuts, .body = [] { return throws(); }},
        {.id = StepId::remove_path, .body = never}},
       WarningForm::text,
       {"step close_app running", "step close_app ok", "step remove_shortcuts running",
        "log remove_shortcuts stderr exceção não tratada: quebrou",
        "step remove_shortcuts failed exceção não tratada: quebrou",
        "error remove_shortcuts exceção não tratada: quebrou"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // A fresh app per case keeps one case's events out of the next.
    const shell::AppHandle app = shell::memory::make_app();
    ASSERT_TRUE(recorded(app).empty());
    const MaybeApp to = app;
    // block_on runs the coroutine to its end, so every event is recorded before the comparison.
    runtime::block_on(run_steps(to, c.steps, c.warnings, "C:\\d"));
    EXPECT_EQ(recorded(app), c.expected);
  }
  // Checked once after all cases, since never is shared by the first, second and fourth.
  EXPECT_FALSE(ran_after_stop);
}

TEST(StepRunner, DoneCarriesTheTimeSinceTheRunStarted) {
  const shell::AppHandle app = shell::memory::make_app();
  const MaybeApp to = app;
  const std::vector<Step> steps = {{.id = StepId::registry, .body = []() -> asio::awaitable<StepEnd> {
                                      // The body's own wait gives elapsedMs a lower bound of 40.
                                      co_await runtime::sleep(std::chrono::milliseconds(40));
                                      co_return step_ok();
                                    }}};
  ASSERT_TRUE(recorded(app).empty());
  // Taken before run_steps reads its start time and compared after it returns, so the outer span
  // contains the inner one.
  const auto before = std::chrono::steady_clock::now();
  runtime::block_on(run_steps(to, steps, WarningForm::text, "d"));
  const auto waited = std::chrono::steady_clock::now() - before;

  const auto all = shell::memory::events(app);
  ASSERT_FALSE(all.empty());
  ASSERT_EQ(all.back().name, done_event);
  const auto elapsed = json::parse(all.back().payload)["elapsedMs"].get<std::uint64_t>();
  EXPECT_GE(elapsed, 40u);
  // Both spans are truncated to whole milliseconds, so the inner one cannot read more than the
  // outer: 40.7 ms inside 41.3 ms reads 40 and 41.
  EXPECT_LE(elapsed, static_cast<std::uint64_t>(
                         std::chrono::duration_cast<std::chrono::milliseconds>(waited).count()));
}

}  // namespace
}  // namespace vantorin::events
