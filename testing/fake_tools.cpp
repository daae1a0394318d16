/*
 * Sets up and reads back fake tools. Each one is a copy of a single fake program under a tool's
 * name, with its script in a sibling .fake file. Calls are read back from the sibling .calls file
 * and the process id from .pid, each found by swapping the tool's extension.
 */
#include "testing/fake_tools.hpp"

#include "support/text.hpp"

#include <fstream>

namespace vantorin::testing {

namespace fs = std::filesystem;

std::string fake_tool_file_name(std::string_view name) {
#ifdef _WIN32
  // Only on Windows, and only for a name without an extension: "powershell" becomes
  // "powershell.exe", while "x.cmd" stays as it is.
  if (!text_to_path(name).has_extension()) return std::string(name) + ".exe";
#endif
  return std::string(name);
}

fs::path install_fake_tool(const fs::path& fake_tool, const fs::path& folder,
                           std::string_view file_name, std::string_view script) {
  fs::create_directories(folder);
  const fs::path tool = folder / text_to_path(file_name);
  fs::copy_file(fake_tool, tool, fs::copy_options::overwrite_existing);
  // replace_extension turns tool.exe, or a plain tool, into tool.fake.
  write_file(fs::path(tool).replace_extension(".fake"), script);
  return tool;
}

std::vector<std::vector<std::string>> fake_tool_calls(const fs::path& tool) {
  std::ifstream in(fs::path(tool).replace_extension(".calls"), std::ios::binary);
  std::vector<std::vector<std::string>> calls;
  std::vector<std::string> args;
  for (std::string line; std::getline(in, line);) {
    // Each call's arguments come one per line and end with a "----" line; lines after the last
    // marker are not returned.
    if (line == "----") {
      calls.push_back(std::move(args));
      args.clear();
    } else {
      args.push_back(line);
    }
  }
  return calls;
}

FakeTools::FakeTools(fs::path fake_tool_program) : fake_tool(std::move(fake_tool_program)) {}

fs::path FakeTools::add(std::string_view name, std::string_view script) {
  return install_fake_tool(fake_tool, dir.path, fake_tool_file_name(name), script);
}

std::vector<std::vector<std::string>> FakeTools::calls(std::string_view name) const {
  return fake_tool_calls(dir.path / text_to_path(fake_tool_file_name(name)));
}

std::optional<std::uint32_t> FakeTools::pid(std::string_view name) const {
  std::ifstream in(fs::path(dir.path / text_to_path(fake_tool_file_name(name))).replace_extension(".pid"));
  std::uint32_t id = 0;
  if (in >> id) return id;
  return std::nullopt;
}

}  // namespace vantorin::testing
