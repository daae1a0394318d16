#pragma once
// Fake outside programs for tests: copies of one small program (installer/src/deps/testdata/
// fake_tool.cpp) under a tool's name, each told by a script what to write and how to end, each
// recording the arguments it was called with.

#include "testing/sandbox.hpp"

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vantorin::testing {

// The file name a fake tool gets: `name`, with ".exe" on Windows when it has no extension.
std::string fake_tool_file_name(std::string_view name);

// Copies `fake_tool` to `folder`/`file_name` and writes its script beside it; gives the copy.
std::filesystem::path install_fake_tool(const std::filesystem::path& fake_tool,
                                        const std::filesystem::path& folder,
                                        std::string_view file_name, std::string_view script);

// The argument lists of every call of the fake at `tool` so far, oldest first.
std::vector<std::vector<std::string>> fake_tool_calls(const std::filesystem::path& tool);

// A folder of fake tools.
struct FakeTools {
  std::filesystem::path fake_tool;
  TempDir dir{"vantorin-fake-tools"};
  explicit FakeTools(std::filesystem::path fake_tool_program);
  // A fake named `name` (".exe" added on Windows when it has no extension).
  std::filesystem::path add(std::string_view name, std::string_view script);
  std::vector<std::vector<std::string>> calls(std::string_view name) const;
  // The process id that the fake named `name` wrote with its "pid" command, once it has.
  std::optional<std::uint32_t> pid(std::string_view name) const;
};

}  // namespace vantorin::testing
