#include "deps/presence.hpp"

#include "deps/tool_lookup.hpp"
#include "deps/tool_version.hpp"

namespace vantorin::deps {
namespace {

std::optional<std::string> presence(const std::optional<std::filesystem::path>& found,
                                    std::string_view name) {
  if (!found) return std::nullopt;
  if (auto version = tool_version(*found)) return version;
  return std::string(name);
}

}  // namespace

std::optional<std::string> tool_presence(std::string_view name) {
  return presence(find_in_path(name), name);
}

std::optional<std::string> claude_presence() { return presence(find_claude(), "claude"); }

}  // namespace vantorin::deps
