#include "deps/dep_status.hpp"

#include "deps/tool_lookup.hpp"
#include "deps/tool_version.hpp"
#include "support/text.hpp"

namespace vantorin::deps {
namespace {

nlohmann::ordered_json optional_text(const std::optional<std::string>& text) {
  return text ? nlohmann::ordered_json(*text) : nlohmann::ordered_json(nullptr);
}

}  // namespace

nlohmann::ordered_json to_json(const DepStatus& status) {
  nlohmann::ordered_json json;
  json["id"] = events::step_json_name(status.id);
  json["found"] = status.found;
  json["version"] = optional_text(status.version);
  json["path"] = optional_text(status.path);
  return json;
}

DepStatus dep_status(events::StepId id, const std::optional<std::filesystem::path>& found) {
  if (!found) return DepStatus{id, false, std::nullopt, std::nullopt};
  return DepStatus{id, true, tool_version(*found), path_to_text(*found)};
}

std::vector<DepStatus> detect_deps() {
  using events::StepId;
  std::vector<DepStatus> deps;
  deps.push_back(dep_status(StepId::git, find_in_path("git")));
  deps.push_back(dep_status(StepId::claude, find_claude()));
  deps.push_back(dep_status(StepId::node, find_in_path("node")));
  deps.push_back(dep_status(StepId::gh, find_in_path("gh")));
  return deps;
}

}  // namespace vantorin::deps
