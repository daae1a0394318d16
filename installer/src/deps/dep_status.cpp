/*
 * Builds each prerequisite's found/version/path record from a fresh lookup and serializes it to
 * JSON, with missing values as null.
 */
#include "deps/dep_status.hpp"

#include "deps/tool_version.hpp"
#include "support/text.hpp"

namespace vantorin::deps {
namespace {

nlohmann::ordered_json optional_text(const std::optional<std::string>& text) {
  // An absent value becomes JSON null rather than an empty string, so "not known" and "empty" stay
  // distinct.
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
  // The tool can be found while tool_version gives nothing, for example when it prints nothing to
  // standard output; found is then true with a null version.
  return DepStatus{id, true, tool_version(*found), path_to_text(*found)};
}

DepStatus dep_status(const Prerequisite& row) { return dep_status(row.step, row.find()); }

std::vector<DepStatus> detect_deps() {
  std::vector<DepStatus> deps;
  // The result has one entry per table row, in table order.
  for (const auto& row : prerequisites()) deps.push_back(dep_status(row));
  return deps;
}

}  // namespace vantorin::deps
