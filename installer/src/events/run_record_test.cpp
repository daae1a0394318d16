#include "events/run_record.hpp"

#include "events/emit.hpp"
#include "shell/memory/memory_host.hpp"

#include <gtest/gtest.h>

namespace vantorin::events {
namespace {

using nlohmann::json;

// What the emitters sent to a page is what the record holds: the last step event and percentage
// of each step, in the order the steps first reported, and the run's end.
TEST(RunRecord, HoldsTheLastEventOfEachStepAndTheEnd) {
  const auto app = shell::memory::make_app();
  begin_run(RunKind::install, {{"install_dir", "C:\\V"}});
  emit_step(app, StepId::webview2, StepStatus::skipped, "já presente");
  emit_step(app, StepId::git, StepStatus::running);
  emit_step(app, StepId::payload, StepStatus::running);
  emit_progress(app, StepId::payload, 10.0);
  emit_step(app, StepId::git, StepStatus::ok);  // replaces git's running, keeps its place
  emit_progress(app, StepId::payload, 42.0);
  emit_log_line(app, StepId::payload, "stdout", "not kept");
  emit_done(app, "C:\\V", 1234, {"Git: falhou"});

  const auto run = last_run();
  ASSERT_TRUE(run);
  EXPECT_EQ(to_json(*run).dump(),
            R"({"kind":"install","options":{"install_dir":"C:\\V"},)"
            R"("steps":[{"detail":"já presente","id":"webview2","status":"skipped"},)"
            R"({"detail":null,"id":"git","status":"ok"},{"detail":null,"id":"payload","status":"running"}],)"
            R"("progress":[{"msg":null,"pct":42.0,"step":"payload"}],)"
            R"("done":{"elapsedMs":1234,"installDir":"C:\\V","ok":true,"warnings":["Git: falhou"]},"error":null})");
}

// A new run starts from nothing; the failure of the last one is kept; events that reach no page
// (the silent removal) and a previous run's leftovers are not recorded.
TEST(RunRecord, ANewRunForgetsTheLastAndEventsWithoutAPageAreNotKept) {
  const auto app = shell::memory::make_app();
  begin_run(RunKind::install, json::object());
  emit_step(app, StepId::shortcuts, StepStatus::running);
  fail_step(app, StepId::shortcuts, make_error("criando atalho"));
  auto run = last_run();
  ASSERT_TRUE(run);
  ASSERT_TRUE(run->error);
  EXPECT_EQ(run->error->dump(), R"({"logTail":[],"message":"criando atalho","step":"shortcuts"})");
  EXPECT_EQ(run->steps.at(0).dump(), R"({"detail":"criando atalho","id":"shortcuts","status":"failed"})");

  begin_run(RunKind::removal, {{"remove_user_data", false}});
  emit_step(std::nullopt, StepId::close_app, StepStatus::ok);
  emit_done(std::nullopt, "C:\\V", 1, {});
  run = last_run();
  ASSERT_TRUE(run);
  EXPECT_EQ(to_json(*run).dump(),
            R"({"kind":"removal","options":{"remove_user_data":false},"steps":[],"progress":[],)"
            R"("done":null,"error":null})");
}

}  // namespace
}  // namespace vantorin::events
