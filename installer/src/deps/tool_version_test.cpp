#include "deps/dep_status.hpp"
#include "deps/tool_version.hpp"
#include "platform/child_process.hpp"
#include "support/text.hpp"
#include "testing/fake_tools.hpp"
#include "testing/peak_memory.hpp"
#include "testing/test_child.hpp"

#include <gtest/gtest.h>

namespace vantorin::deps {
namespace {

using vantorin::testing::FakeTools;
using vantorin::testing::ScopedEnv;

// The fake's process ended, once it had written its id.
bool ended(const FakeTools& tools, std::string_view name) {
  const auto pid = tools.pid(name);
  return pid && vantorin::testing::poll_until([&] { return !vantorin::testing::process_running(*pid); },
                                               std::chrono::seconds(10));
}

// A capture keeps each output up to its limit and no further: a child that writes more, on either
// stream, however long its lines, is ended, and the capture still ends with what came first.
TEST(BoundedCapture, KeepsEachOutputUpToItsLimitAndEndsAChildThatWritesMore) {
  FakeTools tools(VANTORIN_FAKE_TOOL);
  const struct {
    const char* name;
    std::string script;
    bool too_large;
    std::string out_starts;
    std::size_t out_size, err_size;
  } cases[] = {
      {"within", "out 1234\\n\nerr ab\n", false, "1234\n", 5, 2},
      {"endless", "endless 0123456789\n", true, "0123456789", 4096, 0},
      {"huge-line", "line 4000000\n", true, "000000000\xC3\xA7", 4096, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const auto tool = tools.add(c.name, "pid\n" + c.script);
    const auto before = vantorin::testing::peak_resident_bytes();
    const auto run = platform::run_captured(tool, {}, {4096, 512, std::chrono::seconds(60)});
    ASSERT_TRUE(run) << run.error().chain();
    EXPECT_EQ(run->too_large, c.too_large);
    EXPECT_TRUE(run->out.starts_with(c.out_starts)) << run->out.substr(0, 40);
    EXPECT_EQ(run->out.size(), c.out_size);
    EXPECT_EQ(run->err.size(), c.err_size);
    EXPECT_TRUE(ended(tools, c.name)) << "the child still runs";
    EXPECT_LT(vantorin::testing::peak_resident_bytes() - before, 16u << 20);
  }
  // Standard error alone past its limit ends the child all the same.
  const auto noisy = tools.add("noisy", "pid\nerr start\\n\nsleep 60000\n");
  const auto run = platform::run_captured(noisy, {}, {4096, 3, std::chrono::seconds(60)});
  ASSERT_TRUE(run) << run.error().chain();
  EXPECT_TRUE(run->too_large);
  EXPECT_EQ(run->err, "sta");
  EXPECT_TRUE(ended(tools, "noisy"));
}

// A "--version" that never stops printing, or prints one huge line: the probe keeps a few KiB,
// ends the tool, and the setup plan's detection still ends with the tool found.
TEST(ToolVersion, EndlessOrHugeOutputIsCutShort) {
  vantorin::testing::SandboxProfile profile;
  FakeTools tools(VANTORIN_FAKE_TOOL);
  ScopedEnv path("PATH", path_to_text(tools.dir.path));
  ScopedEnv pinned("VANTORIN_CLAUDE_BIN", std::nullopt);
  const auto before = vantorin::testing::peak_resident_bytes();
  tools.add("git", "pid\nendless git version 2.50.0\\n\n");
  tools.add("gh", "pid\nline 40000000\n");
  const auto deps = detect_deps();
  ASSERT_EQ(deps.size(), 4u);
  EXPECT_TRUE(deps[0].found);
  EXPECT_EQ(deps[0].version, "git version 2.50.0");
  EXPECT_TRUE(deps[3].found);
  EXPECT_EQ(deps[3].version, std::nullopt) << "a first line cut short is no version";
  EXPECT_TRUE(ended(tools, "git"));
  EXPECT_TRUE(ended(tools, "gh"));
  EXPECT_LT(vantorin::testing::peak_resident_bytes() - before, 16u << 20);
}

}  // namespace
}  // namespace vantorin::deps
