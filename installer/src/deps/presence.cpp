/*
 * Turns a prerequisite's status into a presence text: nothing when not found, else its version,
 * else the tool name; the lookups by name and for claude reuse it.
 */
#include "deps/presence.hpp"

namespace vantorin::deps {

std::optional<std::string> presence(const Prerequisite& row) {
  auto status = dep_status(row);
  if (!status.found) return std::nullopt;
  if (status.version) return std::move(status.version);
  return std::string(row.tool);
}

std::optional<std::string> tool_presence(std::string_view name) {
  const auto* row = prerequisite_named(name);
  return row ? presence(*row) : std::nullopt;
}

std::optional<std::string> claude_presence() { return presence(*prerequisite(events::StepId::claude)); }

}  // namespace vantorin::deps
