/*
 * Checks version-line extraction, the `--version` call, detection of every prerequisite and the
 * presence text, all against fake tools placed on a sandboxed PATH.
 */
#include "deps/dep_status.hpp"

#include "deps/presence.hpp"
#include "deps/tool_version.hpp"
#include "support/text.hpp"
#include "testing/fake_tools.hpp"

#include <gtest/gtest.h>

namespace vantorin::deps {
namespace {

using events::StepId;
using vantorin::testing::FakeTools;
using vantorin::testing::ScopedEnv;

TEST(FirstOutputLine, TakesTheFirstLineTrimmed) {
  EXPECT_EQ(first_output_line("git version 2.50.0.windows.1\r\nmore\n"), "git version 2.50.0.windows.1");
  EXPECT_EQ(first_output_line("  v22.11.0  "), "v22.11.0");
  // Only LF ends the first line here; a lone CR stays inside it.
  EXPECT_EQ(first_output_line("a\rb\n"), "a\rb");
  // A byte that is not valid UTF-8 becomes U+FFFD.
  EXPECT_EQ(first_output_line("\xff 1.0\n"), "\xEF\xBF\xBD 1.0");
  // An empty first line gives no version, even when later lines hold text.
  EXPECT_EQ(first_output_line("\r\nlater text\n"), std::nullopt);
  EXPECT_EQ(first_output_line(""), std::nullopt);
}

TEST(ToolVersion, ReadsStandardOutputOnly) {
  FakeTools tools(VANTORIN_FAKE_TOOL);
  // This tool exits with 3 and still yields a version, so the exit code does not decide the
  // result.
  const auto versioned = tools.add("versioned", "out gh version 2.74.0 (2025-06-01)\\nhttps://x\\n\nexit 3\n");
  const auto on_stderr = tools.add("on-stderr", "err 1.2.3\\n\n");
  EXPECT_EQ(tool_version(versioned), "gh version 2.74.0 (2025-06-01)");
  // The tool is run exactly once, with `--version` as its only argument.
  EXPECT_EQ(tools.calls("versioned"), (std::vector<std::vector<std::string>>{{"--version"}}));
  // This tool writes only to standard error, so no version is read from it.
  EXPECT_EQ(tool_version(on_stderr), std::nullopt);
  // Something that cannot be started has no version.
  EXPECT_EQ(tool_version(vantorin::testing::write_file(tools.dir.path / "plain.txt", "text")), std::nullopt);
}

TEST(DetectDeps, FourEntriesInOrderWithVersionsAndPaths) {
  vantorin::testing::SandboxProfile profile;
  FakeTools tools(VANTORIN_FAKE_TOOL);
  // PATH holds only the fake tools folder, so only the tools added below can be found.
  ScopedEnv path("PATH", path_to_text(tools.dir.path));
  // The override variable is unset for the test, so claude is looked up the normal way.
  ScopedEnv pinned("VANTORIN_CLAUDE_BIN", std::nullopt);
  const auto git = tools.add("git", "out git version 2.50.0\\n\n");
  // An empty script prints nothing: gh is found, but with a null version and its path.
  const auto gh = tools.add("gh", "");
  const auto deps = detect_deps();
  // Git, claude, node and gh come back in table order, whether each was found or not.
  ASSERT_EQ(deps.size(), 4u);
  EXPECT_EQ(to_json(deps[0]).dump(), nlohmann::ordered_json({{"id", "git"}, {"found", true},
                                                             {"version", "git version 2.50.0"},
                                                             {"path", path_to_text(git)}}).dump());
  EXPECT_EQ(to_json(deps[1]).dump(), R"({"id":"claude","found":false,"version":null,"path":null})");
  EXPECT_EQ(deps[2].id, StepId::node);
  EXPECT_FALSE(deps[2].found);
  EXPECT_EQ(deps[3].id, StepId::gh);
  EXPECT_TRUE(deps[3].found);
  EXPECT_EQ(deps[3].version, std::nullopt);
  EXPECT_EQ(deps[3].path, path_to_text(gh));
}

TEST(Presence, VersionLineElseTheToolsNameElseNothing) {
  vantorin::testing::SandboxProfile profile;
  FakeTools tools(VANTORIN_FAKE_TOOL);
  ScopedEnv path("PATH", path_to_text(tools.dir.path));
  ScopedEnv pinned("VANTORIN_CLAUDE_BIN", std::nullopt);
  tools.add("node", "out v22.11.0\\n\n");
  // A blank version line falls back to the tool's name instead of an empty string.
  tools.add("gh", "out \\n\n");
  EXPECT_EQ(tool_presence("node"), "v22.11.0");
  EXPECT_EQ(tool_presence("gh"), "gh");
  EXPECT_EQ(tool_presence("git"), std::nullopt);
  EXPECT_EQ(claude_presence(), std::nullopt);
  // Claude printing only to standard error still counts as present, under its name.
  tools.add("claude", "err no version here\\n\n");
  EXPECT_EQ(claude_presence(), "claude");
}

}  // namespace
}  // namespace vantorin::deps
