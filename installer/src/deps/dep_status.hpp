#pragma once
// What the setup plan shows about each prerequisite found on the machine.

#include "deps/prerequisite_table.hpp"
#include "events/step.hpp"

#include <nlohmann/json.hpp>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace vantorin::deps {

struct DepStatus {
  events::StepId id;
  bool found = false;
  std::optional<std::string> version;  // first line of "--version", when found and readable
  std::optional<std::string> path;     // the found path as text
};

// {"id": "git", "found": true, "version": "…" or null, "path": "…" or null}
nlohmann::ordered_json to_json(const DepStatus& status);

DepStatus dep_status(events::StepId id, const std::optional<std::filesystem::path>& found);
// The row's tool looked up anew with its finder.
DepStatus dep_status(const Prerequisite& row);

// The rows of prerequisites(), in their order, looked up anew on every call.
std::vector<DepStatus> detect_deps();

}  // namespace vantorin::deps
