// Children whose output is hard to take: one that writes 50 MB at full speed, one whose output
// never ends until it is killed.

#include "deps/run_streamed.hpp"

#include "runtime/runtime.hpp"
#include "shell/memory/memory_host.hpp"
#include "support/text.hpp"
#include "testing/fake_tools.hpp"
#include "testing/peak_memory.hpp"
#include "testing/recorded_log.hpp"
#include "testing/test_child.hpp"

#include <fmt/format.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <csignal>
#include <future>
#include <thread>

namespace vantorin::deps {
namespace {

using events::StepId;
using vantorin::testing::FakeTools;
using vantorin::testing::logged_lines;

constexpr std::size_t fifty_mb = 50'000'000;

// Checks that the lines of one stream are "line 0 …", "line 1 …", … without a gap.
struct LineOrder {
  std::size_t next = 0;
  std::size_t bytes = 0;
  bool broken = false;
  std::string first_bad;
  void take(const std::string& line) {
    bytes += line.size() + 1;
    if (broken) return;
    if (!line.starts_with("line " + std::to_string(next) + " ")) {
      broken = true;
      first_bad = fmt::format("expected line {}, got \"{}\"", next, line.substr(0, 80));
    }
    ++next;
  }
};

// The two readers that run_streamed uses, fed by a child writing 25 MB to each stream in
// alternating 4 KiB blocks: every line arrives, whole and in order, and neither stream blocks the
// other. Lines are checked as they come, not kept.
TEST(RunStreamedFaults, FiftyMegabytesOfOutputArriveLineByLine) {
  FakeTools tools(VANTORIN_FAKE_TOOL);
  const auto tool = tools.add("flood", fmt::format("big {}\nexit 3\n", fifty_mb / 2));
  auto child = platform::start_piped_child(tool, {});
  ASSERT_TRUE(child) << child.error().chain();

  LineOrder out, err;
  const auto code = runtime::block_on([&]() -> asio::awaitable<Result<std::uint32_t>> {
    auto [sender, receiver] = runtime::make_channel<StreamLines>();
    runtime::spawn(pump_stdout_lines(std::move(child->out), sender));
    runtime::spawn(pump_stderr_lines(std::move(child->err), sender));
    sender = {};
    while (auto batch = co_await runtime::receive(receiver)) {
      for (const auto& line : batch->lines) (batch->stream == "stdout" ? out : err).take(line);
    }
    co_return platform::wait_for_exit(child->process);
  }());
  ASSERT_TRUE(code) << code.error().chain();
  EXPECT_EQ(*code, 3u);
  EXPECT_FALSE(out.broken) << out.first_bad;
  EXPECT_FALSE(err.broken) << err.first_bad;
  EXPECT_EQ(out.next, err.next);
  EXPECT_GE(out.bytes, fifty_mb / 2);
  EXPECT_LT(out.bytes, fifty_mb / 2 + 100);
}

// The whole runner on the same flood, with nobody to send the lines to: it ends with the child's
// code, and its memory stays bounded (the sanitizers' allocators keep freed memory, so the bound
// is checked only without them). The channel between the readers and the runner is unbounded, so
// how much waits in it depends on scheduling: the bound is loose, well under what a copy of every
// line of both streams would take.
TEST(RunStreamedFaults, FiftyMegabytesThroughTheRunnerEndWithTheExitCode) {
  FakeTools tools(VANTORIN_FAKE_TOOL);
  const auto tool = tools.add("flood", fmt::format("big {}\nexit 4\n", fifty_mb / 2));
  const auto before = testing::peak_resident_bytes();
  const auto code = runtime::block_on(run_streamed(std::nullopt, StepId::claude, path_to_text(tool), {}));
  const long grown_mib = static_cast<long>((testing::peak_resident_bytes() - before) >> 20);
  ASSERT_TRUE(code) << code.error().chain();
  EXPECT_EQ(*code, 4u);
#if !defined(__SANITIZE_ADDRESS__) && !defined(__SANITIZE_THREAD__)
  EXPECT_LT(grown_mib, 200) << "the runner held on to the output";
#else
  (void)grown_mib;
#endif
}

// A child that writes lines without end: the runner logs them as they come and goes on until the
// child is killed; then it ends with the code of the signal (128 + 9), every line before the kill
// logged, whole and in order.
TEST(RunStreamedFaults, OutputThatNeverEndsUntilTheChildIsKilled) {
  const auto app = shell::memory::make_app();
  auto run = std::async(std::launch::async, [&] {
    return runtime::block_on(run_streamed(
        app, StepId::node, "/bin/sh",
        {"-c", "echo \"pid $$\"; i=0; while :; do echo \"tick $i\"; i=$((i+1)); done"}));
  });
  std::vector<std::string> seen;
  ASSERT_TRUE(testing::poll_until(
      [&] {
        seen = logged_lines(app, "stdout");
        return seen.size() > 200;
      },
      std::chrono::seconds(30)))
      << "the child's lines did not arrive while it ran";
  ASSERT_THAT(seen.front(), ::testing::StartsWith("pid "));
  const int pid = std::stoi(seen.front().substr(4));
  EXPECT_EQ(run.wait_for(std::chrono::milliseconds(0)), std::future_status::timeout);
  ASSERT_EQ(::kill(pid, SIGKILL), 0);

  ASSERT_EQ(run.wait_for(std::chrono::seconds(30)), std::future_status::ready)
      << "the runner did not end after its child was killed";
  const auto code = run.get();
  ASSERT_TRUE(code) << code.error().chain();
  EXPECT_EQ(*code, 128u + SIGKILL);
  const auto lines = logged_lines(app, "stdout");
  ASSERT_GT(lines.size(), seen.size() - 1);
  for (std::size_t n = 1; n < lines.size(); ++n) {
    ASSERT_EQ(lines[n], "tick " + std::to_string(n - 1));
  }
  EXPECT_TRUE(logged_lines(app, "stderr").empty());
}

}  // namespace
}  // namespace vantorin::deps
